#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// DbShare (DBS, 24 bytes, structure version 2): brokerage scale.
struct DbShareRecord {
  FieldDec<9, 6> Amount;
  FieldDec<8, 4> Percentage;
  FieldDec<7, 6> Diff;
};

class DbShareFile : public TypedFile<DbShareRecord> {
 public:
  enum Key { KeyAmount };
  static const FileDecl& declaration();
  DbShareFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
DbShareFile& DbShare();

}  // namespace trev
