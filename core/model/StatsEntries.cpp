/*
 * Describes the StatsEntries file once, under the fixed physical name STATSENT. Each thread gets
 * its own instance through the model thread.
 */
#include "core/model/StatsEntries.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& StatsEntriesFile::declaration() {
  using R = StatsEntriesRecord;
  // The lambda runs only on the first call, so every StatsEntriesFile shares this one declaration.
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "StatsEntries";
    f.prefix = "STE";
    f.physicalName = "STATSENT";
    f.version = 0;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, ProjNumber),
        TREV_FIELD(R, XValue),
        TREV_FIELD(R, YValue),
    });
    // Key parts are positions in the layout. Position 0 is ProjNumber, so each key starts with the
    // project and orders its pairs within it.
    f.keys = {
        {"KeyNumber", {{0}}, false, false, true, false, "KeyNumber"},
        {"KeyXval", {{0}, {1}}, false, false, false, false, "KeyXval"},
        {"KeyYval", {{0}, {2}}, false, false, false, false, "KeyYval"},
        {"KeyXYval", {{0}, {1}, {2}}, false, false, false, false, "KeyXYval"},
    };
    return f;
  }();
  return d;
}

StatsEntriesFile& StatsEntries() { return modelThread().statsEntries; }

}  // namespace trev
