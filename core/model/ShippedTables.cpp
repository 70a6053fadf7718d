#include "core/model/ShippedTables.h"

#include <sqlite3.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/model/Dictionary.h"
#include "core/model/ReferenceTableNames.h"

namespace fs = std::filesystem;

namespace trev {

const std::vector<ReferenceTable>& ReferenceTables() {
  static const std::vector<ReferenceTable> tables = {
      {"TabBro", "Tabbro", &TabBroFileName, &AccessTabBro}, {"TabPre", "Tabpre", &TabPreFileName, &AccessTabPre},
      {"TabMar", "Tabmar", &TabMarFileName, &AccessTabMar}, {"TMasVol", "Tabmas", &TMasVolFileName, &AccessTMasVol},
      {"TabTee", "Tabtee", &TabTeeFileName, &AccessTabTee}, {"TabPub", "Tabpub", &TabPubFileName, &AccessTabPub},
      {"TabWea", "Tabwea", &TabWeaFileName, &AccessTabWea}, {"TabTem", "Tabtem", &TabTemFileName, &AccessTabTem},
      {"TabVol", "Tabvol", &TabVolFileName, &AccessTabVol},
  };
  return tables;
}

std::vector<std::string> ShippedTableFiles() {
  std::vector<std::string> names;
  for (const ReferenceTable& t : ReferenceTables())
    for (const char* letter : {"E", "A"}) names.push_back(std::string(t.stem) + letter + ".tps");
  return names;
}

namespace {

// The entry of dir named `name` in any upper and lower case; empty when there is none.
fs::path findNoCase(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (fs::exists(dir / name, ec)) return dir / name;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string have = it->path().filename().string();
    if (have.size() == name.size() && strcasecmp(have.c_str(), name.c_str()) == 0) return it->path();
  }
  return {};
}

// The whole database at `from` into the new file `to` through SQLite's backup; "" when done.
std::string backupInto(const fs::path& from, const fs::path& to) {
  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  std::string why;
  int rc = sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_open_v2(to.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(src, 2000);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
      why = sqlite3_errmsg(dst);
    } else {
      do rc = sqlite3_backup_step(b, -1);
      while (rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
      int end = sqlite3_backup_finish(b);
      if (rc != SQLITE_DONE)
        why = sqlite3_errstr(rc);
      else if (end != SQLITE_OK)
        why = sqlite3_errstr(end);
    }
  } else {
    why = sqlite3_errstr(rc);
  }
  if (why.empty()) {
    // A shipped file that is not a database of ours would copy as readily as one that is.
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(dst, "SELECT count(*) FROM _meta", -1, &s, nullptr) != SQLITE_OK ||
        sqlite3_step(s) != SQLITE_ROW)
      why = "not a data file of this program";
    sqlite3_finalize(s);
  }
  sqlite3_close(dst);
  sqlite3_close(src);
  return why;
}

}  // namespace

int CopyShippedTables(const std::string& programDir, const std::string& dataDir, std::vector<std::string>* problems) {
  int copied = 0;
  std::error_code ec;
  const fs::path program(programDir), data(dataDir);
  auto fail = [&](const std::string& name, const std::string& why) {
    if (problems) problems->push_back(name + ": " + why);
  };
  const bool same = fs::equivalent(program, data, ec);
  for (const std::string& name : ShippedTableFiles()) {
    if (same) break;
    if (!findNoCase(data, name).empty()) continue;
    fs::path source = findNoCase(program, name);
    if (source.empty()) continue;
    // A fresh temporary name beside the target: the copy appears only once it is whole.
    std::string tmpl = (data / ("." + name + ".XXXXXX")).string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0) {
      fail(name, std::error_code(errno, std::generic_category()).message());
      continue;
    }
    ::close(fd);
    const fs::path temp(tmpl);
    std::string why = backupInto(source, temp);
    if (why.empty()) {
      // link() never replaces: a file that appeared meanwhile under the name is kept. Where
      // the file system has no hard links, a rename once the name is checked free.
      const fs::path target = data / name;
      if (::link(temp.c_str(), target.c_str()) == 0) {
        ++copied;
      } else if (errno != EEXIST && findNoCase(data, name).empty()) {
        if (::rename(temp.c_str(), target.c_str()) == 0)
          ++copied;
        else
          why = std::error_code(errno, std::generic_category()).message();
      }
    }
    fs::remove(temp, ec);
    fs::remove(fs::path(tmpl + "-journal"), ec);
    if (!why.empty()) fail(name, why);
  }
  return copied;
}

}  // namespace trev
