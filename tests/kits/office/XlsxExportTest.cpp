/*
 * Exports report pages to an xlsx workbook and checks the result two ways: LibreOffice converts it
 * to CSV as the cells are shown, and unzip reads the worksheet, workbook and style XML directly.
 * The tests cover choosing some pages, numbers stored as numeric cells with a matching format, an
 * open password checked with msoffcrypto-tool, and refusals that leave the target as it was.
 */
#include "kits/office/XlsxExport.h"
#include "tests/kits/office/ReportFixture.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

using namespace fixture;
namespace fs = std::filesystem;

// Drops a trailing carriage return so lines compare the same whether the converter ends them with
// CRLF or LF.
std::vector<std::string> csvLines(const std::string& csv) {
  std::vector<std::string> lines;
  std::stringstream in(csv);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(XlsxExport, SelectedPagesAsRowsAndColumnsWithNumbers) {
  PageFolder pages, out;
  auto files = writeReport(pages, 5);
  std::string target = out.path() + "/AmortReport.xlsx";
  OfficeSettings settings;
  settings.reportName = "AmortReport";
  // Only pages 1, 3 and 5 are given; the checks for "of2" and "of4" below confirm that pages 2 and
  // 4 are absent.
  ExportResult r = exportXlsx({files[0], files[2], files[4]}, target, settings);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.path, target);

  std::string csv = convertWithOffice(target, kCsvAsShown, "csv", out.path());
  ASSERT_FALSE(csv.empty()) << "LibreOffice could not read the workbook";
  // Six lines per page times three pages gives 18.
  auto lines = csvLines(csv);
  // Per page: title, headings, three rows, the footer; the same columns on every page.
  ASSERT_EQ(lines.size(), 18u) << csv;
  // The centred title sits in a column of its own, between Item and Payment.
  EXPECT_EQ(lines[0], ",,Loan Schedule,,");
  EXPECT_EQ(lines[1], "Period,Item,,Payment,Balance");
  // Period 1 on page 1: the balance is 10000 - 1 = 9999, shown as "9999.00"; the amount is quoted
  // because the CSV separator is a comma.
  EXPECT_EQ(lines[2], "P1,row1of1,,\"1,234.50\",9999.00");
  EXPECT_EQ(lines[4], "P3,row3of1,,\"1,234.52\",9997.00");
  EXPECT_EQ(lines[5], "Page 1,,,,");
  EXPECT_EQ(lines[8], "P7,row7of3,,\"1,234.50\",9993.00");
  EXPECT_EQ(lines[17], "Page 5,,,,");
  EXPECT_EQ(csv.find("of2"), std::string::npos);
  EXPECT_EQ(csv.find("of4"), std::string::npos);

  // Amounts are numbers in the cells, not text; codes and words stay text.
  Shell sheet = shell("unzip -p " + q(target) + " xl/worksheets/sheet1.xml");
  ASSERT_EQ(sheet.status, 0) << sheet.out;
  // The stored value 1234.5 has no trailing zero, so "1,234.50" in the CSV comes from the cell's
  // "#,##0.00" format, not from text.
  EXPECT_NE(sheet.out.find("<v>1234.5</v>"), std::string::npos) << sheet.out.substr(0, 2000);
  EXPECT_NE(sheet.out.find("<v>9999</v>"), std::string::npos);
  Shell book = shell("unzip -p " + q(target) + " xl/workbook.xml xl/styles.xml");
  EXPECT_NE(book.out.find("name=\"AmortReport\""), std::string::npos);
  EXPECT_NE(book.out.find("formatCode=\"#,##0.00\""), std::string::npos);
}

TEST(XlsxExport, OpenPasswordEncryptsAsOfficeDoes) {
  PageFolder pages, out;
  auto files = writeReport(pages, 2);
  std::string target = out.path() + "/secret.xlsx";
  OfficeSettings settings;
  settings.reportName = "AmortReport";
  settings.openPassword = "Wagwoord 7";
  ASSERT_TRUE(exportXlsx(files, target, settings).ok);
  std::string bytes = slurp(target);
  // An encrypted workbook is a compound file, not a zip.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8));  // a compound file
  EXPECT_EQ(bytes.find("Wagwoord"), std::string::npos);
  EXPECT_EQ(bytes.find("row1of1"), std::string::npos);

  std::string plain = out.path() + "/plain.xlsx";
  // A wrong password must fail to decrypt.
  Shell wrong = shell("msoffcrypto-tool -p wrong " + q(target) + " " + q(out.path() + "/wrong.xlsx"));
  EXPECT_NE(wrong.status, 0) << wrong.out;
  // No -p and an empty standard input, so the tool has no password and must fail.
  Shell none = shell("msoffcrypto-tool " + q(target) + " " + q(out.path() + "/none.xlsx") + " < /dev/null");
  EXPECT_NE(none.status, 0) << none.out;
  Shell right = shell("msoffcrypto-tool -p " + q(settings.openPassword) + " " + q(target) + " " + q(plain));
  ASSERT_EQ(right.status, 0) << right.out;
  std::string csv = convertWithOffice(plain, kCsvAsShown, "csv", out.path());
  // Page 2's first row: period (2-1)*3+1 = 4 and balance 9996.
  EXPECT_NE(csv.find("P4,row4of2,,\"1,234.50\",9996.00"), std::string::npos) << csv;
}

TEST(XlsxExport, RefusalsWriteNothing) {
  PageFolder pages, out;
  auto files = writeReport(pages, 1);
  std::string target = out.path() + "/r.xlsx";
  OfficeSettings settings;
  ExportResult none = exportXlsx({}, target, settings);
  EXPECT_FALSE(none.ok);
  EXPECT_TRUE(none.path.empty());
  EXPECT_FALSE(exportXlsx({out.path() + "/missing.svg"}, target, settings).ok);
  // Neither an empty page list nor a missing page may leave any file in the output folder.
  EXPECT_TRUE(fs::is_empty(out.path()));
  std::ofstream(target) << "keep me";
  // An existing target is refused and kept unless overwrite is set.
  EXPECT_FALSE(exportXlsx(files, target, settings).ok);
  EXPECT_EQ(slurp(target), "keep me");
  settings.overwrite = true;
  EXPECT_TRUE(exportXlsx(files, target, settings).ok);
  EXPECT_NE(slurp(target), "keep me");
}

}  // namespace
}  // namespace trev
