/*
 * Describes the TableTel file once, under the fixed physical name TABLETEL at structure version 1.
 * Each thread gets its own instance through the model thread.
 */
#include "core/model/TableTel.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& TableTelFile::declaration() {
  using R = TableTelRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "TableTel";
    f.prefix = "TEL";
    f.physicalName = "TABLETEL";
    f.version = 1;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Simbool_1),
        TREV_FIELD(R, Simbool_2),
        TREV_FIELD(R, PlekNaam),
        TREV_FIELD(R, SkakelKode),
        TREV_FIELD(R, Tipe),
    });
    // NAAMKEY covers PlekNaam (position 2) and KODEKEY covers SkakelKode (position 3). The three
    // one-character fields are in no key.
    f.keys = {
        {"NAAMKEY", {{2}}, false, false, false, false, "NAAMKEY"},
        {"KODEKEY", {{3}}, false, false, false, false, "KODEKEY"},
    };
    return f;
  }();
  return d;
}

TableTelFile& TableTel() { return modelThread().tableTel; }

}  // namespace trev
