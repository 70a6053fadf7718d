#pragma once
// The calendar's arithmetic, apart from its window: the month-and-day key of the notes, the
// grid of a month, the year list, stepping and the month names typed into the date form.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/Integers.h"

namespace trev {

// The key notes are stored under: the month and the day as plain decimal text, no padding
// and no separator (5 March "35", 31 December "1231"). Stored data depends on this form,
// so 15 January and 5 November share "115"; the note list also compares the day.
std::string monthDayKey(int month, int day);

constexpr int kCalendarCells = 42;  // six rows of seven, Sunday first

struct CalendarGrid {
  LONG firstDate = 0, lastDate = 0;        // first and last day of the shown month
  int firstColumn = 1;                     // 1 (Sunday) to 7: the cell of the 1st
  std::array<int, kCalendarCells> days{};  // day of the month per cell, 0 blank
  int selectedCell = 1;                    // 1-based cell of the date's day
};
CalendarGrid calendarGrid(LONG date);

// The date the calendar opens on: the one given while it is a date the calendar can show,
// else today.
LONG calendarStart(LONG given, LONG today);

// The year list: the year of every 365th day from a century before the date to a century
// after it, in ascending text order. A year that two of those days fall in is listed twice.
std::vector<std::string> calendarYears(LONG date);

// The date's day in another month or year; a day the month lacks runs on into the next one
// (31 January plus one month is 3 March, or 2 March in a leap year).
LONG stepMonths(LONG date, int months);
LONG stepYears(LONG date, int years);

// Month names as the notes store them, whatever language the month table was filled in.
std::string_view monthNameIn(int month, int language);
// 1..12 for any of the twelve English or twelve Afrikaans names, case ignored; 0 otherwise.
int monthNumberByName(std::string_view name);
// The message for a day that does not lie in the month (February has 29), or none.
std::optional<std::string> dayOutOfMonth(int day, int month, int language);

// Where a cell lies, in dialog units, and the cell a click at (x, y) meets: the first whose
// box (x to x + 11, y to y + 9) holds the point, 0-based; -1 when none.
struct CellPosition {
  int x = 0, y = 0;
};
int cellAt(const std::vector<CellPosition>& cells, int x, int y);

}  // namespace trev
