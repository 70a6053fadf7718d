/*
 * Checks layoutGrid, which takes the text runs of several pages and gives one set of column
 * positions shared by all of them, plus, for each page, rows of cells placed in those columns. A
 * cell carries the joined text of its runs and a pointer to a run, which is null when that row has
 * nothing in the column. Close positions on different pages merge into one column, runs in one
 * cell are joined left to right, and a page with no text still gets its own empty entry.
 */
#include "kits/office/ReportGrid.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

// Fixes font, size and style so each test states only position, text and alignment.
TextRun run(int x, int y, const char* text, TextAlign align = TextAlign::Left) {
  return TextRun{x, y, text, "Arial", 10, {}, 0, align};
}

std::vector<std::string> texts(const GridRow& row) {
  std::vector<std::string> out;
  for (const GridCell& c : row) out.push_back(c.text);
  return out;
}

using Row = std::vector<std::string>;

TEST(ReportGrid, ColumnsAreSharedByEveryPage) {
  Page one, two;
  one.add(run(500, 1000, "Name"));
  one.add(run(4000, 1000, "Amount", TextAlign::Right));
  one.add(run(500, 1200, "Alpha"));
  one.add(run(4000, 1200, "12.00", TextAlign::Right));
  // Page two: a position a little off the first page's, and a column page one lacks.
  two.add(run(530, 1000, "Beta"));
  two.add(run(2500, 1000, "note"));
  two.add(run(3990, 1000, "7.50", TextAlign::Right));
  // A named vector rather than a temporary, because the cells' run pointers would dangle once a
  // temporary was destroyed.
  const std::vector<Page> pages{one, two};  // the grid points into them
  ReportGrid grid = layoutGrid(pages);
  ASSERT_EQ(grid.columns.size(), 3u);
  // Page two's 530 falls into the 500 column and its 3990 into the Amount column, which is
  // reported at 3990, not 4000; 2500 adds a middle column that page one never uses.
  EXPECT_EQ(grid.columns, (std::vector<int>{500, 2500, 3990}));
  ASSERT_EQ(grid.pages.size(), 2u);
  ASSERT_EQ(grid.pages[0].size(), 2u);
  // Page one has no run near 2500, so its middle cell has empty text.
  EXPECT_EQ(texts(grid.pages[0][0]), (Row{"Name", "", "Amount"}));
  EXPECT_EQ(texts(grid.pages[0][1]), (Row{"Alpha", "", "12.00"}));
  ASSERT_EQ(grid.pages[1].size(), 1u);
  EXPECT_EQ(texts(grid.pages[1][0]), (Row{"Beta", "note", "7.50"}));
  EXPECT_EQ(grid.pages[0][0][2].run->align, TextAlign::Right);
  EXPECT_EQ(grid.pages[0][0][1].run, nullptr);
}

TEST(ReportGrid, RunsInOneCellAreJoinedInReadingOrder) {
  Page p;
  p.add(run(540, 1000, "Smith"));
  // Added after "Smith" but with a smaller x; the expected "J. Smith" shows runs are ordered by x,
  // not by insertion order, and joined with a space.
  p.add(run(500, 1000, "J."));
  p.add(run(3000, 1000, "x"));
  const std::vector<Page> pages{p};
  ReportGrid grid = layoutGrid(pages);
  ASSERT_EQ(grid.columns.size(), 2u);
  EXPECT_EQ(texts(grid.pages[0][0]), (Row{"J. Smith", "x"}));
}

TEST(ReportGrid, PagesWithoutTextGiveEmptyPages) {
  Page blank;
  // A line and no text runs, so no column is found and both pages come back with no rows.
  blank.add(PageLine{0, 0, 100, 100});
  const std::vector<Page> pages{blank, blank};
  ReportGrid grid = layoutGrid(pages);
  EXPECT_TRUE(grid.columns.empty());
  ASSERT_EQ(grid.pages.size(), 2u);
  EXPECT_TRUE(grid.pages[0].empty());
}

}  // namespace
}  // namespace trev
