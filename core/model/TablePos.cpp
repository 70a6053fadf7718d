/*
 * Describes the TablePos file once, under the fixed physical name TABLEPOS at structure version 6.
 * Each thread gets its own instance through the model thread.
 */
#include "core/model/TablePos.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& TablePosFile::declaration() {
  using R = TablePosRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "TablePos";
    f.prefix = "POS";
    f.physicalName = "TABLEPOS";
    f.version = 6;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, PostOffice),
        TREV_FIELD(R, PosKode),
        TREV_FIELD(R, StraatKode),
        TREV_FIELD(R, PlekNaam),
    });
    // NAAMKEY covers PostOffice (0), KODEKEY covers PosKode (1) and PlekKey covers PlekNaam (3).
    // StraatKode, at position 2, is in no key.
    f.keys = {
        {"NAAMKEY", {{0}}, false, false, false, false, "NAAMKEY"},
        {"KODEKEY", {{1}}, false, false, false, false, "KODEKEY"},
        {"PlekKey", {{3}}, false, false, false, false, "PlekKey"},
    };
    return f;
  }();
  return d;
}

TablePosFile& TablePos() { return modelThread().tablePos; }

}  // namespace trev
