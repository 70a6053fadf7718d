#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// The depreciation methods (DBM:DeprMethod), in the order of the form's radios.
namespace deprMethod {
constexpr SHORT None = 1, StraightLine = 2, ReducedBalance = 3, ThreeRates = 4, FirstYear = 5;
}

// DbMachine (DBM, 62 bytes, structure version 1): machines.
struct DbMachineRecord {
  LONG MachNumber;
  FString<20> Description;
  LONG LifeExpectancy;
  FieldDec<7, 2> PurchasePrice;
  FieldDec<7, 2> SalvageValue;
  SHORT DeprMethod;
  FieldDec<3, 2> DeprRate1;
  FieldDec<3, 2> DeprRate2;
  FieldDec<3, 2> DeprRate3;
  FieldDec<3, 2> InflationRate;
  FieldDec<3, 2> MediumRate;
  FieldDec<3, 2> TaxRate;
};

class DbMachineFile : public TypedFile<DbMachineRecord> {
 public:
  enum Key { KeyMachNumber };
  static const FileDecl& declaration();
  DbMachineFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
DbMachineFile& DbMachine();

}  // namespace trev
