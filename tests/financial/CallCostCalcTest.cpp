/*
 * Tests CallCostCalculate on land-line and cellphone inputs. Each test checks the outcome, the
 * cellphone flag and the "R " text left in ACTIONMESSAGE. Two helpers fill a CallCostVars:
 * RADIOVALUE picks the call type, and only that type's fields are set. Further tests cover
 * CallCostClearInputs, which clears only the active type's inputs, and randText, which formats a
 * rand amount.
 */
#include "financial/CallCostCalc.h"

#include <gtest/gtest.h>

#include "FormVars.h"

namespace trev {
namespace {

using test::num;

// RADIOVALUE 1 selects the land-line fields. The tariff and minimum come in as text through num so
// their decimal places are exact.
CallCostVars landLine(const char* tariff, LONG minutes, LONG seconds, const char* minimum) {
  CallCostVars v;
  v.RADIOVALUE = 1;
  v.LTARIFF = num(tariff);
  v.LMINUTES = minutes;
  v.LSECONDS = seconds;
  v.LMINCHARGE = num(minimum);
  return v;
}

// RADIOVALUE 2 selects the cellphone fields: a minimum time and its cost, then a tariff charged
// per started increment of CINCREMENTS seconds.
CallCostVars cellphone(LONG minTime, const char* minCost, LONG increments, const char* tariff, LONG minutes,
                       LONG seconds) {
  CallCostVars v;
  v.RADIOVALUE = 2;
  v.CMINTIME = minTime;
  v.CMINCOST = num(minCost);
  v.CINCREMENTS = increments;
  v.CINCTARIFF = num(tariff);
  v.CMINUTES = minutes;
  v.CSECONDS = seconds;
  return v;
}

TEST(CallCost, LandLine) {
  struct Case {
    const char* tariff;
    LONG minutes, seconds;
    const char* minimum;
    const char* shown;
  };
  // The tariff is per second. First case: 2 min 30 s is 150 s, and 150 × 0.0150 = 2.25. Second
  // case: 50 × 0.0100 = 0.50, which is below 1.00, so the minimum is shown. Last case: 60 × 0.0133
  // = 0.798, shown as 0.79.
  const Case cases[] = {
      {"0.0150", 2, 30, "1.00", "R 2.25"},
      {"0.0100", 0, 50, "1.00", "R 1.00"},      // below the minimum charge
      {"0.0100", 0, 50, "1.2345", "R 1.2345"},  // a minimum charge keeps its four places
      {"0.0133", 1, 0, "0.10", "R 0.79"},       // 0.798 is cut, not rounded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    auto v = landLine(c.tariff, c.minutes, c.seconds, c.minimum);
    auto r = CallCostCalculate(v);
    EXPECT_EQ(r.outcome, CallCostOutcome::Done);
    EXPECT_FALSE(r.cellphone);
    EXPECT_EQ(v.ACTIONMESSAGE.trimmed(), c.shown);
  }
}

TEST(CallCost, Cellphone) {
  struct Case {
    LONG minutes, seconds;
    const char* shown;
  };
  // All cases use a 60 s minimum costing 1.00 and 30 s increments at 0.50. For 2:05 there are 65 s
  // beyond the minimum, which is 3 started increments: 1.00 + 1.50 = 2.50. For 1:30 there are 30
  // s, one increment: 1.50. For 1:31 there are 31 s, two increments: 2.00.
  const Case cases[] = {
      {2, 5, "R 2.50"},       // 65 s beyond the minimum: 2 increments and a started one
      {1, 0, "R 1.00"},       // exactly the minimum time
      {0, 0 + 30, "R 1.00"},  // shorter by a whole increment
      {0, 45, "R 1.00"},      // shorter by part of one: still only the minimum
      {1, 1, "R 1.50"},      {1, 30, "R 1.50"}, {1, 31, "R 2.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    auto v = cellphone(60, "1.00", 30, "0.50", c.minutes, c.seconds);
    auto r = CallCostCalculate(v);
    EXPECT_EQ(r.outcome, CallCostOutcome::Done);
    EXPECT_TRUE(r.cellphone);
    EXPECT_EQ(v.ACTIONMESSAGE.trimmed(), c.shown);
  }
}

// A longer call never costs less than a shorter one.
TEST(CallCost, CellphoneCostNeverFallsWithLength) {
  // Sweeps every call length from 1 to 400 s with a 90 s minimum and 45 s increments. This crosses
  // the minimum and many increment edges.
  Number previous = 0;
  for (LONG seconds = 1; seconds <= 400; ++seconds) {
    auto v = cellphone(90, "2.10", 45, "0.85", 0, seconds);
    ASSERT_EQ(CallCostCalculate(v).outcome, CallCostOutcome::Done);
    // substr(2) drops the leading "R " so the rest parses as a Number.
    Number cost = Number::parse(v.ACTIONMESSAGE.trimmed().substr(2));
    ASSERT_GE(cost, previous) << seconds << " s";
    previous = cost;
  }
}

TEST(CallCost, LongCallsCountInSixtyFourBits) {
  // Ten hours at one-second increments: more increments than 16 bits hold.
  auto v = cellphone(60, "1.00", 1, "0.01", 600, 0);
  EXPECT_EQ(CallCostCalculate(v).outcome, CallCostOutcome::Done);
  EXPECT_EQ(v.ACTIONMESSAGE.trimmed(), "R 360.40");
  // Minutes times 60 beyond 32 bits.
  auto huge = cellphone(60, "1.00", 30, "0.50", 2000000000, 0);
  // 2,000,000,000 × 60 = 1.2e11 seconds, which is beyond 32 bits. The calculation reports TooLarge
  // and leaves the message empty.
  EXPECT_EQ(CallCostCalculate(huge).outcome, CallCostOutcome::TooLarge);
  EXPECT_EQ(huge.ACTIONMESSAGE.trimmed(), "");
  auto land = landLine("1.0000", 2000000000, 59, "1.00");
  EXPECT_EQ(CallCostCalculate(land).outcome, CallCostOutcome::TooLarge);
}

TEST(CallCost, MissingInputsAndFreshEntry) {
  // A zero minimum time counts as missing. The result is still flagged as a cellphone call and no
  // message is written.
  auto noTime = cellphone(0, "1.00", 30, "0.50", 2, 5);
  auto r = CallCostCalculate(noTime);
  EXPECT_EQ(r.outcome, CallCostOutcome::Missing);
  EXPECT_TRUE(r.cellphone);
  EXPECT_EQ(noTime.ACTIONMESSAGE.trimmed(), "");

  auto v = landLine("0.0150", 2, 30, "1.00");
  v.CMINTIME = 60;  // the other call type keeps its inputs
  ASSERT_EQ(CallCostCalculate(v).outcome, CallCostOutcome::Done);
  // Clearing keeps the cellphone CMINTIME set above, so only the land-line inputs go. The next
  // calculation then finds them missing.
  CallCostClearInputs(v);
  EXPECT_EQ(v.CMINTIME, 60);
  EXPECT_EQ(CallCostCalculate(v).outcome, CallCostOutcome::Missing);

  // A minimum charge of zero counts as missing, not as "no minimum".
  auto noCharge = landLine("0.0150", 0, 30, "0");
  EXPECT_EQ(CallCostCalculate(noCharge).outcome, CallCostOutcome::Missing);
}

TEST(CallCost, RandText) {
  // randText shows at least two decimals. Zeros past the second place are dropped, up to four
  // places are kept, and the sign stays.
  EXPECT_EQ(randText(num("2.25")), "2.25");
  EXPECT_EQ(randText(num("1")), "1.00");
  EXPECT_EQ(randText(num("1.2300")), "1.23");
  EXPECT_EQ(randText(num("1.2345")), "1.2345");
  EXPECT_EQ(randText(num("-0.5")), "-0.50");
}

}  // namespace
}  // namespace trev
