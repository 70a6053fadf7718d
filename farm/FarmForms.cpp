#include "farm/FarmForms.h"

#include <cmath>
#include <optional>

#include "core/model/DataModel.h"

namespace trev {

namespace {

std::string dropTrailingZeros(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// Significant digits of a plain decimal text (leading zeros do not count).
int significantDigits(std::string_view s) {
  int n = 0;
  bool started = false;
  for (char c : s) {
    if (c < '0' || c > '9') continue;
    if (c != '0') started = true;
    if (started) ++n;
  }
  return n;
}

// The exact text of v when it is a finite decimal of a sensible length.
std::optional<std::string> exactText(const Number& v) {
  std::string t = v.text();
  auto back = Number::tryParse(t);
  if (!back || !(*back == v)) return std::nullopt;
  return dropTrailingZeros(t);
}

// v = m x 10^e with 1 <= |m| < 10, written with `digits` significant digits.
std::string exponentText(const Number& v, int digits) {
  Number a = v.sign() < 0 ? -v : v;
  long e = 0;
  double d = a.toDouble();
  if (std::isfinite(d) && d > 0) e = static_cast<long>(std::floor(std::log10(d)));
  Number m = a * power(Number(10), -e);
  while (m >= Number(10)) {
    m = m / 10;
    ++e;
  }
  while (m < Number(1)) {
    m = m * 10;
    --e;
  }
  std::string mt = m.text(digits - 1);
  if (mt.rfind("10", 0) == 0) {  // rounding carried into a new digit
    ++e;
    mt = (m / 10).text(digits - 1);
  }
  mt = dropTrailingZeros(mt);
  std::string et = std::to_string(e < 0 ? -e : e);
  if (et.size() < 2) et.insert(0, "0");
  return (v.sign() < 0 ? "-" : "") + mt + (e < 0 ? "e-" : "e+") + et;
}

}  // namespace

std::string resultText(const Number& v, int places) { return dropTrailingZeros(v.text(places)); }

std::string fitText(const Number& v, std::size_t width) {
  if (v.isZero()) return "0";
  auto exact = exactText(v);
  if (exact && exact->size() <= width) return *exact;

  // Plain form with as many decimals as fit.
  std::string plain;
  std::string whole = v.text(0);
  if (whole.size() <= width) {
    long places = static_cast<long>(width) - static_cast<long>(whole.size()) - 1;
    for (; places >= 0; --places) {
      plain = dropTrailingZeros(v.text(static_cast<int>(places)));
      if (plain.size() <= width) break;
    }
    if (places < 0) plain = dropTrailingZeros(whole);
    if (plain.size() > width || plain == "0" || plain == "-0") plain.clear();
  }

  // Exponent form with as many significant digits as fit.
  std::string expo;
  for (int digits = 15; digits >= 1; --digits) {
    expo = exponentText(v, digits);
    if (expo.size() <= width) break;
  }
  if (expo.size() > width) expo.clear();

  if (!plain.empty() && (expo.empty() || significantDigits(plain) >= significantDigits(expo.substr(0, expo.find('e')))))
    return plain;
  if (!expo.empty()) return expo;
  return std::string(width, '#');
}

void tellEnterData() { tell("Tik data in asb.", "Please enter data"); }

CalibManager::CalibManager(Window& w, std::string procedure, const CalibControls& c, std::function<bool()> calculate,
                           std::function<void()> afterwards)
    : FormManager(w, formFrame(std::move(procedure), c.calculate, c.exit, RelateDbConv)),
      firstInput_(c.firstInput),
      calculate_(std::move(calculate)),
      afterwards_(std::move(afterwards)) {}

void CalibManager::calculate() {
  UpdateFromControls();
  bool done = calculate_();
  if (afterwards_) afterwards_();
  // The cleared results show before the message about the missing input.
  window.display();
  if (!done) {
    tellEnterData();
    window.select(firstInput_);
  }
}

}  // namespace trev
