#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// TableTel (TEL, 43 bytes, structure version 1): dialling codes.
struct TableTelRecord {
  FString<1> Simbool_1;
  FString<1> Simbool_2;
  FString<30> PlekNaam;
  FString<10> SkakelKode;
  FString<1> Tipe;
};

class TableTelFile : public TypedFile<TableTelRecord> {
 public:
  enum Key { NAAMKEY, KODEKEY };
  static const FileDecl& declaration();
  TableTelFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
TableTelFile& TableTel();

}  // namespace trev
