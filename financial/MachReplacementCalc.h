#pragma once
// After how many years should a machine be replaced? For each yearly entry of the machine, in
// year order, the present value of replacing it every that many years for ever; the year with
// the lowest one is the optimum. Works on the record layer: the machine's parameters from its
// record, the entries read and written back through the thread's DbMEntries.
#include <string>

#include "core/forms/DerivedSave.h"
#include "core/model/DbMEntries.h"
#include "core/model/DbMachine.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/Integers.h"

namespace trev {

// What the entry list keeps between runs; set again from the first year's entry on.
struct MachOptimum {
  FieldDec<7, 2> lowest;  // the lowest present value so far
  SHORT year = 0;         // its year; 0 when the last run could not finish
};

enum class MachFailCause {
  None,
  MediumRate,        // the medium-term rate is not above 0: nothing to discount with
  StraightLineLife,  // straight line over a life of 0 years
  DeflatorZero,      // (1 + inflation)^-year is 0 at its 6 places: the growth factor is unknown
  TooLarge,          // a value does not fit its field (`field` names it)
  DivisionByZero,    // an inflation of -100 %
  WriteFailed,       // the file refused a write, the transaction or its commit (`error`)
};

struct MachFailure {
  MachFailCause cause = MachFailCause::None;
  int year = 0;       // the entry's year; 0 when no entry was reached
  std::string field;  // TooLarge: "DME:PresentValue", ...
  FileFailure write;  // WriteFailed: the file's failure
};

// Computes and writes every entry of the machine from year 1 on, as one transaction, and
// returns 0. A run that cannot finish (see MachFailCause) leaves every computed field of the
// machine's entries 0, the optimum year 0, describes why in `failure` and returns non-zero.
// `entries` must be open; its record buffer is used. Called inside a transaction of this
// thread that holds `entries` (an entry's save), the run is part of it: a failed write is
// returned for that transaction's owner to roll back; any other failure zeroes the figures there.
int MachReplacementCalculate(const DbMachineRecord& machine, DbMEntriesFile& entries, MachOptimum& optimum,
                             MachFailure* failure = nullptr);

// The recalculation an entry's insert or change causes, as part of that save (storeWithDerived
// over DbMEntries): the machine as stored, through this thread's files; DbMachine's buffer is
// kept. A run that cannot finish is no failure of the save (its figures are 0); a failed
// write, or a machine no longer there, is.
SaveOutcome MachAfterEntry(LONG machNumber);

// The message that tells a failure, in the given language (2 Afrikaans, any other English).
std::string machFailureMessage(const MachFailure& f, int language);

}  // namespace trev
