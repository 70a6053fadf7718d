#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// TabVol (TGV, 32 bytes, structure version 2): general volumes.
struct TabVolRecord {
  FString<16> Measure;
  FString<16> Equivalent;
};

class TabVolFile : public TypedFile<TabVolRecord> {
 public:
  enum Key { KeyMeasure };
  static const FileDecl& declaration();
  TabVolFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
TabVolFile& TabVol();

}  // namespace trev
