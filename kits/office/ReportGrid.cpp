#include "kits/office/ReportGrid.h"

#include "runtime/report/PageText.h"

#include <algorithm>

namespace trev {

ReportGrid layoutGrid(const std::vector<Page>& pages, int tolerance) {
  std::vector<std::vector<TextLine>> lines;
  std::vector<int> anchors;
  for (const Page& page : pages) {
    lines.push_back(textLines(page));
    for (const TextLine& line : lines.back())
      for (const TextRun* r : line.runs) anchors.push_back(r->x);
  }
  std::sort(anchors.begin(), anchors.end());
  // Each column starts where the gap to the previous anchor exceeds the tolerance; a
  // column's position is its first anchor, and upper bounds find a run's column.
  ReportGrid grid;
  std::vector<int> lastOfColumn;
  for (int a : anchors) {
    if (lastOfColumn.empty() || a - lastOfColumn.back() > tolerance) {
      grid.columns.push_back(a);
      lastOfColumn.push_back(a);
    } else {
      lastOfColumn.back() = a;
    }
  }
  auto columnOf = [&](int x) {
    return static_cast<size_t>(std::lower_bound(lastOfColumn.begin(), lastOfColumn.end(), x) - lastOfColumn.begin());
  };
  for (const auto& pageLines : lines) {
    std::vector<GridRow>& rows = grid.pages.emplace_back();
    for (const TextLine& line : pageLines) {
      GridRow row(grid.columns.size());
      for (const TextRun* r : line.runs) {
        GridCell& cell = row[columnOf(r->x)];
        if (cell.run) {
          cell.text += ' ';
        } else {
          cell.run = r;
        }
        cell.text += r->text;
      }
      rows.push_back(std::move(row));
    }
  }
  return grid;
}

}  // namespace trev
