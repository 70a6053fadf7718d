#pragma once
#include "runtime/data/KeyedFile.h"

namespace trev {

// DbBeefGroups (DBI, 42 bytes, structure version 2): beef-index groups.
struct DbBeefGroupsRecord {
  SHORT GroupNumber;
  FString<16> GroupDescription;
  SHORT IndexType;
  FString<16> IndexDescription;
  SHORT CorrDays;
  SHORT MinDays;
  SHORT MaxDays;
};

class DbBeefGroupsFile : public TypedFile<DbBeefGroupsRecord> {
 public:
  enum Key { KeyGroupNumber };
  static const FileDecl& declaration();
  DbBeefGroupsFile() : TypedFile(declaration()) {}
};

// This thread's instance of the file, with its record buffer.
DbBeefGroupsFile& DbBeefGroups();

}  // namespace trev
