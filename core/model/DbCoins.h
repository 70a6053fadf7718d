#pragma once
#include <string>

#include "runtime/data/KeyedFile.h"
#include "runtime/values/Number.h"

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

// A denomination as a column header: "200" ... "1", "0.50" ... "0.01".
std::string coinHeader(const Number& amount);

}  // namespace trev
