#include "kits/office/ReportGrid.h"

#include "runtime/report/PageText.h"

#include <algorithm>
#include <iterator>

namespace trev {

void GridColumns::add(const Page& page) {
  // Only distinct anchors are kept: a long report repeats a few positions on every line.
  std::vector<int> fresh;
  for (const TextLine& line : textLines(page))
    for (const TextRun* r : line.runs)
      if (!std::binary_search(anchors_.begin(), anchors_.end(), r->x)) fresh.push_back(r->x);
  if (fresh.empty()) return;
  std::sort(fresh.begin(), fresh.end());
  fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
  std::vector<int> merged;
  merged.reserve(anchors_.size() + fresh.size());
  std::merge(anchors_.begin(), anchors_.end(), fresh.begin(), fresh.end(), std::back_inserter(merged));
  anchors_ = std::move(merged);
}

void GridColumns::finish() {
  // Each column starts where the gap to the previous anchor exceeds the tolerance; a
  // column's position is its first anchor, and upper bounds find a run's column.
  columns_.clear();
  lastOfColumn_.clear();
  for (int a : anchors_) {
    if (lastOfColumn_.empty() || a - lastOfColumn_.back() > tolerance_) {
      columns_.push_back(a);
      lastOfColumn_.push_back(a);
    } else {
      lastOfColumn_.back() = a;
    }
  }
}

std::vector<GridRow> GridColumns::rows(const Page& page) const {
  auto columnOf = [&](int x) {
    return static_cast<size_t>(std::lower_bound(lastOfColumn_.begin(), lastOfColumn_.end(), x) - lastOfColumn_.begin());
  };
  std::vector<GridRow> rows;
  for (const TextLine& line : textLines(page)) {
    GridRow row(columns_.size());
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
  return rows;
}

ReportGrid layoutGrid(const std::vector<Page>& pages, int tolerance) {
  GridColumns columns(tolerance);
  for (const Page& page : pages) columns.add(page);
  columns.finish();
  ReportGrid grid;
  grid.columns = columns.positions();
  for (const Page& page : pages) grid.pages.push_back(columns.rows(page));
  return grid;
}

}  // namespace trev
