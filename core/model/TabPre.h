#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// TabPre (PRG, 13 bytes, structure version 2): pregnancy periods.
struct TabPreRecord {
  FString<10> Animal;
  FieldDec<3, 0> PregnancyDays;
};

class TabPreFile : public TypedFile<TabPreRecord> {
 public:
  enum Key { KeyAnimal };
  static const FileDecl& declaration();
  TabPreFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
TabPreFile& TabPre();

}  // namespace trev
