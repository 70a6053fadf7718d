#include "maintenance/backup/ArchiveCheck.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>
#include <utility>

#include "core/model/DataModel.h"
#include "core/model/ShippedTables.h"
#include "runtime/data/FileHeader.h"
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
#define TREV_MODEL_FILE(l, member, conversion) add(l##File::declaration());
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
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(std::exchange(db, nullptr));
      return;
    }
    TrevCollation::registerOn(db);
    // Pages are read into the connection's small cache, never mapped: each connection maps the
    // file for itself, and the resident memory counts a page once for every mapping that read
    // it (several times the data's size while the pieces run), for little time gained.
    sqlite3_exec(db, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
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

// SipHash-2-4: a keyed hash, so that a crafted file cannot aim its entries at a given sum.
class SipHash {
 public:
  explicit SipHash(const std::array<std::uint64_t, 2>& key) : k0_(key[0]), k1_(key[1]) {}
  std::uint64_t operator()(const std::string& m) const {
    std::uint64_t v0 = k0_ ^ 0x736f6d6570736575ULL, v1 = k1_ ^ 0x646f72616e646f6dULL, v2 = k0_ ^ 0x6c7967656e657261ULL,
                  v3 = k1_ ^ 0x7465646279746573ULL;
    auto round = [&] {
      v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
      v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
      v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
      v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
    };
    const std::size_t n = m.size(), whole = n & ~std::size_t{7};
    for (std::size_t i = 0; i < whole; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, m.data() + i, 8);
      v3 ^= w, round(), round(), v0 ^= w;
    }
    std::uint64_t last = static_cast<std::uint64_t>(n) << 56;
    for (std::size_t i = whole; i < n; ++i)
      last |= static_cast<std::uint64_t>(static_cast<unsigned char>(m[i])) << (8 * (i - whole));
    v3 ^= last, round(), round(), v0 ^= last;
    v2 ^= 0xff;
    round(), round(), round(), round();
    return v0 ^ v1 ^ v2 ^ v3;
  }

 private:
  static std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }
  std::uint64_t k0_, k1_;
};

// A stored value, copied out of its row: the walk compares each entry with the one before.
struct Value {
  int type = SQLITE_NULL;
  sqlite3_int64 integer = 0;
  double real = 0;
  std::string bytes;  // a text's or a blob's, its capacity kept from row to row

  void load(sqlite3_value* v) {
    type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER) integer = sqlite3_value_int64(v);
    if (type == SQLITE_FLOAT) real = sqlite3_value_double(v);
    if (type == SQLITE_TEXT) bytes.assign(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    if (type == SQLITE_BLOB) {
      const int n = sqlite3_value_bytes(v);
      bytes.assign(n ? static_cast<const char*>(sqlite3_value_blob(v)) : "", static_cast<std::size_t>(n));
    }
  }
};

// A value as bytes that tell every stored value apart: its kind, then its content. An integral
// real and the same integer are one number, as SQLite compares them.
void appendValue(std::string& out, const Value& v) {
  auto raw = [&](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
  switch (v.type) {
    case SQLITE_NULL: out += 'N'; return;
    case SQLITE_FLOAT:
      if (v.real >= -9.2e18 && v.real <= 9.2e18 && v.real == static_cast<double>(static_cast<sqlite3_int64>(v.real))) {
        const sqlite3_int64 i = static_cast<sqlite3_int64>(v.real);
        out += 'I', raw(&i, 8);
      } else {
        out += 'F', raw(&v.real, 8);
      }
      return;
    case SQLITE_INTEGER: out += 'I', raw(&v.integer, 8); return;
    default: {
      const std::uint64_t n = v.bytes.size();
      out += v.type == SQLITE_TEXT ? 'T' : 'B', raw(&n, 8), out += v.bytes;
    }
  }
}

enum class Collation { Binary, NoCase, RTrim, Trev };
std::optional<Collation> collationNamed(const std::string& name) {
  if (strcasecmp(name.c_str(), "BINARY") == 0) return Collation::Binary;
  if (strcasecmp(name.c_str(), "NOCASE") == 0) return Collation::NoCase;
  if (strcasecmp(name.c_str(), "RTRIM") == 0) return Collation::RTrim;
  if (strcasecmp(name.c_str(), TrevCollation::name) == 0) return Collation::Trev;
  return std::nullopt;
}

// The order of stored values within an index column, as SQLite's record comparison has it:
// NULL, numbers, texts by the column's collation, blobs.
int compareValues(const Value& a, const Value& b, Collation collation) {
  auto rank = [](int t) {
    return t == SQLITE_NULL ? 0 : t == SQLITE_INTEGER || t == SQLITE_FLOAT ? 1 : t == SQLITE_TEXT ? 2 : 3;
  };
  if (rank(a.type) != rank(b.type)) return rank(a.type) < rank(b.type) ? -1 : 1;
  switch (rank(a.type)) {
    case 0: return 0;
    case 1: {
      if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
        return a.integer < b.integer ? -1 : a.integer > b.integer;
      const long double x = a.type == SQLITE_INTEGER ? static_cast<long double>(a.integer) : a.real;
      const long double y = b.type == SQLITE_INTEGER ? static_cast<long double>(b.integer) : b.real;
      return x < y ? -1 : x > y;
    }
    case 2: {
      std::string_view x(a.bytes), y(b.bytes);
      if (collation == Collation::Trev) return TrevCollation::compare(x, y);
      if (collation == Collation::RTrim) {
        while (!x.empty() && x.back() == ' ') x.remove_suffix(1);
        while (!y.empty() && y.back() == ' ') y.remove_suffix(1);
      } else if (collation == Collation::NoCase) {
        auto lower = [](char c) {
          const auto u = static_cast<unsigned char>(c);
          return u < 0x80 ? std::tolower(u) : static_cast<int>(u);
        };
        for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i)
          if (lower(x[i]) != lower(y[i])) return lower(x[i]) < lower(y[i]) ? -1 : 1;
        return x.size() < y.size() ? -1 : x.size() > y.size();
      }
      const int c = x.compare(y);
      return c < 0 ? -1 : c > 0;
    }
    default: {
      const int c = std::string_view(a.bytes).compare(b.bytes);
      return c < 0 ? -1 : c > 0;
    }
  }
}

// An index as the check reads it.
struct IndexPlan {
  std::string name;
  bool unique = false;
  std::vector<std::string> columns;
  std::vector<Collation> collations;
  std::vector<bool> descending;
  std::string where;                           // a partial index's condition, else "1"
  std::vector<int> at;                         // each column's place in the table pieces' rows
  std::uint64_t tableSum = 0, tableCount = 0;  // over the table's rows it covers
};

// An entry's hash: its key columns, then its rowid (the last of entry; in a row, the first).
std::uint64_t entryHash(const SipHash& hash, std::string& buffer, const std::vector<Value>& entry) {
  buffer.clear();
  for (const Value& v : entry) appendValue(buffer, v);
  return hash(buffer);
}
std::uint64_t entryHash(const SipHash& hash, std::string& buffer, const std::vector<Value>& row,
                        const std::vector<int>& columns) {
  buffer.clear();
  for (int at : columns) appendValue(buffer, row[at]);
  appendValue(buffer, row[0]);
  return hash(buffer);
}

// SQLite's full integrity check in pieces that run side by side, each on a connection of its
// own: quick_check for the pages, the b-trees, NOT NULL and CHECK; and for each index what it
// leaves out. The full check finds each row's entry by a search in the index: the same holds
// when the entries, walked in the index's order, are in that order (by the column's collation,
// then rowid), and their multiset equals that of the rows' keys and rowids. Both sides are
// compared as sums of a hash keyed afresh for each check, the rows in rowid ranges that threads
// share. The walk also finds two entries with one key in a UNIQUE index. Each side is read
// once, in order, instead of a search per row; a single byte that makes a row and its index
// disagree passes quick_check but not this.
class FileCheck {
 public:
  struct Piece {
    std::function<std::string(sqlite3*)> run;
    bool whole;  // reads a whole b-tree (the pages, an index): among the longest
  };
  explicit FileCheck(std::string path) : path(std::move(path)) {}
  const std::string path;
  std::vector<Piece> pieces;          // each run once, on a connection to path, in any order
  std::vector<std::string> verdicts;  // one for each piece, once run
  // Reads what the pieces are: "" or the reason the file is refused already.
  std::string plan(sqlite3* db);
  // The file's verdict once every piece has run: "" when sound.
  std::string verdict() const;

 private:
  struct TablePlan {
    std::string name;
    std::string select;  // rowid, the indexes' columns, their conditions
    int conditions = 0;  // where the conditions begin
    std::vector<IndexPlan> indexes;
    sqlite3_int64 low = 0, high = -1;
  };
  struct Walked {
    std::uint64_t sum = 0, count = 0;
  };
  static constexpr sqlite3_int64 kRanges = 16;
  std::vector<TablePlan> plans;
  std::vector<Walked> walked;              // each index's entries
  std::deque<std::vector<Walked>> ranged;  // each range's rows, per index (a deque: pieces point into it)
  std::optional<SipHash> hash;
};

std::string FileCheck::plan(sqlite3* db) {
  std::string error;
  auto tables = rowsOf(
      db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", &error);
  if (!tables) return "damaged: " + error;
  std::array<std::uint64_t, 2> key;
  {
    std::random_device random;
    for (auto& k : key) k = (static_cast<std::uint64_t>(random()) << 32) ^ random();
  }
  hash.emplace(key);
  for (const std::string& table : *tables) {
    TablePlan plan;
    plan.name = table;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, \"unique\" FROM pragma_index_list(?1)", -1, &s, nullptr) != SQLITE_OK)
      return std::string("damaged: ") + sqlite3_errmsg(db);
    sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) {
      IndexPlan i;
      i.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      i.unique = sqlite3_column_int(s, 1) != 0;
      plan.indexes.push_back(std::move(i));
    }
    sqlite3_finalize(s);
    for (const char* edge : {"min", "max"}) {
      auto row = rowsOf(db, std::string("SELECT ") + edge + "(rowid) FROM " + quoted(table), &error);
      if (!row) return "damaged: " + error;
      if (!row->empty() && !(*row)[0].empty()) (edge[1] == 'i' ? plan.low : plan.high) = std::stoll((*row)[0]);
    }
    std::vector<std::string> selected;  // the table pieces' columns after the rowid
    for (IndexPlan& index : plan.indexes) {
      if (sqlite3_prepare_v2(db, "SELECT name, desc, coll FROM pragma_index_xinfo(?1) WHERE key ORDER BY seqno", -1, &s,
                             nullptr) != SQLITE_OK)
        return std::string("damaged: ") + sqlite3_errmsg(db);
      sqlite3_bind_text(s, 1, index.name.c_str(), -1, SQLITE_TRANSIENT);
      bool expression = false, known = true;
      while (sqlite3_step(s) == SQLITE_ROW) {
        const char* c = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const char* coll = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        expression = expression || !c;
        index.columns.emplace_back(c ? c : "");
        index.descending.push_back(sqlite3_column_int(s, 1) != 0);
        const auto collation = collationNamed(coll ? coll : "BINARY");
        known = known && collation;
        index.collations.push_back(collation.value_or(Collation::Binary));
      }
      sqlite3_finalize(s);
      if (!known) return "damaged: index " + index.name + " has a collation of another program";
      if (index.columns.empty() || expression) return "damaged: index " + index.name + " is on an expression";
      // A partial index's condition, as the layer wrote it (the schema is the layer's here).
      index.where = "1";
      if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?1", -1, &s, nullptr) !=
          SQLITE_OK)
        return std::string("damaged: ") + sqlite3_errmsg(db);
      sqlite3_bind_text(s, 1, index.name.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0)) {
        const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (auto at = text.find(") WHERE "); at != std::string::npos) index.where = "(" + text.substr(at + 8) + ")";
      }
      sqlite3_finalize(s);
      for (const std::string& c : index.columns) {
        auto found = std::find(selected.begin(), selected.end(), c);
        index.at.push_back(1 + static_cast<int>(found - selected.begin()));
        if (found == selected.end()) selected.push_back(c);
      }
    }
    plan.select = "SELECT rowid";
    for (const std::string& c : selected) plan.select += ", " + quoted(c);
    plan.conditions = 1 + static_cast<int>(selected.size());
    for (const IndexPlan& index : plan.indexes) plan.select += ", CASE WHEN " + index.where + " THEN 1 ELSE 0 END";
    plan.select += " FROM " + quoted(table) + " NOT INDEXED WHERE rowid BETWEEN ?1 AND ?2";
    plans.push_back(std::move(plan));
  }

  // The pages, each index's walk, then the rows in ranges.
  pieces.push_back({[](sqlite3* c) {
                      std::string why;
                      auto rows = rowsOf(c, "PRAGMA quick_check", &why);
                      if (rows && !(rows->size() == 1 && (*rows)[0] == "ok"))
                        why = rows->empty() ? "quick_check failed" : (*rows)[0];
                      return why;
                    },
                    true});
  std::size_t indexCount = 0;
  for (const TablePlan& plan : plans) indexCount += plan.indexes.size();
  walked.assign(indexCount, {});
  std::size_t slot = 0;
  for (const TablePlan& plan : plans)
    for (const IndexPlan& index : plan.indexes) {
      pieces.push_back({[this, &plan, &index, slot](sqlite3* c) -> std::string {
                          const std::string prefix = "index " + index.name + ": ";
                          std::string buffer;
                          std::string sql = "SELECT ";
                          for (const std::string& col : index.columns) sql += quoted(col) + ", ";
                          sql += "rowid FROM " + quoted(plan.name) + " INDEXED BY " + quoted(index.name) + " WHERE " +
                                 index.where;
                          sqlite3_stmt* s = nullptr;
                          if (sqlite3_prepare_v2(c, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
                            return prefix + sqlite3_errmsg(c);
                          const int n = static_cast<int>(index.columns.size());
                          std::vector<Value> previous(n + 1), entry(n + 1);
                          std::string why;
                          bool first = true;
                          Walked w;
                          int rc;
                          while (why.empty() && (rc = sqlite3_step(s)) == SQLITE_ROW) {
                            for (int k = 0; k <= n; ++k) entry[k].load(sqlite3_column_value(s, k));
                            w.sum += entryHash(*hash, buffer, entry);
                            ++w.count;
                            if (!first) {
                              int order = 0;
                              bool nullKey = false;
                              for (int k = 0; k < n && order == 0; ++k) {
                                nullKey = nullKey || entry[k].type == SQLITE_NULL;
                                order = compareValues(previous[k], entry[k], index.collations[k]);
                                if (index.descending[k]) order = -order;
                              }
                              if (order == 0 && index.unique && !nullKey) why = "non-unique entry";
                              if (order == 0) order = compareValues(previous[n], entry[n], Collation::Binary);
                              if (why.empty() && order >= 0)
                                why = "entry of row " + std::to_string(entry[n].integer) + " out of order";
                            }
                            first = false;
                            std::swap(previous, entry);
                          }
                          if (why.empty() && rc != SQLITE_DONE) why = sqlite3_errmsg(c);
                          sqlite3_finalize(s);
                          walked[slot] = w;
                          return why.empty() ? why : prefix + why;
                        },
                        true});
      ++slot;
    }
  // The rows of each table in ranges; each range's sums per index, added once all are done.
  for (const TablePlan& plan : plans) {
    const sqlite3_int64 step = plan.high < plan.low ? 1 : (plan.high - plan.low) / kRanges + 1;
    for (sqlite3_int64 from = plan.low; from <= plan.high; from += step) {
      ranged.emplace_back(plan.indexes.size());
      const sqlite3_int64 to = std::min(plan.high, from + step - 1);
      pieces.push_back({[this, &plan, from, to, sums = &ranged.back()](sqlite3* c) -> std::string {
                          sqlite3_stmt* s = nullptr;
                          if (sqlite3_prepare_v2(c, plan.select.c_str(), -1, &s, nullptr) != SQLITE_OK)
                            return sqlite3_errmsg(c);
                          sqlite3_bind_int64(s, 1, from);
                          sqlite3_bind_int64(s, 2, to);
                          std::string buffer;
                          std::vector<Value> row(plan.conditions);
                          int rc;
                          while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                            for (int k = 0; k < plan.conditions; ++k) row[k].load(sqlite3_column_value(s, k));
                            for (std::size_t i = 0; i < plan.indexes.size(); ++i) {
                              if (!sqlite3_column_int(s, plan.conditions + static_cast<int>(i))) continue;
                              (*sums)[i].sum += entryHash(*hash, buffer, row, plan.indexes[i].at);
                              ++(*sums)[i].count;
                            }
                          }
                          std::string why = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(c);
                          sqlite3_finalize(s);
                          return why.empty() ? why : "table " + plan.name + ": " + why;
                        },
                        false});
    }
  }

  verdicts.assign(pieces.size(), {});
  return {};
}

std::string FileCheck::verdict() const {
  // The pages first: a broken b-tree explains any disagreement between an index and its table.
  for (const std::string& v : verdicts)
    if (!v.empty()) return "damaged: " + v;
  std::size_t slot = 0, range = 0;
  for (const TablePlan& plan : plans) {
    const sqlite3_int64 step = plan.high < plan.low ? 1 : (plan.high - plan.low) / kRanges + 1;
    std::vector<Walked> rows(plan.indexes.size());
    for (sqlite3_int64 from = plan.low; from <= plan.high; from += step, ++range)
      for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].sum += ranged[range][i].sum;
        rows[i].count += ranged[range][i].count;
      }
    for (std::size_t i = 0; i < rows.size(); ++i, ++slot) {
      const std::string prefix = "damaged: index " + plan.indexes[i].name + ": ";
      if (rows[i].count != walked[slot].count) return prefix + "wrong # of entries";
      if (rows[i].sum != walked[slot].sum) return prefix + "an entry differs from its row";
    }
  }
  return {};
}

// The checks of a file before its pages are read: ours, its label, its version, its schema;
// then what the pieces of the integrity check are.
std::string prepare(const std::string& path, const std::string& name, FileCheck& check) {
  const FileDecl* decl = modelFileFor(name);
  if (!decl) return "not a data file of this program";
  // The open's own header rules, before SQLite reads the file: one it would refuse (error 36)
  // must never replace a file that opens.
  if (std::string why = fileHeaderFault(path); !why.empty()) return "damaged: " + why;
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
  return check.plan(db);
}

}  // namespace

std::vector<std::string> checkDataFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> out(files.size());
  std::vector<std::unique_ptr<FileCheck>> checks;
  std::vector<std::pair<std::uintmax_t, std::size_t>> bySize;  // the largest first
  for (std::size_t f = 0; f < files.size(); ++f) {
    checks.push_back(std::make_unique<FileCheck>(files[f].first));
    out[f] = prepare(files[f].first, files[f].second, *checks[f]);
    if (!out[f].empty()) checks[f]->pieces.clear();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(files[f].first, ec);
    bySize.emplace_back(ec ? 0 : size, f);
  }
  std::sort(bySize.begin(), bySize.end(), std::greater<>());
  // One pool for every file: the pieces that read a whole b-tree first, the largest file's
  // first, then the ranges of rows that fill the gaps.
  struct Job {
    std::size_t file, piece;
  };
  std::vector<Job> jobs;
  for (bool whole : {true, false})
    for (const auto& [size, f] : bySize)
      for (std::size_t p = 0; p < checks[f]->pieces.size(); ++p)
        if (checks[f]->pieces[p].whole == whole) jobs.push_back({f, p});
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    std::vector<std::unique_ptr<Connection>> connections(files.size());
    for (std::size_t n; (n = next++) < jobs.size();) {
      FileCheck& check = *checks[jobs[n].file];
      auto& c = connections[jobs[n].file];
      if (!c) c = std::make_unique<Connection>(check.path);
      check.verdicts[jobs[n].piece] = c->db ? check.pieces[jobs[n].piece].run(c->db) : "cannot be opened";
    }
  };
  const std::size_t workers =
      std::min<std::size_t>(jobs.size(), std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
  std::vector<std::thread> threads;
  for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (std::size_t f = 0; f < files.size(); ++f)
    if (out[f].empty()) out[f] = checks[f]->verdict();
  return out;
}

std::string checkDataFile(const std::string& path, const std::string& name) {
  return checkDataFiles({{path, name}})[0];
}

}  // namespace trev::backup
