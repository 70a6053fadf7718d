/*
 * Describes the TabMar reference table once. Its physical name is read from the process-wide
 * TabMarFileName rather than fixed here. Each thread gets its own instance through the model
 * thread.
 */
#include "core/model/TabMar.h"

#include "core/model/DataModelThread.h"
#include "core/model/ReferenceTableNames.h"

namespace trev {

const FileDecl& TabMarFile::declaration() {
  using R = TabMarRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "TabMar";
    f.prefix = "MAR";
    f.nameVariable = &TabMarFileName;
    f.version = 2;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Year),
        TREV_FIELD(R, Category),
    });
    // The only key covers Year, layout position 0.
    f.keys = {
        {"KeyYear", {{0}}, true, false, true, false, "KeyYear"},
    };
    return f;
  }();
  return d;
}

TabMarFile& TabMar() { return modelThread().tabMar; }

}  // namespace trev
