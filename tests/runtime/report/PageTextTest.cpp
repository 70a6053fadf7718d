/*
 * Checks that pageText and textLines recover reading order from text runs added in any drawing
 * order. Runs whose baselines lie close together join one line, lines read from top to bottom and
 * runs within a line from left to right. Non-text items and blank runs add nothing. Each case
 * builds a Page from its runs plus one PageLine and compares the joined text, with lines separated
 * by '\n' and runs by a space.
 */
#include "runtime/report/PageText.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

// Builds a run in Arial with an empty style and 0 in the field after it. For Right alignment, x is
// where the text ends, as the ReportEngine tests show.
TextRun run(int x, int y, const char* text, TextAlign align = TextAlign::Left, double size = 10) {
  return TextRun{x, y, text, "Arial", size, {}, 0, align};
}

TEST(PageText, ReadingOrder) {
  struct Case {
    const char* what;
    std::vector<TextRun> runs;  // in drawing order
    const char* text;
  };
  // The 30-unit gap joins baselines and the 150-unit gap splits them, so the line threshold lies
  // between those two values.
  const Case cases[] = {
      {"empty page", {}, ""},
      {"drawn bottom first", {run(100, 2000, "second"), run(100, 1000, "first")}, "first\nsecond"},
      {"drawn right to left", {run(3000, 1000, "c"), run(2000, 1000, "b"), run(100, 1000, "a")}, "a b c"},
      {"baselines a little apart share a line", {run(100, 1000, "Label"), run(2000, 1030, "Value")}, "Label Value"},
      {"a line apart do not", {run(100, 1000, "one"), run(100, 1150, "two")}, "one\ntwo"},
      {"right-aligned amount after its label",
       {run(3000, 1000, "1,234.56", TextAlign::Right), run(100, 1000, "Total")},
       "Total 1,234.56"},
      {"right-aligned column before a later left one",
       {run(2500, 1000, "Name"), run(2000, 1000, "12", TextAlign::Right)},
       "12 Name"},
      {"centred title above the columns",
       {run(100, 1500, "Date"), run(4250, 800, "Report", TextAlign::Center), run(2000, 1500, "Amount")},
       "Report\nDate Amount"},
      {"blank fields read as nothing", {run(100, 1000, "   "), run(100, 1200, "x"), run(500, 1200, "")}, "x"},
      {"large heading and small note on one baseline",
       {run(3000, 1000, "note", TextAlign::Left, 6), run(100, 1010, "HEADING", TextAlign::Left, 20)},
       "HEADING note"},
  };
  for (const Case& c : cases) {
    Page page;
    for (const TextRun& r : c.runs) page.add(r);
    page.add(PageLine{0, 900, 5000, 900});  // other items are ignored
    EXPECT_EQ(pageText(page), c.text) << c.what;
  }
}

// textLines gives each line its baseline and pointers into page.items rather than copies. Run "a"
// sits at index 1 yet comes first in its line because its x is smaller.
TEST(PageText, LinesPointIntoThePageWithBaselines) {
  Page page;
  page.add(run(2000, 1000, "b"));
  page.add(run(100, 1000, "a"));
  page.add(run(100, 1200, "c"));
  auto lines = textLines(page);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].baseline, 1000);
  EXPECT_EQ(lines[1].baseline, 1200);
  ASSERT_EQ(lines[0].runs.size(), 2u);
  EXPECT_EQ(lines[0].runs[0], &std::get<TextRun>(page.items[1]));
  EXPECT_EQ(lines[0].runs[1]->text, "b");
}

}  // namespace
}  // namespace trev
