#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// DbBeefEntries (DBE, 28 bytes, structure version 2): animals of a beef-index group.
struct DbBeefEntriesRecord {
  SHORT GroupNumber;
  FString<6> AnimalNumber;
  ::trev::Date BeginDate;
  ::trev::Date WeightDate;
  SHORT Days;
  SHORT BeginWeight;
  SHORT EndWeight;
  SHORT CorrWeight;
  SHORT ADG;
  SHORT Index;
};

class DbBeefEntriesFile : public TypedFile<DbBeefEntriesRecord> {
 public:
  enum Key { KeyGroup, KeyAnimalNumber, KeyBeginDate, KeyADG, KeyIndex };
  static const FileDecl& declaration();
  DbBeefEntriesFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
DbBeefEntriesFile& DbBeefEntries();

}  // namespace trev
