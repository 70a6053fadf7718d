/*
 * Keeps each declared file as one SQLite table whose INTEGER PRIMARY KEY _pos is the record
 * position, with one index per declared key. Opening first checks the header, the file's
 * integrity, foreign triggers or views, and the stored label, version and signature. Impl builds
 * SQL for numbered statement ids and caches the prepared statements per route: the file's own
 * connection, or a transaction's attached schema. Sequential reads go through a read-ahead window
 * filled from an anchor, and the window is read again when a commit in this process or another
 * program is seen. An image of the record last read lets put and del refuse when the stored record
 * changed meanwhile.
 */
#include "runtime/data/KeyedFile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <utility>

#include "runtime/data/DataSet.h"
#include "runtime/data/FileHeader.h"
#include "runtime/data/FileIoHook.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/data/KeyedFileImpl.h"
#include "runtime/data/TrevCollation.h"

namespace fs = std::filesystem;

namespace trev {

// ---------------------------------------------------------------- RecordCopy

RecordCopy::RecordCopy(const RecordLayout& l, const void* from) : layout_(&l), data_(new unsigned char[l.recordSize]) {
  // A layout's clone builds and copies in one step; otherwise the record is constructed and, when
  // from is given, copied into. A null from gives a default record.
  if (from && l.clone) {
    l.clone(data_.get(), from);
    return;
  }
  l.construct(data_.get());
  if (from) l.copy(data_.get(), from);
}

// Copying an empty RecordCopy gives another empty one, with no storage.
RecordCopy::RecordCopy(const RecordCopy& o) : layout_(o.layout_) {
  if (!o.data_) return;
  data_.reset(new unsigned char[layout_->recordSize]);
  if (layout_->clone) {
    layout_->clone(data_.get(), o.data_.get());
  } else {
    layout_->construct(data_.get());
    layout_->copy(data_.get(), o.data_.get());
  }
}

// The source keeps no layout or data, so its destructor does nothing.
RecordCopy::RecordCopy(RecordCopy&& o) noexcept
    : layout_(std::exchange(o.layout_, nullptr)), data_(std::move(o.data_)) {}

RecordCopy& RecordCopy::operator=(RecordCopy&& o) noexcept {
  if (this == &o) return *this;
  // The current record is destroyed before it is replaced; the moved-from object is left empty.
  if (data_) layout_->destroy(data_.get());
  layout_ = std::exchange(o.layout_, nullptr);
  data_ = std::move(o.data_);
  return *this;
}

RecordCopy& RecordCopy::operator=(const RecordCopy& o) {
  if (this == &o) return *this;
  // With the same layout and storage already present, the record is copied in place. Otherwise a
  // full copy is made and swapped in, and tmp destroys the old record.
  if (layout_ == o.layout_ && data_) {
    layout_->copy(data_.get(), o.data_.get());
  } else {
    RecordCopy tmp(o);
    std::swap(layout_, tmp.layout_);
    std::swap(data_, tmp.data_);
  }
  return *this;
}

RecordCopy::~RecordCopy() {
  // Runs the layout's destructor on the record; the unique_ptr then frees the bytes.
  if (data_) layout_->destroy(data_.get());
}

// An empty copy leaves the target untouched.
void RecordCopy::restoreTo(void* to) const {
  if (data_) layout_->copy(to, data_.get());
}

// ---------------------------------------------------------------- helpers

std::string quoteIdent(std::string_view s) {
  // Embedded double quotes are doubled: a"b becomes "a""b".
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// Clearing file and fileTried makes changeCounter look up the file handle again for the next
// connection.
void Route::finalizeAll() {
  for (auto& [id, s] : stmts) sqlite3_finalize(s);
  stmts.clear();
  file = nullptr;
  fileTried = false;
}

// Reads the 4-byte big-endian change counter at offset 24 of the SQLite database header straight
// through the file handle. Returns -1 when there is no handle or the read fails.
std::int64_t Route::changeCounter() {
  if (!fileTried) {
    fileTried = true;
    // The file handle is looked up once per route and then reused.
    sqlite3_file_control(db, schema.c_str(), SQLITE_FCNTL_FILE_POINTER, &file);
  }
  if (!file || !file->pMethods) return -1;
  unsigned char h[4] = {0, 0, 0, 0};
  int rc = file->pMethods->xRead(file, h, 4, 24);
  // A short read (a file cut underneath) reads as zeros: the window is read again and the
  // query reports what became of the file.
  if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return -1;
  // The top byte is shifted as a 64-bit value, so 0x80 or more keeps the result positive: bytes 00
  // 00 01 02 give 258.
  return (static_cast<std::int64_t>(h[0]) << 24) | (h[1] << 16) | (h[2] << 8) | h[3];
}

namespace {

// Ids below 1000 are statements on the whole table; keyStmt ids start at 2000, and S_FIELDS ids
// are tested first in sqlFor.
enum : std::uint32_t {
  S_INSERT = 1,
  S_UPDATE,
  S_DELETE,
  S_BYPOS,
  S_COUNT,
  S_EMPTY,
  S_PHYS_FWD,
  S_PHYS_BACK,
  S_VERSION,
  S_BEGIN,
  S_COMMIT,
  S_ROLLBACK,
  // With fields 0 and 2 the id is 0x40000005.
  S_FIELDS = 0x40000000,  // with one bit per field (the first 30): an update of those fields
};
// Key statements: 1000 + key * 1000 + kind * 100 + level.
enum : std::uint32_t { K_GET = 0, K_FWD = 1, K_BACK = 2, K_MAX = 3 };
// Levels of a walk from a record: 1..n+1 one comparison each (below); these two compare the
// whole key at once, with the position (ties) or without, for keys without descending parts.
constexpr int kRowWithPos = 99, kRowKeyOnly = 98;
// Key 2, K_BACK, level 3 gives 1000 + 2000 + 200 + 3 = 3203. sqlFor decodes this as (3203 - 1000)
// / 1000 = 2, (3203 % 1000) / 100 = 2 and 3203 % 100 = 3.
constexpr std::uint32_t keyStmt(int key, std::uint32_t kind, int level) {
  return 1000u + static_cast<std::uint32_t>(key) * 1000u + kind * 100u + static_cast<std::uint32_t>(level);
}

// A record is in an excludeBlank key when any of its parts is not blank: (NAME <> '' OR ID <> 0).
// The same text is both the partial index's WHERE and a term of every query on that key, which is
// what lets SQLite use the partial index.
std::string blankPredicate(const FileDecl& d, const KeyDecl& k) {
  std::string p = "(";
  for (std::size_t i = 0; i < k.parts.size(); ++i) {
    const FieldDesc& f = d.layout.fields[k.parts[i].field];
    if (i) p += " OR ";
    if (f.type == FieldType::Binary)
      p += "rtrim(" + quoteIdent(f.name) + ", ' ') <> ''";  // blank: nothing but blanks
    else
      p += quoteIdent(f.name) + (f.type == FieldType::String ? " <> ''" : " <> 0");
  }
  return p + ")";
}

// The suffix test ignores case, so "CUST.TPS" is not given a second ".tps".
bool endsWithTps(const std::string& s) { return s.size() >= 4 && strcasecmp(s.c_str() + s.size() - 4, ".tps") == 0; }

}  // namespace

std::string KeyedFile::Impl::tableRef() const {
  // Inside a transaction the statements name the attached schema; otherwise they name "main".
  const Route& r = txn ? *txn : ownRoute;
  return quoteIdent(r.schema) + "." + quoteIdent(f.decl_.table);
}

std::string KeyedFile::Impl::selectList() const {
  // _pos first, so readRow takes column 0 as the position and field i from column i + 1.
  std::string s = "_pos";
  for (const FieldDesc& fd : f.decl_.layout.fields) s += ", " + quoteIdent(fd.name);
  return s;
}

std::string KeyedFile::Impl::sqlFor(std::uint32_t id) const {
  const FileDecl& d = f.decl_;
  const Route& r = txn ? *txn : ownRoute;
  std::string t = tableRef();
  std::string cols;
  for (const FieldDesc& fd : d.layout.fields) cols += (cols.empty() ? "" : ", ") + quoteIdent(fd.name);
  switch (id) {
    case S_INSERT: {
      std::string q;
      // _pos is left out, so SQLite chooses the new position, which add reads back as the last
      // insert rowid.
      for (std::size_t i = 0; i < d.layout.fields.size(); ++i) q += i ? ", ?" : "?";
      return "INSERT INTO " + t + " (" + cols + ") VALUES (" + q + ")";
    }
    case S_UPDATE: {
      std::string set;
      for (const FieldDesc& fd : d.layout.fields) set += (set.empty() ? "" : ", ") + quoteIdent(fd.name) + " = ?";
      return "UPDATE " + t + " SET " + set + " WHERE _pos = ?";
    }
    case S_DELETE: return "DELETE FROM " + t + " WHERE _pos = ?";
    case S_BYPOS: return "SELECT " + selectList() + " FROM " + t + " WHERE _pos = ?";
    case S_COUNT: return "SELECT count(*) FROM " + t;
    case S_EMPTY: return "DELETE FROM " + t;
    // A physical walk goes by position from the anchor; fill binds 0 or INT64_MAX to start from an
    // end.
    case S_PHYS_FWD: return "SELECT " + selectList() + " FROM " + t + " WHERE _pos > ? ORDER BY _pos LIMIT ?";
    case S_PHYS_BACK: return "SELECT " + selectList() + " FROM " + t + " WHERE _pos < ? ORDER BY _pos DESC LIMIT ?";
    // data_version changes when another connection commits; freshWindow uses it when the header
    // cannot be read.
    case S_VERSION: return "PRAGMA " + quoteIdent(r.schema) + ".data_version";
    // IMMEDIATE takes the write lock at the start of a batch, not at its first write.
    case S_BEGIN: return "BEGIN IMMEDIATE";
    case S_COMMIT: return "COMMIT";
    case S_ROLLBACK: return "ROLLBACK";
  }
  if (id & S_FIELDS) {  // an update of the fields whose bits are set
    std::string set;
    // Only the first 30 fields have bits; putFields refuses any later field.
    for (std::size_t i = 0; i < d.layout.fields.size() && i < 30; ++i)
      if (id & (1u << i)) set += (set.empty() ? "" : ", ") + quoteIdent(d.layout.fields[i].name) + " = ?";
    return "UPDATE " + t + " SET " + set + " WHERE _pos = ?";
  }
  int key = static_cast<int>((id - 1000) / 1000);
  std::uint32_t kind = (id % 1000) / 100;
  int level = static_cast<int>(id % 100);
  const KeyDecl& k = d.keys[key];
  int n = static_cast<int>(k.parts.size());
  auto col = [&](int i) { return quoteIdent(d.layout.fields[k.parts[i].field].name); };
  std::vector<std::string> where;
  // Every statement on an excludeBlank key leaves blank records out, as its index does.
  if (k.excludeBlank) where.push_back(blankPredicate(d, k));
  std::string order;
  // The highest value of the key's first part, which addAutoNumbered uses for the next number.
  if (kind == K_MAX) return "SELECT max(" + col(0) + ") FROM " + t;
  if (kind == K_GET) {
    for (int i = 0; i < n; ++i) where.push_back(col(i) + " = ?");
    // Equal keys come back lowest position first, and LIMIT 1 keeps that one record.
    order = "_pos";
  } else {
    bool fwd = kind == K_FWD;
    // Row values compare all their members in one direction, so fill uses this form only for keys
    // without descending parts. For the key (NAME, ID) walked forward with the position, this
    // gives WHERE (NAME, ID, _pos) > (?, ?, ?) ORDER BY NAME ASC, ID ASC, _pos ASC LIMIT ?.
    if (level == kRowWithPos || level == kRowKeyOnly) {
      // (parts[, _pos]) beyond the record's: one index range in key order.
      std::string lhs, rhs;
      for (int i = 0; i < n; ++i) {
        lhs += (i ? ", " : "") + col(i);
        rhs += i ? ", ?" : "?";
        order += col(i) + (fwd ? " ASC, " : " DESC, ");
      }
      if (level == kRowWithPos) lhs += ", _pos", rhs += ", ?";
      where.push_back("(" + lhs + ") " + (fwd ? "> " : "< ") + "(" + rhs + ")");
      order += fwd ? "_pos ASC" : "_pos DESC";
      std::string sql = "SELECT " + selectList() + " FROM " + t;
      for (std::size_t i = 0; i < where.size(); ++i) sql += (i ? " AND " : " WHERE ") + where[i];
      return sql + " ORDER BY " + order + " LIMIT ?";
    }
    // Level 0: from an end. Level 1..n: parts before L equal, part L beyond. Level n+1: all equal, position beyond.
    if (level >= 1) {
      int eq = level <= n ? level - 1 : n;
      for (int i = 0; i < eq; ++i) where.push_back(col(i) + " = ?");
      if (level <= n) {
        // A forward walk over an ascending part, or a backward walk over a descending one, looks
        // for greater values.
        bool up = fwd != k.parts[level - 1].descending;
        where.push_back(col(level - 1) + (up ? " > ?" : " < ?"));
      } else {
        where.push_back(std::string("_pos ") + (fwd ? "> ?" : "< ?"));
      }
    }
    // Ordering starts at the first part the level does not fix by equality: level 2 orders by ID,
    // then _pos.
    int from = level == 0 ? 0 : level <= n ? level - 1 : n;
    for (int i = from; i < n; ++i) {
      bool up = fwd != k.parts[i].descending;
      order += col(i) + (up ? " ASC, " : " DESC, ");
    }
    order += fwd ? "_pos ASC" : "_pos DESC";
  }
  std::string sql = "SELECT " + selectList() + " FROM " + t;
  for (std::size_t i = 0; i < where.size(); ++i) sql += (i ? " AND " : " WHERE ") + where[i];
  // A get takes one record; every walk binds its window size as the last parameter.
  sql += " ORDER BY " + order + (kind == K_GET ? " LIMIT 1" : " LIMIT ?");
  return sql;
}

// Statements are cached per route, so inside a transaction the cached statements name the attached
// schema. They are prepared as persistent because they are reused for the life of the route. A
// failure to prepare records the error and gives nullptr, which callers answer with error_.
sqlite3_stmt* KeyedFile::Impl::stmt(std::uint32_t id) {
  Route& r = route();
  auto it = r.stmts.find(id);
  if (it != r.stmts.end()) return it->second;
  std::string sql = sqlFor(id);
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v3(r.db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
  if (rc != SQLITE_OK) {
    sqliteError(rc, "prepare");
    return nullptr;
  }
  r.stmts.emplace(id, s);
  return s;
}

void KeyedFile::Impl::bindField(sqlite3_stmt* s, int idx, const FieldDesc& fd, const void* rec) {
  switch (fd.type) {
    case FieldType::String: {
      std::string_view v = fd.getText(rec);
      sqlite3_bind_text(s, idx, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
      break;
    }
    case FieldType::Binary: {
      std::string_view v = fd.getBytes(rec);
      sqlite3_bind_blob(s, idx, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
      break;
    }
    case FieldType::Decimal: {
      // Decimals in the 64-bit range are bound as integers. Wider ones are bound as the decimal
      // text of the scaled value: -123456789012345678901 becomes "-123456789012345678901". The
      // schema gives such columns no affinity, so the text is kept as it is.
      __int128 v = fd.getScaled(rec);
      if (v >= INT64_MIN && v <= INT64_MAX) {
        sqlite3_bind_int64(s, idx, static_cast<sqlite3_int64>(v));
      } else {  // wider than 18 digits: kept exactly as text
        bool neg = v < 0;
        // Negated as unsigned, so even the most negative value has a magnitude. A zero never gets
        // here, because it is in the 64-bit range.
        unsigned __int128 u = neg ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
        std::string t;
        while (u) {
          t.insert(t.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
          u /= 10;
        }
        if (neg) t.insert(t.begin(), '-');
        sqlite3_bind_text(s, idx, t.c_str(), -1, SQLITE_TRANSIENT);
      }
      break;
    }
    default: sqlite3_bind_int64(s, idx, fd.getInt(rec));
  }
}

int KeyedFile::Impl::bindAll(sqlite3_stmt* s, int first, const void* rec) {
  const auto& fields = f.decl_.layout.fields;
  for (std::size_t i = 0; i < fields.size(); ++i) bindField(s, first + static_cast<int>(i), fields[i], rec);
  // Returns the next free parameter index, so put binds the position right after the fields.
  return first + static_cast<int>(fields.size());
}

// Fills rec from the current row: the position from column 0, field i from column i + 1. A value
// out of its field's range, or decimal text that is not digits, gives BadFileErr; the fields
// before it may already be written.
int KeyedFile::Impl::readRow(sqlite3_stmt* s, void* rec, std::int64_t* pos) {
  *pos = sqlite3_column_int64(s, 0);
  const auto& fields = f.decl_.layout.fields;
  try {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const FieldDesc& fd = fields[i];
      int c = static_cast<int>(i) + 1;
      switch (fd.type) {
        case FieldType::String: {
          const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
          fd.setText(rec, t ? std::string_view(t, sqlite3_column_bytes(s, c)) : std::string_view());
          break;
        }
        case FieldType::Binary: {
          const char* b = static_cast<const char*>(sqlite3_column_blob(s, c));
          fd.setBytes(rec, b ? std::string_view(b, sqlite3_column_bytes(s, c)) : std::string_view());
          break;
        }
        case FieldType::Decimal: {
          if (sqlite3_column_type(s, c) == SQLITE_TEXT) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            // Stored decimal text is an optional '-' followed by digits, as bindField writes it.
            bool neg = *t == '-';
            __int128 v = 0;
            for (const char* p = t + neg; *p; ++p) {
              if (*p < '0' || *p > '9') throw DecimalOverflow("not a number");
              v = v * 10 + (*p - '0');
            }
            fd.setScaled(rec, neg ? -v : v);
          } else {
            fd.setScaled(rec, sqlite3_column_int64(s, c));
          }
          break;
        }
        default: {
          std::int64_t v = sqlite3_column_int64(s, c);
          if (!fitsInteger(fd.type, v)) throw DecimalOverflow("out of range");
          fd.setInt(rec, v);
        }
      }
    }
  } catch (const ValueError&) {
    // Reported as a damaged file, with the file's path, because the open checked that the layout
    // matches.
    return f.fail(BadFileErr, path + ": a stored record does not fit the declared layout", path);
  }
  return 0;
}

int KeyedFile::Impl::run(sqlite3_stmt* s, const std::string& what) {
  StmtGuard g{s};
  int rc = sqlite3_step(s);
  return rc == SQLITE_DONE ? 0 : sqliteError(rc, what);
}

int KeyedFile::Impl::sqliteError(int rc, const std::string& what) {
  // The message comes from the connection in use when there is one, otherwise from the bare result
  // code.
  int code = fileErrorOfSqlite(rc);
  sqlite3* d = db() ? db() : own;
  std::string msg = d ? sqlite3_errmsg(d) : sqlite3_errstr(rc);
  // Our statements fit the table that open() checked: when one no longer finds it, the file
  // was emptied or replaced underneath.
  if ((rc & 0xFF) == SQLITE_ERROR && msg.rfind("no such table", 0) == 0)
    return refuse(BadFileErr, "no longer holds " + f.decl_.label + ": it was changed by another program (" + msg + ")");
  return f.fail(code, std::string(fileErrorText(code)) + " (" + path + ": " + what + ": " + msg + ")", path);
}

// Setting an anchor explicitly drops any anchor still pending from a window row. The values go
// into the anchor's own copy, made on first use. ties makes a walk also compare the position, so
// records with the anchor's key are ordered by position around it.
void KeyedFile::Impl::anchorAt(Anchor& a, const void* rec, std::int64_t pos, bool ties) {
  pendingRow = -1;
  a.kind = Anchor::At;
  if (a.values.empty())
    a.values = RecordCopy(f.decl_.layout, rec);
  else
    f.decl_.layout.copy(a.values.data(), rec);
  a.pos = pos;
  a.ties = ties;
}

// step only records which window row it returned last; the anchors are copied from that row here,
// before fill overwrites the rows. Both anchors then point at that record, without ties.
void KeyedFile::Impl::settleAnchors() {
  if (pendingRow < 0) return;
  std::size_t i = static_cast<std::size_t>(pendingRow);
  anchorAt(fwd, rows[i].data(), rowPos[i], false);
  anchorAt(back, rows[i].data(), rowPos[i], false);
}

// imageRow -1 means the image is held in its own copy, not in a window row. imageOwnWrite takes
// wroteSinceKept, which is true when this instance wrote since the batch began.
void KeyedFile::Impl::setImage(const void* rec, std::int64_t pos) {
  imageRow = -1;
  if (image.empty())
    image = RecordCopy(f.decl_.layout, rec);
  else
    f.decl_.layout.copy(image.data(), rec);
  imagePos = pos;
  imageOwnWrite = wroteSinceKept;
}

// Copies an image that still refers to a window row. ownWrite is kept because setImage would
// replace it with wroteSinceKept.
void KeyedFile::Impl::settleImage() {
  if (imageRow < 0) return;
  bool ownWrite = imageOwnWrite;
  setImage(rows[static_cast<std::size_t>(imageRow)].data(), imagePos);
  imageOwnWrite = ownWrite;
}

// Called when a batch begins: remembers the record read, so undoImage can return to it if the
// batch is rolled back.
void KeyedFile::Impl::keepImage() {
  settleImage();
  keptPos = imagePos;
  // No image (position 0) leaves kept as it was; keptPos 0 then tells undoImage to clear the
  // image.
  if (imagePos) kept = image;
  wroteSinceKept = imageOwnWrite = false;
}

void KeyedFile::Impl::undoImage() {
  // A record read from what was committed is still as read; one that may show this
  // instance's own writes goes back to the record read before them.
  if (imageOwnWrite) {
    if (keptPos)
      setImage(kept.data(), keptPos);
    else
      clearImage();
  }
  wroteSinceKept = imageOwnWrite = false;
}

// Reads the stored record at the current position and compares it with the image of the record
// read. A deleted record clears the position and image and gives RecordNotFoundErr. A changed
// record replaces the buffer and image with what is stored and gives RecordChangedErr. Returns 0
// only when they are the same.
int KeyedFile::Impl::unchangedSinceRead() {
  sqlite3_stmt* s = stmt(S_BYPOS);
  if (!s) return f.error_;
  sqlite3_bind_int64(s, 1, f.current_);
  StmtGuard g{s};
  int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) {
    std::int64_t was = f.current_;
    f.current_ = 0;
    clearImage();
    return refuse(RecordNotFoundErr, "the record at position " + std::to_string(was) +
                                         " was deleted by another program or window since it was read; nothing "
                                         "was written or deleted");
  }
  if (rc != SQLITE_ROW) return sqliteError(rc, "put");
  // The scratch copy is made once and reused for every check.
  if (scratch.empty()) scratch = RecordCopy(f.decl_.layout, nullptr);
  std::int64_t pos;
  if (int e = readRow(s, scratch.data(), &pos)) return e;
  if (sameRecord(f.decl_.layout, scratch.data(), imageData())) return 0;
  // What is stored now becomes the record read: shown to the user, it may be changed again.
  f.decl_.layout.copy(f.record_, scratch.data());
  setImage(scratch.data(), pos);
  return refuse(RecordChangedErr, "the record at position " + std::to_string(pos) +
                                      " was changed by another program or window since it was read; nothing was "
                                      "written or deleted");
}

namespace {
// Raised after every commit made through this layer in this process, once the commit is
// complete: a window read before it is then read again at the next step.
std::atomic<std::uint64_t> commitGeneration{0};
// How stale a window may be against another program's commits. Reading the file's change
// counter costs a system call, about half a step from the window; read every step, it would
// slow a walk by a third. Other programs' commits are seen within this time (shorter than any
// other program takes to commit and tell us so), this process's at once.
constexpr auto kOtherProgramsWindow = std::chrono::microseconds(20);
}  // namespace

// The release pairs with the acquire load in freshWindow, so a window check that sees the new
// generation also sees the committed data.
void noteCommit() { commitGeneration.fetch_add(1, std::memory_order_release); }

// A window stays valid while neither this process nor another program changed the file.
// This process's changes are seen through the commit generation and the connection's change
// count; other programs' through the change counter in the file's header, which every commit
// raises, read with a pread (never a memory map, which faults when the file is cut underneath)
// when the window is read and then at most every kOtherProgramsWindow. Each is taken before
// the rows are read: a commit under way is either not seen yet (the rows are as they were
// just before it) or seen (the window is read again, waiting for the commit to finish).
bool KeyedFile::Impl::freshWindow(bool force) {
  // Returns true when the window can still be used. Within kOtherProgramsWindow, with no commit in
  // this process and no change on this connection, it answers without reading the file. Otherwise
  // it reads the header counter and returns false when anything changed, storing the new values
  // for the next check.
  sqlite3* d = db();
  std::uint64_t g = commitGeneration.load(std::memory_order_acquire);
  std::int64_t c = sqlite3_total_changes64(d);
  auto now = std::chrono::steady_clock::now();
  if (!force && g == winGeneration && c == winChanges && now - winChecked < kOtherProgramsWindow) return true;
  // Read before any rows, as the comment above this method explains.
  std::int64_t v = route().changeCounter();
  if (v < 0) {  // no header to read: ask the library
    sqlite3_stmt* s = stmt(S_VERSION);
    if (!s) return false;
    StmtGuard guard{s};
    if (sqlite3_step(s) != SQLITE_ROW) return false;
    // The data_version value is offset by 2^40, above any 32-bit header counter, so a switch
    // between the two sources is seen as a change.
    v = (static_cast<std::int64_t>(1) << 40) + sqlite3_column_int64(s, 0);
  }
  winChecked = now;
  if (v == winVersion && c == winChanges && g == winGeneration) return true;
  winVersion = v;
  winChanges = c;
  winGeneration = g;
  return false;
}

// Reads up to winLimit rows beyond anchor a into the window.
int KeyedFile::Impl::fill(const Anchor& a, bool forward) {
  // Returns up to winLimit rows after anchor a in the current order and direction, reusing the
  // RecordCopy objects already in rows. The window grows after each fill.
  settleAnchors();  // before the rows they refer to are overwritten
  settleImage();
  rowCount = rowNext = 0;
  winFwd = forward;
  winEnded = false;
  // The version is read before the rows: a change in between makes the window stale, never wrong.
  freshWindow(true);
  // A forward walk from the end, or a backward walk from the start, has nothing to read, so the
  // window is empty and ended.
  if ((forward && a.kind == Anchor::End) || (!forward && a.kind == Anchor::Start)) {
    winEnded = true;
    return 0;
  }
  const FileDecl& d = f.decl_;
  // Binds the room left in the window as the limit and appends rows after those already read.
  // Fewer rows than asked means the walk reached its end.
  auto runQuery = [&](sqlite3_stmt* s, int limitIdx) -> int {
    int want = winLimit - static_cast<int>(rowCount);
    sqlite3_bind_int(s, limitIdx, want);
    StmtGuard g{s};
    int rc;
    int got = 0;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      if (rows.size() <= rowCount) rows.emplace_back(d.layout, nullptr);
      if (rowPos.size() <= rowCount) rowPos.push_back(0);
      if (int e = readRow(s, rows[rowCount].data(), &rowPos[rowCount])) return e;
      ++rowCount;
      ++got;
    }
    if (rc != SQLITE_DONE) return sqliteError(rc, "read");
    if (got < want) winEnded = true;
    return 0;
  };
  // Order -1 is physical order, by position alone.
  if (order == -1) {
    sqlite3_stmt* s = stmt(forward ? S_PHYS_FWD : S_PHYS_BACK);
    if (!s) return f.error_;
    // From an end, 0 and INT64_MAX lie beyond every position.
    std::int64_t from = a.kind == Anchor::At ? a.pos : forward ? 0 : INT64_MAX;
    sqlite3_bind_int64(s, 1, from);
    if (int e = runQuery(s, 2)) return e;
  } else {
    const KeyDecl& k = d.keys[order];
    int n = static_cast<int>(k.parts.size());
    std::uint32_t kind = forward ? K_FWD : K_BACK;
    // Start and End anchors use level 0, which has no WHERE on key parts beyond the blank filter.
    if (a.kind != Anchor::At) {
      sqlite3_stmt* s = stmt(keyStmt(order, kind, 0));
      if (!s) return f.error_;
      if (int e = runQuery(s, 1)) return e;
    } else if (std::none_of(k.parts.begin(), k.parts.end(), [](const KeyPart& p) { return p.descending; })) {
      // The position takes part when ties were asked for or the key allows duplicates. In a unique
      // key without ties, the key alone separates the anchor from the next record.
      const bool withPos = a.ties || !k.unique;
      sqlite3_stmt* s = stmt(keyStmt(order, kind, withPos ? kRowWithPos : kRowKeyOnly));
      if (!s) return f.error_;
      int idx = 1;
      for (int i = 0; i < n; ++i) bindField(s, idx++, d.layout.fields[k.parts[i].field], a.values.data());
      if (withPos) sqlite3_bind_int64(s, idx++, a.pos);
      if (int e = runQuery(s, idx)) return e;
    } else {
      // Keys with descending parts take one query per level, from the deepest down, each
      // continuing in key order where the one before stopped, until the window is full. For a
      // unique key of two parts without ties, this is level 2 and then level 1.
      int top = (a.ties || !k.unique) ? n + 1 : n;
      for (int level = top; level >= 1 && static_cast<int>(rowCount) < winLimit; --level) {
        // A short level only means that level ran out, not that the key did; only the last level
        // run decides winEnded.
        winEnded = false;
        sqlite3_stmt* s = stmt(keyStmt(order, kind, level));
        if (!s) return f.error_;
        int idx = 1;
        int eq = level <= n ? level - 1 : n;
        for (int i = 0; i < eq; ++i) bindField(s, idx++, d.layout.fields[k.parts[i].field], a.values.data());
        if (level <= n)
          bindField(s, idx++, d.layout.fields[k.parts[level - 1].field], a.values.data());
        else
          sqlite3_bind_int64(s, idx++, a.pos);
        if (int e = runQuery(s, idx)) return e;
      }
    }
  }
  // The window doubles while it is below 512: from 8 it grows 16, 32, ..., 512, and a window
  // started at 300 grows to 600.
  if (winLimit < 512) winLimit *= 2;
  return 0;
}

// Returns the next or previous record from the window, filling it from the anchor when needed, and
// makes that record the buffer, the current position and the image.
int KeyedFile::Impl::step(bool forward) {
  if (!own) return f.fail(FileNotOpenErr, f.decl_.label + ": " + std::string(fileErrorText(FileNotOpenErr)));
  // -2 is the order after an open or close, before any set, get or reset chose one.
  if (order == -2) {
    f.current_ = 0;
    return f.refuse(RecordNotAvailErr);
  }
  // Only a walk continuing in the same direction over a filled window may use its remaining rows.
  bool same = rowCount > 0 && winFwd == forward;
  if (!same) {
    // A new position or direction: a small window, or as many rows as the last run took (one
    // read instead of a small one and a second), within kLearnedWindow; a run beyond it
    // doubles its windows as before.
    constexpr int kLearnedWindow = 64;
    lastRun = runSteps;
    runSteps = 0;
    // With firstWindow 8, a last run of 40 steps gives min(40, 64) = 40, a run of 3 gives 8, and a
    // run of 500 gives 64.
    winLimit = std::max(firstWindow, std::min(lastRun, std::max(firstWindow, kLearnedWindow)));
  }
  // The window is read again on a new direction, when it is used up, or when freshWindow sees a
  // change.
  if (!(same && rowNext < rowCount && freshWindow())) {
    if (int e = fill(forward ? fwd : back, forward)) return e;
  }
  // Even a new read found no record in this direction.
  if (rowNext >= rowCount) {
    f.current_ = 0;
    return f.refuse(RecordNotAvailErr);
  }
  const RecordCopy& row = rows[rowNext];
  std::int64_t pos = rowPos[rowNext];
  ++rowNext;
  ++runSteps;
  f.decl_.layout.copy(f.record_, row.data());
  f.current_ = pos;
  // The anchors are moved to this row lazily, by settleAnchors; the image likewise refers to the
  // window row until it is settled.
  pendingRow = static_cast<std::ptrdiff_t>(rowNext - 1);
  imageOfRow(rowNext - 1, pos);
  return f.succeed();
}

// ---------------------------------------------------------------- files on disk

std::string KeyedFile::Impl::resolve(const std::string& name, bool* exists) {
  // Turns backslashes into slashes, adds ".tps" when missing, and makes a relative name absolute
  // against the current directory. The exact path is used when it exists; otherwise the directory
  // is searched for a name equal to it ignoring case, so "cust" finds "CUST.TPS". Not found gives
  // the absolute path with *exists false.
  std::string n = name;
  for (char& c : n)
    if (c == '\\') c = '/';
  if (!endsWithTps(n)) n += ".tps";
  fs::path p(n);
  std::error_code ec;
  if (p.is_relative()) p = fs::current_path(ec) / p;
  if (fs::exists(p, ec)) {
    *exists = true;
    return p.string();
  }
  fs::path dir = p.parent_path();
  std::string want = p.filename().string();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string have = it->path().filename().string();
    if (have.size() == want.size() && strcasecmp(have.c_str(), want.c_str()) == 0) {
      *exists = true;
      return it->path().string();
    }
  }
  *exists = false;
  return p.string();
}

bool KeyedFile::Impl::headerIsSqlite(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[kFileHeaderBytes];
  in.read(reinterpret_cast<char*>(h), sizeof h);
  // gcount passes the bytes actually read, so headerFormatFault judges short and empty files too.
  return headerFormatFault(h, static_cast<std::size_t>(in.gcount())).empty();
}

// Starts a read transaction only when none is running, and ends only one it started. why is set
// only for faults in the header; other failures come back as result codes.
int KeyedFile::Impl::checkIntact(sqlite3* db, const std::string& schema, std::string* why) {
  bool own = sqlite3_get_autocommit(db) != 0;
  if (own) {
    int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  auto end = [&](int rc) {
    if (own) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return rc;
  };
  // The first read takes the lock: SQLite rolls back a hot journal before it reads.
  std::string sql = "SELECT count(*) FROM " + quoteIdent(schema) + ".sqlite_schema";
  // Reading the schema takes the shared lock, and that is when a hot journal is rolled back.
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return end(sqlite3_extended_errcode(db));
  sqlite3_file* file = nullptr;
  sqlite3_file_control(db, schema.c_str(), SQLITE_FCNTL_FILE_POINTER, &file);
  // Without a file handle there is no header to check, which counts as intact.
  if (!file || !file->pMethods) return end(SQLITE_OK);
  unsigned char h[100] = {};
  sqlite3_int64 size = 0;
  rc = file->pMethods->xRead(file, h, sizeof h, 0);
  if (rc == SQLITE_OK) rc = file->pMethods->xFileSize(file, &size);
  // A file shorter than the 100-byte header is reported as corrupt, with that reason.
  if (rc == SQLITE_IOERR_SHORT_READ) rc = SQLITE_CORRUPT, *why = "it is shorter than its header";
  if (rc != SQLITE_OK) return end(rc);
  *why = headerFault(h, sizeof h, size);
  return end(why->empty() ? SQLITE_OK : SQLITE_CORRUPT);
}

int KeyedFile::Impl::checkOwn() {
  std::string why;
  int rc = checkIntact(own, "main", &why);
  // A read-only connection cannot roll back a hot journal, so a read-write connection of its own
  // is opened for the recovery.
  if (rc == SQLITE_READONLY_ROLLBACK || (readOnly && (rc & 0xFF) == SQLITE_READONLY)) {
    // A crash left a hot journal, which a read-only connection cannot roll back: a read-write
    // connection of its own does, when the user may write the file.
    sqlite3* rw = nullptr;
    int orc = sqlite3_open_v2(path.c_str(), &rw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (orc == SQLITE_OK) {
      sqlite3_busy_timeout(rw, lockWaitMs);
      orc = checkIntact(rw, "main", &why);
    }
    std::string reason = orc == SQLITE_OK ? "" : rw ? sqlite3_errmsg(rw) : sqlite3_errstr(orc);
    sqlite3_close_v2(rw);
    // A recovery that fails for any reason other than damage is refused as needing write access,
    // or as a bad file when the code maps to one.
    if (orc != SQLITE_OK && (orc & 0xFF) != SQLITE_CORRUPT && (orc & 0xFF) != SQLITE_NOTADB)
      return refuse(fileErrorOfSqlite(orc) == BadFileErr ? BadFileErr : NoAccessErr,
                    "was left half written by a crash and must be recovered before it is read, which needs write "
                    "access: " +
                        reason);
    // After the recovery, the file's own connection is checked again. A damage code falls through
    // to the refusals below.
    rc = orc == SQLITE_OK ? checkIntact(own, "main", &why) : orc;
  }
  if (rc == SQLITE_OK) return 0;
  if (!why.empty()) return refuse(BadFileErr, "is damaged: " + why + "; it was left untouched");
  int e = sqliteError(rc, "open");
  // Keeps the error code but replaces its text with a clearer reason.
  if (e == BadFileErr) refuse(e, "not a data file of this program (damaged or foreign); it was left untouched");
  return e;
}

// Answers whether the file is one of this program's and what it stores for table. A file with
// another application_id, or without a _meta table, returns SQLITE_OK with ours false. A row for
// the table fills label, prefix, version and signature.
int KeyedFile::Impl::readStored(sqlite3* db, const std::string& schema, const std::string& table, StoredInfo* out) {
  *out = StoredInfo();
  sqlite3_stmt* s = nullptr;
  std::string sql = "PRAGMA " + quoteIdent(schema) + ".application_id";
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s);
  int appId = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
  sqlite3_finalize(s);
  if (rc != SQLITE_ROW) return rc;
  // application_id is the first mark of a file of this program; any other id is foreign.
  if (appId != kApplicationId) return SQLITE_OK;
  sql = "SELECT label, prefix, version, signature FROM " + quoteIdent(schema) + "._meta WHERE tbl = ?";
  rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  // No metadata table: not ours. A lock or an I/O failure is reported as what it is.
  if (rc != SQLITE_OK) return (rc & 0xFF) == SQLITE_ERROR ? SQLITE_OK : rc;
  out->ours = true;
  sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    out->hasTable = true;
    auto text = [&](int c) {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      return std::string(t ? t : "");
    };
    out->label = text(0);
    out->prefix = text(1);
    out->version = sqlite3_column_int(s, 2);
    out->signature = text(3);
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc;
}

namespace {
// The files this process created. An inode number is used again once its file is gone, so a
// file is known by its birth time as well, or, where the file system keeps none, its path.
using FileId = std::tuple<dev_t, ino_t, long long, unsigned, std::string>;
// Never destroyed: a program thread may still close or remove a file while the process exits.
std::mutex& createdMutex = *new std::mutex;
// Heap-allocated and never freed, like createdMutex.
std::set<FileId>& createdFiles = *new std::set<FileId>;

// Identifies the file at path by device and inode, plus its birth time when statx reports one,
// else its absolute normalized path. Returns false when the file cannot be examined, and the
// caller then records nothing.
bool fileId(const std::string& path, FileId* id) {
  struct statx st {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_INO | STATX_BTIME, &st) != 0) return false;
  dev_t dev = makedev(st.stx_dev_major, st.stx_dev_minor);
  std::error_code ec;
  if (st.stx_mask & STATX_BTIME)
    *id = {dev, st.stx_ino, st.stx_btime.tv_sec, st.stx_btime.tv_nsec, {}};
  else
    *id = {dev, st.stx_ino, 0, 0, fs::absolute(path, ec).lexically_normal().string()};
  return true;
}
}  // namespace

void KeyedFile::Impl::noteCreated(const std::string& path) {
  FileId id;
  if (!fileId(path, &id)) return;
  std::lock_guard lock(createdMutex);
  createdFiles.insert(id);
}

// Called before the unlink, so a later file that reuses the inode and path is not taken for one
// made here.
void KeyedFile::Impl::forgetCreated(const std::string& path) {
  FileId id;
  if (!fileId(path, &id)) return;
  std::lock_guard lock(createdMutex);
  createdFiles.erase(id);
}

// Files this process created are not searched: their contents were made here. Otherwise the first
// trigger or view by type and name is reported as, for example, trigger "t1". An empty *what means
// there is none.
int KeyedFile::Impl::foreignSql(sqlite3* db, const std::string& schema, const std::string& path, std::string* what) {
  what->clear();
  FileId id;
  if (fileId(path, &id)) {
    std::lock_guard lock(createdMutex);
    if (createdFiles.count(id)) return SQLITE_OK;
  }
  std::string sql = "SELECT type, name FROM " + quoteIdent(schema) +
                    ".sqlite_schema WHERE type IN ('trigger', 'view') ORDER BY type, name LIMIT 1";
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    auto text = [&](int c) {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      return std::string(t ? t : "");
    };
    *what = text(0) + " " + quoteIdent(text(1));
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc;
}

namespace {
std::string foreignSqlRefusal(const std::string& what) {
  return "holds a " + what + ", which this program never makes (the file was not made here); it was left untouched";
}
}  // namespace

// Every refusal starts with the file's path.
int KeyedFile::Impl::refuse(int code, const std::string& why) { return f.fail(code, path + ": " + why, path); }

// Checks in this order: a file of this program, the table present, the label equal ignoring case,
// and the version neither newer nor older. Then the signature must equal the declaration's. An
// older version gives InvalidRecordErr, which FileUpgrade::open takes as the cue to convert;
// allowOlder accepts it instead.
int KeyedFile::Impl::checkStored(const StoredInfo& st, bool allowOlder) {
  const FileDecl& d = f.decl_;
  if (!st.ours)
    return refuse(BadFileErr, "not a data file of this program (damaged or foreign); it was left untouched");
  if (!st.hasTable) return refuse(NoFileErr, "holds no table " + d.table);
  if (strcasecmp(st.label.c_str(), d.label.c_str()) != 0)
    return refuse(BadFileErr, "holds " + st.label + ", not " + d.label + "; it was left untouched");
  if (st.version > d.version)
    return refuse(BadFileErr, "structure version " + std::to_string(st.version) + " is newer than this program's " +
                                  std::to_string(d.version) + "; it was left untouched");
  if (st.version < d.version) {
    if (allowOlder) return 0;
    return refuse(InvalidRecordErr, "structure version " + std::to_string(st.version) + " is older than " +
                                        std::to_string(d.version) + " and must be converted");
  }
  if (st.signature != d.signature())
    return refuse(BadFileErr, "layout differs from this program's at the same structure version " +
                                  std::to_string(d.version) + "; it was left untouched");
  return 0;
}

// Element 0 creates the shared metadata table, if it is missing; element 1 is the data table; each
// key adds an index named "table:key". Callers rely on this order. String columns use the
// program's collation and binary ones compare bytes. Decimals over 18 digits get no type, so their
// text form is kept; every other field is INTEGER.
std::vector<std::string> KeyedFile::Impl::schemaSqlOf(const FileDecl& d, const std::string& schema) {
  std::string s = quoteIdent(schema) + ".";
  std::vector<std::string> out;
  out.push_back("CREATE TABLE IF NOT EXISTS " + s +
                "_meta (tbl TEXT PRIMARY KEY, label TEXT NOT NULL, prefix TEXT NOT NULL, "
                "version INTEGER NOT NULL, signature TEXT NOT NULL)");
  std::string cols = "_pos INTEGER PRIMARY KEY";
  for (const FieldDesc& fd : d.layout.fields) {
    cols += ", " + quoteIdent(fd.name);
    if (fd.type == FieldType::String)
      cols += " TEXT COLLATE " + std::string(TrevCollation::name) + " NOT NULL DEFAULT ''";
    else if (fd.type == FieldType::Binary)
      cols += " BLOB NOT NULL DEFAULT x''";  // compared byte by byte
    else if (fd.type == FieldType::Decimal && fd.digits > 18)
      cols += " NOT NULL DEFAULT 0";  // no affinity: exact text
    else
      cols += " INTEGER NOT NULL DEFAULT 0";
  }
  out.push_back("CREATE TABLE " + s + quoteIdent(d.table) + " (" + cols + ")");
  for (const KeyDecl& k : d.keys) {
    std::string parts;
    for (const KeyPart& p : k.parts)
      parts += (parts.empty() ? "" : ", ") + quoteIdent(d.layout.fields[p.field].name) + (p.descending ? " DESC" : "");
    std::string sql = std::string("CREATE ") + (k.unique ? "UNIQUE " : "") + "INDEX " + s +
                      quoteIdent(d.table + ":" + k.name) + " ON " + quoteIdent(d.table) + " (" + parts + ")";
    // excludeBlank keys become partial indexes; their queries repeat the same predicate.
    if (k.excludeBlank) sql += " WHERE " + blankPredicate(d, k);
    out.push_back(sql);
  }
  return out;
}

int KeyedFile::Impl::openConnection(int mode) {
  // The low nibble of mode is the access mode, where 0 means read-only; the high nibble is the
  // sharing mode.
  readOnly = (mode & 0x0F) == 0;
  // URIs only for what a transaction on this connection attaches; the path itself is absolute.
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE |
              SQLITE_OPEN_URI;
  int rc = sqlite3_open_v2(path.c_str(), &own, flags, nullptr);
  if (rc != SQLITE_OK) {
    int e = sqliteError(rc, "open");
    closeConnection();
    return e;
  }
  TrevCollation::registerOn(own);
  sqlite3_busy_timeout(own, lockWaitMs);
  sqlite3_extended_result_codes(own, 1);
  ownRoute.db = own;
  ownRoute.schema = "main";
  exclusive = false;
  if ((mode & 0xF0) == DenyAll) {
    // Exclusive locking mode keeps each lock, once taken, until the connection closes. exclusive
    // is set only for a writable open, because a read-only open never takes the write lock.
    sqlite3_exec(own, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    exclusive = !readOnly;
  }
  return 0;
}

// Besides closing, resets all read state: order -2, so next and previous refuse until an order is
// set. It also drops the pending anchor, the image and the window, and leaves the data set entered
// at open.
void KeyedFile::Impl::closeConnection() {
  ownRoute.finalizeAll();
  if (own) sqlite3_close_v2(own);
  own = nullptr;
  if (!setDir.empty()) dataset::leaveShared(setDir);
  setDir.clear();
  ownRoute.db = nullptr;
  order = -2;
  pendingRow = -1;
  clearImage();
  keptPos = 0;
  invalidateWindow();
  rows.clear();
  rowPos.clear();
}

// ---------------------------------------------------------------- KeyedFile

KeyedFile::KeyedFile(const FileDecl& decl, void* record) : decl_(decl), record_(record), impl_(new Impl(*this)) {}

// Abandons any transaction first, which rolls it back. Any batch is then committed by flush before
// the connection closes.
KeyedFile::~KeyedFile() {
  if (impl_->txn) FileTransaction::abandon(*this);
  impl_->closePending = false;
  if (impl_->streaming) flush();
  impl_->closeConnection();
}

bool KeyedFile::isOpen() const { return impl_->own != nullptr; }

std::string KeyedFile::path() const {
  // An open file reports the path it was opened under; a closed one resolves its name now, which
  // may find a different file.
  if (impl_->own) return impl_->path;
  bool exists;
  return Impl::resolve(decl_.physicalNameNow(), &exists);
}

void KeyedFile::setLockWait(int ms) {
  impl_->lockWaitMs = ms;
  // Takes effect at once on an open connection, and at the next open otherwise.
  if (impl_->own) sqlite3_busy_timeout(impl_->own, ms);
}

// Opens in this order: resolve the name, enter the data set, check the header, connect, check
// integrity and foreign objects, and compare the stored metadata. Every failure after the
// connection closes it again, which also leaves the data set. A deny-all writable open then takes
// the write lock for the rest of its life.
int KeyedFile::open(int mode) {
  Impl& m = *impl_;
  if (m.own) {
    m.closePending = false;
    return refuse(IsOpenErr);
  }
  bool exists;
  m.path = Impl::resolve(decl_.physicalNameNow(), &exists);
  // A restore replaces the set only while no process has a file of it open; one that was
  // interrupted is finished first, so the name is looked up again after.
  if (int e = dataset::enterForFile(m.path, m.lockWaitMs, &m.setDir))
    return m.refuse(e, "the data files are being restored; try again when the restore has finished");
  // Resolved again because a restore that was finished on entering may have replaced the file.
  m.path = Impl::resolve(decl_.physicalNameNow(), &exists);
  auto leave = [&](int e) {
    if (!m.setDir.empty()) dataset::leaveShared(m.setDir);
    m.setDir.clear();
    return e;
  };
  if (!exists) return leave(m.refuse(NoFileErr, std::string(fileErrorText(NoFileErr))));
  if (!Impl::headerIsSqlite(m.path)) {
    StoredInfo none;
    // A non-SQLite header is judged with an empty StoredInfo, which refuses the file as not one of
    // this program's.
    return leave(m.checkStored(none, false));
  }
  if (int e = m.openConnection(mode)) return leave(e);
  if (int e = m.checkOwn()) {
    m.closeConnection();
    return e;
  }
  std::string foreign;
  if (int rc = Impl::foreignSql(m.own, "main", m.path, &foreign); rc != SQLITE_OK || !foreign.empty()) {
    int e = rc != SQLITE_OK ? m.sqliteError(rc, "open") : m.refuse(BadFileErr, foreignSqlRefusal(foreign));
    m.closeConnection();
    return e;
  }
  StoredInfo st;
  int rc = Impl::readStored(m.own, "main", decl_.table, &st);
  if (rc != SQLITE_OK) {
    int e = m.sqliteError(rc, "open");
    if (e == BadFileErr) m.refuse(e, "not a data file of this program (damaged or foreign); it was left untouched");
    m.closeConnection();
    return e;
  }
  if (int e = m.checkStored(st, false)) {
    m.closeConnection();
    return e;
  }
  // Deny-all takes the write lock now and keeps it until the file is closed, so no other
  // connection reads or writes meanwhile.
  if (m.exclusive) {
    // Taking and committing an exclusive transaction leaves the write lock held, because of the
    // exclusive locking mode.
    int rc = sqlite3_exec(m.own, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      int e = m.sqliteError(rc, "open exclusively");
      // Rolls back only a transaction still open on the connection, before the connection closes.
      if (sqlite3_get_autocommit(m.own) == 0) sqlite3_exec(m.own, "ROLLBACK", nullptr, nullptr, nullptr);
      m.closeConnection();
      return e;
    }
  }
  current_ = 0;
  return succeed();
}

// Never replaces a file. In an existing file of this program, the table is added when missing. A
// new file is built under a temporary name and linked into place. An existing table with the same
// label counts as created, and one with another label is refused.
int KeyedFile::create() {
  Impl& m = *impl_;
  bool exists;
  std::string target = Impl::resolve(decl_.physicalNameNow(), &exists);
  // Never made while a restore replaces the set.
  std::string held;
  if (int e = dataset::enterForFile(target, m.lockWaitMs, &held))
    return fail(e, target + ": the data files are being restored; try again when the restore has finished", target);
  struct Leave {
    std::string dir;
    ~Leave() {
      if (!dir.empty()) dataset::leaveShared(dir);
    }
  } leaveAfter{held};
  target = Impl::resolve(decl_.physicalNameNow(), &exists);
  auto fail = [&](int code, const std::string& why) { return this->fail(code, target + ": " + why, target); };
  auto buildInto = [&](sqlite3* db, bool fresh) -> int {
    char* msg = nullptr;
    // Only a new file gets its journal mode and application_id; a table added to an existing file
    // leaves them as they are.
    std::string sql =
        fresh ? "PRAGMA journal_mode = DELETE; PRAGMA application_id = " + std::to_string(kApplicationId) + ";" : "";
    sql += "BEGIN IMMEDIATE;";
    for (const std::string& s : m.schemaSql("main")) sql += s + ";";
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      rc = sqlite3_prepare_v2(db, "INSERT INTO _meta (tbl, label, prefix, version, signature) VALUES (?, ?, ?, ?, ?)",
                              -1, &s, nullptr);
      if (rc == SQLITE_OK) {
        std::string sig = decl_.signature();
        sqlite3_bind_text(s, 1, decl_.table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, decl_.label.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, decl_.prefix.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 4, decl_.version);
        sqlite3_bind_text(s, 5, sig.c_str(), -1, SQLITE_TRANSIENT);
        // A failed insert keeps the connection's error code, so the rollback below runs and the
        // reason is reported.
        rc = sqlite3_step(s) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        sqlite3_finalize(s);
      }
      rc = rc == SQLITE_OK ? sqlite3_exec(db, "COMMIT", nullptr, nullptr, &msg) : rc;
    }
    if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    std::string why = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK ? 0 : fail(fileErrorOfSqlite(rc), "cannot create: " + why);
  };
  auto openExisting = [&](sqlite3** db) -> int {
    if (!Impl::headerIsSqlite(target))
      return fail(BadFileErr, "not a data file of this program (damaged or foreign); it was left untouched");
    int rc = sqlite3_open_v2(target.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(fileErrorOfSqlite(rc), sqlite3_errstr(rc));
    TrevCollation::registerOn(*db);
    sqlite3_busy_timeout(*db, m.lockWaitMs);
    std::string why;
    rc = Impl::checkIntact(*db, "main", &why);
    if (!why.empty()) return fail(BadFileErr, "is damaged: " + why + "; it was left untouched");
    // Codes that map to a bad file fall through without the foreign check, and readStored then
    // decides what the file is.
    if (rc != SQLITE_OK && fileErrorOfSqlite(rc) != BadFileErr)
      return fail(fileErrorOfSqlite(rc), std::string("cannot read: ") + sqlite3_errmsg(*db));
    if (rc == SQLITE_OK) {
      rc = Impl::foreignSql(*db, "main", target, &why);
      if (rc != SQLITE_OK) return fail(fileErrorOfSqlite(rc), std::string("cannot read: ") + sqlite3_errmsg(*db));
      if (!why.empty()) return fail(BadFileErr, foreignSqlRefusal(why));
    }
    return 0;
  };

  if (exists) {
    // Never replace a file: add our table to a file of ours, refuse anything else.
    sqlite3* db = nullptr;
    int e = openExisting(&db);
    if (e) {
      sqlite3_close_v2(db);
      return e;
    }
    StoredInfo st;
    int rc = Impl::readStored(db, "main", decl_.table, &st);
    if (rc != SQLITE_OK || !st.ours) {
      sqlite3_close_v2(db);
      return fail(BadFileErr, "not a data file of this program (damaged or foreign); it was left untouched");
    }
    if (!st.hasTable) e = buildInto(db, false);
    sqlite3_close_v2(db);
    // The label is checked after the close; a file whose table has another label was left
    // unchanged, because buildInto ran only without a table.
    if (st.hasTable && strcasecmp(st.label.c_str(), decl_.label.c_str()) != 0)
      return fail(BadFileErr, "holds " + st.label + ", not " + decl_.label + "; it was left untouched");
    if (e) return e;
    return succeed();
  }

  // Build aside and link into place, so a half-made file is never seen under the real name
  // and two threads creating at once end with one file.
  std::string temp = target + ".new-" + std::to_string(::getpid()) + "-" +
                     std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
  ::unlink(temp.c_str());
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    ::unlink(temp.c_str());
    return fail(NoAccessErr, std::string("cannot create: ") + sqlite3_errstr(rc));
  }
  TrevCollation::registerOn(db);
  int e = buildInto(db, true);
  sqlite3_close_v2(db);
  if (e) {
    ::unlink(temp.c_str());
    return e;
  }
  file_io::note(file_io::Event::Rename, target);
  // link, unlike rename, fails with EEXIST when the name is already taken, so a file made
  // meanwhile by someone else is never replaced.
  if (::link(temp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    if (err != EEXIST) return fail(FileSystemErr, std::string("cannot create: ") + std::strerror(err));
    // Another creator won; the recursive call checks the existing file as any existing file is
    // checked.
    return create();  // another thread made it first: check what is there now
  }
  // Recorded as made here, so foreignSql skips it; the temporary name is then removed and the
  // linked name stays.
  Impl::noteCreated(target);
  ::unlink(temp.c_str());
  return succeed();
}

int KeyedFile::close() {
  Impl& m = *impl_;
  if (!m.own) return fail(FileNotOpenErr, decl_.label + ": " + std::string(fileErrorText(FileNotOpenErr)));
  // Inside a transaction the connection carries the transaction's writes, so the close waits until
  // the transaction ends.
  if (m.txn) {  // closes when the transaction ends
    m.closePending = true;
    return succeed();
  }
  // A batch not yet written is written now; its failure is reported, the file closes anyway.
  int e = m.streaming ? flush() : 0;
  m.closeConnection();
  current_ = 0;
  return e ? e : succeed();
}

int KeyedFile::remove() {
  if (isOpen()) {
    // A file taking part in a transaction cannot be removed until the transaction ends.
    if (impl_->txn) return fail(LogoutActiveErr);
    close();
  }
  bool exists;
  std::string p = Impl::resolve(decl_.physicalNameNow(), &exists);
  if (!exists) return fail(NoFileErr, p + ": " + std::string(fileErrorText(NoFileErr)), p);
  file_io::note(file_io::Event::Remove, p);
  Impl::forgetCreated(p);
  if (::unlink(p.c_str()) != 0) return fail(NoAccessErr, p + ": " + std::strerror(errno), p);
  file_io::note(file_io::Event::Remove, p + "-journal");
  ::unlink((p + "-journal").c_str());
  return succeed();
}

// Drops (newName null) or renames this table inside a write transaction: the running one
// when this file takes part in it, else one of its own on a private connection. The file's
// other tables stay as they are.
int KeyedFile::Impl::alterTable(const std::string* newName) {
  const FileDecl& d = f.decl_;
  sqlite3* db = nullptr;
  std::string schema = "main";
  // Outside a transaction the change runs on a private connection, so this instance's own
  // connection is closed first.
  bool private_ = !txn;
  if (private_) {
    if (own) f.close();
    bool exists;
    path = resolve(d.physicalNameNow(), &exists);
    if (!exists) return refuse(NoFileErr, std::string(fileErrorText(NoFileErr)));
    if (!headerIsSqlite(path))
      return refuse(BadFileErr, "not a data file of this program (damaged or foreign); it was left untouched");
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      std::string why = sqlite3_errmsg(db);
      sqlite3_close_v2(db);
      return refuse(FileSystemErr, why);
    }
    TrevCollation::registerOn(db);
    sqlite3_busy_timeout(db, lockWaitMs);
    std::string why;
    int rc = checkIntact(db, "main", &why);
    if (rc == SQLITE_OK) rc = foreignSql(db, "main", path, &why);
    if (rc != SQLITE_OK || !why.empty()) {
      std::string msg = sqlite3_errmsg(db);
      sqlite3_close_v2(db);
      if (rc == SQLITE_OK) return refuse(BadFileErr, foreignSqlRefusal(why));
      if (!why.empty()) return refuse(BadFileErr, "is damaged: " + why + "; it was left untouched");
      return refuse(fileErrorOfSqlite(rc), msg);
    }
  } else {
    db = txn->db;
    schema = txn->schema;
  }
  std::string s = quoteIdent(schema) + ".";
  std::string why;
  auto exec = [&](const std::string& sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) why = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc;
  };
  // Runs a statement with text parameters; returns the SQLite code, rows counted in *rows.
  auto run = [&](const std::string& sql, std::initializer_list<std::string> args, int* rows = nullptr) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    int i = 1;
    for (const std::string& a : args) sqlite3_bind_text(st, i++, a.c_str(), -1, SQLITE_TRANSIENT);
    if (rows) *rows = 0;
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (rows) ++*rows;
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) why = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rc;
  };
  auto work = [&]() -> int {
    StoredInfo st;
    if (readStored(db, schema, d.table, &st) != SQLITE_OK || !st.ours)
      return refuse(BadFileErr, "not a data file of this program (damaged or foreign); it was left untouched");
    if (!st.hasTable) return refuse(NoFileErr, "holds no table " + d.table);
    if (strcasecmp(st.label.c_str(), d.label.c_str()) != 0)
      return refuse(BadFileErr, "holds " + st.label + ", not " + d.label + "; it was left untouched");
    int rc;
    if (!newName) {
      rc = exec("DROP TABLE " + s + quoteIdent(d.table));
      if (rc == SQLITE_OK) rc = run("DELETE FROM " + s + "_meta WHERE tbl = ?", {d.table});
      return rc == SQLITE_OK ? 0 : sqliteError(rc, "drop table: " + why);
    }
    int taken = 0;
    // The new name is taken if any schema object or metadata row has it, ignoring case. ?1 is
    // bound once and used twice.
    rc = run("SELECT 1 FROM " + s + "sqlite_schema WHERE name = ?1 COLLATE NOCASE UNION ALL SELECT 1 FROM " + s +
                 "_meta WHERE tbl = ?1 COLLATE NOCASE",
             {*newName}, &taken);
    if (rc != SQLITE_OK) return sqliteError(rc, "rename table: " + why);
    if (taken) return refuse(DupKeyErr, "already holds a table named " + *newName);
    // Index names carry the table's name: they are built again under the new one.
    std::vector<std::string> indexes;
    {
      sqlite3_stmt* q = nullptr;
      sqlite3_prepare_v2(
          db,
          ("SELECT name FROM " + s + "sqlite_schema WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL").c_str(),
          -1, &q, nullptr);
      sqlite3_bind_text(q, 1, d.table.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(q) == SQLITE_ROW)
        indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
      sqlite3_finalize(q);
    }
    for (const std::string& i : indexes)
      if ((rc = exec("DROP INDEX " + s + quoteIdent(i))) != SQLITE_OK) return sqliteError(rc, "rename table: " + why);
    // The renamed table keeps its rows and positions; only its indexes are built again.
    rc = exec("ALTER TABLE " + s + quoteIdent(d.table) + " RENAME TO " + quoteIdent(*newName));
    FileDecl renamed = d;
    renamed.table = *newName;
    std::vector<std::string> ddl = schemaSqlOf(renamed, schema);
    // Starts at 2, because the metadata table and the data table already exist.
    for (std::size_t i = 2; rc == SQLITE_OK && i < ddl.size(); ++i) rc = exec(ddl[i]);  // [0] metadata, [1] the table
    // The metadata row moves to the new name, so the file keeps one row per table.
    if (rc == SQLITE_OK) rc = run("UPDATE " + s + "_meta SET tbl = ? WHERE tbl = ?", {*newName, d.table});
    return rc == SQLITE_OK ? 0 : sqliteError(rc, "rename table: " + why);
  };

  if (!private_) {
    int e = work();
    // The declaration names a table that is no longer there: the instance closes with the transaction.
    if (e == 0) closePending = true;
    invalidateWindow();
    return e;
  }
  // The private connection takes the write lock at begin, so the checks in work and the change
  // they allow happen under one lock.
  int rc = exec("BEGIN IMMEDIATE");
  int e = rc == SQLITE_OK ? work() : sqliteError(rc, "begin: " + why);
  if (e == 0 && (rc = exec("COMMIT")) != SQLITE_OK) e = sqliteError(rc, "commit: " + why);
  if (e == 0) noteCommit();
  // Rolls back only if a transaction is still open on the private connection.
  if (e != 0 && sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  return e;
}

int KeyedFile::dropTable() {
  int e = impl_->alterTable(nullptr);
  if (e == 0) succeed();
  return e;
}

int KeyedFile::renameTable(std::string_view newName) {
  std::string name(newName);
  int e = impl_->alterTable(&name);
  if (e == 0) succeed();
  return e;
}

// Clears this instance's error and the thread's error detail.
int KeyedFile::succeed() {
  error_ = 0;
  errorText_.clear();
  file_error_detail::clear();
  return 0;
}

// An empty text becomes the code's standard text, and an empty file name becomes the path or,
// before any open, the label.
int KeyedFile::fail(int code, std::string text, std::string file) {
  if (text.empty()) text = fileErrorText(code);
  if (file.empty()) file = impl_->path.empty() ? decl_.label : impl_->path;
  error_ = code;
  errorText_ = text;
  file_error_detail::set(code, std::move(text), std::move(file));
  return code;
}

#define TREV_NEED_OPEN \
  if (!impl_->own) return fail(FileNotOpenErr, decl_.label + ": " + std::string(fileErrorText(FileNotOpenErr)))

// Looks up the first record, by position, whose key parts equal the buffer's. A hit makes it the
// buffer, position and image and sets the walk order to this key, with both anchors on it, so next
// and previous continue from it. A miss clears the buffer and position and leaves the order as it
// was.
int KeyedFile::get(int key) {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  m.invalidateWindow();
  sqlite3_stmt* s = m.stmt(keyStmt(key, K_GET, 0));
  if (!s) return error_;
  const KeyDecl& k = decl_.keys[key];
  int idx = 1;
  for (const KeyPart& p : k.parts) m.bindField(s, idx++, decl_.layout.fields[p.field], record_);
  StmtGuard g{s};
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    std::int64_t pos;
    if (int e = m.readRow(s, record_, &pos)) return e;
    current_ = pos;
    m.setImage(record_, pos);
    m.order = key;
    m.anchorAt(m.fwd, record_, pos, false);
    m.anchorAt(m.back, record_, pos, false);
    return succeed();
  }
  if (rc != SQLITE_DONE) return m.sqliteError(rc, "get");
  clearBuffer();
  current_ = 0;
  return refuse(RecordNotFoundErr);
}

// Reads the record at a position without changing the walk order or its anchors.
int KeyedFile::getPosition(std::int64_t position) {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  sqlite3_stmt* s = m.stmt(S_BYPOS);
  if (!s) return error_;
  sqlite3_bind_int64(s, 1, position);
  StmtGuard g{s};
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    std::int64_t pos;
    if (int e = m.readRow(s, record_, &pos)) return e;
    current_ = pos;
    m.setImage(record_, pos);
    return succeed();
  }
  if (rc != SQLITE_DONE) return m.sqliteError(rc, "get");
  current_ = 0;
  return refuse(RecordNotFoundErr);
}

// The forward anchor starts at the first record and the backward one at the last.
int KeyedFile::set(int key) {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  m.order = key;
  m.pendingRow = -1;
  m.fwd = Anchor();
  m.back = Anchor();
  m.fwd.kind = Anchor::Start;
  m.back.kind = Anchor::End;
  m.invalidateWindow();
  return succeed();
}

// The anchors take the buffer's key values with positions 0 and INT64_MAX and ties. A forward walk
// then begins at the first record whose key is at least the buffer's, equal keys included.
int KeyedFile::setFromBuffer(int key) {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  m.order = key;
  m.anchorAt(m.fwd, record_, 0, true);
  m.anchorAt(m.back, record_, INT64_MAX, true);
  m.invalidateWindow();
  return succeed();
}

int KeyedFile::setPhysical() { return set(-1); }

// Reads the record at position only to take its key values. The anchors then go just before and
// after it, so next or previous returns that record first. The buffer, current position and record
// read are restored afterwards, whatever the outcome.
int KeyedFile::reset(int key, std::int64_t position) {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  RecordCopy keep = saveBuffer();
  std::int64_t cur = current_;
  // The record read stays what it was, as the buffer and the current record do.
  m.settleImage();
  RecordCopy keepImage = m.imagePos ? m.image : RecordCopy();
  std::int64_t imagePos = m.imagePos;
  int e = getPosition(position);
  if (e == 0) {
    m.order = key;
    m.anchorAt(m.fwd, record_, position - 1, true);
    m.anchorAt(m.back, record_, position + 1, true);
    m.invalidateWindow();
  }
  restoreBuffer(keep);
  current_ = cur;
  if (imagePos)
    m.setImage(keepImage.data(), imagePos);
  else
    m.clearImage();
  return e;
}

// As reset, with the caller's key values instead of the record stored at position.
int KeyedFile::resetTo(int key, const void* values, std::int64_t position) {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  m.order = key;
  m.anchorAt(m.fwd, values, position - 1, true);
  m.anchorAt(m.back, values, position + 1, true);
  m.invalidateWindow();
  return succeed();
}

void KeyedFile::setReadAhead(int rows) {
  // Clamped to 4..512; the running window starts at this size again.
  impl_->firstWindow = rows < 4 ? 4 : rows > 512 ? 512 : rows;
  impl_->winLimit = impl_->firstWindow;
}

int KeyedFile::readAhead() const { return impl_->firstWindow; }

int KeyedFile::next() { return impl_->step(true); }
int KeyedFile::previous() { return impl_->step(false); }

int KeyedFile::add() {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  sqlite3_stmt* s = m.stmt(S_INSERT);
  if (!s) return error_;
  m.bindAll(s, 1, record_);
  if (int e = m.run(s, "add")) return e;
  // The position SQLite gave the new row.
  current_ = sqlite3_last_insert_rowid(m.db());
  m.wrote();
  m.setImage(record_, current_);
  return succeed();
}

// Writes the buffer over the record at the current position. A record read by this instance is
// written only while it is still what is stored; one positioned some other way is written as it
// is.
int KeyedFile::put() {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  if (!current_) return refuse(RecordNotAvailErr);
  auto write = [&]() -> int {
    sqlite3_stmt* s = m.stmt(S_UPDATE);
    if (!s) return error_;
    int idx = m.bindAll(s, 1, record_);
    sqlite3_bind_int64(s, idx, current_);
    int e = updated(s, current_);
    if (e == 0) {
      m.setImage(record_, current_);
      // Inside a batch or transaction the image now shows an uncommitted write, so undoImage
      // reverts it if the batch is rolled back.
      if (!sqlite3_get_autocommit(m.db())) m.imageOwnWrite = true;
    }
    return e;
  };
  // A record not read here (its position set some other way) is written as it is.
  if (m.imagePos != current_) return write();
  return whileUnchanged(write);
}

// Runs act only if the record read is unchanged. Without a transaction or batch it opens a batch
// of its own and ends it. A failure rolls that batch back and reports the first error again, since
// the rollback does not change error_.
int KeyedFile::whileUnchanged(const std::function<int()>& act) {
  Impl& m = *impl_;
  // The comparison and the write under one write lock: inside the caller's transaction or
  // batch, else a batch of their own.
  bool own = !m.txn && !m.streaming;
  if (own && stream()) return error_;
  int e = m.unchangedSinceRead();
  if (e == 0) e = act();
  if (own) {
    if (e) {
      int code = error_;
      std::string text = errorText_;
      sqlite3_exec(m.own, "ROLLBACK", nullptr, nullptr, nullptr);
      m.streaming = false;
      return fail(code, text);
    }
    if (int fe = flush()) {
      // The batch did not commit, so the image no longer matches what is stored.
      m.clearImage();
      return fe;
    }
  }
  return e ? e : succeed();
}

int KeyedFile::updated(sqlite3_stmt* s, std::int64_t position) {
  Impl& m = *impl_;
  if (int e = m.run(s, "put")) return e;
  m.wrote();
  // Zero rows changed: the position no longer holds a record.
  if (sqlite3_changes(m.db()) == 0) {  // deleted meanwhile by another thread
    current_ = 0;
    m.clearImage();
    return refuse(RecordNotAvailErr);
  }
  current_ = position;
  return succeed();
}

// Writes only the named fields of the buffer to the record at position, with no check against the
// record read.
int KeyedFile::putFields(std::int64_t position, std::initializer_list<std::string_view> names) {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  const auto& fields = decl_.layout.fields;
  std::uint32_t mask = 0;
  for (std::string_view n : names) {
    std::size_t i = 0;
    while (i < fields.size() && n != fields[i].name) ++i;
    // A name the layout lacks is a fault of the caller, not of the file.
    if (i == fields.size() || i >= 30) throw std::invalid_argument("putFields: no field " + std::string(n));
    mask |= 1u << i;
  }
  if (position <= 0) return refuse(RecordNotAvailErr);
  sqlite3_stmt* s = m.stmt(S_FIELDS | mask);
  if (!s) return error_;
  int idx = 1;
  for (std::size_t i = 0; i < fields.size() && i < 30; ++i)
    if (mask & (1u << i)) m.bindField(s, idx++, fields[i], record_);
  sqlite3_bind_int64(s, idx, position);
  int e = updated(s, position);
  // The stored record is now partly the buffer and partly as read, so no image matches it.
  m.clearImage();  // the stored record is now part buffer, part as read
  return e;
}

int KeyedFile::del() {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  if (!current_) return refuse(RecordNotAvailErr);
  // Deletes at the current position; removed then clears the position and the image.
  auto remove = [&]() -> int {
    sqlite3_stmt* s = m.stmt(S_DELETE);
    if (!s) return error_;
    sqlite3_bind_int64(s, 1, current_);
    return removed(s, "delete");
  };
  // As put: a record read here goes only while it is what is stored, or another user's record
  // that took its position (or their correction of it) would go with it.
  if (m.imagePos != current_) return remove();
  return whileUnchanged(remove);
}

int KeyedFile::removed(sqlite3_stmt* s, const char* what) {
  if (int e = impl_->run(s, what)) return e;
  impl_->wrote();
  impl_->clearImage();
  current_ = 0;
  return succeed();
}

// Deletes every record in one statement.
int KeyedFile::empty() {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  sqlite3_stmt* s = m.stmt(S_EMPTY);
  if (!s) return error_;
  return removed(s, "empty");
}

// Starts a batch: later writes share one write lock and one commit at flush. Inside a transaction
// or an open batch it does nothing.
int KeyedFile::stream() {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  if (m.txn || m.streaming) return succeed();
  sqlite3_stmt* s = m.stmt(S_BEGIN);
  if (!s) return error_;
  if (int e = m.run(s, "stream")) return e;
  m.streaming = true;
  // Remembers the record read before the batch, for undoImage after a rollback.
  m.keepImage();
  return succeed();
}

// Commits the batch. A failed commit that leaves the transaction open is rolled back, and the
// record read goes back to what it was before the batch.
int KeyedFile::flush() {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  if (!m.streaming) return succeed();
  sqlite3_stmt* s = m.stmt(S_COMMIT);
  if (!s) return error_;
  int rc;
  {
    StmtGuard g{s};
    rc = sqlite3_step(s);
  }
  if (rc != SQLITE_DONE) {
    int e = m.sqliteError(rc, "flush");
    if (sqlite3_get_autocommit(m.own) == 0) {
      sqlite3_exec(m.own, "ROLLBACK", nullptr, nullptr, nullptr);
      m.streaming = false;
      m.undoImage();
    }
    return e;
  }
  m.streaming = false;
  // Lets the read-ahead windows of this process see the commit.
  noteCommit();
  return succeed();
}

// Gives the key's first part the next number above the highest stored value and adds the record.
// An empty table reads max as NULL, which is 0, so the first number is 1; a highest 41 gives 42.
// Without a transaction or batch, the read and the add share a batch of their own.
int KeyedFile::addAutoNumbered(int key) {
  TREV_NEED_OPEN;
  Impl& m = *impl_;
  // Inside a transaction or batch the write lock is already ours; otherwise take it for
  // the read of the highest number and the add, so no other thread gets the same number.
  bool own = !m.txn && !m.streaming;
  if (own && stream()) return error_;
  const KeyDecl& k = decl_.keys[key];
  const FieldDesc& fd = decl_.layout.fields[k.parts[0].field];
  int e = 0;
  sqlite3_stmt* s = m.stmt(keyStmt(key, K_MAX, 0));
  if (!s) e = error_;
  if (!e) {
    StmtGuard g{s};
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
      e = m.sqliteError(rc, "number");
    } else {
      std::int64_t next = sqlite3_column_int64(s, 0) + 1;
      if (fd.type == FieldType::Decimal) {
        // The highest value is stored scaled by the key's places: the next whole number
        // above it (5.00 and 5.25 give 6.00), never one hundredth more read as a whole.
        __int128 top = sqlite3_column_int64(s, 0);
        bool number = true;
        if (sqlite3_column_type(s, 0) == SQLITE_TEXT) {  // a value wider than 18 digits
          const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
          auto n = Number::tryParse(t ? t : "");
          auto sc = n ? n->scaledCut(0) : std::nullopt;
          number = sc.has_value();
          top = sc.value_or(0);
        }
        __int128 unit = decimal_detail::pow10(fd.places);
        // Rounds down to a whole number and adds one: with 2 places, 525 (5.25) gives 5 + 1 = 6,
        // so 600. A negative -525 gives -5 - 1 + 1 = -5, so -500.
        __int128 whole = top / unit - (top % unit < 0 ? 1 : 0) + 1;
        try {
          if (!number) throw DecimalOverflow("not a number");
          fd.setScaled(record_, whole * unit);
        } catch (const ValueError&) {
          e = FileSystemErr;
        }
      } else if (isIntegral(fd.type) && fitsInteger(fd.type, next)) {
        fd.setInt(record_, next);
      } else {
        e = FileSystemErr;
      }
      if (e) fail(e, m.path + ": no number left for " + decl_.prefix + ":" + k.name);
    }
  }
  if (!e) e = add();
  if (own) {
    if (e) {
      // The own batch is rolled back, so no half-numbered add stays in the file.
      sqlite3_exec(m.own, "ROLLBACK", nullptr, nullptr, nullptr);
      m.streaming = false;
      current_ = 0;
    } else if (int fe = flush()) {
      current_ = 0;
      return fe;
    }
  }
  return e ? e : succeed();
}

// The record count, or -1 with the error set.
std::int64_t KeyedFile::records() {
  if (!impl_->own) return fail(FileNotOpenErr, decl_.label + ": " + std::string(fileErrorText(FileNotOpenErr))), -1;
  Impl& m = *impl_;
  sqlite3_stmt* s = m.stmt(S_COUNT);
  if (!s) return -1;
  StmtGuard g{s};
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) return m.sqliteError(rc, "records"), -1;
  std::int64_t n = sqlite3_column_int64(s, 0);
  succeed();
  return n;
}

// Resets the buffer to a default record through the layout.
void KeyedFile::clearBuffer() {
  decl_.layout.destroy(record_);
  decl_.layout.construct(record_);
}

const void* KeyedFile::recordAsRead() const {
  // The record read belongs to the buffer only when the image is at the current position.
  return current_ && impl_->imagePos == current_ ? impl_->imageData() : nullptr;
}

void KeyedFile::takeAsRead(const RecordCopy& read) {
  // Makes a record kept by the caller the record read at the current position, so a later put or
  // del compares against it.
  if (current_ && !read.empty()) impl_->setImage(read.data(), current_);
}

std::string KeyedFile::fieldName(int number) const {
  // Numbers start at 1: field 2 of prefix CUS named NAME gives "CUS:NAME". Out-of-range numbers
  // give an empty name.
  if (number < 1 || number > fieldCount()) return {};
  return decl_.prefix + ":" + decl_.layout.fields[number - 1].name;
}

Var KeyedFile::field(std::string_view name) { return field(fieldNumber(name)); }

Var KeyedFile::field(int number) {
  // Out-of-range numbers give an empty Var.
  if (number < 1 || number > fieldCount()) return Var();
  return decl_.layout.fields[number - 1].var(record_);
}

}  // namespace trev
