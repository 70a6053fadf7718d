/*
 * Prints chosen pages of a generated report into a PDF file, then reads that file back with the
 * pdfinfo and pdftotext tools. This checks the page count, the title, the page size and the order
 * of the copies. The second test expects printing to fail, with no job sent, for an empty
 * selection, an unknown printer, and no printer at all.
 */
#include "desktop/pages/PagePrinter.h"
#include "tests/kits/office/ReportFixture.h"

#include <gtest/gtest.h>
#include <QPrinterInfo>

namespace trev {
namespace {

using namespace fixture;

// To a file, every copy goes into that one file: copies written one job each into the same name
// would leave only the last.
TEST(PagePrinter, PrintsEveryCopyOfTheSelectionIntoOneFileWithTitleAndOrientation) {
  PageFolder pages, out;
  auto files = writeReport(pages, 5);
  PrintJob job;
  job.jobTitle = "Amortisation Report";
  job.orientation = Orientation::Landscape;
  job.copies = 3;
  job.outputFile = out.path() + "/printed.pdf";
  // Pages 1, 3 and 5, three copies each, make 3 x 3 = 9 pages, all in a single job.
  PrintResult r = printPages({files[0], files[2], files[4]}, job);
  ASSERT_TRUE(r.status.ok) << r.status.error;
  EXPECT_EQ(r.jobs, 1);
  EXPECT_EQ(r.pagesPerJob, 9);

  Shell info = shell("pdfinfo " + q(job.outputFile));
  EXPECT_NE(info.out.find("Pages:           9"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Title:           Amortisation Report"), std::string::npos) << info.out;
  // Landscape letter paper is 792 by 612 points.
  EXPECT_NE(info.out.find("792 x 612 pts"), std::string::npos) << info.out;
  Shell text = shell("pdftotext " + q(job.outputFile) + " -");
  // Each copy whole, one after another: pages 1, 3, 5 three times.
  std::string order;
  // Takes the character just after each "Page " in the text, which is that page's number.
  for (std::size_t at = 0; (at = text.out.find("Page ", at)) != std::string::npos; at += 5) order += text.out[at + 5];
  EXPECT_EQ(order, "135135135") << text.out;
  EXPECT_NE(text.out.find("row13of5"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("of2"), std::string::npos);
}

TEST(PagePrinter, Failures) {
  PageFolder pages;
  auto files = writeReport(pages, 1);
  PrintJob job;
  EXPECT_FALSE(printPages({}, job).status.ok);
  job.printer = "NoSuchPrinter-7f3a";
  PrintResult unknown = printPages(files, job);
  EXPECT_FALSE(unknown.status.ok);
  EXPECT_EQ(unknown.jobs, 0);
  job.printer.clear();
  // The no-printer case runs only on a machine without a default printer; on any other machine
  // this call would really print.
  if (QPrinterInfo::defaultPrinter().isNull()) {
    PrintResult none = printPages(files, job);
    EXPECT_FALSE(none.status.ok);
    EXPECT_EQ(none.jobs, 0);
  }
}

}  // namespace
}  // namespace trev
