#pragma once
// The financial tools' printed reports, each run on the caller's thread: a progress window,
// then the previewer.
#include "runtime/values/Integers.h"

namespace trev {

// One amortization's entries in date order, its stored totals in the page footer.
void AmortReport(LONG number);
// One machine's yearly replacement rows, as stored.
void MachReport(LONG number);
// The rows of the coinage window running on this thread (none without one), summed at the end.
void PrintCoinage();

}  // namespace trev
