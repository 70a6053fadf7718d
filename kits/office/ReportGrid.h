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

// Runs whose anchors lie within tolerance mils of each other fall in one column; two runs
// of one row in one column share the cell, joined by a space. The grid points into pages.
ReportGrid layoutGrid(const std::vector<Page>& pages, int tolerance = 60);
// Refused: a grid of temporary pages would point into pages already gone.
ReportGrid layoutGrid(std::vector<Page>&& pages, int tolerance = 60) = delete;

}  // namespace trev
