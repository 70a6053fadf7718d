/*
 * Date arithmetic for the calendar window, kept apart from any window: the 42-cell grid of a
 * month, the year list for the year drop-down, month and year steps, month names in English or
 * Afrikaans (language 2 picks Afrikaans), the day-in-month message and finding which cell a click
 * falls in. Dates are the runtime's day numbers, taken apart with MONTH, DAY and YEAR and rebuilt
 * with DATE. The window calls these on each step, and the date forms call the name lookups.
 */
#include "farm/CalendarCalc.h"

#include <algorithm>
#include <cctype>

#include "farm/DateDiff.h"
#include "runtime/values/Date.h"

namespace trev {

std::string monthDayKey(int month, int day) { return std::to_string(month) + std::to_string(day); }

CalendarGrid calendarGrid(LONG date) {
  CalendarGrid g;
  const int month = MONTH(date), year = YEAR(date);
  g.firstDate = DATE(month, 1, year);
  // weekday counts from 0 on Sunday, so a month whose 1st is a Wednesday gets column 4.
  g.firstColumn = weekday(g.firstDate) + 1;
  // From the month's length: the first of the next month does not exist after December 9999.
  g.lastDate = g.firstDate + daysInMonth(month, year) - 1;
  // The number of cells up to the month's last day: a 31-day month starting on a Saturday (column
  // 7) uses 30 + 7 = 37 cells, and the loop also stops at 42.
  const int used = static_cast<int>(g.lastDate - g.firstDate) + g.firstColumn;
  int day = 0;
  for (int i = 1; i <= used && i <= kCalendarCells; ++i)
    if (i >= g.firstColumn) g.days[static_cast<std::size_t>(i - 1)] = ++day;
  // With the 1st in column 4, the 10th lies in cell 4 + 10 - 1 = 13.
  g.selectedCell = g.firstColumn + DAY(date) - 1;
  return g;
}

LONG calendarStart(LONG given, LONG today) {
  // Any day the runtime's dates hold: from 1 January 1801 to the end of 9999.
  return given >= 4 && given <= DATE(12, 31, 9999) ? given : today;
}

std::vector<std::string> calendarYears(LONG date) {
  std::vector<std::string> years;
  // 201 steps of 365 days each, a century either side. Leap days make the steps drift, so a year
  // can come up twice. Padding to four digits lets the text sort match the numeric order.
  for (long d = static_cast<long>(date) - 36500; d <= static_cast<long>(date) + 36500; d += 365) {
    // Days before 1801 or after 9999 have no year to choose.
    if (d < 4 || d > DATE(12, 31, 9999)) continue;
    std::string y = std::to_string(YEAR(static_cast<LONG>(d)));
    years.push_back(std::string(4 - std::min<std::size_t>(4, y.size()), '0') + y);
  }
  std::stable_sort(years.begin(), years.end());
  return years;
}

LONG stepMonths(LONG date, int months) {
  int month = MONTH(date) + months, year = YEAR(date);
  while (month >= 13) month -= 12, ++year;
  while (month <= 0) month += 12, --year;
  return DATE(month, DAY(date), year);
}

LONG stepYears(LONG date, int years) { return DATE(MONTH(date), DAY(date), YEAR(date) + years); }

std::string_view monthNameIn(int month, int language) {
  if (month < 1 || month > 12) return {};
  const MonthRow& m = kMonthRows[static_cast<std::size_t>(month - 1)];
  return language == 2 ? m.afrikaans : m.english;
}

namespace {
bool sameName(std::string_view a, std::string_view b) {
  // Equal length first, then character by character with case folded, so "MARCH" matches "March".
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

int monthNumberByName(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  for (const MonthRow& m : kMonthRows)
    if (sameName(name, m.english) || sameName(name, m.afrikaans)) return static_cast<int>(m.number);
  return 0;
}

std::optional<std::string> dayOutOfMonth(int day, int month, int language) {
  // February 29 is a day that recurs, if only every fourth year.
  const int last = month == 2 ? 29 : daysInMonth(month, 2023);
  if (day >= 1 && day <= last) return std::nullopt;
  const std::string n = std::to_string(last);
  return language == 2 ? "Dag moet van 1 tot " + n + " wees" : "Day must be from 1 to " + n;
}

int cellAt(const std::vector<CellPosition>& cells, int x, int y) {
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (x >= cells[i].x && x <= cells[i].x + 11 && y >= cells[i].y && y <= cells[i].y + 9) return static_cast<int>(i);
  return -1;
}

}  // namespace trev
