// The page output port: the copies a job makes, the output that stands in until a desktop sets
// one, and the headless output that keeps what it was given.
#include "runtime/report/PageOutput.h"

#include <gtest/gtest.h>

#include "tests/kits/office/ReportFixture.h"

namespace trev {
namespace {

using namespace fixture;

TEST(PageOutput, CopiesCount) {
  struct Case {
    long asked, made;
  };
  // Below 1 gives 1, 1 to 1000 pass through, and anything above 1000 falls back to 1 rather than
  // to 1000.
  for (Case c : {Case{-5, 1}, Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{1000, 1000}, Case{1001, 1}, Case{2000, 1}})
    EXPECT_EQ(effectiveCopies(c.asked), c.made) << c.asked;
}

TEST(PageOutput, WithoutAnOutputEveryJobFailsAndSaysWhy) {
  PageFolder pages;
  auto files = writeReport(pages, 1);
  // With no output set, pageOutput() returns a fallback whose print and pdf both fail with a
  // message.
  setPageOutput(nullptr);
  PrintResult printed = pageOutput().print(files, PrintJob{});
  EXPECT_FALSE(printed.status.ok);
  EXPECT_EQ(printed.status.error, "No printer is set up");
  EXPECT_EQ(printed.jobs, 0);
  ExportResult saved = pageOutput().pdf(files, pages.path() + "/out.pdf", PdfSettings{});
  EXPECT_FALSE(saved.ok);
  EXPECT_FALSE(saved.error.empty());

  HeadlessPageOutput headless;
  setPageOutput(&headless);
  // setPageOutput takes the output by address; passing null again puts back the fallback instead
  // of keeping the last output.
  EXPECT_EQ(&pageOutput(), &headless);
  setPageOutput(nullptr);
  EXPECT_NE(&pageOutput(), &headless);
}

TEST(HeadlessPageOutput, KeepsEachCopyOfAJobWithItsPagesText) {
  PageFolder pages;
  auto files = writeReport(pages, 3);
  HeadlessPageOutput out;
  PrintJob job;
  job.jobTitle = "PrintDates";
  job.printer = "Office";
  job.copies = 2;
  // Pages 1 and 3 with two copies: one job kept per copy, each holding both pages in the order
  // given, and status.path carries the printer's name.
  PrintResult r = out.print({files[0], files[2]}, job);
  ASSERT_TRUE(r.status.ok) << r.status.error;
  EXPECT_EQ(r.status.path, "Office");
  EXPECT_EQ(r.jobs, 2);
  EXPECT_EQ(r.pagesPerJob, 2);
  auto printed = out.printed();
  ASSERT_EQ(printed.size(), 2u);
  for (const auto& j : printed) {
    EXPECT_EQ(j.print.jobTitle, "PrintDates");
    ASSERT_EQ(j.pages.size(), 2u);
    // Text the fixture writes into the first and third pages, proving each copy holds the chosen
    // pages' own text.
    EXPECT_NE(j.pages[0].find("row1of1"), std::string::npos) << j.pages[0];
    EXPECT_NE(j.pages[1].find("row7of3"), std::string::npos) << j.pages[1];
  }
  // Too many copies make one, as a printer's would.
  job.copies = 2000;
  // 2000 is past the 1000 limit checked in CopiesCount, so one job is made and three are kept in
  // all.
  EXPECT_EQ(out.print(files, job).jobs, 1);
  EXPECT_EQ(out.printed().size(), 3u);
  // Printing and saving are kept apart, so printing leaves the saved list empty.
  EXPECT_TRUE(out.saved().empty());
}

TEST(HeadlessPageOutput, KeepsASavedFileWithItsSettings) {
  PageFolder pages;
  auto files = writeReport(pages, 2);
  HeadlessPageOutput out;
  PdfSettings s;
  s.title = "PrintDates";
  s.userPassword = "geheim";
  // The saved record keeps the target, the PdfSettings as given (password included) and each
  // page's text.
  ExportResult r = out.pdf(files, "/tmp/dates.pdf", s);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.path, "/tmp/dates.pdf");
  auto saved = out.saved();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].target, "/tmp/dates.pdf");
  EXPECT_EQ(saved[0].pdf.userPassword, "geheim");
  ASSERT_EQ(saved[0].pages.size(), 2u);
  EXPECT_NE(saved[0].pages[1].find("row4of2"), std::string::npos) << saved[0].pages[1];
  EXPECT_TRUE(out.printed().empty());
}

// Nothing selected, or a page that cannot be read: a failure that says so, and nothing kept.
TEST(HeadlessPageOutput, RefusesWhatAPrinterCouldNotPrint) {
  PageFolder pages;
  auto files = writeReport(pages, 1);
  HeadlessPageOutput out;
  // An empty page list fails with its own message before anything is kept.
  PrintResult none = out.print({}, PrintJob{});
  EXPECT_FALSE(none.status.ok);
  EXPECT_EQ(none.status.error, "No page is selected");
  // A missing second page fails the whole job although the first exists, and the error names the
  // missing file.
  PrintResult missing = out.print({files[0], pages.path() + "/missing.svg"}, PrintJob{});
  EXPECT_FALSE(missing.status.ok);
  EXPECT_NE(missing.status.error.find("missing.svg"), std::string::npos) << missing.status.error;
  // A PDF with no pages is refused too, so both lists stay empty.
  EXPECT_FALSE(out.pdf({}, "/tmp/x.pdf", PdfSettings{}).ok);
  EXPECT_TRUE(out.printed().empty());
  EXPECT_TRUE(out.saved().empty());
}

}  // namespace
}  // namespace trev
