#include "desktop/pages/QtPageOutput.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/kits/office/ReportFixture.h"

namespace trev {
namespace {

using namespace fixture;

// The driver's printer: each copy of a job that names no file is the next file of the folder; a
// job that names a file (print to file) goes there and takes no number.
TEST(QtPageOutput, JobsWithoutAFileGoToTheFolderOneFilePerCopy) {
  PageFolder pages, out;
  auto files = writeReport(pages, 2);
  QtPageOutput output(out.path() + "/printed");
  PrintJob job;
  job.copies = 2;
  job.printer = "NoSuchPrinter-7f3a";  // never asked for
  PrintResult r = output.print({files[1]}, job);
  ASSERT_TRUE(r.status.ok) << r.status.error;
  EXPECT_EQ(r.jobs, 2);
  for (const char* name : {"/printed/job1.pdf", "/printed/job2.pdf"}) {
    Shell text = shell("pdftotext " + q(out.path() + name) + " -");
    EXPECT_NE(text.out.find("row4of2"), std::string::npos) << name << ": " << text.out;
    EXPECT_EQ(text.out.find("of1"), std::string::npos) << name;
  }
  job.copies = 1;
  job.outputFile = out.path() + "/chosen.pdf";
  ASSERT_TRUE(output.print(files, job).status.ok);
  EXPECT_TRUE(std::filesystem::exists(job.outputFile));
  EXPECT_FALSE(std::filesystem::exists(out.path() + "/printed/job3.pdf"));
  job.outputFile.clear();
  ASSERT_TRUE(output.print(files, job).status.ok);
  EXPECT_TRUE(std::filesystem::exists(out.path() + "/printed/job3.pdf"));

  // Its PDF files are the PDF writer's.
  PdfSettings s;
  s.title = "Loan Schedule";
  ExportResult saved = output.pdf(files, out.path() + "/saved.pdf", s);
  ASSERT_TRUE(saved.ok) << saved.error;
  Shell info = shell("pdfinfo " + q(saved.path));
  EXPECT_NE(info.out.find("Pages:           2"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Title:           Loan Schedule"), std::string::npos) << info.out;
}

}  // namespace
}  // namespace trev
