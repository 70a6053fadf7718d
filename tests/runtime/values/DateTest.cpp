#include "runtime/values/Date.h"

#include <gtest/gtest.h>

#include <chrono>

namespace trev {
namespace {

using namespace std::chrono;

// The calendar of the standard library is the independent reference.
LONG reference(int y, unsigned m, unsigned d) {
  return static_cast<LONG>((sys_days(year{y} / month{m} / day{d}) - sys_days(year{1800} / December / 28)).count());
}

TEST(Date, AgreesWithAnIndependentCalendarFrom1801To2200) {
  int checked = 0;
  for (sys_days t = sys_days(year{1801} / January / 1); t <= sys_days(year{2200} / December / 31); t += days{1}) {
    year_month_day ymd{t};
    int y = int(ymd.year());
    int m = int(unsigned(ymd.month())), d = int(unsigned(ymd.day()));
    LONG n = reference(y, ymd.month().operator unsigned(), unsigned(ymd.day()));
    ASSERT_EQ(DATE(m, d, y), n) << y << "-" << m << "-" << d;
    ASSERT_EQ(DAY(n), d);
    ASSERT_EQ(MONTH(n), m);
    ASSERT_EQ(YEAR(n), y);
    ASSERT_EQ(weekday(n), int(std::chrono::weekday{t}.c_encoding()));
    ++checked;
  }
  EXPECT_EQ(checked, 146097);
  EXPECT_EQ(DATE(1, 1, 1801), 4);
  EXPECT_EQ(weekday(4), 4);  // 1 January 1801 was a Thursday
}

TEST(Date, MonthAndDayRollOver) {
  struct Case {
    int m, d, y;
    int em, ed, ey;
  } cases[] = {
      {13, 1, 2020, 1, 1, 2021},   // month 13 is January of the next year
      {2, 31, 2021, 3, 3, 2021},   // 31 January + 1 month
      {2, 31, 2020, 3, 2, 2020},   // in a leap year
      {2, 29, 2021, 3, 1, 2021},   // 29 February + 1 year
      {2, 29, 1900, 3, 1, 1900},   // 1900 is not a leap year
      {2, 29, 2000, 2, 29, 2000},  // 2000 is
      {0, 15, 2020, 12, 15, 2019}, {-11, 1, 2020, 1, 1, 2019},   {-12, 1, 2020, 12, 1, 2018}, {25, 1, 2020, 1, 1, 2022},
      {3, 0, 2020, 2, 29, 2020},   {1, 366, 2020, 12, 31, 2020}, {1, -1, 2021, 12, 30, 2020},
  };
  for (const auto& c : cases) EXPECT_EQ(DATE(c.m, c.d, c.y), DATE(c.em, c.ed, c.ey)) << c.m << "/" << c.d << "/" << c.y;
  EXPECT_EQ(DATE(2, 29, 2021) - DATE(2, 28, 2021), 1);
}

TEST(Date, BlankAndOutOfRange) {
  EXPECT_EQ(DAY(0), 0);
  EXPECT_EQ(MONTH(0), 0);
  EXPECT_EQ(YEAR(-5), 0);
  EXPECT_EQ(DATE(12, 31, 1800), 0);
  EXPECT_EQ(DATE(1, 0, 1801), 0);
  EXPECT_EQ(DATE(1, 1, 10000), 0);
  EXPECT_EQ(weekday(-1), 6);
  EXPECT_TRUE(Date().isBlank());
}

TEST(Date, TodayAndClockFollowTheLocalClock) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  LONG expected = reference(tm.tm_year + 1900, unsigned(tm.tm_mon + 1), unsigned(tm.tm_mday));
  LONG today = TODAY();
  EXPECT_TRUE(today == expected || today == expected + 1);  // midnight may pass between the calls
  LONG clock = CLOCK();
  EXPECT_GE(clock, 1);
  EXPECT_LE(clock, 8640000);
}

// A fixed day holds until it is released; a fixed day without a time leaves the clock running.
TEST(Date, FixedTodayHoldsUntilReleased) {
  const LONG day = DATE(2, 29, 2024);
  fixTodayForTests(day, 1000 * 100 + 1);
  EXPECT_EQ(TODAY(), day);
  EXPECT_EQ(CLOCK(), 100001);
  fixTodayForTests(day);
  EXPECT_EQ(TODAY(), day);
  EXPECT_NE(CLOCK(), 100001);
  fixTodayForTests(0);
  EXPECT_NE(TODAY(), day);
}

}  // namespace
}  // namespace trev
