/*
 * Puts a page's text runs into reading order. textLines groups runs whose baselines lie close
 * together, then orders each line by the left edge runLeft estimates. pageText joins runs with
 * spaces and lines with newlines.
 */
#include "runtime/report/PageText.h"

#include <algorithm>
#include <cstdlib>

namespace trev {
namespace {

// Counts characters, not bytes, of UTF-8 text.
int charCount(const std::string& s) {
  // Only UTF-8 continuation bytes (10xxxxxx) go uncounted.
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xc0) != 0x80) ++n;
  return n;
}

int sizeMils(const TextRun& r) { return static_cast<int>(r.size * 1000.0 / 72.0); }

}  // namespace

int runLeft(const TextRun& run) {
  // Half an em per character is close enough to order runs that do not overlap.
  int width = charCount(run.text) * sizeMils(run) / 2;
  // Ten characters at 12 points (166 mils) come to about 830 mils, so a right-aligned run at x
  // 5000 starts at 4170 and a centred one at 4585.
  switch (run.align) {
    case TextAlign::Right: return run.x - width;
    case TextAlign::Center: return run.x - width / 2;
    default: return run.x;
  }
}

std::vector<TextLine> textLines(const Page& page) {
  std::vector<const TextRun*> runs;
  for (const PageItem& item : page.items)
    if (const TextRun* t = std::get_if<TextRun>(&item))
      if (t->text.find_first_not_of(" \t") != std::string::npos) runs.push_back(t);  // blank fields read as nothing
  // A stable sort by baseline keeps runs with equal y in their page order, and the first run of
  // each line has the smallest y.
  std::stable_sort(runs.begin(), runs.end(), [](const TextRun* a, const TextRun* b) { return a->y < b->y; });

  std::vector<TextLine> lines;
  int lineSize = 0;  // smallest font on the current line
  for (const TextRun* r : runs) {
    int size = sizeMils(*r);
    if (!lines.empty()) {
      // A run joins the last line when its baseline is within a third of the smaller font size:
      // for 12-point runs, that is 55 mils.
      int tolerance = std::min(lineSize, size) / 3;
      if (std::abs(r->y - lines.back().baseline) <= tolerance) {
        lines.back().runs.push_back(r);
        lineSize = std::min(lineSize, size);
        continue;
      }
    }
    lines.push_back(TextLine{r->y, {r}});
    lineSize = size;
  }
  for (TextLine& line : lines)
    std::stable_sort(line.runs.begin(), line.runs.end(),
                     [](const TextRun* a, const TextRun* b) { return runLeft(*a) < runLeft(*b); });
  return lines;
}

std::string pageText(const Page& page) {
  std::string out;
  for (const TextLine& line : textLines(page)) {
    if (!out.empty()) out += '\n';
    for (size_t i = 0; i < line.runs.size(); ++i) {
      if (i) out += ' ';
      out += line.runs[i]->text;
    }
  }
  return out;
}

}  // namespace trev
