/*
 * Tests the rounding, truncating, remainder, real-valued and bitwise functions over Number and
 * double. It then tests the two ways a Number is stored in a fixed-width integer: wrapped to its
 * low bits, or checked and refused when out of range. Each case pairs its input with the exact
 * value expected.
 */
#include "runtime/values/Maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace trev {
namespace {

Number N(const char* t) { return Number::parse(t); }

TEST(Maths, RoundToAStepHalfAwayFromZero) {
  struct Case {
    const char* v;
    const char* step;
    const char* out;
  } cases[] = {
      {"2.345", "0.01", "2.35"},
      {"-2.345", "0.01", "-2.35"},
      {"2.3449", "0.01", "2.34"},
      {"12.00005", "0.0001", "12.0001"},
      {"0.000015", "0.00001", "0.00002"},
      {"7", "5", "5"},
      {"7.5", "5", "10"},
      {"-7.5", "5", "-10"},
      {"3", "0", "3"},
  };
  // Rounds to the nearest multiple of the step, with a tie going away from zero: 7 by 5 gives 5,
  // 7.5 gives 10 and -7.5 gives -10. A step of 0 leaves 3 as it is.
  for (const auto& c : cases) EXPECT_EQ(ROUND(N(c.v), N(c.step)), N(c.out)) << c.v << " by " << c.step;
}

TEST(Maths, WholeAndRemainder) {
  // INT drops the fraction toward zero, so -2.7 gives -2 and not -3, and FRACTION of -2.75 keeps
  // the minus sign.
  EXPECT_EQ(INT(N("-2.7")), Number(-2));
  EXPECT_EQ(INT(N("2.7")), Number(2));
  EXPECT_EQ(FRACTION(N("-2.75")), N("-0.75"));
  EXPECT_EQ(ABS(N("-0.5")), N("0.5"));
  struct Case {
    int a, b, out;
  } mods[] = {{7, 3, 1}, {-7, 3, 2}, {7, -3, -2}, {-7, -3, -1}, {6, 3, 0}};
  // The remainder takes the divisor's sign: -7 = 3 * (-3) + 2 gives 2, and 7 = -3 * (-3) - 2 gives
  // -2.
  for (const auto& c : mods) EXPECT_EQ(MOD(c.a, c.b), Number(c.out)) << c.a << " mod " << c.b;
  EXPECT_EQ(MOD(N("7.5"), 2), N("1.5"));
  EXPECT_THROW(MOD(1, 0), DivideByZero);
}

TEST(Maths, RealFunctionsNeverGiveNaNOrInfinity) {
  EXPECT_DOUBLE_EQ(LOG10(1000), 3);
  EXPECT_DOUBLE_EQ(SQRT(2.25), 1.5);
  EXPECT_DOUBLE_EQ(POWER(1.01, 12), std::pow(1.01, 12));
  EXPECT_THROW(LOG10(0), ValueError);
  EXPECT_THROW(LOG10(-1), ValueError);
  EXPECT_THROW(LOGE(0), ValueError);
  EXPECT_THROW(SQRT(-1), ValueError);
  // A cube root of a negative and a power past double's range are both refused with ValueError.
  EXPECT_THROW(POWER(-8, 1.0 / 3), ValueError);
  EXPECT_THROW(POWER(10, 400), ValueError);
  EXPECT_THROW(checked(std::numeric_limits<double>::quiet_NaN()), ValueError);
  EXPECT_EQ(BXOR(0x123456, 0xFFFFFF), 0xEDCBA9);
  EXPECT_EQ(BAND(6, 4), 4);
  EXPECT_EQ(BOR(1, 4), 5);
}

}  // namespace
}  // namespace trev

#include "runtime/values/IntegerStore.h"

namespace trev {
namespace {

TEST(IntegerStore, CheckedRefusesWrappedKeepsTheLowBits) {
  struct Case {
    const char* v;
    long wrapped16;
    bool fits16;
  } cases[] = {
      {"40000", -25536, false}, {"-32768", -32768, true}, {"32767.9", 32767, true},
      {"-32769", 32767, false}, {"65536", 0, false},      {"-12.7", -12, true},
  };
  for (const auto& c : cases) {
    Number v = Number::parse(c.v);
    // storeWrapped drops the fraction and keeps the low 16 bits as a signed value, so 40000 -
    // 65536 = -25536, -32769 + 65536 = 32767 and 65536 gives 0. storeChecked returns the same
    // value only when it fits and throws DecimalOverflow otherwise.
    EXPECT_EQ(storeWrapped<SHORT>(v), c.wrapped16) << c.v;
    if (c.fits16)
      EXPECT_EQ(storeChecked<SHORT>(v), c.wrapped16) << c.v;
    else
      EXPECT_THROW(storeChecked<SHORT>(v), DecimalOverflow) << c.v;
  }
  EXPECT_EQ(storeWrapped<BYTE>(Number(300)), 44);
  EXPECT_EQ(storeWrapped<USHORT>(Number(-1)), 65535);
  // 2^200 is a multiple of 2^n for any width n up to 200, so only the 5 survives the wrap. In the
  // same way, 300 - 256 = 44 above.
  EXPECT_EQ(storeWrapped<LONG>(power(Number(2), 200) + 5), 5);
}

}  // namespace
}  // namespace trev
