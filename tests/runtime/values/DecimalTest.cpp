/*
 * Tests Number, an exact value for expressions, and Dec<digits, places>, a fixed-width decimal
 * that Numbers are stored into. Storing cuts extra places towards zero and throws DecimalOverflow
 * when the integer digits do not fit; expressions on Number keep every digit until such a store.
 * Also checks conversion from double through fifteen significant digits, half-away-from-zero
 * rounding through text(places) and round, cutting through cut, parsing of plain decimal text,
 * powers, and comparisons across widths and types.
 */
#include "runtime/values/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace trev {
namespace {

// Parses plain decimal text, throwing ValueError on anything else.
Number N(const char* t) { return Number::parse(t); }

TEST(Decimal, StoreCutsTowardsZero) {
  struct Case {
    const char* value;
    const char* d72;
    const char* d50;
  } cases[] = {
      {"1.666", "1.66", "1"},  {"-1.666", "-1.66", "-1"},  {"999.999", "999.99", "999"},      {"0.009", "0.00", "0"},
      {"-0.009", "0.00", "0"}, {"12.0005", "12.00", "12"}, {"99999.99", "99999.99", "99999"},
  };
  for (const auto& c : cases) {
    // Dec<7,2> keeps five integer digits and two places, so 99999.99 fits; a cut -0.009 stores as
    // 0.00 with no minus sign.
    Dec<7, 2> a = N(c.value);
    Dec<5, 0> b = N(c.value);
    EXPECT_EQ(a.text(), c.d72) << c.value;
    EXPECT_EQ(b.text(), c.d50) << c.value;
  }
}

// Expressions keep every digit until the store; cutting between operations gives other results.
TEST(Decimal, ExpressionsAreExactUntilStored) {
  Dec<5, 0> whole = Number(100) / (1 + Number(40) / 60);
  EXPECT_EQ(whole.text(), "60");

  Dec<7, 2> share = Number(100) / 60;
  EXPECT_EQ(share.text(), "1.66");

  Dec<7, 2> rate = 10;
  // Exact: 10/100/12·1200 = 10. Cutting after each step to two places would give 0.10, then 0.0083
  // cut to 0.00, then 0.
  Dec<7, 2> monthly = rate / 100 / 12 * 1200;
  EXPECT_EQ(monthly.text(), "10.00");

  Dec<17, 6> third = Number(100) / 3;
  EXPECT_EQ(third.text(), "33.333333");
  // Division keeps the exact quotient, so multiplying back gives 100 rather than 99.99…
  EXPECT_EQ(Number(100) / 3 * 3, Number(100));

  // Dec operands mixed with integers and Numbers
  Dec<17, 6> price = N("12.5");
  Dec<9, 2> qty = 3;
  // 12.5·3+1 = 38.50. Adding 12.5/3 = 4.1666… gives 42.666…, cut to 42.66 by the store.
  Dec<15, 2> total = price * qty + 1;
  EXPECT_EQ(total.text(), "38.50");
  total += price / 3;
  EXPECT_EQ(total.text(), "42.66");
}

TEST(Decimal, DoubleBecomesDecimalThroughFifteenDigits) {
  struct Case {
    double v;
    const char* text2;
  } cases[] = {
      {0.1 + 0.7, "0.80"},  // 0.7999999999999999
      {-(0.1 + 0.7), "-0.80"},
      {1.0 / 3.0, "0.33"},
      {2.675, "2.67"},  // 15 digits: 2.67500000000000, then the store cuts
      {123456.789999999999, "123456.79"},
      {1e-20, "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ((Dec<17, 2>::fromDouble(c.v).text()), c.text2) << c.v;
  EXPECT_EQ(Number::fromDouble(0.1 + 0.7), N("0.8"));
  // Very large doubles convert, and the quotient of the two converted values is exactly 10. NaN
  // and infinity cannot become a Number and throw ValueError.
  EXPECT_EQ(Number::fromDouble(1e300) / Number::fromDouble(1e299), Number(10));
  EXPECT_THROW(Number::fromDouble(std::numeric_limits<double>::quiet_NaN()), ValueError);
  EXPECT_THROW(Number::fromDouble(std::numeric_limits<double>::infinity()), ValueError);
}

TEST(Decimal, ValueTooWideIsAnErrorNeverWrapped) {
  Dec<5, 2> d = N("123.45");
  EXPECT_THROW(d = 1000, DecimalOverflow);
  EXPECT_EQ(d.text(), "123.45");  // unchanged by the failed store
  EXPECT_THROW(d = N("-1000.001"), DecimalOverflow);
  EXPECT_NO_THROW(d = N("-999.999"));
  EXPECT_EQ(d.text(), "-999.99");
  // setScaled takes the value in hundredths: 100000 is 1000.00, one integer digit too many for
  // Dec<5,2>.
  EXPECT_THROW(d.setScaled(100000), DecimalOverflow);
  try {
    Dec<7, 2> e = Number(10000000);
    FAIL() << e.text();
  } catch (const DecimalOverflow& ex) {
    // The overflow message names the declared type, DECIMAL(7,2).
    EXPECT_NE(std::string(ex.what()).find("DECIMAL(7,2)"), std::string::npos) << ex.what();
  }
  // far beyond 128 bits: still an error, not a wrapped value
  EXPECT_THROW((Dec<31, 6>(power(Number(10), 60))), DecimalOverflow);
  // 10^25 minus one millionth is the largest value with 25 integer digits and 6 places, the widest
  // Dec<31,6> holds.
  Dec<31, 6> widest = power(Number(10), 25) - Number::ratio(1, 1000000);
  EXPECT_EQ(widest.text(), "9999999999999999999999999.999999");
}

TEST(Decimal, RoundingIsHalfAwayFromZero) {
  struct Case {
    const char* v;
    int places;
    const char* rounded;
    const char* cut;
  } cases[] = {
      {"2.345", 2, "2.35", "2.34"},
      {"-2.345", 2, "-2.35", "-2.34"},
      {"2.3449", 2, "2.34", "2.34"},
      {"-305.785125", 2, "-305.79", "-305.78"},
      {"0.5", 0, "1", "0"},
      {"-0.5", 0, "-1", "0"},
      {"0.00004", 4, "0.0000", "0.0000"},
      {"-0.00005", 4, "-0.0001", "0.0000"},
  };
  // text(places) and round round half away from zero, while cut drops the digits beyond places.
  for (const auto& c : cases) {
    EXPECT_EQ(N(c.v).text(c.places), c.rounded) << c.v;
    EXPECT_EQ(N(c.v).round(c.places), N(c.rounded)) << c.v;
    EXPECT_EQ(N(c.v).cut(c.places), N(c.cut)) << c.v;
  }
  EXPECT_EQ((Number(2) / 3).text(4), "0.6667");
  EXPECT_EQ((Number(-2) / 3).text(0), "-1");
}

// Values past 128 bits move to arbitrary precision and come back with the same results.
TEST(Decimal, LargeIntermediatesStayExact) {
  Number big = power(Number(10), 45);
  Number a = N("123.456"), b = N("-0.000789");
  EXPECT_EQ((a * big + b * big) / big, a + b);
  EXPECT_EQ((a * big) <=> (b * big), std::strong_ordering::greater);
  EXPECT_EQ(big / big, Number(1));
  EXPECT_EQ((big + 1) - big, Number(1));
  // 1/10^45 shown with 50 places is 44 zeros, a 1, then five zeros.
  EXPECT_EQ((Number(1) / big).text(50), "0." + std::string(44, '0') + "100000");
  EXPECT_EQ(Number::parse("123456789012345678901234567890123456789.5").text(0),
            "123456789012345678901234567890123456790");
  // an annuity factor: (1 + i)^-n with 360 periods, exact, then stored with 10 places
  Number i = N("0.0075");
  Dec<21, 10> f = (1 - power(1 + i, -360)) / i;
  EXPECT_EQ(f.text(), "124.2818656772");  // exact: 124.28186567723897...
  EXPECT_NEAR(f.toDouble(), (1 - std::pow(1.0075, -360)) / 0.0075, 1e-9);
}

TEST(Decimal, PlainTextAndErrors) {
  struct Case {
    const char* in;
    const char* out;
  } ok[] = {
      {"  -12.30 ", "-12.3"}, {"+7", "7"}, {".5", "0.5"}, {"5.", "5"}, {"-0", "0"}, {"000123.4500", "123.45"},
  };
  for (const auto& c : ok) EXPECT_EQ(N(c.in).text(), c.out) << c.in;
  // Exponents, grouping commas, repeated signs or points and empty text are rejected.
  for (const char* bad : {"", " ", "-", ".", "1.2.3", "12a", "1e3", "1,000", "--1"})
    EXPECT_THROW(N(bad), ValueError) << bad;
  // Plain text() of an endless quotient shows fifteen places.
  EXPECT_EQ((Number(1) / 3).text(), "0.333333333333333");
  EXPECT_THROW(Number(1) / 0, DivideByZero);
  EXPECT_THROW(Number(1) / (N("0.5") - N("0.5")), DivideByZero);
  EXPECT_THROW(power(Number(0), -1), DivideByZero);
}

TEST(Decimal, PowersAndComparisons) {
  EXPECT_EQ(power(N("1.1"), 2), N("1.21"));
  EXPECT_EQ(power(Number(2), -2), N("0.25"));
  EXPECT_EQ(power(Number(-3), 3), Number(-27));
  EXPECT_EQ(power(Number(7), 0), Number(1));
  Dec<7, 2> a = N("1.50");
  Dec<17, 6> b = N("1.5");
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a < 2);
  EXPECT_TRUE(a > N("1.499999"));
  // 1000000000 does not fit Dec<7,2>, yet comparing against it is allowed and only answers false.
  EXPECT_FALSE(a == 1000000000LL);  // compares, does not throw for a value the Dec could not hold
  EXPECT_EQ(a.toDouble(), 1.5);
  // fromScaled(-1234, 2) reads the integer as hundredths, -12.34.
  EXPECT_EQ(Number::fromScaled(-1234, 2), N("-12.34"));
}

}  // namespace
}  // namespace trev
