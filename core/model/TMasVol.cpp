/*
 * Describes the TMasVol reference table once. Its physical name is read from the process-wide
 * TMasVolFileName rather than fixed here. Each thread gets its own instance through the model
 * thread.
 */
#include "core/model/TMasVol.h"

#include "core/model/DataModelThread.h"
#include "core/model/ReferenceTableNames.h"

namespace trev {

const FileDecl& TMasVolFile::declaration() {
  using R = TMasVolRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "TMasVol";
    f.prefix = "TMV";
    f.nameVariable = &TMasVolFileName;
    f.version = 2;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Product),
        TREV_FIELD(R, MassKg),
    });
    // The only key covers Product, layout position 0.
    f.keys = {
        {"KeyProduct", {{0}}, true, false, true, false, "KeyProduct"},
    };
    return f;
  }();
  return d;
}

TMasVolFile& TMasVol() { return modelThread().tMasVol; }

}  // namespace trev
