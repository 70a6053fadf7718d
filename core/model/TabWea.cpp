/*
 * Describes the TabWea reference table once. Its physical name is read from the process-wide
 * TabWeaFileName rather than fixed here. Each thread gets its own instance through the model
 * thread.
 */
#include "core/model/TabWea.h"

#include "core/model/DataModelThread.h"
#include "core/model/ReferenceTableNames.h"

namespace trev {

const FileDecl& TabWeaFile::declaration() {
  using R = TabWeaRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "TabWea";
    f.prefix = "TWA";
    f.nameVariable = &TabWeaFileName;
    f.version = 2;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Animal),
        TREV_FIELD(R, WeeksAge),
    });
    // The only key covers Animal, layout position 0.
    f.keys = {
        {"KeyAnimal", {{0}}, true, false, true, false, "KeyAnimal"},
    };
    return f;
  }();
  return d;
}

TabWeaFile& TabWea() { return modelThread().tabWea; }

}  // namespace trev
