// The printed list of a beef-index group, run as the entries list runs it: its pages' text read
// back from the page files the previewer shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "runtime/report/PageSvg.h"
#include "runtime/report/PageText.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/Thread.h"
#include "tests/core/preview/ReportRunFixture.h"

namespace trev {

// The report entry point that printGroup calls on the program thread.
void BeefIndexReport();

namespace {

namespace fs = std::filesystem;

// A global because START is given a function with no arguments. SetUp resets it before each test.
DbBeefGroupsRecord groupToPrint{};

// The entries list's Report button: the group in the thread's buffer, then the report.
void printGroup() {
  DbBeefGroups().rec = groupToPrint;
  BeefIndexReport();
}

// One stored entry; only entries whose group matches the printed group's number 3 appear in the
// report.
struct Animal {
  SHORT group;
  const char* number;
  SHORT days, begin, end, corr, adg, index;
};

class BeefIndexReportRun : public ReportRunFixture {
 protected:
  // The header line "150 205 270" checked by the tests is MinDays, CorrDays and MaxDays in that
  // order.
  void SetUp() override {
    ReportRunFixture::SetUp();
    groupToPrint = {};
    groupToPrint.GroupNumber = 3;
    groupToPrint.GroupDescription = "Weaners 2024";
    groupToPrint.IndexType = 2;
    groupToPrint.IndexDescription = "Weaning";
    groupToPrint.CorrDays = 205;
    groupToPrint.MinDays = 150;
    groupToPrint.MaxDays = 270;
  }

  // The weight date is the begin date plus the animal's days. From 01/03/2024, 300 days gives
  // 26/12/2024 and 100 days gives 09/06/2024, as the printed lines expect.
  void store(const std::vector<Animal>& animals) {
    ASSERT_EQ(AccessDbBeefEntries().Open(), 0);
    DbBeefEntriesFile& f = DbBeefEntries();
    for (const Animal& a : animals) {
      f.clearBuffer();
      f.rec.GroupNumber = a.group;
      f.rec.AnimalNumber = a.number;
      f.rec.BeginDate = DATE(3, 1, 2024);
      f.rec.WeightDate = DATE(3, 1, 2024) + a.days;
      f.rec.Days = a.days;
      f.rec.BeginWeight = a.begin;
      f.rec.EndWeight = a.end;
      f.rec.CorrWeight = a.corr;
      f.rec.ADG = a.adg;
      f.rec.Index = a.index;
      ASSERT_EQ(f.add(), 0);
    }
    AccessDbBeefEntries().Close();
    DictionaryKill();
  }

  // Runs the report and reads every page it shows in the previewer.
  std::vector<Page> run() {
    // Polls up to 500 times, settling and sleeping 10 ms each time, until a window captioned
    // "Report Preview" appears. Only then are the page files complete enough to read.
    START(printGroup, 25000);
    std::vector<Page> pages;
    for (int i = 0; i < 500 && !desk.byCaption("Report Preview"); ++i) {
      settle(10000);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!desk.byCaption("Report Preview")) {
      ADD_FAILURE() << "no preview";
      return pages;
    }
    // Pages that readPageSvg cannot read are dropped, so a short page count can mean unreadable
    // files as well as fewer pages.
    for (const std::string& p : pagesOnDisk())
      if (auto page = readPageSvg(p)) pages.push_back(std::move(*page));
    return pages;
  }
};

// Splits the page text on newlines; the piece after the last newline is always kept, so back() is
// the page's final line.
std::vector<std::string> lines(const Page& p) {
  std::vector<std::string> out;
  std::string text = pageText(p);
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  out.push_back(text.substr(start));
  return out;
}

// The line of the page whose first run is `first`.
const TextLine* lineStarting(const std::vector<TextLine>& ls, const std::string& first) {
  for (const TextLine& l : ls)
    if (!l.runs.empty() && l.runs.front()->text == first) return &l;
  return nullptr;
}

// Gives -1 for a missing line, so a test expecting a line can use EXPECT_GE(…, 0).
std::ptrdiff_t indexOf(const std::vector<std::string>& ls, const std::string& line) {
  auto it = std::find(ls.begin(), ls.end(), line);
  return it == ls.end() ? -1 : it - ls.begin();
}

TEST_F(BeefIndexReportRun, ALargeGroupSumsWideAndAveragesInWholeNumbers) {
  // 36 animals of 300 days: 10,800 days in all, more than four places hold. Gains of 800 and
  // 801 average 800.5, printed 800.
  std::vector<std::string> names(37);
  std::vector<Animal> animals;
  // The entries are stored in descending order, 36 down to 1, so the report's own ordering puts
  // them back in text order.
  for (int i = 36; i >= 1; --i) {
    names[std::size_t(i)] = std::to_string(i);
    animals.push_back(
        {3, names[std::size_t(i)].c_str(), 300, SHORT(200 + i), SHORT(500 + i), 450, SHORT(800 + i % 2), 100});
  }
  animals.push_back({4, "99", 1, 1, 1, 1, 1, 1});  // another group's animal stays out
  store(animals);
  std::vector<Page> pages = run();
  ASSERT_EQ(pages.size(), 2u);  // 33 lines fit a page
  std::vector<std::string> first = lines(pages[0]), second = lines(pages[1]);

  // Animal numbers are texts: "10" comes before "9".
  EXPECT_EQ(indexOf(first, "1 01/03/2024 26/12/2024 300 201 501 450 801 100"),
            indexOf(first, "Ani # Begin date Wt date Days Begin wt End wt Corr ADG Index") + 1);
  // 1, 10-19, 2, 20-29, 3, 30-36, 4 ... 9: "7", "8" and "9" go on the second page.
  EXPECT_EQ(indexOf(first, "10 01/03/2024 26/12/2024 300 210 510 450 800 100"),
            indexOf(first, "1 01/03/2024 26/12/2024 300 201 501 450 801 100") + 1);
  // Text order gives 1, 10–19, 2, 20–29, 3, 30–36, 4, 5, 6, which is 33 lines. So 6 ends the first
  // page, 7 follows the heading on the second and 8 comes one line later.
  EXPECT_GE(indexOf(first, "6 01/03/2024 26/12/2024 300 206 506 450 800 100"), 0);
  EXPECT_EQ(indexOf(second, "8 01/03/2024 26/12/2024 300 208 508 450 800 100"),
            indexOf(second, "Ani # Begin date Wt date Days Begin wt End wt Corr ADG Index") + 2);
  EXPECT_GE(indexOf(second, "9 01/03/2024 26/12/2024 300 209 509 450 801 100"), 0) << pageText(pages[1]);

  // Both pages carry the group's header and the animals printed up to their foot.
  for (const auto& page : {first, second}) {
    EXPECT_GE(indexOf(page, "Group number : 3 Group description : Weaners 2024"), 0);
    EXPECT_GE(indexOf(page, "Index type : Weaning"), 0);
    EXPECT_GE(indexOf(page, "150 205 270"), 0);
  }
  // The animal count at each foot is running: 33 after the first page and 36 after both.
  EXPECT_EQ(first.back(), "Animals : 33");
  EXPECT_EQ(second.back(), "Animals : 36");
  EXPECT_EQ(indexOf(first, "Total .:"), -1);
  EXPECT_EQ(indexOf(second, "99 01/03/2024 02/03/2024 1 1 1 1 1 1"), -1);

  // 201 + ... + 236 = 7,866; 501 + ... + 536 = 18,666; 18 x 801 + 18 x 800 = 28,818.
  EXPECT_GE(indexOf(second, "Total .: 10,800 7,866 18,666 16,200 28,818"), 0) << pageText(pages[1]);
  // The averages are 7,866 / 36 = 218.5, 18,666 / 36 = 518.5 and 28,818 / 36 = 800.5, each printed
  // as the lower whole number.
  EXPECT_GE(indexOf(second, "Average .: 300 218 518 450 800"), 0) << pageText(pages[1]);

  // Each sum and average ends where its column's figures end.
  std::vector<TextLine> ls = textLines(pages[1]);
  const TextLine* detail = lineStarting(ls, "9");
  const TextLine* total = lineStarting(ls, "Total .:");
  const TextLine* average = lineStarting(ls, "Average .:");
  ASSERT_TRUE(detail && total && average);
  // A detail line has nine runs: number, two dates, days, begin, end, corr, ADG and index. A total
  // line has its label and five sums, so sum c lines up with detail run c + 3; sum 0, for example,
  // sits under Days.
  ASSERT_EQ(detail->runs.size(), 9u);
  ASSERT_EQ(total->runs.size(), 6u);
  ASSERT_EQ(average->runs.size(), 6u);
  for (std::size_t c = 0; c < 5; ++c) {
    EXPECT_EQ(total->runs[c + 1]->align, TextAlign::Right);
    EXPECT_EQ(total->runs[c + 1]->x, detail->runs[c + 3]->x) << "column " << c;
    EXPECT_EQ(average->runs[c + 1]->x, detail->runs[c + 3]->x) << "column " << c;
  }
}

TEST_F(BeefIndexReportRun, AnEmptyGroupPrintsItsHeaderAndBlankFigures) {
  // Only group 4 has an entry here, so group 3 prints its header with blank totals, averages and
  // count.
  store({{4, "7", 100, 200, 300, 300, 1000, 100}});
  std::vector<Page> pages = run();
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> ls = lines(pages[0]);
  EXPECT_GE(indexOf(ls, "Group number : 3 Group description : Weaners 2024"), 0) << pageText(pages[0]);
  const auto heading = indexOf(ls, "Ani # Begin date Wt date Days Begin wt End wt Corr ADG Index");
  ASSERT_GE(heading, 0);
  EXPECT_EQ(ls[std::size_t(heading) + 1], "Total .:");
  EXPECT_EQ(ls[std::size_t(heading) + 2], "Average .:");
  EXPECT_EQ(ls.back(), "Animals :");
}

TEST_F(BeefIndexReportRun, EntriesListByAnimalNumberWithZeroFiguresBlank) {
  // B2 is stored first but prints after A1. Its zero days, corr, ADG and index print blank, yet it
  // still counts in the averages: 100 / 2 = 50 and 1,000 / 2 = 500.
  store({{3, "B2", 0, 250, 250, 0, 0, 0}, {3, "A1", 100, 200, 300, 300, 1000, 100}});
  std::vector<Page> pages = run();
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> ls = lines(pages[0]);
  const auto a1 = indexOf(ls, "A1 01/03/2024 09/06/2024 100 200 300 300 1,000 100");
  const auto b2 = indexOf(ls, "B2 01/03/2024 01/03/2024 250 250");
  EXPECT_GE(a1, 0) << pageText(pages[0]);
  EXPECT_EQ(b2, a1 + 1) << pageText(pages[0]);
  EXPECT_GE(indexOf(ls, "Total .: 100 450 550 300 1,000"), 0) << pageText(pages[0]);
  EXPECT_GE(indexOf(ls, "Average .: 50 225 275 150 500"), 0) << pageText(pages[0]);
  EXPECT_EQ(ls.back(), "Animals : 2");
}

}  // namespace
}  // namespace trev
