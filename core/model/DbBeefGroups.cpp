/*
 * Describes the beef-index groups file once and gives each thread its own instance; the beef
 * entries are related to it as children.
 */
#include "core/model/DbBeefGroups.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& DbBeefGroupsFile::declaration() {
  using R = DbBeefGroupsRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "DbBeefGroups";
    f.prefix = "DBI";
    f.physicalName = "DBBEEFGR";
    f.version = 2;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, GroupNumber),
        TREV_FIELD(R, GroupDescription),
        TREV_FIELD(R, IndexType),
        TREV_FIELD(R, IndexDescription),
        TREV_FIELD(R, CorrDays),
        TREV_FIELD(R, MinDays),
        TREV_FIELD(R, MaxDays),
    });
    // The only key, on GroupNumber (position 0). The entries' group check fetches groups through
    // it.
    f.keys = {
        {"KeyGroupNumber", {{0}}, true, false, true, true, "KeyGroupNumber"},
    };
    return f;
  }();
  return d;
}

DbBeefGroupsFile& DbBeefGroups() { return modelThread().dbBeefGroups; }

}  // namespace trev
