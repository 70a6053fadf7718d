/*
 * Describes the TabPub reference table once. Its physical name is read from the process-wide
 * TabPubFileName rather than fixed here. Each thread gets its own instance through the model
 * thread.
 */
#include "core/model/TabPub.h"

#include "core/model/DataModelThread.h"
#include "core/model/ReferenceTableNames.h"

namespace trev {

const FileDecl& TabPubFile::declaration() {
  using R = TabPubRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "TabPub";
    f.prefix = "PUB";
    f.nameVariable = &TabPubFileName;
    f.version = 2;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Animal),
        TREV_FIELD(R, MonthAge),
        TREV_FIELD(R, Sex),
    });
    // The only key covers Animal; MonthAge and Sex are in no key.
    f.keys = {
        {"KeyAnimal", {{0}}, true, false, true, false, "KeyAnimal"},
    };
    return f;
  }();
  return d;
}

TabPubFile& TabPub() { return modelThread().tabPub; }

}  // namespace trev
