#pragma once
#include <compare>

#include "runtime/values/Integers.h"

namespace trev {

// A date as the runtime keeps it: a day number counted from 28 December 1800 (day 4 is
// 1 January 1801, Gregorian); 0 is a blank date. Weekday = day mod 7, 0 being Sunday.
struct Date {
  LONG day = 0;
  Date() = default;
  Date(LONG d) : day(d) {}
  operator LONG() const { return day; }
  bool isBlank() const { return day == 0; }
};

// A time of day: hundredths of a second since midnight, plus one; 0 is a blank time.
struct Time {
  LONG t = 0;
  Time() = default;
  Time(LONG v) : t(v) {}
  operator LONG() const { return t; }
  bool isBlank() const { return t == 0; }
};

// Day number of month/day/year. Month and day roll over: month 13 is January of the next
// year, 31 February is 3 March (2 March in a leap year), day 0 is the last day of the month
// before. A date before 1 January 1801 or after 9999 gives 0.
LONG DATE(int month, int day, int year);
int DAY(LONG date);      // 1..31; 0 for a date before day 1
int MONTH(LONG date);    // 1..12; 0 for a date before day 1
int YEAR(LONG date);     // 0 for a date before day 1
int weekday(LONG date);  // 0 Sunday .. 6 Saturday, non-negative for any day number
bool isLeapYear(int year);
int daysInMonth(int month, int year);

LONG TODAY();  // the local date
LONG CLOCK();  // the local time of day: hundredths since midnight + 1

// For the driver and tests: TODAY() gives `date` and, when `time` is not 0, CLOCK() gives
// `time` from now on; a date of 0 goes back to the computer's clock.
void fixTodayForTests(LONG date, LONG time = 0);

}  // namespace trev
