/*
 * Checks parseReportNumber, which reads a printed amount and returns its value together with a
 * spreadsheet number format that prints it the same way again: thousands grouping, the count of
 * decimals, and parentheses for negatives. Text that does not look like such an amount gives no
 * value.
 */
#include "kits/office/ReportNumber.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

TEST(ReportNumber, ReadsPrintedAmounts) {
  struct Case {
    const char* text;
    double value;
    const char* format;
  };
  // For example "(1,014.20)": the comma gives "#,##0", two decimals give ".00", and the
  // parentheses add the negative section, so the format is "#,##0.00;(#,##0.00)" and the value is
  // -1014.2.
  const Case cases[] = {
      {"0", 0, "0"},
      {"12", 12, "0"},
      {"-12", -12, "0"},
      {"1234.56", 1234.56, "0.00"},
      {"1,234.56", 1234.56, "#,##0.00"},
      {"  1,234,567.5 ", 1234567.5, "#,##0.0"},
      {"-1,234.5000", -1234.5, "#,##0.0000"},
      {"(14.20)", -14.2, "0.00;(0.00)"},
      {"(1,014.20)", -1014.2, "#,##0.00;(#,##0.00)"},
      {"0.25", 0.25, "0.00"},
      {"999,999,999,999.99", 999999999999.99, "#,##0.00"},
  };
  for (const Case& c : cases) {
    auto n = parseReportNumber(c.text);
    ASSERT_TRUE(n.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(n->value, c.value) << c.text;
    EXPECT_EQ(n->format, c.format) << c.text;
  }
}

// Refused: blanks, leading zeros, groups that are not three digits, a bare or leading decimal
// point, exponents, units, unbalanced or mixed signs, and sixteen-digit integers.
TEST(ReportNumber, LeavesOtherTextAlone) {
  for (const char* text :
       {"",   "   ",   "-",     "0001", "0123.5", "1,23", "12,34,567", ",123", "1234,567",         "1.",
        ".5", "1.2.3", "12 kg", "R12",  "(12",    "1e5",  "--1",       "(-1)", "1234567890123456", "12-"})
    EXPECT_FALSE(parseReportNumber(text).has_value()) << text;
}

}  // namespace
}  // namespace trev
