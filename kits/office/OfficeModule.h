#pragma once
// The office exports (XLSX, DOCX) and the PDF's last step live in a module of their own,
// libtrevoffice.so beside the program, loaded when one of them is first used: their
// libraries (spreadsheet and zip writers, structured storage, PDF encryption, OpenSSL) then
// cost nothing at start-up. The functions in XlsxExport.h, DocxExport.h and PdfSecurity.h
// reach it through this table.
#include <string>
#include <vector>

#include "kits/office/OfficeSettings.h"
#include "kits/office/PdfSecurity.h"
#include "runtime/report/ExportResult.h"

namespace trev {

struct OfficeCalls {
  // Changes with the table, so that a module from another build is refused, not misused.
  static constexpr int kVersion = 2;
  int version = kVersion;
  ExportResult (*exportXlsx)(const std::vector<std::string>&, const std::string&, const OfficeSettings&) = nullptr;
  ExportResult (*exportDocx)(const std::vector<std::string>&, const std::string&, const OfficeSettings&) = nullptr;
  std::string (*finishPdf)(const std::string&, const PdfInfo&, const std::string&, long, const std::string&) = nullptr;
};

// The module's table, loaded on first use (once; thread-safe); null with why it failed.
const OfficeCalls* officeCalls(std::string& why);

}  // namespace trev

// What the module gives: its table.
extern "C" const trev::OfficeCalls* trevOfficeCalls();
