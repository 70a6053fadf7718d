#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// DbCoinage (DCC, 62 bytes, structure version 1): coinage breakdowns of the open coinage window.
struct DbCoinageRecord {
  FieldDec<6, 2> Amount;
  FieldDec<4, 2> Value1;
  FieldDec<4, 2> Value2;
  FieldDec<4, 2> Value3;
  FieldDec<4, 2> Value4;
  FieldDec<4, 2> Value5;
  FieldDec<4, 2> Value6;
  FieldDec<4, 2> Value7;
  FieldDec<4, 2> Value8;
  FieldDec<4, 2> Value9;
  FieldDec<4, 2> Value10;
  FieldDec<4, 2> Value11;
  FieldDec<4, 2> Value12;
  FieldDec<4, 2> Value13;
  FieldDec<4, 2> Value14;
};

class DbCoinageFile : public TypedFile<DbCoinageRecord> {
 public:
  enum Key { KeyAmount };
  static const FileDecl& declaration();
  DbCoinageFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
DbCoinageFile& DbCoinage();

}  // namespace trev
