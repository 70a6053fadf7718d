// Outputs read a report's pages one at a time, after the output has started: a page that cannot
// be read halfway must still fail the whole output and leave no file behind.
#include "desktop/pages/PagePrinter.h"
#include "desktop/pages/PdfExport.h"
#include "kits/office/DocxExport.h"
#include "kits/office/XlsxExport.h"
#include "tests/kits/office/ReportFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace trev {
namespace {

using namespace fixture;
namespace fs = std::filesystem;

TEST(HalfReadOutput, APageMissingHalfwayFailsAndLeavesNoFile) {
  PageFolder pages;
  auto files = writeReport(pages, 3);
  const std::string missing = pages.path() + "/gone.svg";
  const std::vector<std::string> selection{files[0], files[1], missing, files[2]};
  struct Case {
    const char* name;
    std::function<ExportResult(const std::string& target)> output;
  };
  const Case cases[] = {
      {"report.pdf", [&](const std::string& t) { return exportPdf(selection, t, PdfSettings{}); }},
      {"secret.pdf",
       [&](const std::string& t) {
         PdfSettings s;
         s.userPassword = "pw";
         return exportPdf(selection, t, s);
       }},
      {"report.xlsx", [&](const std::string& t) { return exportXlsx(selection, t, OfficeSettings{}); }},
      {"report.docx", [&](const std::string& t) { return exportDocx(selection, t, OfficeSettings{}); }},
      {"printed.pdf",
       [&](const std::string& t) {
         PrintJob job;
         job.outputFile = t;
         return printPages(selection, job).status;
       }},
  };
  for (const Case& c : cases) {
    PageFolder out;
    const std::string target = out.path() + "/" + c.name;
    ExportResult r = c.output(target);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find("gone.svg"), std::string::npos) << c.name << ": " << r.error;
    EXPECT_TRUE(fs::is_empty(out.path())) << c.name << ": no file, no temporary";
  }
}

}  // namespace
}  // namespace trev
