/*
 * Tests that MovementForm::calculate works out time, distance, velocity or fuel use from the
 * inputs that choice needs, and writes the result into ACTIONMESSAGE and ACTIONMESSAGE2 with a
 * colour per choice. Each case sets the language and five inputs from text on a fresh form, calls
 * calculate, and compares the outcome's missing flag and the trimmed messages. The tests cover
 * four cases: worked journeys, missing inputs, results that cannot be worked out and therefore
 * stay blank without being missing, and zeroInputs making the next calculate report missing.
 */
#include "farm/Movement.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

// Every input defaults to "0", so a case lists only what it gives; the missing cases show that a
// zero input counts as not given.
struct Trip {
  const char* distance = "0";
  const char* velocity = "0";
  const char* hours = "0";
  const char* minutes = "0";
  const char* fuel = "0";
};

struct MovementCase {
  const char* name;
  int choice;
  int language;
  Trip in;
  const char* out1;
  const char* out2;
  Rgb colour;
};

// A new form for each case means no earlier inputs or messages carry over. Language is set before
// calculate, so it picks the words, for example "Hours and" or "Ure en".
MovementForm::Outcome run(MovementForm& f, const MovementCase& c) {
  f.language = c.language;
  f.DISTANCEDATA = Number::parse(c.in.distance);
  f.VELOCITYDATA = Number::parse(c.in.velocity);
  f.TIMEHOURSDATA = Number::parse(c.in.hours);
  f.TIMEMINUTESDATA = Number::parse(c.in.minutes);
  f.FUELUSAGEDATA = Number::parse(c.in.fuel);
  return f.calculate(c.choice);
}

TEST(Movement, WorkedJourneys) {
  const MovementCase cases[] = {
      {"time", kTime, 1, {.distance = "150", .velocity = "60"}, "2 Hours and", "30 minutes", kBlue},
      {"time cut to 1.66 h", kTime, 1, {.distance = "100", .velocity = "60"}, "1 Hours and", "39 minutes", kBlue},
      {"time 1.20 h in decimals", kTime, 1, {.distance = "72", .velocity = "60"}, "1 Hours and", "12 minutes", kBlue},
      {"time afrikaans", kTime, 2, {.distance = "150", .velocity = "60"}, "2 Ure en", "30 minute", kBlue},
      {"distance", kDistance, 1, {.velocity = "80", .hours = "2", .minutes = "30"}, "200 kilometers", "", kGreen},
      {"distance minutes only", kDistance, 2, {.velocity = "80", .minutes = "45"}, "60 kilometers", "", kGreen},
      {"distance a third of an hour", kDistance, 1, {.velocity = "60", .minutes = "20"}, "20 kilometers", "", kGreen},
      {"distance cut to 3 places", kDistance, 1, {.velocity = "1", .minutes = "1"}, "0.016 kilometers", "", kGreen},
      {"velocity", kVelocity, 1, {.distance = "100", .hours = "1", .minutes = "20"}, "75 km/h", "", kRed},
      {"velocity afrikaans", kVelocity, 2, {.distance = "100", .hours = "1", .minutes = "20"}, "75 km/u", "", kRed},
      {"velocity fraction dropped", kVelocity, 1, {.distance = "100", .hours = "3"}, "33 km/h", "", kRed},
      {"fuel", kFuel, 1, {.distance = "500", .fuel = "40"}, "12.5 km / l", "8 l / 100 km", kBlue},
      {"fuel afrikaans", kFuel, 2, {.distance = "500", .fuel = "40"}, "12.5 km / l", "8 l / 100 km", kBlue},
      {"fuel litres from stored k", kFuel, 1, {.distance = "100", .fuel = "3"}, "33.333 km / l", "3 l / 100 km", kBlue},
  };
  for (const auto& c : cases) {
    MovementForm f;
    auto o = run(f, c);
    EXPECT_FALSE(o.missing) << c.name;
    EXPECT_EQ(o.colour, c.colour) << c.name;
    EXPECT_EQ(f.ACTIONMESSAGE.trimmed(), c.out1) << c.name;
    EXPECT_EQ(f.ACTIONMESSAGE2.trimmed(), c.out2) << c.name;
  }
}

// Both messages start as "old", so a passing case proves a missing input blanks them rather than
// leaving them. "time without distance" also sets fuel, showing that an input the choice does not
// use cannot stand in. The colour is not checked here.
TEST(Movement, MissingInputs) {
  const MovementCase cases[] = {
      {"time without velocity", kTime, 1, {.distance = "150", .hours = "2"}, "", "", {}},
      {"time without distance", kTime, 1, {.velocity = "60", .fuel = "3"}, "", "", {}},
      {"distance without time", kDistance, 1, {.distance = "5", .velocity = "60"}, "", "", {}},
      {"distance without velocity", kDistance, 1, {.hours = "1"}, "", "", {}},
      {"velocity without time", kVelocity, 1, {.distance = "100", .velocity = "5"}, "", "", {}},
      {"velocity without distance", kVelocity, 1, {.minutes = "20"}, "", "", {}},
      {"fuel without fuel", kFuel, 1, {.distance = "100", .velocity = "5"}, "", "", {}},
      {"fuel without distance", kFuel, 1, {.fuel = "40"}, "", "", {}},
  };
  for (const auto& c : cases) {
    MovementForm f;
    f.ACTIONMESSAGE = "old";
    f.ACTIONMESSAGE2 = "old";
    EXPECT_TRUE(run(f, c).missing) << c.name;
    EXPECT_TRUE(f.ACTIONMESSAGE.isBlank() && f.ACTIONMESSAGE2.isBlank()) << c.name;
  }
}

// These are not missing, yet a message stays blank: -1 h plus 60 minutes is 0 h, a zero divisor;
// 999999999/0.01 = 99,999,999,900 hours is beyond the result's places; kNoChoice computes nothing.
TEST(Movement, ResultsThatCannotBeHadStayBlank) {
  const MovementCase cases[] = {
      // 0.0000001 km per litre stores as 0.000: the litres per 100 km would divide by zero
      {"fuel consumption stored as zero", kFuel, 1, {.distance = "0.01", .fuel = "99999"}, "0 km / l", "", kBlue},
      {"hours and minutes cancel out", kVelocity, 1, {.distance = "100", .hours = "-1", .minutes = "60"}, "", "", kRed},
      {"time beyond its places", kTime, 1, {.distance = "999999999", .velocity = "0.01"}, "", "", kBlue},
      {"no choice", kNoChoice, 1, {.distance = "150", .velocity = "60"}, "", "", {}},
  };
  for (const auto& c : cases) {
    MovementForm f;
    auto o = run(f, c);
    EXPECT_FALSE(o.missing) << c.name;
    EXPECT_EQ(f.ACTIONMESSAGE.trimmed(), c.out1) << c.name;
    EXPECT_EQ(f.ACTIONMESSAGE2.trimmed(), c.out2) << c.name;
  }
}

// The first calculate has all its inputs; after zeroInputs, the same choice reports missing,
// because zero is how absence is judged.
TEST(Movement, ZeroedInputsMakeTheNextCalculateMissing) {
  MovementForm f;
  f.DISTANCEDATA = 150;
  f.VELOCITYDATA = 60;
  f.TIMEHOURSDATA = 1;
  f.TIMEMINUTESDATA = 1;
  f.FUELUSAGEDATA = 1;
  EXPECT_FALSE(f.calculate(kTime).missing);
  f.zeroInputs();
  EXPECT_TRUE(f.DISTANCEDATA.isZero() && f.VELOCITYDATA.isZero() && f.TIMEHOURSDATA.isZero() &&
              f.TIMEMINUTESDATA.isZero() && f.FUELUSAGEDATA.isZero());
  EXPECT_TRUE(f.calculate(kTime).missing);
}

}  // namespace
}  // namespace trev
