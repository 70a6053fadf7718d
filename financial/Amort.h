#pragma once
// The amortization register's windows. Amort is started from the frame; the others run
// nested on its thread: AmortInsert (the update form) and AmortForm (the summary) from the
// list, AEntriesBrowse from the summary, AEntryForm from the entries list.
#include "runtime/values/Integers.h"

namespace trev {

void Amort();
void AmortInsert();  // request in ThreadRequest: 1 insert, 2 change, 3 delete, 6 view
void AmortForm();    // the amortization in DbAmort's buffer
void AEntriesBrowse(LONG amortNumber, LONG frequency);
void AEntryForm(LONG amortNumber);  // request in ThreadRequest

// The entry type's name as the list shows it, in the current language ("OpenBal" for the opening entry).
const char* amortTypeName(SHORT type);

}  // namespace trev
