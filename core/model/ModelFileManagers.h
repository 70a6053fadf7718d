/*
 * These FileManager subclasses keep its constructors and override PrimeNewRecord or CheckField.
 * Dictionary's makeAccess chooses among them by the file's label.
 */
#pragma once
// The file managers of the files with defaults for new records or field checks.
#include "core/model/DataModelThread.h"
#include "runtime/data/FileManager.h"

namespace trev {

class DbBeefGroupsFileManager : public FileManager {
 public:
  using FileManager::FileManager;
  void PrimeNewRecord() override;
};

class DbMachineFileManager : public FileManager {
 public:
  using FileManager::FileManager;
  void PrimeNewRecord() override;
};

class DbAmortFileManager : public FileManager {
 public:
  using FileManager::FileManager;
  void PrimeNewRecord() override;
};

// The only one here with both overrides: a default Type for new records, plus checks of the
// AmortNumber link and the InterestRate range.
class DbAEntriesFileManager : public FileManager {
 public:
  using FileManager::FileManager;
  void PrimeNewRecord() override;
  int CheckField(int field, bool report) override;
};

class DbBeefEntriesFileManager : public FileManager {
 public:
  using FileManager::FileManager;
  int CheckField(int field, bool report) override;
};

// Checks field 1, MachNumber, against stored DbMachine rows.
class DbMEntriesFileManager : public FileManager {
 public:
  using FileManager::FileManager;
  int CheckField(int field, bool report) override;
};

}  // namespace trev
