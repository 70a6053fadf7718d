/*
 * Describes the TabTem reference table once. Its physical name is read from the process-wide
 * TabTemFileName rather than fixed here. Each thread gets its own instance through the model
 * thread.
 */
#include "core/model/TabTem.h"

#include "core/model/DataModelThread.h"
#include "core/model/ReferenceTableNames.h"

namespace trev {

const FileDecl& TabTemFile::declaration() {
  using R = TabTemRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "TabTem";
    f.prefix = "TMP";
    f.nameVariable = &TabTemFileName;
    f.version = 2;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Animal),
        TREV_FIELD(R, Fahrenheit),
        TREV_FIELD(R, Celsius),
        TREV_FIELD(R, Pulse),
        TREV_FIELD(R, Breath),
    });
    // The only key covers Animal; the readings in positions 1 to 4 are in no key.
    f.keys = {
        {"KeyAnimal", {{0}}, true, false, true, false, "KeyAnimal"},
    };
    return f;
  }();
  return d;
}

TabTemFile& TabTem() { return modelThread().tabTem; }

}  // namespace trev
