#include "maintenance/backup/ArchiveCheck.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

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

namespace {

// A read-only connection of one checking thread.
struct Connection {
  sqlite3* db = nullptr;
  explicit Connection(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
      TrevCollation::registerOn(db);
  }
  ~Connection() { sqlite3_close_v2(db); }
};

std::string quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The texts of a statement's first column, every row; nullopt on an error (in *error).
std::optional<std::vector<std::string>> rowsOf(sqlite3* db, const std::string& sql, std::string* error,
                                               const std::vector<sqlite3_int64>& binds = {}) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    return std::nullopt;
  }
  for (std::size_t i = 0; i < binds.size(); ++i) sqlite3_bind_int64(s, static_cast<int>(i + 1), binds[i]);
  std::vector<std::string> out;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    out.emplace_back(t ? t : "");
  }
  if (rc != SQLITE_DONE) *error = sqlite3_errmsg(db);
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return std::nullopt;
  return out;
}

// One piece of the check: SQL whose rows name what is wrong (none when sound).
struct Probe {
  std::string sql;
  std::vector<sqlite3_int64> binds;
  std::string what;  // prefixed to each row
};

// SQLite's full integrity check in pieces that run side by side, each on a connection of its
// own: quick_check for the pages, the b-trees, NOT NULL and CHECK, and per index what it leaves
// out: the entries as many as the rows it covers, each row's entry found by its key and rowid
// (in rowid ranges), and no two entries with one key in a UNIQUE index. A single byte that
// makes a row and its index disagree passes quick_check.
std::string integrityCheck(sqlite3* db, const std::string& path) {
  std::vector<Probe> probes{{"PRAGMA quick_check", {}, ""}};
  std::string error;
  auto tables = rowsOf(
      db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", &error);
  if (!tables) return "damaged: " + error;
  for (const std::string& table : *tables) {
    sqlite3_stmt* s = nullptr;
    std::vector<std::pair<std::string, bool>> list;  // index, unique
    if (sqlite3_prepare_v2(db, "SELECT name, \"unique\" FROM pragma_index_list(?1)", -1, &s, nullptr) != SQLITE_OK)
      return std::string("damaged: ") + sqlite3_errmsg(db);
    sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW)
      list.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_int(s, 1) != 0);
    sqlite3_finalize(s);
    std::string lowest = "0", highest = "-1";
    auto lowRow = rowsOf(db, "SELECT min(rowid) FROM " + quoted(table), &error);
    if (!lowRow) return "damaged: " + error;
    if (!lowRow->empty() && !(*lowRow)[0].empty()) lowest = (*lowRow)[0];
    auto highRow = rowsOf(db, "SELECT max(rowid) FROM " + quoted(table), &error);
    if (!highRow) return "damaged: " + error;
    if (!highRow->empty() && !(*highRow)[0].empty()) highest = (*highRow)[0];
    const sqlite3_int64 low = std::stoll(lowest), high = std::stoll(highest);
    for (const auto& [index, unique] : list) {
      std::vector<std::string> columns;
      if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno", -1, &s, nullptr) != SQLITE_OK)
        return std::string("damaged: ") + sqlite3_errmsg(db);
      sqlite3_bind_text(s, 1, index.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(s) == SQLITE_ROW) {
        const char* c = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        columns.emplace_back(c ? c : "");
      }
      sqlite3_finalize(s);
      // A partial index's condition, as the layer wrote it (the schema is the layer's here).
      std::string where = "1";
      if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?1", -1, &s, nullptr) !=
          SQLITE_OK)
        return std::string("damaged: ") + sqlite3_errmsg(db);
      sqlite3_bind_text(s, 1, index.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0)) {
        const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (auto at = text.find(") WHERE "); at != std::string::npos) where = "(" + text.substr(at + 8) + ")";
      }
      sqlite3_finalize(s);
      if (columns.empty() || std::any_of(columns.begin(), columns.end(), [](auto& c) { return c.empty(); }))
        return "damaged: index " + index + " is on an expression";
      const std::string t = quoted(table), i = quoted(index);
      std::string key, same;
      for (const std::string& c : columns) {
        key += (key.empty() ? "" : ", ") + quoted(c);
        same += " AND e." + quoted(c) + " IS r." + quoted(c);
      }
      probes.push_back({"SELECT 'wrong # of entries' WHERE (SELECT count(*) FROM " + t + " NOT INDEXED WHERE " + where +
                            ") <> (SELECT count(*) FROM " + t + " INDEXED BY " + i + " WHERE " + where + ")",
                        {},
                        "index " + index + ": "});
      if (unique)
        probes.push_back({"SELECT 'non-unique entry' FROM " + t + " INDEXED BY " + i + " WHERE " + where +
                              " GROUP BY " + key + " HAVING count(*) > 1 LIMIT 1",
                          {},
                          "index " + index + ": "});
      // Each row's entry, looked up as the full check does, in ranges that threads share.
      constexpr sqlite3_int64 kRanges = 8;
      const sqlite3_int64 step = high < low ? 1 : (high - low) / kRanges + 1;
      for (sqlite3_int64 from = low; from <= high; from += step)
        probes.push_back({"SELECT 'row ' || r.rowid || ' missing from index' FROM " + t +
                              " AS r NOT INDEXED WHERE r.rowid BETWEEN ?1 AND ?2 AND " + where +
                              " AND NOT EXISTS (SELECT 1 FROM " + t + " AS e INDEXED BY " + i + " WHERE " + where +
                              same + " AND e.rowid = r.rowid) LIMIT 1",
                          {from, std::min(high, from + step - 1)},
                          "index " + index + ": "});
    }
  }

  std::atomic<std::size_t> next{0};
  std::vector<std::string> verdicts(probes.size());
  auto work = [&] {
    Connection c(path);
    for (std::size_t n; (n = next++) < probes.size();) {
      std::string why;
      auto rows = c.db ? rowsOf(c.db, probes[n].sql, &why, probes[n].binds) : std::nullopt;
      if (!c.db) why = "cannot be opened";
      if (rows && n == 0 && rows->size() == 1 && (*rows)[0] == "ok") rows->clear();  // quick_check's "ok"
      if (rows && !rows->empty()) why = (*rows)[0];
      if (!why.empty()) verdicts[n] = probes[n].what + why;
    }
  };
  const std::size_t workers =
      std::min<std::size_t>(probes.size(), std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
  std::vector<std::thread> threads;
  for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  // The pages first: a broken b-tree explains any disagreement between an index and its table.
  for (const std::string& v : verdicts)
    if (!v.empty()) return "damaged: " + v;
  return {};
}

}  // namespace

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
  int appId = 0;
  if (!one("PRAGMA application_id", nullptr, &appId))
    return std::string("damaged or not a data file: ") + sqlite3_errmsg(db);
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
  // Only now that the schema is the layer's own is its index SQL run.
  return integrityCheck(db, path);
}

}  // namespace trev::backup
