#pragma once
// The beef-index arithmetic over this thread's beef files: the entries list's footer, each
// animal's days, corrected weight, daily gain and index, and the recalculation after a form.
#include <functional>
#include <string>

#include "core/forms/DerivedSave.h"
#include "core/model/DbBeefEntries.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/Integers.h"

namespace trev {

// The footer of a group's entries. Sums are 32-bit, so four animals of 8,200 kg sum to
// 32,800; an empty group's averages are 0 (shown blank).
struct BeefTotals {
  LONG COUNTER = 0;
  LONG TOTALBEGIN = 0, TOTALEND = 0, TOTALCORR = 0, TOTALADG = 0;
  Dec<5, 0> DAYSAVG, BEGINAVG, ENDAVG, CORRAVG, ADGAVG;
};

// One animal's derived values from its dates and weights: whole numbers, cut; a division by
// zero (days 0, an average gain of 0) or a value beyond a 16-bit field stores 0.
struct BeefFigures {
  SHORT days = 0, corrWeight = 0, adg = 0;
};
BeefFigures beefFigures(LONG beginDate, LONG weightDate, SHORT beginWeight, SHORT endWeight, SHORT corrDays);
SHORT beefIndex(SHORT adg, const Number& adgAverage);

// Reads every entry of the group in key order (each row handed to `row` when given) and
// computes the footer into `t`. A failed read leaves `t` as it was; returns the file error.
int SumBeefEntries(SHORT group, BeefTotals& t, const std::function<void(const DbBeefEntriesRecord&)>& row = {});

// One calculation run over the group's entries: their figures, then their indexes against
// `adgAverage`. A read or write that fails ends the run and is returned.
FileFailure CalcBeefIndex(SHORT group, SHORT corrDays, const Number& adgAverage);

// What follows every return of the entry form: two runs, each closed by the footer's refill,
// so the indexes written last use the average of the current daily gains. One transaction
// (or part of this thread's running one): a failure, returned, leaves every entry as it was. `t` holds
// the footer of the latest refill before and after; after a failure, of what is stored.
FileFailure RecalcBeefIndex(SHORT group, SHORT corrDays, BeefTotals& t,
                            const std::function<void(const DbBeefEntriesRecord&)>& row = {});

// The recalculation an entry's insert, change or delete causes, as part of that save
// (storeWithDerived over DbBeefEntries): the list's group, and the entry's own group when the
// form moved it to another, each at its stored corrected days. DbBeefGroups' buffer is kept.
SaveOutcome BeefAfterEntry(SHORT listGroup, SHORT entryGroup);

}  // namespace trev
