#pragma once
// Prints page files on a printer through Qt's print support (CUPS).
#include "runtime/report/ExportResult.h"
#include "runtime/report/Page.h"

#include <string>
#include <vector>

namespace trev {

struct PrintJob {
  std::string printer;   // empty: the current (default) printer
  std::string jobTitle;  // the report's job title, shown in the printer's queue
  Orientation orientation = Orientation::Portrait;
  long copies = 1;  // below 1 or above 1000 prints one copy
  // Print to this PDF file instead of a printer (print-to-file, and how tests see a job).
  std::string outputFile;
};

struct PrintResult {
  ExportResult status;  // path: the printer used, or the output file
  int jobs = 0;         // one job per copy
  int pagesPerJob = 0;
};

// Prints the named pages, in the order given, once per copy, each copy its own job.
PrintResult printPages(const std::vector<std::string>& pageFiles, const PrintJob& job);

// The copies that printPages makes for a requested count.
long effectiveCopies(long copies);

// A folder that takes every job that names no output file instead of a printer: job1.pdf,
// job2.pdf, ... (the test driver's printer). Empty: jobs go to printers.
void setPrintSink(const std::string& folder);

}  // namespace trev
