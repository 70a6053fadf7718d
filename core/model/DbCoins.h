#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// DbCoins (DBC, 5 bytes, structure version 1): note and coin denominations.
struct DbCoinsRecord {
  FieldDec<4, 2> Amount;
  BYTE Checked;
};

class DbCoinsFile : public TypedFile<DbCoinsRecord> {
 public:
  enum Key { KeyAmount };
  static const FileDecl& declaration();
  DbCoinsFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
DbCoinsFile& DbCoins();

}  // namespace trev
