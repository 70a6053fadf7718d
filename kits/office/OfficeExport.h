#pragma once
// What the spreadsheet and word-processor exports share around their own writing.
#include "kits/office/OfficeSettings.h"
#include "runtime/report/ExportResult.h"
#include "runtime/report/Page.h"

#include <functional>
#include <string>
#include <vector>

namespace trev {

// Writes the plain package of the pages at plainPath; workDir is a private folder for
// scratch files. Returns why it failed, or "".
using WritePackage = std::function<std::string(const std::vector<Page>& pages, const std::string& plainPath,
                                               const std::string& workDir)>;

// Reads the pages, has the package written, encrypts it when an open password is given, and
// puts the file in place only when all of that worked.
ExportResult exportOfficeFile(const std::vector<std::string>& pageFiles, const std::string& target,
                              const OfficeSettings& settings, const WritePackage& write);

}  // namespace trev
