#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// StatsEntries (STE, 10 bytes, structure version 0): X/Y pairs of a project.
struct StatsEntriesRecord {
  SHORT ProjNumber;
  FieldDec<4, 2> XValue;
  FieldDec<4, 2> YValue;
};

class StatsEntriesFile : public TypedFile<StatsEntriesRecord> {
 public:
  enum Key { KeyNumber, KeyXval, KeyYval, KeyXYval };
  static const FileDecl& declaration();
  StatsEntriesFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
StatsEntriesFile& StatsEntries();

}  // namespace trev
