#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/values/Date.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"

namespace trev {

// One row of the month table as the program writes it when the table is empty.
struct MonthRow {
  ULONG number;
  std::string_view english, afrikaans;
  std::string_view englishAbb, afrikaansAbb;
  SHORT days;  // February 28: the difference adds the leap day itself
};
extern const std::array<MonthRow, 12> kMonthRows;

// The weekday name of a date in the language (2 Afrikaans, else English).
std::string_view weekdayName(LONG date, int language);

// Writes the twelve months into this thread's month table, names in the language; a month
// that already exists is left as it is.
void FillMonths(int language);
// The check both month windows make when they open: the table is filled only when month 1
// cannot be read. True when it was filled now.
bool ensureMonths(int language);
// A month's name and length as this thread's month table holds them ("" and 0 when unread).
std::string monthName(int month);
int monthDays(int month);

// The differences between two dates, the later one second. Counts are 32-bit: a century
// of days does not wrap.
struct DateDifference {
  LONG days = 0;        // end - start
  LONG months = 0;      // whole months between them
  LONG years = 0;       // whole years ...
  LONG yearMonths = 0;  // ... and months ...
  LONG yearDays = 0;    // ... and days beyond the months
};
// `lengthOf` gives a month's length by number (the month table's days); February of an end
// year divisible by four counts 29, with no century exception.
DateDifference dateDifference(LONG start, LONG end, const std::function<int(int month)>& lengthOf);

// What the date-difference window shows of one date.
struct DateFields {
  FString<10> weekday;
  FString<9> month;
  SHORT day = 0;
  SHORT year = 0;
};

// The variables of the date-difference window.
struct DateDiffForm {
  int language = 1;
  Date STARTDATE, ENDDATE;
  SHORT EXTRADAYS = 0;
  LONG otherDate = 0;
  DateFields start, other, end;
  LONG DIFFDAY = 0, DIFFMONTH = 0, DIFFYEAR = 0, YEARMONTH = 0, YEARDAY = 0;

  // The start date moved by EXTRADAYS, with its fields.
  void calculateOther();
  // False when the end date is not after the start date: nothing is computed.
  bool calculate();
  // The fields of a date, its month name read from this thread's month table.
  DateFields fieldsOf(LONG date) const;
};

// The date-difference tool: started by the frame on a thread of its own.
void DateDiff();

}  // namespace trev
