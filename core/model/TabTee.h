#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// TabTee (TTE, 26 bytes, structure version 2): teething ages.
struct TabTeeRecord {
  FString<16> Animal;
  SHORT MilkFull;
  SHORT FirstSet;
  SHORT SecondSet;
  SHORT ThirdSet;
  SHORT ForththSet;
};

class TabTeeFile : public TypedFile<TabTeeRecord> {
 public:
  enum Key { KeyAnimal };
  static const FileDecl& declaration();
  TabTeeFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
TabTeeFile& TabTee();

}  // namespace trev
