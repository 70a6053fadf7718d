/*
 * Checks the unit converter: choosePair() reads RADIOVALUE and sets the six-character UNIT and
 * TOUNIT texts and the two factors, and calculate() reads the leading number of INPUT. For
 * ordinary pairs OUTPUT2 is the input times BACKFACTOR and OUTPUT1 the input times CONVFACTOR, so
 * 3 on pair 1 gives 3 × 2.54 = 7.62 and 3 × 0.393700787 = 1.181102361. Fahrenheit and pair 14 are
 * worked otherwise.
 */
#include "farm/Convert.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trev {
namespace {

struct ConvertFixture : ::testing::Test {
  ConvertForm f;
  void pick(int pair) {
    f.RADIOVALUE = static_cast<BYTE>(pair);
    f.choosePair();
  }
  void convert(int pair, const char* input) {
    pick(pair);
    f.INPUT = input;
    f.calculate();
  }
};

TEST_F(ConvertFixture, OpensOnTheFirstPair) {
  f.choosePair();
  EXPECT_EQ(f.UNIT.trimmed(), "dm");
  EXPECT_EQ(f.TOUNIT.trimmed(), "cm");
  EXPECT_EQ(f.BACKFACTOR.text(), "2.540000000");
  EXPECT_EQ(f.CONVFACTOR.text(), "0.393700787");
  EXPECT_TRUE(f.OUTPUT1.isBlank());
  EXPECT_TRUE(f.OUTPUT2.isBlank());
}

TEST_F(ConvertFixture, LongUnitTextsKeepTheirFirstSixCharacters) {
  struct Case {
    int pair;
    const char* unit;
    const char* toUnit;
  };
  for (const Case& c : {Case{13, "mile/g", "km/l"}, Case{14, "miles/", "l/100k"}, Case{16, "liqoun", "ml"},
                        Case{19, "lb/dm2", "100kPa"}, Case{23, "lb/acr", "kg / h"}, Case{24, "per200", "kg / h"},
                        Case{25, "horsep", "kW"}, Case{26, "fahren", "celsiu"}}) {
    pick(c.pair);
    EXPECT_EQ(f.UNIT.trimmed(), c.unit) << c.pair;
    EXPECT_EQ(f.TOUNIT.trimmed(), c.toUnit) << c.pair;
  }
}

// The two factors of a pair turn a unit into the other and back: a mistyped digit shows here.
TEST_F(ConvertFixture, FactorsOfEveryOrdinaryPairAreReciprocals) {
  for (int pair = 1; pair <= kConvertPairCount; ++pair) {
    // These two pairs are left out of the reciprocal check; Fahrenheit needs an offset, as 212
    // turning into 100 shows below.
    if (pair == kConvertMilesPerGallon || pair == kConvertFahrenheit) continue;
    pick(pair);
    double product = f.BACKFACTOR.toDouble() * f.CONVFACTOR.toDouble();
    EXPECT_NEAR(product, 1.0, 5e-6) << "pair " << pair;
  }
}

TEST_F(ConvertFixture, HotKeysRunAToZ) {
  for (int i = 0; i < kConvertPairCount; ++i) EXPECT_EQ(kConvertPairs[i].key, 'A' + i);
}

TEST_F(ConvertFixture, WorkedConversions) {
  struct Case {
    int pair;
    const char* input;
    const char* output2;
    const char* output1;
  };
  // Pair 26 gives 212 °F as 100 °C in OUTPUT2 and 212 × 1.8 + 32 = 413.6 in OUTPUT1; pair 14 gives
  // 282.4809366/10 for 10 in both outputs.
  const Case cases[] = {
      {22, "1", "1015.999967488", "0.000984252"},
      {26, "212", "100", "413.6"},
      {26, "100", "37.77777777777777778", "212"},
      {14, "10", "28.24809366", "28.24809366"},
      {1, "3", "7.62", "1.181102361"},
      {21, "-2", "-0.90718474", "-4.409245244"},
      {4, "  12abc", "19.312128", "7.456454304"},  // the text's leading number
      {4, "", "0", "0"},
  };
  for (const Case& c : cases) {
    convert(c.pair, c.input);
    EXPECT_EQ(f.OUTPUT2.trimmed(), c.output2) << c.pair << " " << c.input;
    EXPECT_EQ(f.OUTPUT1.trimmed(), c.output1) << c.pair << " " << c.input;
  }
}

TEST_F(ConvertFixture, ReciprocalPairWithZeroShowsNothing) {
  // Pair 14 divides by the input, so a 0 blanks both outputs, clearing the results of 10 from the
  // run before.
  convert(14, "10");
  convert(14, "0");
  EXPECT_TRUE(f.OUTPUT1.isBlank());
  EXPECT_TRUE(f.OUTPUT2.isBlank());
}

TEST_F(ConvertFixture, ResultsTooWideForTheirTextKeepTheirMagnitude) {
  // Twenty nines times 1015.999967488 is about 1.016e+23, too wide to print in full, so it goes to
  // exponent form.
  convert(22, "99999999999999999999");
  EXPECT_EQ(f.OUTPUT2.trimmed(), "1.015999967488e+23");
}

TEST_F(ConvertFixture, ChoosingAnotherPairKeepsTheLastResults) {
  convert(22, "1");
  pick(23);
  EXPECT_EQ(f.OUTPUT2.trimmed(), "1015.999967488");
  EXPECT_EQ(f.UNIT.trimmed(), "lb/acr");
  EXPECT_EQ(f.BACKFACTOR.text(), "1.123595506");
  // 27 lies beyond the last pair, so choosePair() leaves the previous pair's texts as they were.
  f.RADIOVALUE = 27;
  f.choosePair();
  EXPECT_EQ(f.UNIT.trimmed(), "lb/acr");
}

}  // namespace
}  // namespace trev
