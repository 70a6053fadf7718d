#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// TabPub (PUB, 34 bytes, structure version 2): puberty ages.
struct TabPubRecord {
  FString<16> Animal;
  FString<16> MonthAge;
  SHORT Sex;
};

class TabPubFile : public TypedFile<TabPubRecord> {
 public:
  enum Key { KeyAnimal };
  static const FileDecl& declaration();
  TabPubFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
TabPubFile& TabPub();

}  // namespace trev
