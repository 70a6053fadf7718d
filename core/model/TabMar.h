#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// TabMar (MAR, 18 bytes, structure version 2): marriage commemorations.
struct TabMarRecord {
  SHORT Year;
  FString<16> Category;
};

class TabMarFile : public TypedFile<TabMarRecord> {
 public:
  enum Key { KeyYear };
  static const FileDecl& declaration();
  TabMarFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
TabMarFile& TabMar();

}  // namespace trev
