#pragma once
// What a report hands its previewer: names, file names offered for saving, copies, printer and
// passwords. Only the fields this program reads or sets are kept.
#include <string>

namespace trev {

class ReportDef;

// The formats the previewer saves in, numbered as its settings keep them.
enum class SaveFormat { Pdf = 1, Excel = 2, Word = 3 };

struct PreviewParms {
  std::string REPORTNAME;
  std::string PDFFILENAME, EXCELFILENAME, WORDFILENAME;
  long HIDEWINDOW = 0, AUTOMATIC = 0, OPENDOCUMENT = 0;
  long COPIES = 0;
  long PREVENTFILENAMECHANGE = 0;
  std::string PRINTER;  // empty: the current printer
  const ReportDef* REPORT = nullptr;
  long PDFPERMISSIONS = 0;
  std::string PDFUSERPASSWORD;
  std::string EXCELOPENPASSWORD, EXCELEDITPASSWORD;
  std::string WORDOPENPASSWORD, WORDEDITPASSWORD;

  void clear() { *this = PreviewParms{}; }
};

}  // namespace trev
