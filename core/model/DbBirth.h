#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// DbBirth (DBB, 44 bytes, structure version 1): important dates.
struct DbBirthRecord {
  ULONG BirthdayNumber;
  FString<4> BirthMonthDay;
  FString<10> Month;
  BYTE Day;
  FString<25> Name;
};

class DbBirthFile : public TypedFile<DbBirthRecord> {
 public:
  enum Key { BirthdayNumberKey, BirthMonthDayKey, NameKey };
  static const FileDecl& declaration();
  DbBirthFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
DbBirthFile& DbBirth();

}  // namespace trev
