/*
 * Describes the machine yearly-entries file once and gives each thread its own instance; its rows
 * are children of DbMachine rows by MachNumber.
 */
#include "core/model/DbMEntries.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& DbMEntriesFile::declaration() {
  using R = DbMEntriesRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "DbMEntries";
    f.prefix = "DME";
    f.physicalName = "DBMENTRI";
    f.version = 1;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, MachNumber),
        TREV_FIELD(R, Year),
        TREV_FIELD(R, RepairCost),
        TREV_FIELD(R, DeprAmount),
        TREV_FIELD(R, ResaleValue),
        TREV_FIELD(R, NewCostPrice),
        TREV_FIELD(R, PresentValue),
        TREV_FIELD(R, Index),
        TREV_FIELD(R, DiscountRate),
        TREV_FIELD(R, MachPrice),
        TREV_FIELD(R, Five),
        TREV_FIELD(R, ARepairCost),
        TREV_FIELD(R, ADepreciation),
    });
    // KeyYear is MachNumber then Year, so one machine's entries run in year order. KeyMachNumber
    // is MachNumber alone and is the link key that Dictionary relates to DbMachine.
    // KeyPresentValue is MachNumber then PresentValue (6).
    f.keys = {
        {"KeyYear", {{0}, {1}}, true, true, true, false, "KeyYear"},
        {"KeyMachNumber", {{0}}, false, false, true, false, "KeyMachNumber"},
        {"KeyPresentValue", {{0}, {6}}, false, false, false, false, "KeyPresentValue"},
    };
    return f;
  }();
  return d;
}

DbMEntriesFile& DbMEntries() { return modelThread().dbMEntries; }

}  // namespace trev
