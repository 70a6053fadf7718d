/*
 * Checks the fertiliser and sprayer calibration forms: a test fills Dec<7, 2> inputs, calls
 * calculate() and reads the trimmed messages. Any zero input makes calculate() return false and
 * blank every message. Where calculate() returns true but a result is too large for its places,
 * that message and, on the sprayer, the later ones stay blank. Sprayer results run in a chain,
 * each worked from the stored two-place value of the one before. zeroValues() clears inputs and
 * work values but not the messages.
 */
#include <gtest/gtest.h>

#include "farm/FertCalib.h"
#include "farm/SprayCalib.h"

namespace trev {
namespace {

Number n(const char* s) { return Number::parse(s); }

TEST(FertCalib, RateFromTheTrialRunAndInputsStay) {
  // 3 kg from 4 outlets over 2 m by 100 m is 12 kg on 200 m², 0.06 kg/m², which is 600 kg per
  // hectare.
  FertCalibForm f;
  f.MASS = 3;
  f.NUMOUTLETS = 4;
  f.PLANTERWIDTH = 2;
  f.DISTANCE = 100;
  ASSERT_TRUE(f.calculate());
  EXPECT_EQ(f.ACTIONMESSAGE.trimmed(), "600 kg / Ha");
  // A second run gives the same rate and MASS still shows 3.00, so calculate() leaves its inputs
  // as they were.
  ASSERT_TRUE(f.calculate());
  EXPECT_EQ(f.ACTIONMESSAGE.trimmed(), "600 kg / Ha");
  EXPECT_EQ(f.MASS.text(), "3.00");
}

TEST(FertCalib, RateIsCutToTwoPlaces) {
  // 1.5 × 3 = 4.5 kg spread over 0.75 × 70 = 52.5 m², shown to two places.
  FertCalibForm f;
  f.MASS = n("1.5");
  f.NUMOUTLETS = 3;
  f.PLANTERWIDTH = n("0.75");
  f.DISTANCE = 70;
  ASSERT_TRUE(f.calculate());
  EXPECT_EQ(f.ACTIONMESSAGE.trimmed(), "857.14 kg / Ha");  // 857.142857...
}

TEST(FertCalib, AnyZeroInputIsMissing) {
  for (int zero = 0; zero < 4; ++zero) {
    FertCalibForm f;
    f.MASS = 3;
    f.NUMOUTLETS = 4;
    f.PLANTERWIDTH = 2;
    f.DISTANCE = 100;
    Dec<7, 2>* fields[] = {&f.MASS, &f.NUMOUTLETS, &f.PLANTERWIDTH, &f.DISTANCE};
    *fields[zero] = 0;
    f.ACTIONMESSAGE = "old";
    EXPECT_FALSE(f.calculate()) << zero;
    EXPECT_TRUE(f.ACTIONMESSAGE.isBlank());
  }
}

TEST(FertCalib, RateTooLargeForItsPlacesStaysBlank) {
  FertCalibForm f;
  f.MASS = n("99999.99");
  f.NUMOUTLETS = 9999;
  f.PLANTERWIDTH = n("0.01");
  f.DISTANCE = n("0.01");
  // The rate is too large for its places, yet calculate() still returns true and only the message
  // stays blank.
  EXPECT_TRUE(f.calculate());
  EXPECT_TRUE(f.ACTIONMESSAGE.isBlank());
}

struct SprayFixture : ::testing::Test {
  SprayCalibForm f;
  void set(const char* tank, const char* heads, const char* dosage, const char* delivery, const char* deltime,
           const char* width, const char* hundred) {
    f.TANKVOLUME = n(tank);
    f.NUMHEADS = n(heads);
    f.DOSAGE = n(dosage);
    f.DELIVERY = n(delivery);
    f.DELTIME = n(deltime);
    f.SPRAYWIDTH = n(width);
    f.HUNDREDTIME = n(hundred);
  }
  std::vector<std::string> outputs() const {
    return {f.ACTIONMESSAGE.trimmed(), f.ACTIONMESSAGE2.trimmed(), f.ACTIONMESSAGE3.trimmed(),
            f.ACTIONMESSAGE4.trimmed()};
  }
};

TEST_F(SprayFixture, WorkedCalibration) {
  set("600", "20", "2", "600", "60", "12", "36");
  // Coverage 600/60 × 36 × 20/1000/0.12 = 60 L/Ha; area 600/60 = 10 Ha; in tank 2 × 10 = 20 L; per
  // 100 L 20/6 = 3.33.
  ASSERT_TRUE(f.calculate());
  EXPECT_EQ(outputs(), (std::vector<std::string>{"60 L / Ha", "10 Ha", "20 L / tank", "3.33 L / 100L"}));
}

// Each step works on the stored 2-place value of the one before.
TEST_F(SprayFixture, StepsUseTheStoredValues) {
  set("500", "7", "1.5", "333", "31", "9", "29");
  ASSERT_TRUE(f.calculate());
  // coverage 333/31*29*7/1000/0.09 = 24.229... -> 24.22; area 500/24.22 = 20.644... -> 20.64;
  // in tank 1.5*20.64 = 30.96; per 100 L 30.96/5 = 6.192 -> 6.19
  EXPECT_EQ(outputs(), (std::vector<std::string>{"24.22 L / Ha", "20.64 Ha", "30.96 L / tank", "6.19 L / 100L"}));
}

TEST_F(SprayFixture, AnyZeroInputIsMissing) {
  for (int zero = 0; zero < 7; ++zero) {
    set("600", "20", "2", "600", "60", "12", "36");
    Dec<7, 2>* fields[] = {&f.TANKVOLUME, &f.NUMHEADS,   &f.DOSAGE,     &f.DELIVERY,
                           &f.DELTIME,    &f.SPRAYWIDTH, &f.HUNDREDTIME};
    *fields[zero] = 0;
    EXPECT_FALSE(f.calculate()) << zero;
    EXPECT_EQ(outputs(), (std::vector<std::string>{"", "", "", ""}));
  }
}

TEST_F(SprayFixture, CoverageStoredAsZeroLeavesTheLaterResultsBlank) {
  set("600", "1", "2", "0.01", "9999", "99999", "1");
  // Coverage comes out far below 0.01 and is stored as 0, so the area, which divides by it, and
  // every step after stay blank.
  ASSERT_TRUE(f.calculate());
  EXPECT_EQ(outputs(), (std::vector<std::string>{"0 L / Ha", "", "", ""}));
}

TEST_F(SprayFixture, AreaTooLargeForItsPlacesLeavesTheLaterResultsBlank) {
  set("99999", "1", "2", "1", "1", "10", "1");
  // Coverage is 1/1 × 1 × 1/1000/0.1 = 0.01 L/Ha, so the area 99999/0.01 = 9999900 does not fit
  // and the later results stay blank.
  ASSERT_TRUE(f.calculate());
  EXPECT_EQ(outputs(), (std::vector<std::string>{"0.01 L / Ha", "", "", ""}));
}

TEST_F(SprayFixture, ZeroValuesClearsInputsAndWorkValues) {
  set("600", "20", "2", "600", "60", "12", "36");
  f.calculate();
  f.zeroValues();
  for (const Dec<7, 2>* v : {&f.TANKVOLUME, &f.NUMHEADS, &f.DOSAGE, &f.DELIVERY, &f.DELTIME, &f.SPRAYWIDTH,
                             &f.HUNDREDTIME, &f.coverage, &f.area, &f.inTank, &f.per100})
    EXPECT_TRUE(v->isZero());
  EXPECT_EQ(f.ACTIONMESSAGE.trimmed(), "60 L / Ha");  // results stay on screen
  EXPECT_FALSE(f.calculate());
}

}  // namespace
}  // namespace trev
