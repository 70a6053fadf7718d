#include "maintenance/backup/ArchiveCheck.h"

#include <sqlite3.h>
#include <strings.h>

#include "core/model/DataModel.h"
#include "core/model/ShippedTables.h"
#include "runtime/data/KeyedFileImpl.h"
#include "runtime/data/Schema.h"
#include "runtime/data/TrevCollation.h"

namespace trev::backup {

const std::vector<ModelDataFile>& modelDataFiles() {
  static const std::vector<ModelDataFile> files = [] {
    std::vector<ModelDataFile> out;
    auto add = [&](const FileDecl& d) {
      if (!d.nameVariable) {
        out.push_back({d.physicalName + ".tps", &d});
        return;
      }
      for (const ReferenceTable& t : ReferenceTables())
        if (strcasecmp(t.label, d.label.c_str()) == 0)
          for (const char* letter : {"E", "A"}) out.push_back({std::string(t.stem) + letter + ".tps", &d});
    };
#define TREV_MODEL_FILE(l, member) add(l##File::declaration());
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
    return out;
  }();
  return files;
}

const FileDecl* modelFileFor(const std::string& name) {
  for (const ModelDataFile& f : modelDataFiles())
    if (strcasecmp(f.name.c_str(), name.c_str()) == 0) return f.decl;
  return nullptr;
}

std::string checkDataFile(const std::string& path, const std::string& name) {
  const FileDecl* decl = modelFileFor(name);
  if (!decl) return "not a data file of this program";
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
  if (appId != kApplicationId) return "not a data file of this program";

  // Exactly one table of ours, the one the model gives this name.
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT tbl, label, version, signature FROM _meta", -1, &rows, nullptr) != SQLITE_OK)
    return "not a data file of this program";
  auto text = [&](int c) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(rows, c));
    return std::string(t ? t : "");
  };
  int count = 0, version = 0;
  std::string table, label, signature;
  while (sqlite3_step(rows) == SQLITE_ROW) {
    if (++count > 1) break;
    table = text(0), label = text(1), version = sqlite3_column_int(rows, 2), signature = text(3);
  }
  sqlite3_finalize(rows);
  if (count != 1) return "holds " + std::to_string(count) + " tables of this program, not one";
  if (strcasecmp(label.c_str(), decl->label.c_str()) != 0 || table != decl->table)
    return "does not hold " + decl->label;
  if (version > decl->version)
    return "structure version " + std::to_string(version) + " of " + decl->label + " is newer than this program's " +
           std::to_string(decl->version);
  std::optional<std::vector<SchemaObject>> canonical;
  if (version == decl->version) {
    // Opened by the program, it would be refused the same way.
    if (signature != decl->signature())
      return "the layout of " + decl->label + " differs from this program's at the same structure version";
    canonical = canonicalSchema(*decl);
  } else {
    // What the upgrade expects to find: the table the stored signature describes.
    canonical = canonicalSchemaOfSignature(decl->table, signature);
    if (!canonical) return "the stored layout of " + decl->label + " cannot be read";
  }
  std::optional<std::vector<SchemaObject>> stored = storedSchema(db);
  if (!stored) return std::string("its schema cannot be read: ") + sqlite3_errmsg(db);
  if (std::string why = schemaDifference(*stored, *canonical); !why.empty()) return why;
  return {};
}

}  // namespace trev::backup
