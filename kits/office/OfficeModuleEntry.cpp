// The module's one entry: the table of the office functions it was built with.
#include "kits/office/DocxExport.h"
#include "kits/office/OfficeModule.h"
#include "kits/office/XlsxExport.h"

extern "C" __attribute__((visibility("default"))) const trev::OfficeCalls* trevOfficeCalls() {
  static const trev::OfficeCalls calls{trev::OfficeCalls::kVersion, &trev::exportXlsx, &trev::exportDocx,
                                       &trev::finishPdf};
  return &calls;
}
