#pragma once
// The beef-index windows: the groups list, a group's form, a group's entries list and an
// entry's form, all on the groups list's thread, one above the other.
#include <optional>
#include <string>

#include "core/model/DbBeefGroups.h"
#include "runtime/values/Integers.h"

namespace trev {

// The groups list, started by the frame on a thread of its own.
void IndexBeefBrowse();
// A group's form: takes the thread's request (insert, change, delete, view) and leaves its response.
void IndexGroupUpdate();
// The entries of the group in this thread's group buffer, with the footer totals.
void IndexEntryBrowse();
// An entry's form, called by the entries list with the group in the group buffer.
void IndexEntryForm();

// An index type's three day counts and stored description: types 1 to 4 impose them; type 5
// ("Other") keeps the user's counts; any other type changes nothing.
void setIndexType(DbBeefGroupsRecord& g);
// The editable day entries show for type 5 and above; the read-only copies for the others.
inline bool indexDaysEditable(SHORT type) { return type >= 5; }
// An own-typed group needs its corrected days between its smallest and largest days.
bool corrDaysAccepted(const DbBeefGroupsRecord& g);
// The days from begin to weigh date, counted in 32 bits so that no far date wraps into the
// group's range: empty when they lie within [minDays, maxDays], else the count refused.
std::optional<LONG> weighDaysRefused(LONG beginDate, LONG weightDate, SHORT minDays, SHORT maxDays);

// The message of a refused day count, in the language (2 Afrikaans).
std::string weighDaysMessage(LONG days, int language);

}  // namespace trev
