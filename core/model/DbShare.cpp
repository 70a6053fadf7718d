/*
 * Describes the brokerage-scale file once and gives each thread its own instance.
 */
#include "core/model/DbShare.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& DbShareFile::declaration() {
  using R = DbShareRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "DbShare";
    f.prefix = "DBS";
    f.physicalName = "DBSHARE";
    f.version = 2;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Amount),
        TREV_FIELD(R, Percentage),
        TREV_FIELD(R, Diff),
    });
    // One key, on Amount (position 0); Percentage and Diff are in no key.
    f.keys = {
        {"KeyAmount", {{0}}, true, true, true, false, "KeyAmount"},
    };
    return f;
  }();
  return d;
}

DbShareFile& DbShare() { return modelThread().dbShare; }

}  // namespace trev
