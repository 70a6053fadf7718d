#pragma once
#include <array>
#include <memory>
#include <string>

namespace trev {

// Month and day names and the short and long date and time formats of date and time
// pictures. Set by the program from its locale files; never taken from the C locale.
// Format letters: d dd (day), ddd dddd (day name), M MM (month), MMM MMMM (month name),
// yy yyyy (year), h hh (12-hour), H HH (24-hour), m mm, s ss, tt (AM/PM); other
// characters as they stand, text in single quotes literally.
struct LocaleTexts {
  std::array<std::string, 12> monthNames{"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 12> shortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 7> dayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  std::array<std::string, 7> shortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string shortDate = "dd/MM/yyyy";  // @D17
  std::string longDate = "d MMMM yyyy";  // @D18
  std::string shortTime = "HH:mm";       // @T7
  std::string longTime = "HH:mm:ss";     // @T8
  std::string am = "AM", pm = "PM";
};

void setLocaleTexts(const LocaleTexts& texts);
LocaleTexts localeTexts();                               // a copy of the current texts (English until set)
std::shared_ptr<const LocaleTexts> localeTextsShared();  // the current texts without a copy

// Reads a locale file: lines "Key=Value" (keys without regard to case): MonthNames,
// ShortMonthNames, DayNames, ShortDayNames (comma-separated, Sunday first), ShortDate,
// LongDate, ShortTime, LongTime, AM, PM; keys not in the file keep the English default.
// Returns false (and sets nothing) when the file cannot be read or a name list is not complete.
bool LOCALE(const std::string& file);

}  // namespace trev
