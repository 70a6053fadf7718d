#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// TabWea (TWA, 32 bytes, structure version 2): weaning ages.
struct TabWeaRecord {
  FString<16> Animal;
  FString<16> WeeksAge;
};

class TabWeaFile : public TypedFile<TabWeaRecord> {
 public:
  enum Key { KeyAnimal };
  static const FileDecl& declaration();
  TabWeaFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
TabWeaFile& TabWea();

}  // namespace trev
