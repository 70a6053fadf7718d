#pragma once
// Amounts as reports print them, read back as numbers with the format that prints them so.
#include <optional>
#include <string>

namespace trev {

struct ReportNumber {
  double value = 0;
  std::string format;  // a spreadsheet number format, e.g. "#,##0.00"
  int decimals = 0;
};

// "1,234.56", "-12", "(14.20)", "0.5" are numbers; "0001" (a code), "1,23", "12 kg", "" are
// not, nor is anything of more than 15 digits (a spreadsheet would change it).
std::optional<ReportNumber> parseReportNumber(const std::string& text);

}  // namespace trev
