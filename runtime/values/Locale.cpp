/*
 * Holds the date and time texts as one immutable LocaleTexts behind a shared pointer that is only
 * ever replaced whole, with atomic loads and stores, and fills a new one from a locale file. A
 * reader keeps the texts it loaded alive for as long as it holds them, so a replacement on another
 * thread never changes a format midway. LOCALE builds its texts fully before publishing them, so a
 * failed read leaves the current ones in place.
 */
#include "runtime/values/Locale.h"

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "runtime/values/Strings.h"

namespace trev {

namespace {
// Read by every thread that formats a date; replaced whole, never changed in place.
std::shared_ptr<const LocaleTexts>& current() {
  static std::shared_ptr<const LocaleTexts> texts = std::make_shared<const LocaleTexts>();
  return texts;
}

// Carriage returns are stripped too, so a file with CRLF line ends gives the same keys and values.
std::string trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

template <std::size_t N>
bool names(const std::string& value, std::array<std::string, N>& out) {
  std::vector<std::string> parts;
  std::stringstream ss(value);
  std::string p;
  while (std::getline(ss, p, ',')) parts.push_back(trim(p));
  // Empty items count, so "a,,b" fails, and any count other than N fails whole; out may be partly
  // filled then, but LOCALE discards it with its local texts.
  if (parts.size() != N) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (parts[i].empty()) return false;
    out[i] = parts[i];
  }
  return true;
}
}  // namespace

void setLocaleTexts(const LocaleTexts& texts) {
  std::atomic_store(&current(), std::make_shared<const LocaleTexts>(texts));
}

LocaleTexts localeTexts() { return *std::atomic_load(&current()); }
std::shared_ptr<const LocaleTexts> localeTextsShared() { return std::atomic_load(&current()); }

bool LOCALE(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  LocaleTexts t;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t eq = line.find('=');
    // A line without "=" is skipped before line[0] is read, so an empty line is never indexed.
    if (eq == std::string::npos || line[0] == ';' || line[0] == '[') continue;
    std::string key = UPPER(trim(std::string_view(line).substr(0, eq)));
    std::string value = trim(std::string_view(line).substr(eq + 1));
    bool ok = true;
    if (key == "MONTHNAMES")
      ok = names(value, t.monthNames);
    else if (key == "SHORTMONTHNAMES")
      ok = names(value, t.shortMonthNames);
    else if (key == "DAYNAMES")
      ok = names(value, t.dayNames);
    else if (key == "SHORTDAYNAMES")
      ok = names(value, t.shortDayNames);
    else if (key == "SHORTDATE")
      t.shortDate = value;
    else if (key == "LONGDATE")
      t.longDate = value;
    else if (key == "SHORTTIME")
      t.shortTime = value;
    else if (key == "LONGTIME")
      t.longTime = value;
    else if (key == "AM")
      t.am = value;
    else if (key == "PM")
      t.pm = value;
    if (!ok) return false;
  }
  setLocaleTexts(t);
  return true;
}

}  // namespace trev
