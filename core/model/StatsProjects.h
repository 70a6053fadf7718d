#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// StatsProjects (STP, 32 bytes, structure version 0): statistics projects.
struct StatsProjectsRecord {
  SHORT ProjNumber;
  FString<30> Description;
};

class StatsProjectsFile : public TypedFile<StatsProjectsRecord> {
 public:
  enum Key { KeyNumber, KeyDesc };
  static const FileDecl& declaration();
  StatsProjectsFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
StatsProjectsFile& StatsProjects();

}  // namespace trev
