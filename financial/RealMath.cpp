/*
 * Turns double results back into decimals and guards the double operations that have no value,
 * throwing UndefinedResult for a non-positive logarithm, a NaN power or a zero divisor and
 * DecimalOverflow for an infinity; quotient and anyMissing serve decimals alike.
 */
#include "financial/RealMath.h"

#include <cmath>

#include "runtime/values/Decimal.h"

namespace trev::real {

Number value(double v) {
  if (std::isnan(v)) throw UndefinedResult("the result is not a number");
  if (std::isinf(v)) throw DecimalOverflow("the result is too large");
  return Number::fromDouble(v);
}

double log10(double v) {
  // Written as !(v > 0) so that NaN is refused too, since every comparison with NaN is false.
  if (!(v > 0)) throw UndefinedResult("logarithm of a value that is not positive");
  return std::log10(v);
}

double power(double base, double exponent) {
  double p = std::pow(base, exponent);
  if (std::isnan(p)) throw UndefinedResult("power of a value that is not positive");
  return p;
}

double divide(double a, double b) {
  if (b == 0) throw UndefinedResult("division by zero");
  return a / b;
}

}  // namespace trev::real

namespace trev {

Number quotient(const Number& a, const Number& b) {
  if (b.isZero()) throw UndefinedResult("division by zero");
  return a / b;
}

bool anyMissing(std::initializer_list<Number> inputs) {
  for (const auto& n : inputs)
    if (n.isZero()) return true;
  return false;
}

}  // namespace trev
