// How the layout check and the screenshots open the previewer's windows, over a sample report
// (runtime/window/LayoutFixture.h). Compiled into the fixture library that only those programs
// link, never into the program itself.
#include <functional>
#include <string>
#include <vector>

#include "core/forms/Bilingual.h"
#include "core/preview/PremiereWindows.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/ReportDef.h"
#include "runtime/report/ReportEngine.h"
#include "runtime/values/FString.h"
#include "runtime/window/LayoutFixture.h"
#include "runtime/window/WindowManager.h"

namespace trev {
namespace {

// A three-page sample report for the windows that show pages.
void withSamplePages(const std::function<void(const std::vector<std::string>&)>& use) {
  // Passed to the report's NAME field below; each loop pass sets it before printing a detail band.
  FString<25> name;
  ReportDef def("Sample");
  def.body(1000, 1600, 6000, 8000);
  def.pageHeader(1000, 1000, 6000, 500);
  def.label("Name").at(73, 100);
  int detail = def.detail();
  def.field("NAME", name, "@s25").at(52, 0);
  PageFolder folder;
  ReportEngine engine(def, folder);
  bool ok = engine.begin();
  // One hundred detail lines. The loop stops at the first band the engine fails to print.
  for (int i = 1; ok && i <= 100; ++i) {
    name = "Name " + std::to_string(i);
    ok = engine.detail(detail);
  }
  // The callback gets the page files only when every band and end() succeeded, so a failed build
  // opens no window.
  if (ok && engine.end()) use(engine.pageFiles());
}

// Output names for the windows under test. Only these four fields are set; the rest keep
// PreviewParms' defaults.
PreviewParms sampleParms() {
  PreviewParms p;
  p.REPORTNAME = "Sample";
  p.PDFFILENAME = "Sample.pdf";
  p.EXCELFILENAME = "Sample.xlsx";
  p.WORDFILENAME = "Sample.docx";
  return p;
}

}  // namespace

// Premiere opens over the sample pages, so it appears only when the sample report was built.
TREV_LAYOUT_FIXTURE(Premiere, {.open = [] {
                      withSamplePages([](const std::vector<std::string>& pages) { RunPremiere(pages, sampleParms()); });
                    }});
TREV_LAYOUT_FIXTURE(PremiereGetData, {.open = [] {
                      // A sample path and an empty password are the dialog's starting values.
                      std::string name = "/home/user/Sample.pdf", password;
                      // The language comes from the frame's hook when one is set, else 1. It picks
                      // between the two texts of each bilingual prompt.
                      const int l = frameHooks().getLanguage ? frameHooks().getLanguage() : 1;
                      PremiereGetData(std::string(bilingual(l, "Lêernaam", "Filename")),
                                      std::string(bilingual(l, "Wagwoord", "Password")), "*.pdf", name, false,
                                      password);
                    }});
// The queue-to-file windows open with an empty page list and need no report.
TREV_LAYOUT_FIXTURE(PremiereCreatePDFFromQueue, {.open = [] { PremiereCreatePDFFromQueue({}, sampleParms()); }});
TREV_LAYOUT_FIXTURE(PremiereCreateExcelFromQueue, {.open = [] { PremiereCreateExcelFromQueue({}, sampleParms()); }});
TREV_LAYOUT_FIXTURE(PremiereCreateWordFromQueue, {.open = [] { PremiereCreateWordFromQueue({}, sampleParms()); }});

}  // namespace trev
