#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// DbMonth (DMO, 19 bytes, structure version 1): month names.
struct DbMonthRecord {
  ULONG MonthNr;
  FString<10> Description;
  FString<3> MonthAbb;
  SHORT Days;
};

class DbMonthFile : public TypedFile<DbMonthRecord> {
 public:
  enum Key { MonthNrKey, DescriptionKey };
  static const FileDecl& declaration();
  DbMonthFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
DbMonthFile& DbMonth();

}  // namespace trev
