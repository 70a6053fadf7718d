/*
 * Exports SVG report pages to one PDF through exportPdf and then checks the file with the qpdf,
 * pdfinfo and pdftotext command-line tools run through shell. Each test writes its input pages
 * into a PageFolder (writeReport, or writePageSvg directly) and writes its output into a second
 * folder. Later tests cover document information, page size and orientation, AES encryption with
 * mapped permissions, and the cases where exportPdf refuses to write. The checks match pdfinfo's
 * fixed-width "Key:   value" lines and qpdf's wording exactly, so a change in either tool's output
 * format breaks these tests.
 */
#include "desktop/pages/PdfExport.h"
#include "runtime/report/MapPdfPermissions.h"
#include "tests/kits/office/ReportFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace trev {
namespace {

using namespace fixture;
namespace fs = std::filesystem;

// Settings shared by most tests, with all four information fields filled in; the test on empty
// fields builds its own settings without a subject.
PdfSettings amortSettings() {
  PdfSettings s;
  s.title = "Amortisation Report";
  s.creator = "Trev";
  s.producer = "AmortReport";
  s.subject = "AmortReport";
  return s;
}

TEST(PdfExport, SelectedPagesAsTextWithDocumentInformation) {
  PageFolder pages, out;
  auto files = writeReport(pages, 5);
  std::string target = out.path() + "/AmortReport.pdf";
  // Only the first, third and fifth of the five written pages are passed, so the PDF must have
  // three pages in the order given.
  ExportResult r = exportPdf({files[0], files[2], files[4]}, target, amortSettings());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.path, target);

  Shell check = shell("qpdf --check " + q(target));
  EXPECT_EQ(check.status, 0) << check.out;
  // No user password is set, so qpdf must report the file as not encrypted.
  EXPECT_NE(check.out.find("not encrypted"), std::string::npos) << check.out;

  Shell info = shell("pdfinfo " + q(target));
  ASSERT_EQ(info.status, 0) << info.out;
  EXPECT_NE(info.out.find("Pages:           3"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Title:           Amortisation Report"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Subject:         AmortReport"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Creator:         Trev"), std::string::npos) << info.out;
  // Letter paper is 8.5 × 11 inches, which at 72 points per inch gives 612 × 792.
  EXPECT_NE(info.out.find("612 x 792 pts (letter)"), std::string::npos) << info.out;

  // Text is text: each page's words come back, pages 2 and 4 are absent, in page order.
  Shell text = shell("pdftotext -layout " + q(target) + " -");
  ASSERT_EQ(text.status, 0) << text.out;
  // Each word is searched for separately, and the positions found are compared to prove the page
  // order.
  size_t p1 = text.out.find("row1of1"), p3 = text.out.find("row7of3"), p5 = text.out.find("row13of5");
  EXPECT_NE(p1, std::string::npos) << text.out;
  EXPECT_NE(p3, std::string::npos);
  EXPECT_NE(p5, std::string::npos);
  EXPECT_LT(p1, p3);
  EXPECT_LT(p3, p5);
  // Nothing from the skipped pages 2 and 4 may reach the text.
  EXPECT_EQ(text.out.find("of2"), std::string::npos);
  EXPECT_EQ(text.out.find("of4"), std::string::npos);
  EXPECT_NE(text.out.find("Loan Schedule"), std::string::npos);
  EXPECT_NE(text.out.find("1,234.52"), std::string::npos);
}

// The information is what the user gave, whatever its characters; fields left empty are absent.
TEST(PdfExport, InformationKeepsEveryCharacterAndLeavesOutEmptyFields) {
  PageFolder pages, out;
  auto files = writeReport(pages, 2);
  PdfSettings s;
  // Parentheses, a backslash and non-ASCII letters all need escaping or encoding in a PDF string,
  // and the title must still read back exactly.
  s.title = "Lening (R) \\ Ünïcode) (";
  s.creator = "Trev";
  s.producer = "AmortReport";
  std::string target = out.path() + "/info.pdf";
  ASSERT_TRUE(exportPdf(files, target, s).ok);
  EXPECT_EQ(shell("qpdf --check " + q(target)).status, 0) << shell("qpdf --check " + q(target)).out;
  Shell info = shell("pdfinfo " + q(target));
  // The trailing newline in the pattern proves that nothing is appended after the title.
  EXPECT_NE(info.out.find("Title:           Lening (R) \\ Ünïcode) (\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Producer:        AmortReport\n"), std::string::npos) << info.out;
  // No subject was set, so the Subject key must not appear at all, not even with an empty value.
  EXPECT_EQ(info.out.find("Subject:"), std::string::npos) << info.out;
  // The creation date is present even though no setting asks for it.
  EXPECT_NE(info.out.find("CreationDate:"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Pages:           2"), std::string::npos) << info.out;
}

TEST(PdfExport, LandscapePagesStayLandscape) {
  PageFolder pages, out;
  auto files = writeReport(pages, 1, Orientation::Landscape);
  std::string target = out.path() + "/wide.pdf";
  ASSERT_TRUE(exportPdf(files, target, amortSettings()).ok);
  Shell info = shell("pdfinfo " + q(target));
  EXPECT_NE(info.out.find("792 x 612 pts"), std::string::npos) << info.out;
}

// Each page keeps its own paper and turn, and its own text, as the pages are drawn one by one,
// plain and through the encryption step.
TEST(PdfExport, PagesOfDifferentPapersKeepTheirsInOrder) {
  struct Paper {
    // The sizes are given in thousandths of an inch, so 8500 mils is 8.5 inches, or 612 points.
    // Landscape swaps the sides: 8500 × 14000 turned gives 1008 × 612.
    int width, height;  // as the paper stands upright, mils
    Orientation turn;
    const char* size;  // as pdfinfo gives it
  };
  const Paper papers[] = {{8500, 11000, Orientation::Portrait, "612 x 792 pts"},
                          {8500, 14000, Orientation::Landscape, "1008 x 612 pts"},
                          {8500, 11000, Orientation::Portrait, "612 x 792 pts"},
                          {11000, 17000, Orientation::Portrait, "792 x 1224 pts"},
                          {8500, 11000, Orientation::Landscape, "792 x 612 pts"}};
  PageFolder pages, out;
  std::vector<std::string> files;
  for (int n = 1; n <= 5; ++n) {
    const Paper& paper = papers[n - 1];
    Page page(paper.width, paper.height, paper.turn);
    page.add(TextRun{500, 1000, "sheet" + std::to_string(n) + "here", "Arial", 10, {}, 0, TextAlign::Left});
    // The corner text is placed from this page's own width and height.
    page.add(TextRun{
        page.width - 500, page.height - 500, "corner" + std::to_string(n), "Arial", 10, {}, 0, TextAlign::Right});
    files.push_back(pages.pagePath(n));
    ASSERT_TRUE(writePageSvg(page, files.back()));
  }
  // The same five pages are exported once without a password and once with one. The target name
  // carries the password length (mixed0.pdf, mixed8.pdf), so the two runs do not overwrite each
  // other.
  for (const std::string password : {"", "Koei 12!"}) {
    PdfSettings s = amortSettings();
    s.userPassword = password;
    std::string target = out.path() + "/mixed" + std::to_string(password.size()) + ".pdf";
    ExportResult r = exportPdf(files, target, s);
    ASSERT_TRUE(r.ok) << r.error;
    std::string plain = target;
    if (!password.empty()) {
      // qpdf --check fails on an encrypted file when no password is given, so the file is
      // decrypted into a plain copy before it is inspected.
      EXPECT_NE(shell("qpdf --check " + q(target)).status, 0) << "encrypted";
      plain = target + ".plain.pdf";
      Shell dec = shell("qpdf --password=" + q(password) + " --decrypt " + q(target) + " " + q(plain));
      ASSERT_EQ(dec.status, 0) << dec.out;
    }
    // The -f and -l range makes pdfinfo print a "Page n size:" line for each of the five pages.
    Shell info = shell("pdfinfo -f 1 -l 5 " + q(plain));
    ASSERT_EQ(info.status, 0) << info.out;
    EXPECT_NE(info.out.find("Pages:           5"), std::string::npos) << info.out;
    for (int n = 1; n <= 5; ++n) {
      const std::string line = "Page    " + std::to_string(n) + " size:  " + papers[n - 1].size;
      EXPECT_NE(info.out.find(line), std::string::npos) << password << ": " << line << "\n" << info.out;
      // Both texts on their own page: the far corner is drawn on that page's paper, not the first's.
      Shell text = shell("pdftotext -f " + std::to_string(n) + " -l " + std::to_string(n) + " " + q(plain) + " -");
      EXPECT_NE(text.out.find("sheet" + std::to_string(n) + "here"), std::string::npos) << n << text.out;
      EXPECT_NE(text.out.find("corner" + std::to_string(n)), std::string::npos) << n << text.out;
    }
  }
}

TEST(PdfExport, PasswordEncryptsWithMappedPermissionsAndASecretOwner) {
  PageFolder pages, out;
  auto files = writeReport(pages, 2);
  std::string target = out.path() + "/secret.pdf";
  PdfSettings s = amortSettings();
  s.userPassword = "Koei 12!";
  s.permissions = MapPdfPermissions("Korimba", 2);  // printing only
  ExportResult r = exportPdf(files, target, s);
  ASSERT_TRUE(r.ok) << r.error;
  // Encryption does not narrow the file's mode: others can still read the file.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::others_read, fs::perms::others_read);

  Shell without = shell("qpdf --check " + q(target));
  EXPECT_NE(without.status, 0);
  EXPECT_NE(without.out.find("invalid password"), std::string::npos) << without.out;
  // Without the password, pdftotext recovers none of the page text.
  EXPECT_EQ(shell("pdftotext " + q(target) + " -").out.find("row1of1"), std::string::npos);

  Shell enc = shell("qpdf --show-encryption --password=" + q(s.userPassword) + " " + q(target));
  ASSERT_EQ(enc.status, 0) << enc.out;
  // Revision 6 with AESv3 is the AES-256 security handler.
  EXPECT_NE(enc.out.find("R = 6"), std::string::npos) << enc.out;
  EXPECT_NE(enc.out.find("AESv3"), std::string::npos) << enc.out;
  // 0xFFFFF2C4: print (bit 3) and, as AES-256 files always have, accessibility (bit 10).
  EXPECT_NE(enc.out.find("P = -3388"), std::string::npos) << enc.out;
  EXPECT_NE(enc.out.find("Supplied password is user password"), std::string::npos) << enc.out;
  EXPECT_NE(enc.out.find("print low resolution: allowed"), std::string::npos) << enc.out;
  EXPECT_NE(enc.out.find("modify other: not allowed"), std::string::npos) << enc.out;
  EXPECT_NE(enc.out.find("extract for any purpose: not allowed"), std::string::npos) << enc.out;
  EXPECT_NE(enc.out.find("modify annotations: not allowed"), std::string::npos) << enc.out;

  std::string plain = out.path() + "/plain.pdf";
  Shell dec = shell("qpdf --password=" + q(s.userPassword) + " --decrypt " + q(target) + " " + q(plain));
  ASSERT_EQ(dec.status, 0) << dec.out;
  EXPECT_NE(shell("pdftotext " + q(plain) + " -").out.find("row4of2"), std::string::npos);
  // The raw bytes of the file must not contain the user password in plain form.
  EXPECT_EQ(slurp(target).find(s.userPassword), std::string::npos);
}

TEST(PdfExport, EveryPermissionBitReachesTheFile) {
  PageFolder pages, out;
  auto files = writeReport(pages, 1);
  std::string target = out.path() + "/all.pdf";
  PdfSettings s = amortSettings();
  s.userPassword = "pw";
  // All four permission bits are passed together, and qpdf must then report each of the four
  // matching permissions as allowed.
  s.permissions = MapPdfPermissions("Korimba", 2 | 4 | 8 | 16);
  ASSERT_TRUE(exportPdf(files, target, s).ok);
  Shell enc = shell("qpdf --show-encryption --password=pw " + q(target));
  for (const char* line : {"print low resolution: allowed", "modify other: allowed", "extract for any purpose: allowed",
                           "modify annotations: allowed"})
    EXPECT_NE(enc.out.find(line), std::string::npos) << line << "\n" << enc.out;
}

TEST(PdfExport, RefusalsWriteNothing) {
  PageFolder pages, out;
  auto files = writeReport(pages, 1);
  std::string target = out.path() + "/r.pdf";

  // An empty page list is refused with an empty result path, and no file is created.
  ExportResult none = exportPdf({}, target, amortSettings());
  EXPECT_FALSE(none.ok);
  EXPECT_TRUE(none.path.empty());
  EXPECT_FALSE(fs::exists(target));

  // A page file that does not exist and an empty target path are refused as well.
  EXPECT_FALSE(exportPdf({out.path() + "/missing.svg"}, target, amortSettings()).ok);
  EXPECT_FALSE(exportPdf(files, "", amortSettings()).ok);
  // None of the refused calls leaves any file behind, not even a partial one.
  EXPECT_TRUE(fs::is_empty(out.path()));

  // An existing target is kept untouched unless overwrite is set; once overwrite is set, the
  // export replaces the file with a valid PDF.
  std::ofstream(target) << "keep me";
  ExportResult exists = exportPdf(files, target, amortSettings());
  EXPECT_FALSE(exists.ok);
  EXPECT_EQ(slurp(target), "keep me");
  PdfSettings agreed = amortSettings();
  agreed.overwrite = true;
  EXPECT_TRUE(exportPdf(files, target, agreed).ok);
  EXPECT_EQ(shell("qpdf --check " + q(target)).status, 0);
}

}  // namespace
}  // namespace trev
