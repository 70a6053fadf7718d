/*
 * Checks the two number-to-text helpers. resultText() drops trailing fractional zeros from a value
 * stored with a given count of places. fitText() fits a value into a width, rounding its last
 * digit and switching to exponent form when digits would be lost.
 */
#include "farm/FarmForms.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

TEST(ResultText, DropsTrailingZerosOfTheStoredPlaces) {
  EXPECT_EQ(resultText(Number::parse("12.500000"), 6), "12.5");
  EXPECT_EQ(resultText(Number::parse("8.000"), 3), "8");
  EXPECT_EQ(resultText(Number::parse("-0.25"), 2), "-0.25");
  EXPECT_EQ(resultText(Number(0), 2), "0");
  EXPECT_EQ(resultText(Number(100), 2), "100");  // zeros of the whole part stay
}

TEST(FitText, KeepsMagnitudeWithinTheWidth) {
  struct Case {
    Number v;
    std::size_t width;
    const char* text;
  };
  // 0.000000000001 fits its 14 characters as it is, while 0.00000000000123456789 would lose digits
  // and goes to exponent form.
  const Case cases[] = {
      {Number::parse("1015.999967488"), 20, "1015.999967488"},
      {Number(1) / 3, 16, "0.33333333333333"},
      {Number(-1) / 3, 16, "-0.3333333333333"},
      {Number(2) / 3, 16, "0.66666666666667"},  // the last digit rounds
      {Number::parse("123456789012345678"), 16, "1.2345678901e+17"},
      {Number::parse("0.00000000000123456789"), 16, "1.23456789e-12"},
      {Number::parse("0.000000000001"), 16, "0.000000000001"},
      {Number::parse("99999999999999999.9"), 16, "1e+17"},  // rounding carries into a new digit
      {Number::parse("1234567890123456"), 16, "1234567890123456"},
      {Number(0), 16, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(fitText(c.v, c.width), c.text) << c.text;
}

}  // namespace
}  // namespace trev
