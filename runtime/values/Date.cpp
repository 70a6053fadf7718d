/*
 * Converts between the runtime's day numbers and calendar dates, and reads the local date and
 * time. A date's day count from a March-based origin, minus kEpoch, gives its day number, so 28
 * December 1800 is day 0; split reverses this for DAY, MONTH and YEAR. TODAY and CLOCK return the
 * values set by fixTodayForTests when those are non-zero, and otherwise read the system clock in
 * local time.
 */
#include "runtime/values/Date.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace trev {

namespace {

// Days since 1 March of year 0 (proleptic Gregorian), counting years from March so the
// leap day falls at the end.
long daysFromCivil(long y, int m, int d) {
  // January and February count as the end of the year before, so a leap day is the last day of its
  // year.
  y -= m <= 2;
  // Subtracting 399 for negative years makes the division round down instead of towards zero.
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  // Months are counted from March as 0. Example: 1 March gives (0 + 2) / 5 = 0, and 1 January
  // (month index 10) gives 1532 / 5 = 306.
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

void civilFromDays(long z, long& y, int& m, int& d) {
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

const long kEpoch = daysFromCivil(1800, 12, 28);  // day 0

}  // namespace

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

LONG DATE(int month, int day, int year) {
  // Months beyond 12 or below 1 move the year; days beyond the month run on from its first.
  long m0 = static_cast<long>(month) - 1;
  // Example: month 13 of 2000 gives m0 12, year 2001, month 1. Month 0 gives m0 -1, year 1999,
  // month 12.
  long y = year + (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12));
  int m = static_cast<int>(m0 - (y - year) * 12) + 1;
  if (y < 1801 || y > 9999) return 0;
  long n = daysFromCivil(y, m, 1) - kEpoch + (static_cast<long>(day) - 1);
  // Day numbers 1 to 3 fall in the last days of 1800, so they give 0 like any other early date.
  if (n < 4) return 0;  // before 1 January 1801
  return static_cast<LONG>(n);
}

namespace {
bool split(LONG date, long& y, int& m, int& d) {
  if (date < 1) return false;
  civilFromDays(date + kEpoch, y, m, d);
  return true;
}
}  // namespace

int DAY(LONG date) {
  long y;
  int m, d;
  return split(date, y, m, d) ? d : 0;
}
int MONTH(LONG date) {
  long y;
  int m, d;
  return split(date, y, m, d) ? m : 0;
}
int YEAR(LONG date) {
  long y;
  int m, d;
  return split(date, y, m, d) ? static_cast<int>(y) : 0;
}

int weekday(LONG date) {
  // The % result can be negative for a negative day number, so 7 is added.
  int w = date % 7;
  return w < 0 ? w + 7 : w;
}

namespace {
std::tm localNow(long& hundredths) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  hundredths = ms / 10;
  return tm;
}
}  // namespace

// Set by the driver's `today`; read by any thread.
static std::atomic<LONG> fixedDate{0}, fixedTime{0};

void fixTodayForTests(LONG date, LONG time) {
  fixedDate = date;
  // A fixed time is kept only together with a fixed date.
  fixedTime = date ? time : 0;
}

LONG TODAY() {
  if (LONG d = fixedDate.load()) return d;
  long h;
  std::tm tm = localNow(h);
  return DATE(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
}

LONG CLOCK() {
  if (LONG t = fixedTime.load()) return t;
  long h;
  std::tm tm = localNow(h);
  // Adding 1 keeps midnight from reading as the blank time 0. Example: 00:00:01 and 250 ms give
  // 100 + 25 + 1 = 126.
  return static_cast<LONG>(((tm.tm_hour * 60L + tm.tm_min) * 60L + tm.tm_sec) * 100L + h + 1);
}

}  // namespace trev
