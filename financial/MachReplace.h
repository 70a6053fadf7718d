#pragma once
// The machine-replacement tool's windows. MachReplace is started from the frame; the others
// run nested on its thread: MachInsert (the update form) and MEntriesBrowse (a machine's yearly
// entries) from the list, MEntryInsert and MEntryChange from the entries list.
#include "runtime/values/Integers.h"

namespace trev {

void MachReplace();
void MachInsert();  // the machine in DbMachine's buffer; request in ThreadRequest
void MEntriesBrowse(LONG machNumber);
void MEntryInsert(LONG machNumber, LONG yearsToEnter, LONG year);
void MEntryChange();  // the entry in DbMEntries' buffer

// The money fields' picture in the machine's form and the entry's change form.
inline constexpr const char* kMachMoney = "@N12.2B";

}  // namespace trev
