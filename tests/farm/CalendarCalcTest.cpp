/*
 * Tests the calendar's helpers: month and day keys, the month grid, month and year steps, the year
 * list, the start date, month names in either language, day checks and mouse hit testing on cells.
 * Dates are LONG day numbers built with DATE(month, day, year), while the grid cases list day,
 * month and year in that order.
 */
#include "farm/CalendarCalc.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/values/Date.h"

namespace trev {
namespace {

// Month and day are joined without padding, so 1/15 and 11/5 both give "115".
TEST(CalendarCalc, MonthDayKeysHaveNoPaddingSoSomeDaysShareOne) {
  EXPECT_EQ(monthDayKey(3, 5), "35");
  EXPECT_EQ(monthDayKey(1, 1), "11");
  EXPECT_EQ(monthDayKey(12, 31), "1231");
  EXPECT_EQ(monthDayKey(1, 15), monthDayKey(11, 5));
  EXPECT_EQ(monthDayKey(1, 21), monthDayKey(12, 1));
}

// Cells run from 1 to kCalendarCells. The first of the month sits in firstColumn, and cells
// outside the month hold 0. Example: August 2026 starts in column 7, so its 31 days end in cell 7
// + 30 = 37, and the 15th is in cell 21.
TEST(CalendarCalc, GridPutsTheFirstUnderItsWeekdayAndSelectsTheDay) {
  struct Case {
    int d, m, y;
    int firstColumn, lastCell, selected;
  } cases[] = {
      {1, 9, 2024, 1, 30, 1},                               // starts on a Sunday: the first cell
      {15, 8, 2026, 7, 37, 21},                             // 31 days from a Saturday: ends in cell 37
      {29, 2, 2024, 5, 33, 33},                             // leap February from a Thursday
      {28, 2, 2023, 4, 31, 31}, {31, 12, 9999, 4, 34, 34},  // the last month the dates hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.d) + "/" + std::to_string(c.m) + "/" + std::to_string(c.y));
    const CalendarGrid g = calendarGrid(DATE(c.m, c.d, c.y));
    EXPECT_EQ(g.firstColumn, c.firstColumn);
    EXPECT_EQ(g.firstDate, DATE(c.m, 1, c.y));
    // The day after lastDate is a first, so lastDate is the month's last day.
    EXPECT_EQ(DAY(g.lastDate + 1), 1);
    EXPECT_EQ(g.selectedCell, c.selected);
    EXPECT_EQ(g.days[static_cast<std::size_t>(g.selectedCell - 1)], c.d);
    for (int i = 1; i <= kCalendarCells; ++i) {
      const int want = i >= c.firstColumn && i <= c.lastCell ? i - c.firstColumn + 1 : 0;
      EXPECT_EQ(g.days[static_cast<std::size_t>(i - 1)], want) << "cell " << i;
    }
  }
}

// Days the target month lacks roll into the next month: January 31 plus one month is "February
// 31", which is March 3 in 2023 and March 2 in 2024. February 29, 2024 plus one year likewise
// becomes March 1, 2025.
TEST(CalendarCalc, StepsRollOverDaysTheMonthLacks) {
  struct Case {
    LONG from;
    int months, years;
    LONG want;
  } cases[] = {
      {DATE(1, 31, 2023), 1, 0, DATE(3, 3, 2023)},  {DATE(1, 31, 2024), 1, 0, DATE(3, 2, 2024)},
      {DATE(1, 1, 2024), -1, 0, DATE(12, 1, 2023)}, {DATE(12, 15, 2023), 1, 0, DATE(1, 15, 2024)},
      {DATE(3, 31, 2023), -1, 0, DATE(3, 3, 2023)}, {DATE(2, 29, 2024), 0, 1, DATE(3, 1, 2025)},
      {DATE(2, 29, 2024), 0, 4, DATE(2, 29, 2028)}, {DATE(6, 10, 2024), 0, -1, DATE(6, 10, 2023)},
  };
  for (const Case& c : cases) {
    // A non-zero years value selects stepYears; otherwise months are stepped.
    const LONG got = c.years ? stepYears(c.from, c.years) : stepMonths(c.from, c.months);
    EXPECT_EQ(got, c.want) << "from day " << c.from << " by " << c.months << " months, " << c.years << " years";
  }
}

// The list runs from 1924 to 2123 in text order. The start year 2024 appears twice, which makes
// 201 entries.
TEST(CalendarCalc, YearListSpansTwoCenturiesInTextOrderWithDuplicates) {
  const auto years = calendarYears(DATE(1, 1, 2024));
  ASSERT_EQ(years.size(), 201u);
  EXPECT_TRUE(std::is_sorted(years.begin(), years.end()));
  EXPECT_EQ(std::count(years.begin(), years.end(), "2024"), 2);
  EXPECT_EQ(years.front(), "1924");
  EXPECT_EQ(years.back(), "2123");
  // Near the first day the dates hold, the days before it give no year.
  const auto early = calendarYears(DATE(1, 1, 1810));
  EXPECT_EQ(early.front(), "1801");
  EXPECT_LT(early.size(), 201u);
  EXPECT_EQ(std::count(early.begin(), early.end(), "0000"), 0);
}

// Values of 3 and below, and values past December 31, 9999, fall back to today. Day number 4 is
// kept as given.
TEST(CalendarCalc, StartDateFallsBackToTodayOnlyOutsideTheDates) {
  const LONG today = DATE(12, 13, 2026);
  EXPECT_EQ(calendarStart(0, today), today);
  EXPECT_EQ(calendarStart(3, today), today);
  EXPECT_EQ(calendarStart(-5, today), today);
  EXPECT_EQ(calendarStart(4, today), 4);
  EXPECT_EQ(calendarStart(DATE(3, 5, 2024), today), DATE(3, 5, 2024));
  EXPECT_EQ(calendarStart(DATE(12, 31, 9999) + 1, today), today);
}

// Names match either language, ignoring case and surrounding spaces. A partial name such as "Marc"
// or a number gives 0, and month 13 has no name.
TEST(CalendarCalc, MonthNamesInEitherLanguage) {
  struct Case {
    const char* name;
    int want;
  } cases[] = {{"March", 3},    {"march", 3}, {"MAART", 3}, {" Desember ", 12}, {"Mei", 5},      {"may", 5},
               {"Oktober", 10}, {"Marc", 0},  {"", 0},      {"13", 0},          {"Januarie", 1}, {"february", 2}};
  for (const Case& c : cases) EXPECT_EQ(monthNumberByName(c.name), c.want) << '"' << c.name << '"';
  EXPECT_EQ(monthNameIn(11, 1), "November");
  EXPECT_EQ(monthNameIn(3, 2), "Maart");
  EXPECT_EQ(monthNameIn(13, 1), "");
}

// February always allows 29. The message comes in the given language and names the month's upper
// bound, so 255 in June reports 30.
TEST(CalendarCalc, DayMustLieInItsMonthWithFebruary29) {
  struct Case {
    int day, month, language;
    const char* want;  // nullptr: accepted
  } cases[] = {
      {29, 2, 1, nullptr},
      {30, 2, 1, "Day must be from 1 to 29"},
      {31, 4, 1, "Day must be from 1 to 30"},
      {31, 4, 2, "Dag moet van 1 tot 30 wees"},
      {31, 12, 1, nullptr},
      {1, 1, 1, nullptr},
      {0, 1, 1, "Day must be from 1 to 31"},
      {255, 6, 2, "Dag moet van 1 tot 30 wees"},
  };
  for (const Case& c : cases) {
    const auto got = dayOutOfMonth(c.day, c.month, c.language);
    if (!c.want)
      EXPECT_FALSE(got) << c.day << "/" << c.month;
    else
      EXPECT_EQ(got.value_or("(accepted)"), c.want);
  }
}

// Returns the index of the first cell whose box holds the point, or -1 when none does. By these
// cases a box starting at (10, 20) covers x from 10 to 21 and y from 20 to 29.
TEST(CalendarCalc, ClickFindsTheFirstCellWhoseBoxHoldsThePoint) {
  const std::vector<CellPosition> cells = {{10, 20}, {24, 20}, {10, 32}};
  struct Case {
    int x, y, want;
  } cases[] = {{10, 20, 0}, {21, 29, 0},  {22, 20, -1}, {23, 25, -1}, {24, 20, 1},
               {35, 29, 1}, {36, 29, -1}, {10, 30, -1}, {10, 32, 2},  {9, 20, -1}};
  for (const Case& c : cases) EXPECT_EQ(cellAt(cells, c.x, c.y), c.want) << c.x << "," << c.y;
}

}  // namespace
}  // namespace trev
