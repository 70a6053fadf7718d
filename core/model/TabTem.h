#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// TabTem (TMP, 56 bytes, structure version 2): temperatures, pulse, breathing.
struct TabTemRecord {
  FString<16> Animal;
  FieldDec<4, 2> Fahrenheit;
  FieldDec<4, 2> Celsius;
  FString<16> Pulse;
  FString<16> Breath;
};

class TabTemFile : public TypedFile<TabTemRecord> {
 public:
  enum Key { KeyAnimal };
  static const FileDecl& declaration();
  TabTemFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
TabTemFile& TabTem();

}  // namespace trev
