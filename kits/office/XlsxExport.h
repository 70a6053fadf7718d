#pragma once
// Writes the text of report pages to an XLSX workbook: one worksheet, rows by baseline,
// columns by position, amounts as numbers.
#include "kits/office/OfficeSettings.h"
#include "runtime/report/ExportResult.h"

#include <string>
#include <vector>

namespace trev {

ExportResult exportXlsx(const std::vector<std::string>& pageFiles, const std::string& target,
                        const OfficeSettings& settings);

}  // namespace trev
