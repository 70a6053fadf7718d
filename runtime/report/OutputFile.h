#pragma once
// An export's file: written under a temporary name beside the target and renamed over it
// only when complete, so a failed export leaves no half file and keeps the old one.
#include "runtime/report/ExportResult.h"

#include <string>
#include <vector>

namespace trev {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Checks the target and makes the temporary file; an empty string when all is well,
  // otherwise why not (an existing target is refused unless overwrite is set).
  std::string open(const std::string& target, bool overwrite);
  const std::string& tempPath() const { return temp_; }
  const std::string& target() const { return target_; }
  // Moves the finished temporary file onto the target.
  ExportResult commit();

 private:
  std::string target_;
  std::string temp_;
};

struct Page;

// The common start of every export: refuses an empty selection or name, reads the first page
// (which sets the output's paper) and opens the output; empty when the export may go on,
// otherwise why not. The export reads the pages in turn after it (readPagesInTurn), never all
// at once: a long report is held one page at a time.
std::string beginExport(const std::vector<std::string>& pageFiles, const std::string& target, bool overwrite,
                        Page& first, OutputFile& out);

}  // namespace trev
