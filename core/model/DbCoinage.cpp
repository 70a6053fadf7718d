/*
 * Describes the coinage breakdown file once and gives each thread its own instance.
 */
#include "core/model/DbCoinage.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& DbCoinageFile::declaration() {
  using R = DbCoinageRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "DbCoinage";
    f.prefix = "DCC";
    f.physicalName = "DBCOINAG";
    f.version = 2;
    // Amount first, then the kCoinCount counts Value1 to Value14, in the record's field order. The
    // key below names Amount by its position, 0, so this order must stay as it is.
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Amount),
        TREV_FIELD(R, Value1),
        TREV_FIELD(R, Value2),
        TREV_FIELD(R, Value3),
        TREV_FIELD(R, Value4),
        TREV_FIELD(R, Value5),
        TREV_FIELD(R, Value6),
        TREV_FIELD(R, Value7),
        TREV_FIELD(R, Value8),
        TREV_FIELD(R, Value9),
        TREV_FIELD(R, Value10),
        TREV_FIELD(R, Value11),
        TREV_FIELD(R, Value12),
        TREV_FIELD(R, Value13),
        TREV_FIELD(R, Value14),
    });
    f.keys = {
        {"KeyAmount", {{0}}, false, false, true, false, "KeyAmount"},
    };
    return f;
  }();
  return d;
}

DbCoinageFile& DbCoinage() { return modelThread().dbCoinage; }

}  // namespace trev
