/*
 * Describes the important-dates file once, with three keys, and gives each thread its own
 * instance.
 */
#include "core/model/DbBirth.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& DbBirthFile::declaration() {
  using R = DbBirthRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "DbBirth";
    f.prefix = "DBB";
    f.physicalName = "DBBIRTH";
    f.version = 1;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, BirthdayNumber),
        TREV_FIELD(R, BirthMonthDay),
        TREV_FIELD(R, Month),
        TREV_FIELD(R, Day),
        TREV_FIELD(R, Name),
    });
    // Listed in Key enum order. Positions 0, 1 and 4 are BirthdayNumber, BirthMonthDay and Name;
    // Month and Day (2 and 3) are in no key.
    f.keys = {
        {"BirthdayNumberKey", {{0}}, true, true, false, true, "Primary Key, BirthdayNumber"},
        {"BirthMonthDayKey", {{1}}, false, false, false, false, "BirthMonthDay"},
        {"NameKey", {{4}}, false, false, false, false, "Name"},
    };
    return f;
  }();
  return d;
}

DbBirthFile& DbBirth() { return modelThread().dbBirth; }

}  // namespace trev
