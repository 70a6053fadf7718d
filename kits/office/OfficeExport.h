#pragma once
// What the spreadsheet and word-processor exports share around their own writing.
#include "kits/office/OfficeSettings.h"
#include "runtime/report/ExportResult.h"
#include "runtime/report/Page.h"

#include <functional>
#include <string>
#include <vector>

namespace trev {

// An export's pages: the first, already read, and all of them read from their files in turn,
// as often as a writer needs, one page held at a time.
class ExportPages {
 public:
  ExportPages(const std::vector<std::string>& files, const Page& first) : files_(files), first_(first) {}
  const Page& first() const { return first_; }
  // Hands each page to use in order; why a page could not be read, or "".
  std::string each(const std::function<void(const Page&)>& use) const;

 private:
  const std::vector<std::string>& files_;
  const Page& first_;
};

// Writes the plain package of the pages at plainPath; workDir is a private folder for
// scratch files. Returns why it failed, or "".
using WritePackage =
    std::function<std::string(const ExportPages& pages, const std::string& plainPath, const std::string& workDir)>;

// Reads the pages, has the package written, encrypts it when an open password is given, and
// puts the file in place only when all of that worked.
ExportResult exportOfficeFile(const std::vector<std::string>& pageFiles, const std::string& target,
                              const OfficeSettings& settings, const WritePackage& write);

}  // namespace trev
