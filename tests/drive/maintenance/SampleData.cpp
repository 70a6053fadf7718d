// Test only, in trevback-drive: a small data directory as the main program leaves it (shared
// settings naming this folder and the prefix, a few data files, the program's INI).
#include <filesystem>
#include <fstream>

#include "core/model/DataModel.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

// The data files alone, without the shared settings.
void SampleFiles() {
  std::ofstream("Trev.INI") << "[Main]\nX=10\n";
  {
    DbBirthFile f;
    f.create();
    f.open();
    for (int i = 1; i <= 3; ++i) {
      f.clearBuffer();
      f.rec.BirthdayNumber = static_cast<ULONG>(i);
      f.rec.Name = "Date " + std::to_string(i);
      f.add();
    }
  }
  StatsProjectsFile p;
  p.create();
  StatsEntriesFile e;
  e.create();
}

void SampleData() {
  const std::string here = std::filesystem::current_path().string();
  std::ofstream("Marov.Ini") << "[USER]\nProg=Trev\n[SPECS]\nVersion=1.0b\nPath=" << here << "\n";
  SampleFiles();
}

}  // namespace

TREV_PROCEDURE(SampleData);
TREV_PROCEDURE(SampleFiles);

}  // namespace trev
