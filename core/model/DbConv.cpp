/*
 * Describes the DbConv unit file once and gives each thread its own instance.
 */
#include "core/model/DbConv.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& DbConvFile::declaration() {
  using R = DbConvRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "DbConv";
    f.prefix = "DCO";
    f.physicalName = "DBCONV";
    f.version = 1;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Unit),
        TREV_FIELD(R, ToUnit),
        TREV_FIELD(R, ConvFactor),
        TREV_FIELD(R, BackFactor),
        TREV_FIELD(R, Power),
    });
    // One key, on Unit alone (position 0), so ToUnit plays no part in its order.
    f.keys = {
        {"KeyUnit", {{0}}, false, false, true, false, "KeyUnit"},
    };
    return f;
  }();
  return d;
}

DbConvFile& DbConv() { return modelThread().dbConv; }

}  // namespace trev
