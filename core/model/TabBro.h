#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// TabBro (BRO, 32 bytes, structure version 2): brooding times.
struct TabBroRecord {
  FString<16> Animal;
  FString<16> BroodTime;
};

class TabBroFile : public TypedFile<TabBroRecord> {
 public:
  enum Key { KeyAnimal };
  static const FileDecl& declaration();
  TabBroFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
TabBroFile& TabBro();

}  // namespace trev
