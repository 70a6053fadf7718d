/*
 * Recognizes report text as a plain number and returns its value, its number of decimals and a
 * spreadsheet number format; any other text gives nullopt.
 */
#include "kits/office/ReportNumber.h"

#include <cctype>
#include <cstdlib>

namespace trev {

std::optional<ReportNumber> parseReportNumber(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  // Only spaces are trimmed, from both ends.
  std::string s = text.substr(b, text.find_last_not_of(' ') - b + 1);
  bool negative = false, brackets = false;
  // Brackets mark a negative number: "(1,234.50)" gives -1234.5, with two decimals and the format
  // "#,##0.00;(#,##0.00)".
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
    brackets = negative = true;
    s = s.substr(1, s.size() - 2);
  } else if (!s.empty() && s.front() == '-') {
    negative = true;
    s = s.substr(1);
  }
  size_t dot = s.find('.');
  std::string whole = s.substr(0, dot);
  std::string fraction = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  if (whole.empty() || (dot != std::string::npos && fraction.empty())) return std::nullopt;
  for (char c : fraction)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;

  // Commas only between groups of three, after a first group of one to three digits.
  size_t first = whole.find(',');
  bool grouped = first != std::string::npos;
  if (grouped && (first == 0 || first > 3)) return std::nullopt;
  std::string digits;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma must stand at the first comma's index and at every fourth index after it, and
    // nowhere else.
    bool commaHere = grouped && i >= first && (i - first) % 4 == 0;
    if (commaHere != (whole[i] == ',')) return std::nullopt;
    if (commaHere) continue;
    if (!std::isdigit(static_cast<unsigned char>(whole[i]))) return std::nullopt;
    digits += whole[i];
  }
  // The last group must have three digits: "1,23" leaves 3 characters from the first comma on and
  // is refused, while "1,234" leaves 4.
  if (grouped && (whole.size() - first) % 4 != 0) return std::nullopt;
  if (digits.size() > 1 && digits[0] == '0') return std::nullopt;  // a code such as a postal code
  // At most 15 digits are allowed, which a double holds exactly.
  if (digits.size() + fraction.size() > 15) return std::nullopt;

  ReportNumber n;
  // An empty fraction becomes "0", so strtod always sees digits on both sides of the point.
  n.value = std::strtod((digits + "." + (fraction.empty() ? "0" : fraction)).c_str(), nullptr);
  if (negative) n.value = -n.value;
  n.decimals = static_cast<int>(fraction.size());
  std::string base = grouped ? "#,##0" : "0";
  if (n.decimals) base += "." + std::string(static_cast<size_t>(n.decimals), '0');
  n.format = brackets ? base + ";(" + base + ")" : base;
  return n;
}

}  // namespace trev
