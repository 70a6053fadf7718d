#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// TablePos (POS, 92 bytes, structure version 6): postal codes.
struct TablePosRecord {
  FString<40> PostOffice;
  FString<6> PosKode;
  FString<6> StraatKode;
  FString<40> PlekNaam;
};

class TablePosFile : public TypedFile<TablePosRecord> {
 public:
  enum Key { NAAMKEY, KODEKEY, PlekKey };
  static const FileDecl& declaration();
  TablePosFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
TablePosFile& TablePos();

}  // namespace trev
