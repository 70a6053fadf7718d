#pragma once
#include <string>

#include "core/forms/DerivedSave.h"
#include "runtime/values/Integers.h"

namespace trev {

enum class AmortOutcome {
  Done,
  NoFrequency,  // "This amortization has no valid frequency. Change it first."; nothing written
  NoHeader,     // the amortization is not (or no longer) in DbAmort; nothing written
  TooLarge,     // a computed value does not fit its field; everything rolled back
  FileError,    // opening, locking, reading or writing failed; everything rolled back
};

struct AmortResult {
  AmortOutcome outcome = AmortOutcome::Done;
  // What went wrong, for the window's message: the file layer's failure for NoHeader and
  // FileError; code 0 and the text for NoFrequency and TooLarge.
  FileFailure why;
  LONG entries = 0;  // the entries walked; DBA:NumbEntries keeps at most 999 of them
  bool ok() const { return outcome == AmortOutcome::Done; }
};

// Recomputes the interest, redemption and balances of every entry of amortization `number`
// in date order, with `frequency` payments a year, and the amortization's totals. One
// transaction over DbAmort and DbAEntries: the header is fetched by number and only its
// computed fields change; any failure leaves both files as they were. On success DbAmort's
// buffer holds the updated header. The entry current in DbAEntries before stays current (read
// again, with its new values). Opens the files when they are not open yet. Run inside this
// thread's transaction over both files (an entry's save), it is part of that transaction and a
// failure leaves the rollback to its caller.
AmortResult AmortRecalculate(LONG number, LONG frequency);

// The recalculation that an entry's insert, change or delete causes, as part of that save
// (storeWithDerived over DbAEntries and DbAmort), at the header's stored frequency: a value too
// large for its field or a missing frequency is kNotDerived, a file failure its error.
SaveOutcome AmortAfterEntry(LONG number);

// Re-sums the header in DbAmort's buffer (by its number) from the entries as stored, without
// recomputing them, and writes the sums back: same transaction and failure rules as above.
// On failure the buffer is kept as it was.
AmortResult AmortTotals();

}  // namespace trev
