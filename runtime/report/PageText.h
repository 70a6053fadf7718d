#pragma once
// A page's text in reading order: lines from top to bottom, runs from left to right.
#include "runtime/report/Page.h"

#include <string>
#include <vector>

namespace trev {

struct TextLine {
  int baseline = 0;
  std::vector<const TextRun*> runs;  // left to right; point into the page
};

// Runs whose baselines lie within a third of the smaller font's height share a line.
std::vector<TextLine> textLines(const Page& page);

// The lines joined by "\n", the runs of a line by " ".
std::string pageText(const Page& page);

// Left edge of a run, its width estimated from the text length; for ordering only.
int runLeft(const TextRun& run);

}  // namespace trev
