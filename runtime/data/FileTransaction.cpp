#include "runtime/data/FileTransaction.h"

#include <algorithm>
#include <memory>
#include <string>

#include "runtime/data/KeyedFileImpl.h"
#include "runtime/data/TrevCollation.h"

namespace trev {

namespace {

struct TxnState {
  sqlite3* db = nullptr;
  std::vector<KeyedFile*> files;
  std::vector<std::unique_ptr<Route>> routes;
  bool active = false;
  ~TxnState();
};
thread_local TxnState tx;

}  // namespace

// A thread that ends inside a transaction leaves nothing half written.
TxnState::~TxnState() {
  if (active) FileTransaction::rollback();
  for (auto& r : routes) r->finalizeAll();
  if (db) sqlite3_close_v2(db);
}

namespace {

int report(int code, const std::string& text) {
  file_error_detail::set(code, text, "");
  return code;
}

int mapRc(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY: return NoAccessErr;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return BadFileErr;
    default: return FileSystemErr;
  }
}

void detachAll(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::string sql = "DETACH " + quoteIdent("t" + std::to_string(i));
    sqlite3_exec(tx.db, sql.c_str(), nullptr, nullptr, nullptr);
  }
}

}  // namespace

// Gives every file its own connection back and closes those closed meanwhile.
void FileTransaction::finish() {
  std::vector<KeyedFile*> files = std::move(tx.files);
  for (auto& r : tx.routes) r->finalizeAll();
  tx.routes.clear();
  tx.files.clear();
  tx.active = false;
  for (KeyedFile* f : files) {
    // Rolled-back rows may be in the window; positions may be gone.
    f->impl_->txn = nullptr;
    f->impl_->invalidateWindow();
  }
  detachAll(files.size());
  for (KeyedFile* f : files)
    if (f->impl_->closePending) {
      f->impl_->closePending = false;
      f->close();
    }
}

int FileTransaction::begin(int seconds, const std::vector<KeyedFile*>& list) {
  if (tx.active) return report(LogoutActiveErr, std::string(fileErrorText(LogoutActiveErr)));
  std::vector<KeyedFile*> files;
  for (KeyedFile* f : list)
    if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  for (KeyedFile* f : files) {
    if (!f->isOpen()) return report(FileNotOpenErr, f->decl().label + ": " + std::string(fileErrorText(FileNotOpenErr)));
    if (f->impl_->streaming)
      if (int e = f->flush()) return e;
  }
  if (!tx.db) {
    int rc = sqlite3_open_v2(":memory:", &tx.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return report(FileSystemErr, sqlite3_errstr(rc));
    TrevCollation::registerOn(tx.db);
    sqlite3_extended_result_codes(tx.db, 1);
  }
  sqlite3_busy_timeout(tx.db, seconds > 0 ? seconds * 1000 : 0);
  // File names and schema names are bound, never written into the statement.
  sqlite3_stmt* attach = nullptr;
  sqlite3_prepare_v2(tx.db, "ATTACH DATABASE ?1 AS ?2", -1, &attach, nullptr);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string name = "t" + std::to_string(i);
    sqlite3_bind_text(attach, 1, files[i]->impl_->path.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(attach, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(attach);
    sqlite3_reset(attach);
    if (rc != SQLITE_DONE) {
      std::string msg = sqlite3_errmsg(tx.db);
      sqlite3_finalize(attach);
      detachAll(i);
      return report(mapRc(rc), files[i]->impl_->path + ": cannot start the transaction: " + msg);
    }
  }
  sqlite3_finalize(attach);
  int rc = sqlite3_exec(tx.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(tx.db);
    detachAll(files.size());
    return report(mapRc(rc), "cannot start the transaction: " + msg);
  }
  tx.active = true;
  tx.files = files;
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto r = std::make_unique<Route>();
    r->db = tx.db;
    r->schema = "t" + std::to_string(i);
    files[i]->impl_->txn = r.get();
    files[i]->impl_->invalidateWindow();
    tx.routes.push_back(std::move(r));
  }
  return report(0, "");
}

int FileTransaction::commit() {
  if (!tx.active) return report(0, "");
  int rc = sqlite3_exec(tx.db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(tx.db);
    sqlite3_exec(tx.db, "ROLLBACK", nullptr, nullptr, nullptr);
    finish();
    return report(mapRc(rc), "the transaction was rolled back: " + msg);
  }
  finish();
  return report(0, "");
}

int FileTransaction::rollback() {
  if (!tx.active) return report(0, "");
  int rc = sqlite3_exec(tx.db, "ROLLBACK", nullptr, nullptr, nullptr);
  finish();
  return rc == SQLITE_OK ? report(0, "") : report(mapRc(rc), sqlite3_errmsg(tx.db));
}

bool FileTransaction::active() { return tx.active; }

bool FileTransaction::holds(const KeyedFile& f) {
  return std::find(tx.files.begin(), tx.files.end(), &f) != tx.files.end();
}

void FileTransaction::abandon(KeyedFile& f) {
  if (holds(f)) rollback();
}

int LOGOUT(int seconds, std::initializer_list<KeyedFile*> files) {
  return FileTransaction::begin(seconds, std::vector<KeyedFile*>(files));
}
int COMMIT() { return FileTransaction::commit(); }
int ROLLBACK() { return FileTransaction::rollback(); }

}  // namespace trev
