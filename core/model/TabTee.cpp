/*
 * Describes the TabTee reference table once. Its physical name is read from the process-wide
 * TabTeeFileName rather than fixed here. Each thread gets its own instance through the model
 * thread.
 */
#include "core/model/TabTee.h"

#include "core/model/DataModelThread.h"
#include "core/model/ReferenceTableNames.h"

namespace trev {

const FileDecl& TabTeeFile::declaration() {
  using R = TabTeeRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "TabTee";
    f.prefix = "TTE";
    f.nameVariable = &TabTeeFileName;
    f.version = 2;
    // The layout lists the six fields in record order.
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Animal),
        TREV_FIELD(R, MilkFull),
        TREV_FIELD(R, FirstSet),
        TREV_FIELD(R, SecondSet),
        TREV_FIELD(R, ThirdSet),
        TREV_FIELD(R, ForththSet),
    });
    // The only key covers Animal, layout position 0.
    f.keys = {
        {"KeyAnimal", {{0}}, true, false, true, false, "KeyAnimal"},
    };
    return f;
  }();
  return d;
}

TabTeeFile& TabTee() { return modelThread().tabTee; }

}  // namespace trev
