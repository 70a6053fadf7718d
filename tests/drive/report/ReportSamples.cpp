// A procedure for the driver scripts: adds 50 important dates to the diary's file each time it
// runs ("Name 001", "Name 002", ... after those already there), so that a report of a known
// number of pages can be printed.
#include <cstdio>

#include "core/model/DataModel.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

void AddImportantDates() {
  static const char* months[] = {"January", "March", "May", "July"};
  if (AccessDbBirth().Open() != 0) return;
  DbBirthFile& f = DbBirth();
  long have = f.records();
  for (long i = have + 1; i <= have + 50; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Name %03ld", i);
    f.clearBuffer();
    f.rec.BirthdayNumber = static_cast<ULONG>(i);
    f.rec.Name = name;
    f.rec.Month = months[i % 4];
    f.rec.Day = static_cast<BYTE>(i % 28 + 1);
    if (f.add() != 0) break;
  }
  AccessDbBirth().Close();
}
TREV_PROCEDURE(AddImportantDates);

}  // namespace trev
