/*
 * The runtime's number functions: exact ones over Number, and double ones that check their input
 * or result so that NaN and infinity become ValueError.
 */
#include "runtime/values/Maths.h"

#include <cmath>

namespace trev {

Number ROUND(const Number& v, const Number& step) {
  if (step.isZero()) return v;
  Number s = step.sign() < 0 ? -step : step;
  // A negative step rounds like its magnitude. For 7 to a step of 5, q is 1.4 and floor(1.9) is 1,
  // giving 5; -2.5 to a step of 1 gives -floor(3) = -3.
  Number q = v / s;
  // half away from zero: cut |q| + 1/2
  Number r = q.sign() < 0 ? -((-q + Number::ratio(1, 2)).floor()) : (q + Number::ratio(1, 2)).floor();
  return r * s;
}

Number INT(const Number& v) { return v.cut(0); }
Number FRACTION(const Number& v) { return v - v.cut(0); }
Number ABS(const Number& v) { return v.sign() < 0 ? -v : v; }

Number MOD(const Number& a, const Number& b) {
  if (b.isZero()) throw DivideByZero("division by zero");
  // Floor division gives the remainder the divisor's sign: -7 mod 3 is -7 - 3 * -3 = 2, and 7 mod
  // -3 is 7 - 9 = -2.
  return a - b * (a / b).floor();
}

double checked(double v) {
  if (!std::isfinite(v)) throw ValueError("not a finite number");
  return v;
}
double INT(double v) { return std::trunc(v); }
double ABS(double v) { return std::fabs(v); }
double LOG10(double v) {
  // Written as !(v > 0) so that NaN is refused too.
  if (!(v > 0)) throw ValueError("logarithm of a number not above zero");
  return std::log10(v);
}
double LOGE(double v) {
  if (!(v > 0)) throw ValueError("logarithm of a number not above zero");
  return std::log(v);
}
double SQRT(double v) {
  if (v < 0 || std::isnan(v)) throw ValueError("root of a negative number");
  return std::sqrt(v);
}
double POWER(double base, double exponent) { return checked(std::pow(base, exponent)); }

std::int32_t BAND(std::int32_t a, std::int32_t b) { return a & b; }
std::int32_t BOR(std::int32_t a, std::int32_t b) { return a | b; }
std::int32_t BXOR(std::int32_t a, std::int32_t b) { return a ^ b; }

}  // namespace trev
