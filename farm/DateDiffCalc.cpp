/*
 * Supplies the default month rows, weekday names, the month-table fill and lookups, and the
 * arithmetic behind the date-difference window. dateDifference splits the gap between two dates
 * into days, whole months, and years plus months plus days. DateDiffForm::calculate runs it over
 * the start and end dates with monthDays as the month lengths, copies the counts into its display
 * fields and fills each date's weekday, month name, day and year through fieldsOf. Each month
 * lookup goes through readMonth, which leaves that month in the table's record buffer.
 */
#include <array>

#include "core/model/DataModel.h"
#include "farm/DateDiff.h"

namespace trev {

const std::array<MonthRow, 12> kMonthRows = {{
    {1, "January", "Januarie", "JAN", "JAN", 31},
    {2, "February", "Februarie", "FEB", "FEB", 28},
    {3, "March", "Maart", "MAR", "MAR", 31},
    {4, "April", "April", "APR", "APR", 30},
    {5, "May", "Mei", "MAY", "MEI", 31},
    {6, "June", "Junie", "JUN", "JUN", 30},
    {7, "July", "Julie", "JUL", "JUL", 31},
    {8, "August", "Augustus", "AUG", "AUG", 31},
    {9, "September", "September", "SEP", "SEP", 30},
    {10, "October", "Oktober", "OCT", "OKT", 31},
    {11, "November", "November", "NOV", "NOV", 30},
    {12, "December", "Desember", "DEC", "DES", 31},
}};

std::string_view weekdayName(LONG date, int language) {
  static constexpr std::string_view english[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};
  static constexpr std::string_view afrikaans[] = {"Sondag",    "Maandag", "Dinsdag", "Woensdag",
                                                   "Donderdag", "Vrydag",  "Saterdag"};
  const int d = weekday(date);
  // weekday's result indexes both tables, so index 0 is Sunday.
  return language == 2 ? afrikaans[d] : english[d];
}

void FillMonths(int language) {
  DbMonthFile& f = DbMonth();
  // The twelve adds run between stream and flush.
  f.stream();
  for (const MonthRow& m : kMonthRows) {
    f.clearBuffer();
    f.rec.MonthNr = m.number;
    f.rec.Description = language == 2 ? m.afrikaans : m.english;
    f.rec.MonthAbb = language == 2 ? m.afrikaansAbb : m.englishAbb;
    f.rec.Days = m.days;
    f.add();  // a month already there stays as it is
  }
  f.flush();
}

bool ensureMonths(int language) {
  DbMonthFile& f = DbMonth();
  f.rec.MonthNr = 1;
  // A get that finds month 1 returns 0, so the table is left alone; any other result means the
  // table is filled.
  if (f.get(DbMonthFile::MonthNrKey) == 0) return false;
  FillMonths(language);
  return true;
}

namespace {
bool readMonth(int month) {
  DbMonthFile& f = DbMonth();
  f.clearBuffer();
  f.rec.MonthNr = static_cast<ULONG>(month);
  // The buffer is cleared and keyed before the range check, so a month outside 1 to 12 leaves a
  // cleared buffer and returns false without a read.
  return month >= 1 && month <= 12 && f.get(DbMonthFile::MonthNrKey) == 0;
}
}  // namespace

std::string monthName(int month) { return readMonth(month) ? DbMonth().rec.Description.trimmed() : std::string(); }

int monthDays(int month) { return readMonth(month) ? DbMonth().rec.Days : 0; }

DateDifference dateDifference(LONG start, LONG end, const std::function<int(int month)>& lengthOf) {
  DateDifference d;
  const int sm = MONTH(start), em = MONTH(end), sd = DAY(start), ed = DAY(end);
  d.days = end - start;
  d.years = YEAR(end) - YEAR(start);
  d.months = em - sm + 12 * d.years;
  // When the end month comes earlier in the year than the start month, the last year is not whole.
  // For example, 15 Nov 2019 to 10 Feb 2020 gives years 1, then 0, and months 3.
  if (d.years >= 1 && sm > em) --d.years;
  d.yearMonths = d.months % 12;
  if (sd > ed) {
    --d.months;
    // When the months were a multiple of twelve, the borrowed month takes a year instead. For
    // example, 20 Mar 2019 to 10 Mar 2020 gives 0 years, 11 months and 31 - 20 + 10 = 21 days.
    if (--d.yearMonths == -1) {
      d.yearMonths = 11;
      --d.years;
    }
    // The start month's length, whichever month the days run over.
    const int length = sm == 2 && YEAR(end) % 4 == 0 ? 29 : lengthOf(sm);
    d.yearDays = length - sd + ed;
  } else {
    d.yearDays = ed - sd;
  }
  return d;
}

DateFields DateDiffForm::fieldsOf(LONG date) const {
  DateFields f;
  if (MONTH(date) == 0) return f;  // before the calendar's first day or after its last: blank
  f.weekday = weekdayName(date, language);
  f.month = monthName(MONTH(date));
  f.day = static_cast<SHORT>(DAY(date));
  f.year = static_cast<SHORT>(YEAR(date));
  return f;
}

void DateDiffForm::calculateOther() {
  // The sum is a day count, so a negative EXTRADAYS moves the date back.
  otherDate = STARTDATE.day + EXTRADAYS;
  other = fieldsOf(otherDate);
}

bool DateDiffForm::calculate() {
  // An end date equal to the start date is refused as well.
  if (ENDDATE.day <= STARTDATE.day) return false;
  // monthDays gives 0 for a month the table cannot read, and yearDays then goes negative.
  DateDifference d = dateDifference(STARTDATE, ENDDATE, monthDays);
  DIFFDAY = d.days;
  DIFFMONTH = d.months;
  DIFFYEAR = d.years;
  YEARMONTH = d.yearMonths;
  YEARDAY = d.yearDays;
  start = fieldsOf(STARTDATE);
  end = fieldsOf(ENDDATE);
  return true;
}

}  // namespace trev
