/*
 * Checks dateDifference(), which takes two DATE serials and a month-length function and gives
 * total days and months plus whole years with leftover months and days. It also checks
 * weekdayName() in English (1) and Afrikaans (2), and that the form refuses an end date that is
 * not after the start.
 */
#include "farm/DateDiff.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

// Month lengths from kMonthRows, where month 1 is row 0.
int tableLength(int month) { return kMonthRows.at(static_cast<std::size_t>(month - 1)).days; }

TEST(DateDiff, DifferencesOfTheWorkedDates) {
  struct Case {
    int sd, sm, sy, ed, em, ey;
    DateDifference want;
  } cases[] = {
      {15, 5, 2023, 15, 6, 2023, {31, 1, 0, 1, 0}},
      {20, 5, 2023, 10, 6, 2023, {21, 0, 0, 0, 21}},
      {31, 1, 2023, 1, 3, 2023, {29, 1, 0, 1, 1}},
      {15, 3, 2020, 10, 3, 2021, {360, 11, 0, 11, 26}},
      {20, 2, 2023, 10, 3, 2024, {384, 12, 1, 0, 19}},
      {28, 2, 2024, 27, 2, 2025, {365, 11, 0, 11, 27}},
      {15, 1, 2023, 5, 11, 2024, {660, 21, 1, 9, 21}},
      // 32-bit: a century of days
      {1, 1, 1901, 1, 1, 2000, {36159, 1188, 99, 0, 0}},
      // February's 29 days come from the end year alone, with no century exception
      {20, 2, 2099, 10, 3, 2100, {383, 12, 1, 0, 19}},
      {20, 2, 2024, 10, 3, 2025, {384, 12, 1, 0, 18}},
      // the start month's length is used whichever month the days run over
      {30, 4, 2023, 1, 6, 2023, {32, 1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    // DATE takes month, day, year, while the cases list the day first: 31/1/2023 to 1/3/2023 gives
    // 29 days, one month and one day over.
    DateDifference d = dateDifference(DATE(c.sm, c.sd, c.sy), DATE(c.em, c.ed, c.ey), tableLength);
    SCOPED_TRACE(std::to_string(c.sd) + "/" + std::to_string(c.sm) + "/" + std::to_string(c.sy));
    EXPECT_EQ(d.days, c.want.days);
    EXPECT_EQ(d.months, c.want.months);
    EXPECT_EQ(d.years, c.want.years);
    EXPECT_EQ(d.yearMonths, c.want.yearMonths);
    EXPECT_EQ(d.yearDays, c.want.yearDays);
  }
}

TEST(DateDiff, WeekdayNamesInBothLanguages) {
  const LONG sunday = DATE(3, 15, 2020);
  EXPECT_EQ(weekdayName(sunday, 1), "Sunday");
  EXPECT_EQ(weekdayName(sunday, 2), "Sondag");
  EXPECT_EQ(weekdayName(sunday + 5, 1), "Friday");
  EXPECT_EQ(weekdayName(sunday + 5, 2), "Vrydag");
  EXPECT_EQ(weekdayName(sunday - 1, 2), "Saterdag");
}

TEST(DateDiff, OrderRefusedWithoutResults) {
  DateDiffForm f;
  f.STARTDATE = DATE(3, 10, 2021);
  f.ENDDATE = DATE(3, 10, 2021);
  f.DIFFDAY = 7;
  EXPECT_FALSE(f.calculate());
  // The end now falls one day before the start; DIFFDAY keeps the 7 set earlier, so a refused
  // calculation writes no result.
  f.ENDDATE = f.STARTDATE.day - 1;
  EXPECT_FALSE(f.calculate());
  EXPECT_EQ(f.DIFFDAY, 7);
}

}  // namespace
}  // namespace trev
