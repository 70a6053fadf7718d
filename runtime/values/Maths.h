#pragma once
#include <cstdint>

#include "runtime/values/Number.h"

namespace trev {

// The runtime's number functions. Decimal ones stay exact; the real ones work in doubles
// and throw ValueError rather than give NaN or infinity, so such a value is never stored.
Number ROUND(const Number& v, const Number& step);  // nearest multiple of step, half away from zero
Number INT(const Number& v);                        // towards zero
Number FRACTION(const Number& v);                   // v - INT(v)
Number ABS(const Number& v);
Number MOD(const Number& a, const Number& b);  // remainder with the sign of the divisor
double INT(double v);
double ABS(double v);
double LOG10(double v);                      // ValueError for v <= 0
double LOGE(double v);                       // ValueError for v <= 0
double SQRT(double v);                       // ValueError for v < 0
double POWER(double base, double exponent);  // ValueError when the result is not a finite number
double checked(double v);                    // v, or ValueError when NaN or infinite
inline constexpr double PI = 3.14159265358979;
std::int32_t BAND(std::int32_t a, std::int32_t b);
std::int32_t BOR(std::int32_t a, std::int32_t b);
std::int32_t BXOR(std::int32_t a, std::int32_t b);

}  // namespace trev
