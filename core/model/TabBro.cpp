/*
 * Describes the TabBro reference table once. Its physical name is read from the process-wide
 * TabBroFileName rather than fixed here. Each thread gets its own instance through the model
 * thread.
 */
#include "core/model/TabBro.h"

#include "core/model/DataModelThread.h"
#include "core/model/ReferenceTableNames.h"

namespace trev {

const FileDecl& TabBroFile::declaration() {
  using R = TabBroRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "TabBro";
    f.prefix = "BRO";
    f.nameVariable = &TabBroFileName;
    f.version = 2;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Animal),
        TREV_FIELD(R, BroodTime),
    });
    // The only key covers Animal, layout position 0.
    f.keys = {
        {"KeyAnimal", {{0}}, true, false, true, false, "KeyAnimal"},
    };
    return f;
  }();
  return d;
}

TabBroFile& TabBro() { return modelThread().tabBro; }

}  // namespace trev
