#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// The notes and coins a row counts (Value1..14), largest first.
constexpr int kCoinCount = 14;

// DbCoinage (DCC, 146 bytes, structure version 2): coinage breakdowns of the open coinage window.
// The counts are whole numbers of 19 digits, so every 64-bit count fits (1,000.00 in cents is
// 100,000, more than version 1's 4-byte decimals held).
struct DbCoinageRecord {
  FieldDec<6, 2> Amount;
  FieldDec<10, 0> Value1;
  FieldDec<10, 0> Value2;
  FieldDec<10, 0> Value3;
  FieldDec<10, 0> Value4;
  FieldDec<10, 0> Value5;
  FieldDec<10, 0> Value6;
  FieldDec<10, 0> Value7;
  FieldDec<10, 0> Value8;
  FieldDec<10, 0> Value9;
  FieldDec<10, 0> Value10;
  FieldDec<10, 0> Value11;
  FieldDec<10, 0> Value12;
  FieldDec<10, 0> Value13;
  FieldDec<10, 0> Value14;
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
