#pragma once
// Writes report pages to a PDF file: text stays text; encrypted when a password is given.
#include "runtime/report/ExportResult.h"

#include <string>
#include <vector>

namespace trev {

struct PdfSettings {
  std::string title;         // the report's job title
  std::string creator;       // the application, "Trev"
  std::string producer;      // the report procedure
  std::string subject;       // the report procedure
  std::string userPassword;  // empty: not encrypted
  long permissions = 0;      // user-access bits as MapPdfPermissions gives them
  bool overwrite = false;    // the user has agreed to replace an existing file
};

// Writes the named page files, in the order given, to target (a full name).
ExportResult exportPdf(const std::vector<std::string>& pageFiles, const std::string& target,
                       const PdfSettings& settings);

}  // namespace trev
