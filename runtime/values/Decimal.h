#pragma once
#include <concepts>
#include <string>

#include "runtime/values/Integers.h"
#include "runtime/values/Number.h"

namespace trev {

namespace decimal_detail {
// 10^n for n in 0..38
__int128 pow10(int n);
// The checks and texts shared by every Dec<,>; out of line so the template stays small.
__int128 store(const Number& v, int digits, int places);  // cut, DecimalOverflow when too wide
void checkScaled(__int128 scaled, int digits, int places);
std::string text(__int128 scaled, int places);
}  // namespace decimal_detail

class Var;

// A declared decimal variable or field of Digits digits, Places of them after the point.
// A store cuts towards zero beyond Places and throws DecimalOverflow when the value does not
// fit Digits. Converts implicitly to Number, so expressions mixing Dec, Number and integers
// stay exact until the next store.
template <int Digits, int Places>
class Dec {
  static_assert(Digits >= 1 && Digits <= 31, "a decimal holds 1 to 31 digits");
  static_assert(Places >= 0 && Places <= Digits, "places must lie within the digits");

 public:
  static constexpr int digits = Digits, places = Places;

  Dec() = default;
  Dec(const Number& v) : v_(decimal_detail::store(v, Digits, Places)) {}
  template <std::integral I>
  Dec(I v) : Dec(Number(v)) {}
  template <int D2, int P2>
  Dec(const Dec<D2, P2>& o) : Dec(Number(o)) {}

  Dec& operator=(const Number& v) {
    v_ = decimal_detail::store(v, Digits, Places);
    return *this;
  }
  template <std::integral I>
  Dec& operator=(I v) {
    return *this = Number(v);
  }
  template <int D2, int P2>
  Dec& operator=(const Dec<D2, P2>& o) {
    return *this = Number(o);
  }

  // A double from real arithmetic: its value at 15 significant digits, then the store cuts.
  static Dec fromDouble(double v) { return Dec(Number::fromDouble(v)); }

  operator Number() const { return Number::fromScaled(v_, Places); }
  Number value() const { return Number::fromScaled(v_, Places); }
  double toDouble() const { return value().toDouble(); }

  __int128 scaled() const { return v_; }
  void setScaled(__int128 s) {
    decimal_detail::checkScaled(s, Digits, Places);
    v_ = s;
  }
  std::string text() const { return decimal_detail::text(v_, Places); }
  bool isZero() const { return v_ == 0; }

  Dec& operator+=(const Number& o) { return *this = value() + o; }
  Dec& operator-=(const Number& o) { return *this = value() - o; }
  Dec& operator*=(const Number& o) { return *this = value() * o; }
  Dec& operator/=(const Number& o) { return *this = value() / o; }

 private:
  __int128 v_ = 0;
  friend class Var;
};

// "DECIMAL(bytes, places)" of a data file: b bytes hold 2b - 1 digits.
template <int Bytes, int Places>
using FieldDec = Dec<2 * Bytes - 1, Places>;

}  // namespace trev
