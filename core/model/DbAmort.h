#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// DbAmort (DBA, 88 bytes, structure version 3): amortizations.
struct DbAmortRecord {
  LONG AmortNumber;
  FString<16> Desciption;
  FieldDec<8, 2> DebtBalance;
  SHORT Frequency;
  FieldDec<2, 0> NumbEntries;
  ::trev::Date FirstEntry;
  ::trev::Date LastEntry;
  FieldDec<8, 2> StartDebt;
  FieldDec<8, 2> TotalPayments;
  FieldDec<8, 2> TotalInterest;
  FieldDec<8, 2> TotalRedemption;
  FieldDec<8, 2> TotalDebit;
  FieldDec<8, 2> TotalCredit;
};

class DbAmortFile : public TypedFile<DbAmortRecord> {
 public:
  enum Key { KeyNumber };
  static const FileDecl& declaration();
  DbAmortFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
DbAmortFile& DbAmort();

}  // namespace trev
