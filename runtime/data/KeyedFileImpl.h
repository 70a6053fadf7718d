#pragma once
// Inside of KeyedFile, shared with the transaction and upgrade code of this folder only.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/data/KeyedFile.h"

namespace trev {

// A connection and schema through which a file's statements run, with their cache.
// Every commit through this layer calls it once the commit is complete (see freshWindow).
void noteCommit();

struct Route {
  Route() = default;
  Route(const Route&) = delete;
  Route& operator=(const Route&) = delete;
  sqlite3* db = nullptr;
  std::string schema = "main";
  // The database file under the schema, for its change counter. Read with the VFS's own
  // read (a pread), never through a memory map: a file truncated underneath must give a
  // short read, not a SIGBUS.
  sqlite3_file* file = nullptr;
  bool fileTried = false;
  std::unordered_map<std::uint32_t, sqlite3_stmt*> stmts;
  void finalizeAll();            // also lets go of the file
  std::int64_t changeCounter();  // -1 when it cannot be read
};

// Resets a statement when the step is done, so no read lock outlives the call.
struct StmtGuard {
  sqlite3_stmt* s;
  ~StmtGuard() {
    if (s) {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  }
};

// Where a cursor stands: before everything, after everything, or at a key value and position.
struct Anchor {
  enum Kind { Start, End, At } kind = Start;
  RecordCopy values;
  std::int64_t pos = 0;
  bool ties = true;  // records with equal key values may follow (set, reset); false after a read
};

// What the metadata of a stored file says.
struct StoredInfo {
  bool ours = false;      // our application id and metadata table
  bool hasTable = false;  // a row for this table
  std::string label, prefix, signature;
  int version = 0;
};

struct KeyedFile::Impl {
  explicit Impl(KeyedFile& file) : f(file) {}
  KeyedFile& f;
  std::string path;
  sqlite3* own = nullptr;
  Route ownRoute;
  Route* txn = nullptr;  // set while a transaction of this thread holds the file
  bool streaming = false;
  bool closePending = false;
  bool readOnly = false;
  bool exclusive = false;  // read-write DenyAll: its connection holds the file's lock
  int lockWaitMs = 5000;
  std::string setDir;  // the data directory whose restore lock this open holds ("" none)

  int order = -2;  // -2 no order chosen, -1 stored order, else a key
  Anchor fwd, back;
  // A step leaves both anchors at the row it read; the copy is made only when a new window
  // is read (settleAnchors), so a walk through a window copies each record once.
  std::ptrdiff_t pendingRow = -1;

  // The current record as read or written here, which put compares with the stored one:
  // the window row imageRow until the window is read again, else the copy `image`. imagePos 0:
  // none. keepImage/undoImage bracket a transaction or batch: a rollback puts back what was
  // read before it, as the stored records go back too.
  std::int64_t imagePos = 0;
  std::ptrdiff_t imageRow = -1;
  RecordCopy image;
  std::int64_t keptPos = 0;
  RecordCopy kept;
  // Inside a transaction or batch: this instance wrote, and the record read may show its own
  // writes, which a rollback takes away again.
  bool wroteSinceKept = false, imageOwnWrite = false;
  const void* imageData() const {
    return imageRow >= 0 ? rows[static_cast<std::size_t>(imageRow)].data() : image.data();
  }
  void setImage(const void* rec, std::int64_t pos);
  void imageOfRow(std::size_t row, std::int64_t pos) {
    imageRow = static_cast<std::ptrdiff_t>(row);
    imagePos = pos;
    imageOwnWrite = wroteSinceKept;
  }
  void clearImage() {
    imagePos = 0;
    imageRow = -1;
  }
  void settleImage();  // before the window rows are overwritten
  void keepImage();
  void undoImage();
  // Under the write lock: 0 when the stored record at the current position is the one read,
  // else 89 (the buffer then holds the stored record) or 35; nothing is written.
  int unchangedSinceRead();
  RecordCopy scratch;  // a stored record read for the comparison

  // Rows read ahead in the current order and direction.
  std::vector<RecordCopy> rows;
  std::vector<std::int64_t> rowPos;
  std::size_t rowCount = 0, rowNext = 0;
  bool winFwd = true;
  bool winEnded = false;
  int winLimit = 4;
  int firstWindow = 4;  // rows read at once after a new position (setReadAhead)
  // Steps of the current run from a new position, and of the run before it: a run tends to be
  // as long as the last (a list refilled, a loop over a group), so its first window covers it.
  int runSteps = 0, lastRun = 0;
  std::int64_t winVersion = -1, winChanges = -1;
  std::uint64_t winGeneration = ~std::uint64_t(0);
  std::chrono::steady_clock::time_point winChecked;

  Route& route() { return txn ? *txn : ownRoute; }
  sqlite3* db() { return route().db; }

  // Statements
  sqlite3_stmt* stmt(std::uint32_t id);
  std::string sqlFor(std::uint32_t id) const;
  std::string tableRef() const;
  std::string selectList() const;

  void bindField(sqlite3_stmt* s, int idx, const FieldDesc& fd, const void* rec);
  int bindAll(sqlite3_stmt* s, int first, const void* rec);
  int readRow(sqlite3_stmt* s, void* rec, std::int64_t* pos);

  int sqliteError(int rc, const std::string& what);
  // Steps a statement that returns no rows and resets it: 0, or the error reported for `what`.
  int run(sqlite3_stmt* s, const std::string& what);
  int refuse(int code, const std::string& why);  // sets the error "<path>: why" and returns code
  void invalidateWindow() {
    rowCount = rowNext = 0;
    winEnded = false;
    winLimit = firstWindow;
  }
  void wrote() {  // after a write of this instance: a commit of its own unless in a batch or transaction
    invalidateWindow();
    if (sqlite3_get_autocommit(db())) {
      noteCommit();
    } else {
      wroteSinceKept = imageOwnWrite = true;
    }
  }
  bool freshWindow(bool force = false);
  int fill(const Anchor& a, bool forward);
  int step(bool forward);
  void anchorAt(Anchor& a, const void* rec, std::int64_t pos, bool ties);
  void settleAnchors();

  int openConnection(int mode);
  void closeConnection();
  static std::string resolve(const std::string& name, bool* exists);
  static int readStored(sqlite3* db, const std::string& schema, const std::string& table, StoredInfo* out);
  // A read-only look at the header, before any connection: headerFormatFault (FileHeader.h).
  static bool headerIsSqlite(const std::string& path);
  // Under a read lock, taken after SQLite has rolled back any hot journal (a file a crash left
  // recoverable is recovered): every header rule (headerFault, FileHeader.h), the size a whole
  // number of pages and the header's page count among them. Returns an SQLite code;
  // SQLITE_CORRUPT with *why for a broken rule.
  static int checkIntact(sqlite3* db, const std::string& schema, std::string* why);
  // checkIntact on this instance's connection; a read-only connection that meets a hot journal
  // has it rolled back by a read-write one of its own first. Sets the refusal; 0 when intact.
  int checkOwn();
  int checkStored(const StoredInfo& st, bool allowOlder);
  // A file not created by this process that holds a trigger or a view: *what names the first
  // one ("trigger \"x\""), else it stays empty. Returns an SQLite code.
  static int foreignSql(sqlite3* db, const std::string& schema, const std::string& path, std::string* what);
  static void noteCreated(const std::string& path);
  static void forgetCreated(const std::string& path);
  std::vector<std::string> schemaSql(const std::string& schema) const { return schemaSqlOf(f.decl_, schema); }
  static std::vector<std::string> schemaSqlOf(const FileDecl& d, const std::string& schema);
  int alterTable(const std::string* newName);
};

inline constexpr int kApplicationId = 0x54524556;  // "TREV": marks a data file of ours
std::string quoteIdent(std::string_view s);

}  // namespace trev
