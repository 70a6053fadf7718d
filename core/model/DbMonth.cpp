/*
 * Describes the month-names file once and gives each thread its own instance.
 */
#include "core/model/DbMonth.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& DbMonthFile::declaration() {
  using R = DbMonthRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "DbMonth";
    f.prefix = "DMO";
    f.physicalName = "DBMONTH";
    f.version = 1;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, MonthNr),
        TREV_FIELD(R, Description),
        TREV_FIELD(R, MonthAbb),
        TREV_FIELD(R, Days),
    });
    // Listed in Key enum order: MonthNrKey on MonthNr (0) and DescriptionKey on Description (1).
    // MonthAbb and Days are in no key.
    f.keys = {
        {"MonthNrKey", {{0}}, true, true, false, true, "Primary Key, Month"},
        {"DescriptionKey", {{1}}, false, false, false, false, "Description"},
    };
    return f;
  }();
  return d;
}

DbMonthFile& DbMonth() { return modelThread().dbMonth; }

}  // namespace trev
