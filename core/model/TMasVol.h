#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// TMasVol (TMV, 18 bytes, structure version 2): mass per unit volume.
struct TMasVolRecord {
  FString<16> Product;
  SHORT MassKg;
};

class TMasVolFile : public TypedFile<TMasVolRecord> {
 public:
  enum Key { KeyProduct };
  static const FileDecl& declaration();
  TMasVolFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
TMasVolFile& TMasVol();

}  // namespace trev
