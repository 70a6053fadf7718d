#pragma once
// The text of report pages laid into rows (one per baseline) and columns (one per text
// position, the same columns on every page), for spreadsheet and word-processor output.
#include "runtime/report/Page.h"

#include <string>
#include <vector>

namespace trev {

struct GridCell {
  std::string text;              // empty: nothing in this column
  const TextRun* run = nullptr;  // the first run in the cell: its font, style and alignment
};

using GridRow = std::vector<GridCell>;  // one cell per column

struct ReportGrid {
  std::vector<int> columns;                 // each column's position in mils, left to right
  std::vector<std::vector<GridRow>> pages;  // rows of each page, top to bottom
};

// A long report's columns, found page by page: every page is added, then each page's rows are
// laid into those columns in turn, so that the report need not be held whole. Runs whose anchors
// lie within tolerance mils of each other fall in one column; two runs of one row in one column
// share the cell, joined by a space.
class GridColumns {
 public:
  explicit GridColumns(int tolerance = 60) : tolerance_(tolerance) {}
  // Takes the page's anchors; no page may be added after finish().
  void add(const Page& page);
  // Makes the columns from the anchors added.
  void finish();
  // Each column's position in mils, left to right.
  const std::vector<int>& positions() const { return columns_; }
  // The page's rows, top to bottom, one cell per column; they point into the page.
  std::vector<GridRow> rows(const Page& page) const;
  std::vector<GridRow> rows(Page&& page) const = delete;

 private:
  int tolerance_;
  std::vector<int> anchors_;  // sorted, each once
  std::vector<int> columns_, lastOfColumn_;
};

// The grid of pages held in memory, laid as GridColumns lays them. The grid points into pages.
ReportGrid layoutGrid(const std::vector<Page>& pages, int tolerance = 60);
// Refused: a grid of temporary pages would point into pages already gone.
ReportGrid layoutGrid(std::vector<Page>&& pages, int tolerance = 60) = delete;

}  // namespace trev
