/*
 * Tests the page SVG format. pageToSvg and pageFromSvg turn a Page into text and back, and
 * writePageSvg and readPageSvg do the same through a file. readPageFiles and readPagesInTurn read
 * many files at once. The checks are exact round trips for every item kind, base64 image data of
 * each length, markup characters and font sizes. They also cover the inch and mil units written,
 * refusal of SVG not in the written form, and errors that name the bad file.
 */
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageSvg.h"

#include <gtest/gtest.h>

#include <fstream>

namespace trev {
namespace {

// A 1x1 red PNG: bytes that include 0x00 and high values, to prove the image survives whole.
const std::string kRedPixel(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xde\0\0\0\x0cIDATx\x9c"
    "c\xf8\xcf\xc0\0\0\x03\x01\x01\0\xc9\xfe\x92\xef\0\0\0\0IEND\xae\x42`\x82",
    69);

// One page holding every item kind, with texts that need escaping, spaces at both ends, multibyte
// UTF-8, an empty run and an image with NUL bytes, so a single round trip covers them all.
Page everyKindOfItem() {
  // Built 8500 by 11000 but landscape; it reads back 11000 wide and 8500 high.
  Page p(8500, 11000, Orientation::Landscape);
  TextRun title{4250,
                500,
                "Amortisation <Schedule> & \"Co\"",
                "Times New Roman",
                14,
                {true, false, true},
                0x102030,
                TextAlign::Center};
  TextRun amount{10500, 1200, "1,234.56", "Arial", 10, {}, 0x000000, TextAlign::Right};
  TextRun spaced{250, 1200, "  leading and trailing  ", "Arial", 8.5, {false, true, false}, 0xff0000, TextAlign::Left};
  TextRun accented{250, 1400, "Maandeliks: rente \xc3\xa9\xc3\xa8 \xe2\x82\xac", "Arial", 10, {}, 0, TextAlign::Left};
  TextRun empty{250, 1600, "", "Arial", 10, {}, 0, TextAlign::Left};
  p.add(title);
  p.add(PageLine{250, 700, 10750, 700, 15, 0x333333});
  p.add(amount);
  p.add(spaced);
  p.add(accented);
  p.add(empty);
  p.add(PageBox{200, 200, 10600, 8100, 20, 0x0000ff});
  p.add(PageFill{300, 7000, 2000, 500, 0xd7d7d7});
  p.add(PageImage{9000, 7000, 1000, 1000, "image/png", kRedPixel});
  return p;
}

TEST(PageSvg, FileRoundTripKeepsEveryItemExactly) {
  PageFolder folder;
  Page page = everyKindOfItem();
  ASSERT_TRUE(writePageSvg(page, folder.pagePath(1)));
  auto back = readPageSvg(folder.pagePath(1));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 11000);
  EXPECT_EQ(back->height, 8500);
  EXPECT_EQ(back->orientation, Orientation::Landscape);
  ASSERT_EQ(back->items.size(), page.items.size());
  // Items are compared one by one with ==, so both their order and every field must survive.
  for (size_t i = 0; i < page.items.size(); ++i) EXPECT_TRUE(back->items[i] == page.items[i]) << "item " << i;
  // Writing the read page again gives the same bytes: nothing drifts through repeated saves.
  EXPECT_EQ(pageToSvg(*back), pageToSvg(page));
}

// Image bytes of every length, whole groups of three or not: the last group padded as standard
// base64 writes it, and read back whole.
TEST(PageSvg, ImagesOfEveryLengthRoundTrip) {
  // encoded is the expected base64, or empty where only the round trip is checked; three bytes
  // give four characters with no padding, two give one '=', and one gives two.
  const struct {
    std::string bytes;
    std::string encoded;
  } cases[] = {
      {"Man", "TWFu"},
      {"Ma", "TWE="},
      {"M", "TQ=="},
      {std::string("\xff\0\x80\x01", 4), "/wCAAQ=="},
      {std::string("\xfe\xff\0\x10\x83", 5), "/v8AEIM="},
      {kRedPixel.substr(0, 67), ""},
      {kRedPixel.substr(0, 68), ""},
  };
  // The pixel's first 67 and 68 bytes are 22*3+1 and 22*3+2, the two short last groups, on real
  // image data.
  for (const auto& c : cases) {
    Page p;
    p.add(PageImage{0, 0, 100, 100, "image/png", c.bytes});
    const std::string svg = pageToSvg(p);
    // Matching base64, then the text, then a closing quote proves the encoded data ends the
    // attribute, padding included.
    if (!c.encoded.empty())
      EXPECT_NE(svg.find("base64," + c.encoded + "\""), std::string::npos) << c.encoded << "\n" << svg;
    auto back = pageFromSvg(svg);
    ASSERT_TRUE(back.has_value()) << svg;
    // Compared as std::string with its length, so embedded NUL bytes count.
    EXPECT_EQ(std::get<PageImage>(back->items.at(0)).data, c.bytes) << c.bytes.size() << " bytes";
  }
}

// Markup and white space in a run's text and in its font's name (an attribute) come back as written.
TEST(PageSvg, MarkupCharactersInTextsAndNamesRoundTrip) {
  // Each string is used as the run's text, which is element content, and as its font name, an
  // attribute, where XML turns tabs and line ends into spaces unless they are escaped.
  const std::string texts[] = {"a<b>c",        "R&D",          "\"quoted\" 'single'",         "tab\there",
                               "two\nlines\n", "]]> --> <!--", "&amp; is not an entity here", "> start"};
  for (const std::string& t : texts) {
    Page p;
    p.add(TextRun{100, 100, t, t, 10, {}, 0, TextAlign::Left});
    auto back = pageFromSvg(pageToSvg(p));
    ASSERT_TRUE(back.has_value()) << t << "\n" << pageToSvg(p);
    const TextRun& run = std::get<TextRun>(back->items.at(0));
    EXPECT_EQ(run.text, t);
    EXPECT_EQ(run.font, t);
  }
}

TEST(PageSvg, FontSizesSurviveToHundredthsOfAPoint) {
  // EXPECT_EQ on doubles needs the same value back; every size here has at most two decimals.
  for (double size : {6.0, 7.25, 8.5, 9.99, 10.0, 11.33, 72.0}) {
    Page p;
    p.add(TextRun{100, 100, "x", "Arial", size, {}, 0, TextAlign::Left});
    auto back = pageFromSvg(pageToSvg(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<TextRun>(back->items[0]).size, size);
  }
}

TEST(PageSvg, UsesMilsAsUserUnitsForOtherRenderers) {
  Page p(8500, 11000, Orientation::Portrait);
  std::string svg = pageToSvg(p);
  // Sizes are stored in mils, so 8500 is written as 8.500in, while the viewBox keeps the mil
  // numbers and items are placed in mils.
  EXPECT_NE(svg.find("width=\"8.500in\""), std::string::npos);
  EXPECT_NE(svg.find("height=\"11.000in\""), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 8500 11000\""), std::string::npos);
}

TEST(PageSvg, RefusesWhatItDidNotWrite) {
  struct Case {
    const char* what;
    std::string text;
  };
  // A header with both namespaces and a page size, so each case after the first three fails for
  // the one defect it names.
  const std::string head =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:trev=\"urn:trevalo:page\" "
      "viewBox=\"0 0 8500 11000\">";
  const Case cases[] = {
      {"not XML", "hello"},
      {"a foreign SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>"},
      {"no page size", "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:trev=\"urn:trevalo:page\"/>"},
      {"text without position", head + "<text y=\"1\" fill=\"#000000\">a</text></svg>"},
      {"bad colour", head + "<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" stroke=\"red\" stroke-width=\"1\"/></svg>"},
      {"image not inline", head + "<image x=\"0\" y=\"0\" width=\"1\" height=\"1\" xlink:href=\"a.png\"/></svg>"},
      {"image not base64", head + "<image x=\"0\" y=\"0\" width=\"1\" height=\"1\" "
                                  "xlink:href=\"data:image/png;base64,@@@\"/></svg>"},
  };
  for (const Case& c : cases) EXPECT_FALSE(pageFromSvg(c.text).has_value()) << c.what;
  // A file that cannot be opened gives an empty result as well.
  EXPECT_FALSE(readPageSvg("/nonexistent/page.svg").has_value());
}

TEST(PageSvg, ReadPageFilesNamesTheBadFile) {
  PageFolder folder;
  ASSERT_TRUE(writePageSvg(Page(), folder.pagePath(1)));
  std::ofstream(folder.pagePath(2)) << "broken";
  std::vector<Page> pages;
  std::string error;
  // The second file is broken; the call fails and its error contains that file's path.
  EXPECT_FALSE(readPageFiles({folder.pagePath(1), folder.pagePath(2)}, pages, error));
  EXPECT_NE(error.find(folder.pagePath(2)), std::string::npos);
  // A file named twice is read twice, giving two pages.
  EXPECT_TRUE(readPageFiles({folder.pagePath(1), folder.pagePath(1)}, pages, error));
  EXPECT_EQ(pages.size(), 2u);
}

// Pages come one at a time in the order named; reading stops at a bad file, which the error
// names, with the pages before it already used, or when the user of the pages says stop.
TEST(PageSvg, PagesInTurnComeInOrderAndStopAtABadFileOrWhenAsked) {
  PageFolder folder;
  std::vector<std::string> files;
  for (int n = 1; n <= 3; ++n) {
    Page p;
    // Widths of 1000, 2000 and 3000 let the callback tell which file each page came from.
    p.width = 1000 * n;
    files.push_back(folder.pagePath(n));
    ASSERT_TRUE(writePageSvg(p, files.back()));
  }
  std::ofstream(folder.pagePath(4)) << "broken";
  struct Case {
    std::vector<std::string> files;
    int stopAfter;  // pages used before use says stop; 0 never
    bool ok;
    std::vector<int> widths;  // of the pages used, in turn
    std::string named;        // in the error
  };
  // Order follows the list given, not the file names. A bad file stops reading after the pages
  // before it, with an error naming it. A callback refusal after two pages fails with an empty
  // error. No files succeeds with no pages.
  const Case cases[] = {
      {{files[2], files[0], files[1]}, 0, true, {3000, 1000, 2000}, ""},
      {{files[0], folder.pagePath(4), files[1]}, 0, false, {1000}, folder.pagePath(4)},
      {{files[0], files[1], files[2]}, 2, false, {1000, 2000}, ""},
      {{}, 0, true, {}, ""},
  };
  for (const Case& c : cases) {
    std::vector<int> widths;
    std::string error;
    const bool ok = readPagesInTurn(
        c.files,
        [&](const Page& p) {
          widths.push_back(p.width);
          // Returns false once stopAfter pages have been used, asking readPagesInTurn to stop; 0
          // keeps it going to the end.
          return c.stopAfter == 0 || int(widths.size()) < c.stopAfter;
        },
        error);
    EXPECT_EQ(ok, c.ok) << c.files.size();
    EXPECT_EQ(widths, c.widths);
    if (c.named.empty())
      EXPECT_EQ(error, "");
    else
      EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace trev
