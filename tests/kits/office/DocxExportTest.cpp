/*
 * Checks exportDocx against report pages written by the fixture. Chosen pages become tables in
 * page order, with page breaks between them. The report's font, or the caller's, is written into
 * the styles. An open password encrypts the file so that only its exact text decrypts it with
 * msoffcrypto-tool. Refused calls leave the target untouched. Each result is read back in two
 * ways: as LibreOffice's text conversion, and as raw XML taken from the package with unzip.
 */
#include "kits/office/DocxExport.h"
#include "tests/kits/office/ReportFixture.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

using namespace fixture;
namespace fs = std::filesystem;

// Pages 1, 3 and 5 of five are exported. Rows of pages 2 and 4 would show as text ending in of2 or
// of4, which the two checks after the loop rule out.
TEST(DocxExport, SelectedPagesAsTablesInTheReportFont) {
  PageFolder pages, out;
  auto files = writeReport(pages, 5);
  std::string target = out.path() + "/AmortReport.docx";
  OfficeSettings settings;
  settings.reportName = "AmortReport";
  ExportResult r = exportDocx({files[0], files[2], files[4]}, target, settings);
  ASSERT_TRUE(r.ok) << r.error;

  std::string text = convertWithOffice(target, "txt:Text (encoded):UTF8", "txt", out.path());
  ASSERT_FALSE(text.empty()) << "LibreOffice could not read the document";
  // Every cell of the chosen pages, in page order; nothing of pages 2 and 4.
  size_t at = 0;
  // Searching on from just past each match keeps the order strict and lets "Loan Schedule" match
  // once for each chosen page.
  for (const char* cell :
       {"Loan Schedule", "Period", "Item", "Payment", "Balance", "P1", "row1of1", "1,234.50", "9999.00", "Page 1",
        "Loan Schedule", "row7of3", "Page 3", "row15of5", "9985.00", "Page 5"}) {
    size_t found = text.find(cell, at);
    ASSERT_NE(found, std::string::npos) << cell << " after " << at << "\n" << text;
    at = found + 1;
  }
  EXPECT_EQ(text.find("of2"), std::string::npos);
  EXPECT_EQ(text.find("of4"), std::string::npos);

  Shell doc = shell("unzip -p " + q(target) + " word/document.xml word/styles.xml");
  ASSERT_EQ(doc.status, 0);
  EXPECT_NE(doc.out.find("<w:rFonts w:ascii=\"Arial\""), std::string::npos);  // the report's font
  EXPECT_NE(doc.out.find("<w:sz w:val=\"20\"/>"), std::string::npos);         // 10 points
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t i = doc.out.find(what); i != std::string::npos; i = doc.out.find(what, i + 1)) ++n;
    return n;
  };
  // Three chosen pages give three tables and two page breaks, one between each pair.
  EXPECT_EQ(count("<w:br w:type=\"page\"/>"), 2u);
  EXPECT_EQ(count("<w:tbl>"), 3u);
  // The amount cell is right-aligned, and its text run follows the paragraph properties directly.
  EXPECT_NE(doc.out.find("<w:jc w:val=\"right\"/></w:pPr><w:r><w:t xml:space=\"preserve\">1,234.50"),
            std::string::npos);
}

TEST(DocxExport, TheCallersFontWins) {
  PageFolder pages, out;
  auto files = writeReport(pages, 1);
  std::string target = out.path() + "/f.docx";
  OfficeSettings settings;
  settings.fontName = "Segoe UI";
  settings.fontSize = 11;
  ASSERT_TRUE(exportDocx(files, target, settings).ok);
  Shell styles = shell("unzip -p " + q(target) + " word/styles.xml");
  EXPECT_NE(styles.out.find("w:ascii=\"Segoe UI\""), std::string::npos) << styles.out;
  // An 11-point size is written as 22, since sizes here are in half-points.
  EXPECT_NE(styles.out.find("<w:sz w:val=\"22\"/>"), std::string::npos);
}

TEST(DocxExport, OpenPasswordEncryptsAsOfficeDoes) {
  PageFolder pages, out;
  auto files = writeReport(pages, 2);
  std::string target = out.path() + "/secret.docx";
  OfficeSettings settings;
  settings.openPassword = "p\xc3\xa2ss w\xc3\xb6rd";  // not plain ASCII: the key is made from UTF-16
  ASSERT_TRUE(exportDocx(files, target, settings).ok);
  EXPECT_EQ(slurp(target).find("row1of1"), std::string::npos);
  // The same text without its accented letters must fail, so the key depends on the exact
  // characters.
  Shell wrong = shell("msoffcrypto-tool -p 'pass word' " + q(target) + " " + q(out.path() + "/wrong.docx"));
  EXPECT_NE(wrong.status, 0);
  std::string plain = out.path() + "/plain.docx";
  Shell right = shell("msoffcrypto-tool -p " + q(settings.openPassword) + " " + q(target) + " " + q(plain));
  ASSERT_EQ(right.status, 0) << right.out;
  std::string text = convertWithOffice(plain, "txt:Text (encoded):UTF8", "txt", out.path());
  EXPECT_NE(text.find("row6of2"), std::string::npos) << text;
}

// Neither an empty page list nor an empty target writes anything, and an existing target keeps its
// bytes.
TEST(DocxExport, RefusalsWriteNothing) {
  PageFolder pages, out;
  auto files = writeReport(pages, 1);
  std::string target = out.path() + "/r.docx";
  OfficeSettings settings;
  EXPECT_FALSE(exportDocx({}, target, settings).ok);
  EXPECT_FALSE(exportDocx(files, "", settings).ok);
  EXPECT_TRUE(fs::is_empty(out.path()));
  std::ofstream(target) << "keep me";
  EXPECT_FALSE(exportDocx(files, target, settings).ok);
  EXPECT_EQ(slurp(target), "keep me");
}

}  // namespace
}  // namespace trev
