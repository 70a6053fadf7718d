#pragma once
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/values/ValueError.h"

namespace trev {

// The exact value of an expression: a rational number. Sums, products and quotients never
// lose a digit (100 / 3 * 3 == 100); only a store into a Dec cuts. Small values live in a
// pair of 128-bit integers; a result that would overflow them moves to arbitrary precision.
class Number {
 public:
  Number() = default;
  Number(int v) : n_(v) {}
  Number(long v) : n_(v) {}
  Number(long long v) : n_(v) {}
  Number(unsigned v) : n_(v) {}
  Number(unsigned long v) : n_(v) {}
  Number(unsigned long long v) : n_(v) {}
  // A double enters only through fromDouble (15 significant digits), never silently.
  Number(double) = delete;

  // Via the double's value rounded to 15 significant digits; NaN and infinity throw ValueError.
  static Number fromDouble(double v);
  // Plain decimal text: optional blanks, sign, digits, '.', digits. Throws ValueError.
  static Number parse(std::string_view text);
  static std::optional<Number> tryParse(std::string_view text);
  static Number fromScaled(__int128 scaled, int places);
  static Number ratio(long long num, long long den);  // num / den exactly

  double toDouble() const;
  Number round(int places) const;  // half away from zero
  Number cut(int places) const;    // towards zero
  Number floor() const;            // towards minus infinity
  // value * 10^places cut towards zero, when it fits 128 bits
  std::optional<__int128> scaledCut(int places) const;
  std::optional<__int128> scaledRound(int places) const;
  bool isInteger() const;
  int sign() const;
  bool isZero() const { return sign() == 0; }
  std::string text(int places) const;  // plain, '.', half away from zero
  std::string text() const;            // all digits when the value is a finite decimal, else 15 places

  Number operator-() const;
  Number& operator+=(const Number& o);
  Number& operator-=(const Number& o);
  Number& operator*=(const Number& o);
  Number& operator/=(const Number& o);  // DivideByZero

  friend int compare(const Number& a, const Number& b);

  struct Big;  // arbitrary-precision form, defined in Number.cpp

 private:
  __int128 n_ = 0;                  // numerator (small form)
  __int128 d_ = 1;                  // denominator > 0, lowest terms (small form)
  std::shared_ptr<const Big> big_;  // set when the value left the small form

  friend struct NumberOps;
};

Number operator+(const Number& a, const Number& b);
Number operator-(const Number& a, const Number& b);
Number operator*(const Number& a, const Number& b);
Number operator/(const Number& a, const Number& b);
bool operator==(const Number& a, const Number& b);
std::strong_ordering operator<=>(const Number& a, const Number& b);

// Integer power computed exactly; a negative exponent gives the reciprocal (0 to a negative power: DivideByZero).
Number power(const Number& base, long exponent);

}  // namespace trev
