#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// DbMEntries (DME, 77 bytes, structure version 1): yearly entries of a machine.
struct DbMEntriesRecord {
  LONG MachNumber;
  SHORT Year;
  FieldDec<7, 2> RepairCost;
  FieldDec<7, 2> DeprAmount;
  FieldDec<7, 2> ResaleValue;
  FieldDec<7, 2> NewCostPrice;
  FieldDec<7, 2> PresentValue;
  SHORT Index;
  FieldDec<7, 6> DiscountRate;
  FieldDec<7, 6> MachPrice;
  FieldDec<7, 6> Five;
  FieldDec<6, 2> ARepairCost;
  FieldDec<7, 2> ADepreciation;
};

class DbMEntriesFile : public TypedFile<DbMEntriesRecord> {
 public:
  enum Key { KeyYear, KeyMachNumber, KeyPresentValue };
  static const FileDecl& declaration();
  DbMEntriesFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
DbMEntriesFile& DbMEntries();

}  // namespace trev
