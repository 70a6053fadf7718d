/*
 * Drives ReportEngine through whole runs against ReportDef definitions and checks the pages it
 * writes into a PageFolder. A run is begin, then one detail call per row, then end. Pages go to
 * the folder's store as they fill and are read back with readPageFiles or readPageSvg. They are
 * then compared either as reading-order text through pageText or run by run for position,
 * alignment and font. The engine reads the variables bound to fields and totals at each detail
 * call, so tests assign them just before that call.
 */
#include "runtime/report/ReportEngine.h"

#include "runtime/report/PageStore.h"
#include "runtime/report/PageSvg.h"
#include "runtime/report/PageText.h"
#include "runtime/report/ReportFont.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

namespace trev {
namespace {

namespace fs = std::filesystem;

// A small list report: five 200-high details fill its body; a 200-high footer band after them.
struct ListReport {
  // Bound to a header field; its value prints on every page header.
  FString<10> title = "Stock";
  FString<20> name;
  Dec<9, 2> amount;
  LONG head = 0;
  ReportDef def{"ListReport"};
  // Band indexes returned by the definition calls; they are passed back to ReportEngine::detail
  // and used to look up bands.
  int header, detail, footer, pageFooter;

  ListReport() {
    // The body starts at x 1000, y 2000 and is 1000 high, so five 200-high details fill it exactly
    // and any further band needs a new page.
    def.body(1000, 2000, 6000, 1000);
    header = def.pageHeader(1000, 1000, 6000, 800);
    // Controls join the band most recently declared, and .at is relative to that band's origin:
    // this label lands at 1000,1000.
    def.label("Title :").at(0, 0);
    def.field("LOC:Title", title, "@s10").at(1000, 0);
    // The three '<' widen the number: page 1 prints as "Page    1", with one literal space and
    // three of padding.
    def.pageNumber("@pPage <<<#p").at(5000, 0);
    detail = def.detail();
    def.field("LOC:Name", name, "@s20").at(0, 0);
    def.field("LOC:Amount", amount, "@n-10.2").at(2000, 0);
    def.field("LOC:Head", head, "@n5").at(3500, 0);
    footer = def.footer();
    def.label("Total :").at(0, 0).bold();
    // Sum, average and count of what the details printed. Count uses Name, so it counts detail
    // rows.
    def.total(Total::Sum, "LOC:Amount", amount, "@n-10.2").at(2000, 0).bold();
    def.total(Total::Average, "LOC:Head", head, "@n5").at(3500, 0);
    def.total(Total::Count, "LOC:Name", name, "@n4").at(4500, 0);
    // The page footer has a fixed place at y 9000 whatever the body holds; its count gives the
    // rows printed up to that page.
    pageFooter = def.pageFooter(1000, 9000, 6000, 200);
    def.label("Lines :").at(0, 0);
    def.total(Total::Count, "LOC:Name", name, "@n4").at(1000, 0);
    def.pageNumber("@pPage <<<#p").at(5000, 0);
  }

  // Prints the rows and ends the run; the engine's pages read back from their files.
  std::vector<Page> run(ReportEngine& e, int rows) {
    EXPECT_TRUE(e.begin());
    for (int i = 1; i <= rows; ++i) {
      name = "Name " + std::to_string(i);
      amount = Number::ratio(i * 150, 100);  // 1.50, 3.00, 4.50 ...
      head = i;
      // The row's name, amount and head are read here, so the assignments above decide what this
      // detail prints.
      EXPECT_TRUE(e.detail(detail)) << e.error();
    }
    EXPECT_TRUE(e.end()) << e.error();
    std::vector<Page> pages;
    std::string error;
    // pageFiles lists one name per finished page in page order; readPageFiles fills pages from
    // them or sets error.
    EXPECT_TRUE(readPageFiles(e.pageFiles(), pages, error)) << error;
    return pages;
  }
};

// Splits pageText into lines. The appended '\n' pushes the last line, so an empty page gives one
// empty string.
std::vector<std::string> lines(const Page& p) {
  std::vector<std::string> out;
  std::string text = pageText(p), line;
  for (char c : text + "\n") {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return out;
}

// Returns the first TextRun whose text matches exactly, or nullptr; other item kinds are skipped.
const TextRun* runWithText(const Page& p, const std::string& text) {
  for (const PageItem& item : p.items)
    if (auto* t = std::get_if<TextRun>(&item); t && t->text == text) return t;
  return nullptr;
}

// With 4 rows the total line reads 15.00, 2, 4: the sum 1.5+3+4.5+6, the average 10/4 = 2.5 cut to
// 2 by the LONG, and the count. With 11 rows the amounts sum to 1.5·66 = 99.00 and the heads
// average to 66/11 = 6.
TEST(ReportEngine, BandsAndPageBreaks) {
  struct Case {
    int rows;
    std::vector<std::vector<std::string>> pages;  // each page's lines
  };
  const std::string h1 = "Title : Stock Page    1", h2 = "Title : Stock Page    2", h3 = "Title : Stock Page    3";
  const Case cases[] = {
      {0, {{h1, "Total : 0.00 0 0", "Lines : 0 Page    1"}}},
      {1, {{h1, "Name 1 1.50 1", "Total : 1.50 1 1", "Lines : 1 Page    1"}}},
      {4,
       {{h1, "Name 1 1.50 1", "Name 2 3.00 2", "Name 3 4.50 3", "Name 4 6.00 4", "Total : 15.00 2 4",
         "Lines : 4 Page    1"}}},
      // Five details fill the body: the footer band starts a page of its own.
      {5,
       {{h1, "Name 1 1.50 1", "Name 2 3.00 2", "Name 3 4.50 3", "Name 4 6.00 4", "Name 5 7.50 5",
         "Lines : 5 Page    1"},
        {h2, "Total : 22.50 3 5", "Lines : 5 Page    2"}}},
      {11,
       {{h1, "Name 1 1.50 1", "Name 2 3.00 2", "Name 3 4.50 3", "Name 4 6.00 4", "Name 5 7.50 5",
         "Lines : 5 Page    1"},
        {h2, "Name 6 9.00 6", "Name 7 10.50 7", "Name 8 12.00 8", "Name 9 13.50 9", "Name 10 15.00 10",
         "Lines : 10 Page    2"},
        {h3, "Name 11 16.50 11", "Total : 99.00 6 11", "Lines : 11 Page    3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    ListReport r;
    PageFolder folder;
    ReportEngine e(r.def, folder);
    std::vector<Page> pages = r.run(e, c.rows);
    ASSERT_EQ(pages.size(), c.pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(lines(pages[i]), c.pages[i]) << "page " << i + 1;
  }
}

// Checks absolute positions: band origin plus control offset, with y at the baseline, which is the
// band top plus the font's baseline offset.
TEST(ReportEngine, BandsStandWhereTheDefinitionPutsThem) {
  ListReport r;
  PageFolder folder;
  ReportEngine e(r.def, folder);
  std::vector<Page> pages = r.run(e, 2);
  ASSERT_EQ(pages.size(), 1u);
  const Page& p = pages[0];
  // The distance from a band's top to its text baseline for Arial at 10 points, 126 by the font
  // test below.
  int base = baselineOffset("Arial", 10);
  int digits = pictureWidth("Arial", 10, 10);  // "@n-10.2" is ten characters wide
  struct Case {
    std::string text;
    int x, y;
    TextAlign align;
    bool bold;
  };
  // Two details at 2000 and 2200 put the footer at 2400. Its bold sum is 1.50 + 3.00 = 4.50, and
  // like every right-aligned number it is placed at its right edge, 3000 plus ten digits' width.
  const Case cases[] = {
      {"Title :", 1000, 1000 + base, TextAlign::Left, false},         // page header at its own place
      {"Name 1", 1000, 2000 + base, TextAlign::Left, false},          // first detail at the body's top
      {"Name 2", 1000, 2200 + base, TextAlign::Left, false},          // the next one band lower
      {"3.00", 3000 + digits, 2200 + base, TextAlign::Right, false},  // numbers end at their width
      {"Total :", 1000, 2400 + base, TextAlign::Left, true},          // footer band after the last detail
      {"4.50", 3000 + digits, 2400 + base, TextAlign::Right, true},
      {"Lines :", 1000, 9000 + base, TextAlign::Left, false},  // page footer at its own place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextRun* t = runWithText(p, c.text);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->x, c.x);
    EXPECT_EQ(t->y, c.y);
    EXPECT_EQ(t->align, c.align);
    EXPECT_EQ(t->style.bold, c.bold);
    EXPECT_EQ(t->font, "Arial");
    EXPECT_EQ(t->size, 10);
  }
}

// The body origin is 500,500. A right-aligned field at 100 with width 1000 ends at 500+100+1000 =
// 1600, the left-aligned one starts at 600, and the centred one sits at 500+2000+500 = 3000.
TEST(ReportEngine, WidthsAlignmentsFontsAndLines) {
  LONG n = 42;
  FString<8> s = "ab";
  ReportDef def;
  // Report-wide default font, used by every text that does not set its own, as texts[0] shows.
  def.setFont("Times New Roman", 12);
  def.orientation = Orientation::Landscape;
  def.body(500, 500, 7000, 9000);
  int d = def.detail(300);
  def.field("N", n, "@n6").at(100, 0).width(1000);              // right edge at 1100
  def.field("N", n, "@n6").at(100, 0).align('L');               // left-aligned number
  def.field("S", s, "@s8").at(2000, 0).width(1000).align('C');  // centred in its width
  def.label("Arial").at(4000, 0).font("Arial", 8);
  // The line offsets move by the body origin, 0,250 to 500,750, and the 7000 span ends at 7500.
  // The pen is 20; the box, set no pen, gets 10.
  def.line(0, 250, 7000, 0).pen(20);
  def.box(0, 0, 100, 300);
  PageFolder folder;
  ReportEngine e(def, folder);
  ASSERT_TRUE(e.begin());
  ASSERT_TRUE(e.detail(d));
  ASSERT_TRUE(e.end());
  auto page = readPageSvg(e.pageFiles().at(0));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->width, 11000);  // the letter paper turned
  EXPECT_EQ(page->height, 8500);
  std::vector<TextRun> texts;
  std::vector<PageLine> rules;
  std::vector<PageBox> boxes;
  for (const PageItem& item : page->items) {
    if (auto* t = std::get_if<TextRun>(&item)) texts.push_back(*t);
    if (auto* l = std::get_if<PageLine>(&item)) rules.push_back(*l);
    if (auto* b = std::get_if<PageBox>(&item)) boxes.push_back(*b);
  }
  ASSERT_EQ(texts.size(), 4u);
  int serif = baselineOffset("Times New Roman", 12);
  EXPECT_EQ(texts[0].x, 1600);
  EXPECT_EQ(texts[0].align, TextAlign::Right);
  EXPECT_EQ(texts[0].text, "42");
  EXPECT_EQ(texts[0].y, 500 + serif);
  EXPECT_EQ(texts[0].font, "Times New Roman");
  EXPECT_EQ(texts[1].x, 600);
  EXPECT_EQ(texts[1].align, TextAlign::Left);
  EXPECT_EQ(texts[1].text, "42");
  EXPECT_EQ(texts[2].x, 3000);
  EXPECT_EQ(texts[2].align, TextAlign::Center);
  EXPECT_EQ(texts[2].text, "ab");
  EXPECT_EQ(texts[3].font, "Arial");
  EXPECT_EQ(texts[3].size, 8);
  EXPECT_EQ(texts[3].y, 500 + baselineOffset("Arial", 8));
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0], (PageLine{500, 750, 7500, 750, 20, 0}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], (PageBox{500, 500, 100, 300, 10, 0}));
}

// 10 points are 10/72 inch, 138.9 mils. Ascent 0.905·138.9 = 125.7 gives 126, and ten Arial digits
// give 10·0.556·138.9 = 772. Times digits measure half the size and Courier 0.6 of it. Face names
// match without regard to case, and an unknown face measures as Arial.
TEST(ReportEngine, FontMeasuresOfTheDrawingFonts) {
  // 10 points are 138.9 mils: Arial's ascent is 0.905 of it, a digit 0.556.
  EXPECT_EQ(baselineOffset("Arial", 10), 126);
  EXPECT_EQ(baselineOffset("arial", 10), 126);
  EXPECT_EQ(pictureWidth("Arial", 10, 10), 772);
  EXPECT_EQ(pictureWidth("Times New Roman", 10, 10), 694);
  EXPECT_EQ(pictureWidth("Courier New", 10, 10), 833);
  EXPECT_EQ(pictureWidth("Some Unknown Face", 10, 10), 772);
}

TEST(ReportEngine, Totals) {
  // Sums and averages of what was printed, kept as their variable keeps values.
  Dec<9, 2> amount;
  LONG whole = 0;
  FString<6> tag;
  ReportDef def;
  def.body(1000, 1000, 6000, 9000);
  int a = def.detail();
  def.field("A", amount, "@n-10.2").at(0, 0);
  int b = def.detail();
  def.field("W", whole, "@n6").at(0, 0);
  // A 1200-high footer holds the six totals placed 200 apart.
  def.footer(1200);
  int sumA = def.total(Total::Sum, "A", amount, "@n-10.2").at(0, 0);
  int aveA = def.total(Total::Average, "A", amount, "@n-10.2").at(0, 200);
  int aveW = def.total(Total::Average, "W", whole, "@n-6").at(0, 400);
  int cntAll = def.total(Total::Count, "T", tag, "@n4").at(0, 600);
  // The trailing band argument limits a total to details printed with that band: cntB counts only
  // b's two.
  int cntB = def.total(Total::Count, "T", tag, "@n4", b).at(0, 800);
  int sumOnlyA = def.total(Total::Sum, "W", whole, "@n6", a).at(0, 1000);
  PageFolder folder;
  ReportEngine e(def, folder);
  ASSERT_TRUE(e.begin());
  for (auto [v, w] : {std::pair{"1.00", -7}, {"2.00", 2}, {"2.00", 0}, {"-0.01", 0}}) {
    amount = Number::parse(v);
    whole = w;
    ASSERT_TRUE(e.detail(a));
  }
  amount = Number(1000);  // printed with band b: not a's figure, but every detail's
  whole = -7;
  ASSERT_TRUE(e.detail(b));
  whole = 4;
  ASSERT_TRUE(e.detail(b));
  // a's band ran with w = -7, 2, 0, 0: its sum, and the average over all six details.
  EXPECT_EQ(e.totalValue(sumOnlyA), Number(-5));
  // Amount across all six details is 1+2+2-0.01+1000+1000 = 2004.99; divided by 6 it is 334.165.
  EXPECT_EQ(e.totalValue(sumA), Number::parse("2004.99"));
  EXPECT_EQ(e.totalValue(aveA), Number::parse("334.16"));  // 334.165 cut, not rounded
  EXPECT_EQ(e.totalValue(aveW), Number(-1));               // -8 / 6 = -1.33 cut towards zero
  EXPECT_EQ(e.totalValue(cntAll), Number(6));
  EXPECT_EQ(e.totalValue(cntB), Number(2));
  ASSERT_TRUE(e.end());
  auto page = readPageSvg(e.pageFiles().at(0));
  ASSERT_TRUE(page);
  // The totals print in footer order; "@n-10.2" groups thousands, giving 2,004.99.
  EXPECT_NE(pageText(*page).find("2,004.99\n334.16\n-1\n6\n2\n-5"), std::string::npos) << pageText(*page);
}

TEST(ReportEngine, NoDetailGivesOnePageOfHeadersFootersAndZeros) {
  ListReport r;
  // find returns the control for the equate, and numbers start at 1, hence the -1 to index
  // controls(). ?LOC:AMOUNT:2 is the footer's Sum total; the trailing B makes it print nothing
  // when zero.
  r.def.controls()[std::size_t(r.def.find("?LOC:AMOUNT:2")->number - 1)].picture = "@n-10.2B";
  PageFolder folder;
  ReportEngine e(r.def, folder);
  std::vector<Page> pages = r.run(e, 0);
  ASSERT_EQ(pages.size(), 1u);
  // The blank-when-zero sum prints nothing; the others print their zeros.
  EXPECT_EQ(lines(pages[0]),
            (std::vector<std::string>{"Title : Stock Page    1", "Total : 0 0", "Lines : 0 Page    1"}));
}

// Body height 400 holds two default details, so six details make three pages. "<" adds one padding
// place per sign, and "##" pads with zeros to two digits.
TEST(ReportEngine, PageNumbersThroughPatterns) {
  struct Case {
    const char* picture;
    std::vector<std::string> shown;  // on pages 1, 2, 3
  };
  const Case cases[] = {
      {"@pPage <<<#p", {"Page    1", "Page    2", "Page    3"}},
      {"@pPage #p", {"Page 1", "Page 2", "Page 3"}},
      {"@pPage <#p", {"Page  1", "Page  2", "Page  3"}},
      {"@p##p", {"01", "02", "03"}},
      {"@pNo. #p", {"No. 1", "No. 2", "No. 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    ReportDef def;
    def.body(1000, 1000, 6000, 400);
    int d = def.detail();
    def.pageFooter(1000, 9000, 6000, 200);
    int pn = def.pageNumber(c.picture).at(4000, 0);
    // Page-number controls take ?STRINGn equates in the same series as labels.
    EXPECT_EQ(def.find(pn)->equate, "?STRING1");
    PageFolder folder;
    ReportEngine e(def, folder);
    ASSERT_TRUE(e.begin());
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(e.detail(d));
    ASSERT_TRUE(e.end());
    ASSERT_EQ(e.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
      auto page = readPageSvg(e.pageFiles()[std::size_t(i)]);
      ASSERT_TRUE(page);
      EXPECT_TRUE(runWithText(*page, c.shown[std::size_t(i)])) << pageText(*page);
    }
  }
}

// Each detail prints the amount and head set in the previous pass, so on page 1 "Name 5" shows
// 4,000.00 and 4. 1000 details fill 200 pages exactly, and the footer band then needs page 201.
TEST(ReportEngine, PagesGoToTheStoreAsTheyFill) {
  ListReport r;
  PageFolder folder;
  ReportEngine e(r.def, folder);
  ASSERT_TRUE(e.begin());
  EXPECT_EQ(e.openPage(), nullptr);  // nothing laid out before the first band
  std::size_t mostItems = 0;
  for (int i = 1; i <= 1000; ++i) {
    r.name = "Name " + std::to_string(i);
    ASSERT_TRUE(e.detail(r.detail));
    ASSERT_TRUE(e.openPage());
    mostItems = std::max(mostItems, e.openPage()->items.size());
    // Five details a page: once the sixth is placed, the page before it is on disk.
    EXPECT_EQ(e.pageCount(), (i - 1) / 5) << i;
    if (i == 6) {
      ASSERT_EQ(e.pageFiles().size(), 1u);
      auto first = readPageSvg(e.pageFiles()[0]);
      ASSERT_TRUE(first);
      EXPECT_EQ(lines(*first).back(), "Lines : 5 Page    1");
      EXPECT_EQ(lines(*first)[5], "Name 5 4,000.00 4");
    }
    r.amount = Number(i * 1000);
    r.head = i;
  }
  // Only one page is ever held: header, five details of three fields.
  EXPECT_LE(mostItems, 3u + 5u * 3u);
  ASSERT_TRUE(e.end());
  EXPECT_EQ(e.openPage(), nullptr);
  ASSERT_EQ(e.pageCount(), 201);
  // Each page went to the store as it was finished: the store holds the 201 pages named.
  EXPECT_EQ(storedPageNames(folder.storePath()), e.pageFiles());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// A 1500-high band cannot fit the 1000-high body, so each one stands alone on a fresh page, and
// the band after it starts another. tall, tall, small, tall therefore makes four pages.
TEST(ReportEngine, ABandTallerThanTheBodyTakesAPageOfItsOwn) {
  FString<4> s = "big";
  ReportDef def;
  def.body(1000, 1000, 6000, 1000);
  int tall = def.detail(1500);
  def.field("S", s, "@s4");
  int small = def.detail(100);
  def.label("small");
  PageFolder folder;
  ReportEngine e(def, folder);
  ASSERT_TRUE(e.begin());
  for (int band : {tall, tall, small, tall}) ASSERT_TRUE(e.detail(band));
  ASSERT_TRUE(e.end());
  ASSERT_EQ(e.pageCount(), 4);
  std::vector<std::string> texts;
  for (const std::string& f : e.pageFiles()) texts.push_back(pageText(*readPageSvg(f)));
  EXPECT_EQ(texts, (std::vector<std::string>{"big", "big", "small", "big"}));
}

// Controls are numbered 1 upward in the order they were added across all bands. Labels and page
// numbers take ?STRINGn, fields and totals take their upper-cased name with :2, :3 for repeats,
// and the added line gets no equate but still a number, 14.
TEST(ReportEngine, ControlsNumberedInOrder) {
  ListReport r;
  r.def.line(0, 0, 100, 0);
  struct Case {
    int number;
    const char* equate;
  };
  const Case cases[] = {
      {1, "?STRING1"},  {2, "?LOC:TITLE"},   {3, "?STRING2"},      {4, "?LOC:NAME"},   {5, "?LOC:AMOUNT"},
      {6, "?LOC:HEAD"}, {7, "?STRING3"},     {8, "?LOC:AMOUNT:2"}, {9, "?LOC:HEAD:2"}, {10, "?LOC:NAME:2"},
      {11, "?STRING4"}, {12, "?LOC:NAME:3"}, {13, "?STRING5"},     {14, ""},
  };
  ASSERT_EQ(r.def.lastField(), 14);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(r.def.find(c.number)->number, c.number);
    EXPECT_EQ(r.def.find(c.number)->equate, c.equate);
    std::string lower = c.equate;
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (!lower.empty()) {
      EXPECT_EQ(r.def.find(lower)->number, c.number);  // without regard to case
    }
  }
  EXPECT_EQ(r.def.find(15), nullptr);
  EXPECT_EQ(r.def.find("?STRING9"), nullptr);
  EXPECT_EQ(r.def.bands()[std::size_t(r.detail)].height, ReportDef::kDefaultBandHeight);
  EXPECT_EQ(r.def.font, "Arial");
  EXPECT_EQ(r.def.fontSize, 10);
}

// Texts and pictures edited through find before the engine is constructed are what the run prints.
TEST(ReportEngine, TextsAndPicturesChangedBeforeTheRunAreUsed) {
  // A translated report changes its labels and its fields' pictures before it begins.
  ListReport r;
  r.def.find(1)->text = "Titel :";
  r.def.find(3)->picture = "@pBladsy <<<#p";
  PageFolder folder;
  ReportEngine e(r.def, folder);
  std::vector<Page> pages = r.run(e, 0);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(lines(pages[0]).front(), "Titel : Stock Bladsy    1");
}

// After any failure, failed() stays true and each later begin, detail or end returns false.
TEST(ReportEngine, FailuresStopTheRun) {
  {
    // A picture that cannot be read names its control.
    ListReport r;
    r.def.find(5)->picture = "@q12";
    PageFolder folder;
    ReportEngine e(r.def, folder);
    // begin checks every picture before any band is laid out, so nothing is written and the error
    // names ?LOC:AMOUNT.
    EXPECT_FALSE(e.begin());
    EXPECT_NE(e.error().find("?LOC:AMOUNT"), std::string::npos) << e.error();
    EXPECT_FALSE(e.detail(r.detail));
    EXPECT_FALSE(e.end());
    EXPECT_EQ(e.pageCount(), 0);
  }
  {
    // Pages that cannot be written (a folder stands in the store's place) fail the run and every call after it.
    ListReport r;
    PageFolder folder;
    fs::create_directory(folder.storePath());
    ReportEngine e(r.def, folder);
    ASSERT_TRUE(e.begin());
    // Five details fit page 1 without writing; the sixth forces page 1 to the store, which is a
    // directory, so that call fails and the error names the store path.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(e.detail(r.detail));
    EXPECT_FALSE(e.detail(r.detail));
    EXPECT_TRUE(e.failed());
    EXPECT_NE(e.error().find(folder.storePath()), std::string::npos) << e.error();
    EXPECT_FALSE(e.detail(r.detail));
    EXPECT_FALSE(e.end());
    EXPECT_EQ(e.pageCount(), 0);
    EXPECT_EQ(e.openPage(), nullptr);
  }
  {
    // The folder removed under the run: the page goes nowhere else.
    ListReport r;
    PageFolder folder;
    ReportEngine e(r.def, folder);
    ASSERT_TRUE(e.begin());
    folder.remove();
    EXPECT_FALSE(e.end());
    EXPECT_TRUE(e.failed());
    EXPECT_EQ(e.pageCount(), 0);
  }
  {
    // Misuse: a band that is no detail, a detail before begin or after end, end twice.
    ListReport r;
    PageFolder folder;
    ReportEngine e(r.def, folder);
    EXPECT_FALSE(e.detail(r.detail));
    EXPECT_TRUE(e.failed());
  }
  // Only the detail index passes: -1 and 99 are no band, and 2 and 3 are bands that are not
  // details.
  for (int band : {-1, 1, 2, 3, 99}) {  // 1 is the detail in index terms: header 0, detail 1, footer 2
    ListReport r;
    PageFolder folder;
    ReportEngine e(r.def, folder);
    ASSERT_TRUE(e.begin());
    EXPECT_EQ(e.detail(band), band == r.detail) << band;
  }
  {
    ListReport r;
    PageFolder folder;
    ReportEngine e(r.def, folder);
    ASSERT_TRUE(e.begin());
    ASSERT_TRUE(e.end());
    // A second end fails, but the page the first end wrote still counts.
    EXPECT_FALSE(e.end());
    EXPECT_FALSE(e.detail(r.detail));
    EXPECT_EQ(e.pageCount(), 1);
  }
}

}  // namespace
}  // namespace trev
