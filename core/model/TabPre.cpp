/*
 * Describes the TabPre reference table once. Its physical name is read from the process-wide
 * TabPreFileName rather than fixed here. Each thread gets its own instance through the model
 * thread.
 */
#include "core/model/TabPre.h"

#include "core/model/DataModelThread.h"
#include "core/model/ReferenceTableNames.h"

namespace trev {

const FileDecl& TabPreFile::declaration() {
  using R = TabPreRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "TabPre";
    f.prefix = "PRG";
    f.nameVariable = &TabPreFileName;
    f.version = 2;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Animal),
        TREV_FIELD(R, PregnancyDays),
    });
    // The only key covers Animal, layout position 0.
    f.keys = {
        {"KeyAnimal", {{0}}, true, false, true, false, "KeyAnimal"},
    };
    return f;
  }();
  return d;
}

TabPreFile& TabPre() { return modelThread().tabPre; }

}  // namespace trev
