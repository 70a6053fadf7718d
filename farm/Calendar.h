#pragma once
#include "runtime/values/Integers.h"

namespace trev {

// The diary: a month calendar opened on `date` (read once; a day it cannot show gives today),
// with the notes of the selected day. Returns the selected date, 0 when the program shut down.
LONG DiaryCalendar(LONG& date);
// The frame's entry: the calendar on today.
void StartCalendar();
// The list of every important date, by name, kept through EditImportantDates.
void BrowseImportantDates();
// One important date: the thread's request 1 insert, 2 change, 3 delete, 6 view.
void EditImportantDates();

}  // namespace trev
