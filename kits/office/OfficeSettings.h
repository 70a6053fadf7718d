#pragma once
#include <string>

namespace trev {

// What the spreadsheet and word-processor exports are told besides the pages.
struct OfficeSettings {
  std::string reportName;    // names the worksheet, and the document's title
  std::string openPassword;  // empty: not encrypted
  std::string editPassword;  // empty: anyone may edit; otherwise editing asks for it
  std::string fontName;      // DOCX: the document's font; empty: the font most text uses
  double fontSize = 0;       // DOCX: points; 0: the size most text uses
  bool overwrite = false;    // the user has agreed to replace an existing file
};

}  // namespace trev
