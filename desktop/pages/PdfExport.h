#pragma once
// Writes report pages to a PDF file: text stays text; encrypted when a password is given.
#include <string>
#include <vector>

#include "runtime/report/PageOutput.h"

namespace trev {

// Writes the named page files, in the order given, to target (a full name).
ExportResult exportPdf(const std::vector<std::string>& pageFiles, const std::string& target,
                       const PdfSettings& settings);

}  // namespace trev
