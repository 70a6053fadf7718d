#pragma once
#include <initializer_list>
#include <stdexcept>

#include "runtime/values/Number.h"
#include "runtime/values/ValueError.h"

namespace trev {

// A result that has no value: the logarithm or the non-integer power of a value that is not
// positive, or a quotient whose divisor is zero. The forms show such a result as blank.
struct UndefinedResult : ValueError {
  using ValueError::ValueError;
};

// The real arithmetic of the calculators: doubles from decimal operands, back to a decimal
// through 15 significant digits. Nothing here ever yields NaN or infinity.
namespace real {

// A double that came out of real arithmetic. NaN is undefined; an infinity is too large for
// any decimal and is refused the way a store that does not fit is refused.
Number value(double v);

double log10(double v);                      // v <= 0: UndefinedResult
double power(double base, double exponent);  // NaN (negative base, fractional power): UndefinedResult
double divide(double a, double b);           // b == 0: UndefinedResult

}  // namespace real

// The exact quotient of decimals; a zero divisor is an undefined result, not a fault.
Number quotient(const Number& a, const Number& b);

// The calculators take an input left at zero as missing.
bool anyMissing(std::initializer_list<Number> inputs);

}  // namespace trev
