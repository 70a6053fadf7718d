#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// The kinds of entry (DAE:Type).
namespace amortEntry {
constexpr SHORT Payment = 1, Debit = 2, Credit = 3, Opening = 4;  // Opening: the start debt
}

// DbAEntries (DAE, 63 bytes, structure version 2): entries of an amortization.
struct DbAEntriesRecord {
  LONG AmortNumber;
  ::trev::Date Date;
  SHORT Type;
  FString<10> TypeDesc;
  FieldDec<4, 4> InterestRate;
  FieldDec<7, 2> Amount;
  FieldDec<8, 2> Redemption;
  FieldDec<8, 2> Interest;
  FieldDec<8, 2> CalcTotal;
  FieldDec<8, 2> AfterTotal;
};

class DbAEntriesFile : public TypedFile<DbAEntriesRecord> {
 public:
  enum Key { KeyDate, KeyNumber };
  static const FileDecl& declaration();
  DbAEntriesFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
DbAEntriesFile& DbAEntries();

}  // namespace trev
