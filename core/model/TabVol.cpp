/*
 * Describes the TabVol reference table once. Its physical name is read from the process-wide
 * TabVolFileName rather than fixed here. Each thread gets its own instance through the model
 * thread.
 */
#include "core/model/TabVol.h"

#include "core/model/DataModelThread.h"
#include "core/model/ReferenceTableNames.h"

namespace trev {

const FileDecl& TabVolFile::declaration() {
  using R = TabVolRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "TabVol";
    f.prefix = "TGV";
    f.nameVariable = &TabVolFileName;
    f.version = 2;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Measure),
        TREV_FIELD(R, Equivalent),
    });
    // The only key covers Measure, layout position 0.
    f.keys = {
        {"KeyMeasure", {{0}}, true, false, true, false, "KeyMeasure"},
    };
    return f;
  }();
  return d;
}

TabVolFile& TabVol() { return modelThread().tabVol; }

}  // namespace trev
