#include "maintenance/backup/ArchiveCheck.h"

#include <sqlite3.h>
#include <strings.h>

#include <cctype>

#include "core/model/DataModel.h"
#include "runtime/data/FileUpgrade.h"
#include "runtime/data/KeyedFileImpl.h"
#include "runtime/data/TrevCollation.h"

namespace trev::backup {

namespace {

struct Known {
  const char* stem;  // the physical name, without a language letter for the reference tables
  const char* label;
  bool perLanguage;
};
const Known kKnown[] = {
    {"DBAMORT", "DbAmort", false},        {"DBAENTRI", "DbAEntries", false},   {"DBMACHIN", "DbMachine", false},
    {"DBMENTRI", "DbMEntries", false},    {"DBBEEFGR", "DbBeefGroups", false}, {"DBBEEFEN", "DbBeefEntries", false},
    {"STATSPRO", "StatsProjects", false}, {"STATSENT", "StatsEntries", false}, {"DBBIRTH", "DbBirth", false},
    {"DBCOINAG", "DbCoinage", false},     {"DBCOINS", "DbCoins", false},       {"DBSHARE", "DbShare", false},
    {"DBMONTH", "DbMonth", false},        {"DBCONV", "DbConv", false},         {"TABLEPOS", "TablePos", false},
    {"TABLETEL", "TableTel", false},      {"TABBRO", "TabBro", true},          {"TABMAR", "TabMar", true},
    {"TABMAS", "TMasVol", true},          {"TABPRE", "TabPre", true},          {"TABPUB", "TabPub", true},
    {"TABTEE", "TabTee", true},           {"TABTEM", "TabTem", true},          {"TABVOL", "TabVol", true},
    {"TABWEA", "TabWea", true},
};

// The label a file of this name holds in the program, or nullptr.
const char* expectedLabel(const std::string& name) {
  std::string stem = name.substr(0, name.size() - 4);  // without ".tps"
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Known& k : kKnown) {
    if (!k.perLanguage && stem == k.stem) return k.label;
    if (k.perLanguage && stem.size() == std::string(k.stem).size() + 1 && stem.rfind(k.stem, 0) == 0 &&
        (stem.back() == 'E' || stem.back() == 'A'))
      return k.label;
  }
  return nullptr;
}

// The program's declaration of a label, or nullptr.
const FileDecl* declarationOf(const std::string& label) {
#define TREV_MODEL_FILE(l, member) \
  if (strcasecmp(label.c_str(), #l) == 0) return &l##File::declaration();
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
  return nullptr;
}

}  // namespace

std::string checkDataFile(const std::string& path, const std::string& name) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  struct Close {
    sqlite3*& db;
    ~Close() { sqlite3_close_v2(db); }
  } closer{db};
  if (rc != SQLITE_OK) return sqlite3_errstr(rc);
  TrevCollation::registerOn(db);
  sqlite3_stmt* s = nullptr;
  auto one = [&](const char* sql, std::string* text, int* number) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return false;
    bool row = sqlite3_step(s) == SQLITE_ROW;
    if (row && text) text->assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) ?: "");
    if (row && number) *number = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return row;
  };
  std::string verdict;
  if (!one("PRAGMA integrity_check", &verdict, nullptr))
    return std::string("damaged or not a data file: ") + sqlite3_errmsg(db);
  if (verdict != "ok") return "damaged: " + verdict;
  int appId = 0;
  one("PRAGMA application_id", nullptr, &appId);
  const char* label = expectedLabel(name);
  if (appId != kApplicationId) return "not a data file of this program";

  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT label, version, signature FROM _meta", -1, &rows, nullptr) != SQLITE_OK)
    return "not a data file of this program";
  bool holdsLabel = label == nullptr;
  std::string why;
  while (why.empty() && sqlite3_step(rows) == SQLITE_ROW) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    std::string stored = t ? t : "";
    int version = sqlite3_column_int(rows, 1);
    if (label && strcasecmp(stored.c_str(), label) == 0) holdsLabel = true;
    const char* sig = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
    int mine = FileUpgrade::registeredVersion(stored);
    const FileDecl* decl = declarationOf(stored);
    if (mine >= 0 && version > mine)
      why = "structure version " + std::to_string(version) + " of " + stored + " is newer than this program's " +
            std::to_string(mine);
    // Opened by the program, it would be refused the same way.
    else if (decl && version == decl->version && (sig ? sig : "") != decl->signature())
      why = "the layout of " + stored + " differs from this program's at the same structure version";
  }
  sqlite3_finalize(rows);
  if (!why.empty()) return why;
  if (!holdsLabel) return std::string("does not hold ") + label;
  return {};
}

}  // namespace trev::backup
