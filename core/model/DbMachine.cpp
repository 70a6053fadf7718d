#include "core/model/DbMachine.h"

#include "core/model/DataModelThread.h"

namespace trev {

// Describes the machine file once and gives each thread its own instance; DbMEntries rows refer to
// it by MachNumber.
const FileDecl& DbMachineFile::declaration() {
  using R = DbMachineRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "DbMachine";
    f.prefix = "DBM";
    f.physicalName = "DBMACHIN";
    f.version = 1;
    // The twelve fields are in record order. New records get DeprMethod set to deprMethod::None by
    // DbMachineFileManager.
    f.layout = makeLayout<R>({
        TREV_FIELD(R, MachNumber),
        TREV_FIELD(R, Description),
        TREV_FIELD(R, LifeExpectancy),
        TREV_FIELD(R, PurchasePrice),
        TREV_FIELD(R, SalvageValue),
        TREV_FIELD(R, DeprMethod),
        TREV_FIELD(R, DeprRate1),
        TREV_FIELD(R, DeprRate2),
        TREV_FIELD(R, DeprRate3),
        TREV_FIELD(R, InflationRate),
        TREV_FIELD(R, MediumRate),
        TREV_FIELD(R, TaxRate),
    });
    // The sole key, on MachNumber; the entries' machine check fetches through it.
    f.keys = {
        {"KeyMachNumber", {{0}}, true, true, true, true, "KeyMachNumber"},
    };
    return f;
  }();
  return d;
}

DbMachineFile& DbMachine() { return modelThread().dbMachine; }

}  // namespace trev
