#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// DbConv (DCO, 33 bytes, structure version 1): opened by the calculator forms, never read or written.
struct DbConvRecord {
  FString<6> Unit;
  FString<6> ToUnit;
  FieldDec<10, 9> ConvFactor;
  FieldDec<10, 9> BackFactor;
  BYTE Power;
};

class DbConvFile : public TypedFile<DbConvRecord> {
 public:
  enum Key { KeyUnit };
  static const FileDecl& declaration();
  DbConvFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
DbConvFile& DbConv();

}  // namespace trev
