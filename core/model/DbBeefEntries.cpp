/*
 * Describes the beef-index entries file once and gives each thread its own instance through the
 * model thread.
 */
#include "core/model/DbBeefEntries.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& DbBeefEntriesFile::declaration() {
  using R = DbBeefEntriesRecord;
  // Built on the first call only, so every DbBeefEntriesFile constructor shares this one
  // declaration.
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "DbBeefEntries";
    f.prefix = "DBE";
    f.physicalName = "DBBEEFEN";
    f.version = 2;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, GroupNumber),
        TREV_FIELD(R, AnimalNumber),
        TREV_FIELD(R, BeginDate),
        TREV_FIELD(R, WeightDate),
        TREV_FIELD(R, Days),
        TREV_FIELD(R, BeginWeight),
        TREV_FIELD(R, EndWeight),
        TREV_FIELD(R, CorrWeight),
        TREV_FIELD(R, ADG),
        TREV_FIELD(R, Index),
    });
    // Listed in the order of the Key enum. The numbers are layout positions, so KeyAnimalNumber
    // orders by GroupNumber then AnimalNumber, and KeyADG orders by ADG (8).
    f.keys = {
        {"KeyGroup", {{0}}, false, false, true, false, "KeyGroup"},
        {"KeyAnimalNumber", {{0}, {1}}, true, false, true, false, "KeyAnimalNumber"},
        {"KeyBeginDate", {{2}}, false, false, true, false, "KeyBeginDate"},
        {"KeyADG", {{8}}, false, false, true, false, "KeyADG"},
        {"KeyIndex", {{9}}, false, false, true, false, "KeyIndex"},
    };
    return f;
  }();
  return d;
}

DbBeefEntriesFile& DbBeefEntries() { return modelThread().dbBeefEntries; }

}  // namespace trev
