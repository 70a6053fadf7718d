/*
 * Holds the out-of-line helpers shared by every Dec: a table of powers of ten, the store that cuts
 * a Number to its places and checks that it fits the digits, and text for a scaled value. Any
 * value that does not fit throws DecimalOverflow.
 */
#include "runtime/values/Decimal.h"

#include <array>
#include <string>

namespace trev::decimal_detail {

__int128 pow10(int n) {
  static const auto table = [] {
    std::array<__int128, 39> t{};
    t[0] = 1;
    for (int i = 1; i < 39; ++i) t[i] = t[i - 1] * 10;
    return t;
  }();
  return table.at(static_cast<std::size_t>(n));
}

namespace {
[[noreturn]] void overflow(const std::string& value, int digits, int places) {
  throw DecimalOverflow("value " + value + " does not fit DECIMAL(" + std::to_string(digits) + "," +
                        std::to_string(places) + ")");
}
}  // namespace

__int128 store(const Number& v, int digits, int places) {
  auto s = v.scaledCut(places);
  // Example: DECIMAL(5,2) stores 999.99 as 99999, while 1000 scales to 100000, which reaches 10^5
  // and throws.
  if (!s || *s >= pow10(digits) || *s <= -pow10(digits)) {
    std::string t = v.text(places);
    if (t.size() > 60) t = t.substr(0, 20) + "... (" + std::to_string(t.size()) + " characters)";
    overflow(t, digits, places);
  }
  return *s;
}

void checkScaled(__int128 scaled, int digits, int places) {
  if (scaled >= pow10(digits) || scaled <= -pow10(digits)) overflow(text(scaled, places), digits, places);
}

std::string text(__int128 scaled, int places) { return Number::fromScaled(scaled, places).text(places); }

}  // namespace trev::decimal_detail
