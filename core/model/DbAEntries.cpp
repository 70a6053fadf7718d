/*
 * Declares the DbAEntries file's name, prefix, version, layout and keys once for the whole
 * process, and hands each thread its own instance of the file.
 */
#include "core/model/DbAEntries.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& DbAEntriesFile::declaration() {
  using R = DbAEntriesRecord;
  // A function-local static, so it is built once, on first call, even with several threads.
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "DbAEntries";
    f.prefix = "DAE";
    f.physicalName = "DBAENTRI";
    f.version = 2;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, AmortNumber),
        TREV_FIELD(R, Date),
        TREV_FIELD(R, Type),
        TREV_FIELD(R, TypeDesc),
        TREV_FIELD(R, InterestRate),
        TREV_FIELD(R, Amount),
        TREV_FIELD(R, Redemption),
        TREV_FIELD(R, Interest),
        TREV_FIELD(R, CalcTotal),
        TREV_FIELD(R, AfterTotal),
    });
    f.keys = {
        {"KeyDate", {{0}, {1}}, true, true, true, false, "KeyDate"},
        {"KeyNumber", {{0}}, false, false, true, false, "KeyNumber"},
    };
    return f;
  }();
  return d;
}

// Each thread gets its own file and record buffer from modelThread().
DbAEntriesFile& DbAEntries() { return modelThread().dbAEntries; }

}  // namespace trev
