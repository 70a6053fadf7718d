#pragma once
// Writes the text of report pages to a DOCX document: each page's rows as a table in the
// report's font, a page break between pages.
#include "kits/office/OfficeSettings.h"
#include "runtime/report/ExportResult.h"

#include <string>
#include <vector>

namespace trev {

ExportResult exportDocx(const std::vector<std::string>& pageFiles, const std::string& target,
                        const OfficeSettings& settings);

}  // namespace trev
