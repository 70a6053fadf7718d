// Fuzz target for the restore's check of a data file: each input is taken as the bytes of
// DBBIRTH.tps from an archive, made ready as a restore makes it (checked, converted when older).
// A file that passes must be one the program can trust: its schema holds no trigger or view, it
// opens through the data layer's plain open (no conversion left to do), and a record added to it
// is there with every record it held before. A crash, a sanitizer report or a broken rule is a
// finding.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/model/DataModel.h"
#include "maintenance/backup/ReadyDataFiles.h"

namespace fs = std::filesystem;
using namespace trev;

namespace {

fs::path root;  // the scratch folder and current directory

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

void setUp() {
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-archive-check-XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  root = tmpl;
  fs::current_path(root);
  std::atexit([] {
    std::error_code ec;
    fs::current_path("/", ec);
    fs::remove_all(root, ec);
  });
  RegisterDataFiles();
}

int foreignObjects(const std::string& path) {
  sqlite3* db = nullptr;
  int n = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close_v2(db);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (root.empty()) setUp();
  for (const auto& e : fs::directory_iterator(root)) fs::remove_all(e.path());
  const fs::path file = root / "DBBIRTH.tps";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!backup::readyDataFiles({{file.string(), "DBBIRTH.tps"}})[0].empty()) return 0;

  if (foreignObjects(file.string()) != 0) finding("passed a file with a trigger or a view");
  DbBirthFile f;
  if (f.open(0x42) != 0) finding("passed a file the program does not open: " + f.errorText());
  const long before = f.records();
  f.clearBuffer();
  f.rec.BirthdayNumber = 4000000000u;
  f.rec.Name = "fuzz";
  if (f.add() == 0 && f.records() != before + 1)
    finding("an added record left " + std::to_string(f.records()) + " records of " + std::to_string(before + 1));
  return 0;
}
