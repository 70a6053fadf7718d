#include "runtime/data/FileTransaction.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/data/KeyedFileImpl.h"
#include "runtime/data/TrevCollation.h"

namespace trev {

namespace {

struct TxnState {
  // The thread's connection for transactions, made on first use. Its main database is a file
  // of its own in the data directory: only with a real file as main database does SQLite
  // write the super-journal that makes a commit over several files atomic.
  sqlite3* own = nullptr;
  std::string ownPath;        // that file
  pid_t ownPid = 0;           // the process that made it (a child after fork makes its own)
  sqlite3* db = nullptr;      // the connection running the transaction: `own`, or the lead's
  KeyedFile* lead = nullptr;  // a file held exclusively: its connection runs the transaction
  std::vector<KeyedFile*> files;
  std::vector<std::string> attached;  // schemas attached to db for this transaction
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
  if (own && ownPid == ::getpid()) {
    sqlite3_close_v2(own);
    if (ownPath != ":memory:") ::unlink(ownPath.c_str());
  }
}

namespace {

// Every operation of a transaction ends through one of these two.
int fail(int code, const std::string& text) {
  file_error_detail::set(code, text, "");
  return code;
}
int succeed() {
  file_error_detail::clear();
  return 0;
}

// The name of a transaction's private file: it matches none of the backup's patterns (db*.tps,
// tab*.tps, stats*.tps, *.ini), and SQLite's super-journal beside it ("<name>-mj...") neither.
constexpr const char* kPrivatePrefix = ".trevtxn-";

// Up to max bytes of a file from offset from.
std::string contentOf(const std::string& path, off_t from = 0, std::size_t max = SIZE_MAX) {
  std::string out;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[4096];
  ssize_t n;
  ::lseek(fd, from, SEEK_SET);
  while (out.size() < max && (n = ::read(fd, buf, std::min(sizeof buf, max - out.size()))) > 0)
    out.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return out;
}

// Whether a hot journal its super-journal lists still names it. The name is kept at the end
// of each child journal once the super-journal is complete; until then, and once a child is
// committed or rolled back, no child names it and it decides nothing. A journal whose first
// byte is zero was never synced: SQLite never takes it as hot, so it needs no super-journal.
bool superJournalNamed(const std::string& path, const std::string& name) {
  std::string children = contentOf(path);
  for (std::size_t at = 0; at < children.size();) {
    std::size_t end = children.find('\0', at);
    if (end == std::string::npos) end = children.size();
    std::string child = children.substr(at, end - at);
    at = end + 1;
    if (child.empty()) continue;
    struct stat st {};
    if (::stat(child.c_str(), &st) != 0) continue;
    off_t tail = std::max<off_t>(0, st.st_size - 8192);
    std::string head = contentOf(child, 0, 1);
    if (!head.empty() && head[0] != '\0' && contentOf(child, tail).find(name) != std::string::npos) return true;
  }
  return false;
}

// What processes that died left here. Their private files hold nothing. A super-journal of
// theirs goes only when no journal names it any more: while one does, that journal is rolled
// back when its file is next opened, and the super-journal's existence is what says so.
void removeStaleFiles(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::size_t prefix = std::strlen(kPrivatePrefix);
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.compare(0, prefix, kPrivatePrefix) != 0) continue;
    long pid = std::atol(name.c_str() + prefix);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive
    std::string path = dir + "/" + name;
    if (name.find("-mj") != std::string::npos && superJournalNamed(path, name)) continue;
    ::unlink(path.c_str());
  }
  ::closedir(d);
}

// Opens the thread's transaction connection on a private file in dir, unless it is open there.
int openOwn(const std::string& dir) {
  static std::atomic<unsigned> serial{0};
  struct stat st {};
  if (tx.own && tx.ownPid == ::getpid() && tx.ownPath.compare(0, dir.size() + 1, dir + "/") == 0 &&
      ::stat(tx.ownPath.c_str(), &st) == 0)
    return 0;
  if (tx.own && tx.ownPid == ::getpid()) {
    sqlite3_close_v2(tx.own);
    if (tx.ownPath != ":memory:") ::unlink(tx.ownPath.c_str());
  }
  // A connection a parent process made before fork is left alone: it is the parent's.
  tx.own = nullptr;
  removeStaleFiles(dir);
  std::string path = dir + "/" + kPrivatePrefix + std::to_string(::getpid()) + "-" + std::to_string(++serial);
  ::unlink(path.c_str());
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    int err = errno;
    // A directory nobody may write: no file there can be written either (its journal could
    // not be made), so a transaction there only reads and needs no super-journal.
    if (err != EACCES && err != EROFS && err != EPERM)
      return fail(FileSystemErr, path + ": cannot make the transaction's file: " + std::strerror(err));
    path = ":memory:";
  } else {
    ::close(fd);
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    if (path != ":memory:") ::unlink(path.c_str());
    return fail(fileErrorOfSqlite(rc), path + ": " + sqlite3_errstr(rc));
  }
  TrevCollation::registerOn(db);
  sqlite3_extended_result_codes(db, 1);
  // Its first page written once now, so a transaction never writes (nor journals) this file.
  sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
  tx.own = db;
  tx.ownPath = path;
  tx.ownPid = ::getpid();
  return 0;
}

std::string fileUri(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string u = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      u += static_cast<char>(c);
    } else {
      u += '%';
      u += hex[c >> 4];
      u += hex[c & 15];
    }
  }
  return u;
}

void detachAll() {
  for (const std::string& schema : tx.attached) {
    std::string sql = "DETACH " + quoteIdent(schema);
    sqlite3_exec(tx.db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  tx.attached.clear();
}

// Tables of one physical file are one database to SQLite: they are attached once, since two
// attachments of a file would lock each other out.
struct PhysicalFile {
  std::string path;
  bool readOnly = true;  // every instance of it here reads only
  dev_t dev = 0;
  ino_t ino = 0;
  bool known = false;
  std::string schema;
  bool same(const std::string& p, const struct stat& st, bool statted) const {
    return statted && known ? dev == st.st_dev && ino == st.st_ino : path == p;
  }
};

}  // namespace

// Lets go of the running connection: the lead's gets its own lock wait back.
void FileTransaction::release() {
  detachAll();
  if (tx.lead && tx.lead->isOpen()) tx.lead->setLockWait(tx.lead->impl_->lockWaitMs);
  tx.lead = nullptr;
  tx.db = nullptr;
}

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
  release();
  for (KeyedFile* f : files)
    if (f->impl_->closePending) {
      f->impl_->closePending = false;
      f->close();
    }
}

int FileTransaction::begin(int seconds, const std::vector<KeyedFile*>& list) {
  if (tx.active) return fail(LogoutActiveErr, std::string(fileErrorText(LogoutActiveErr)));
  std::vector<KeyedFile*> files;
  for (KeyedFile* f : list)
    if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  for (KeyedFile* f : files) {
    if (!f->isOpen()) return fail(FileNotOpenErr, f->decl().label + ": " + std::string(fileErrorText(FileNotOpenErr)));
    if (f->impl_->streaming)
      if (int e = f->flush()) return e;
  }

  // Each file's physical file, and the one held exclusively, if any.
  std::vector<PhysicalFile> physical;
  std::vector<std::size_t> fileOf(files.size());
  KeyedFile* lead = nullptr;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& p = files[i]->impl_->path;
    struct stat st {};
    bool statted = ::stat(p.c_str(), &st) == 0;
    std::size_t k = 0;
    while (k < physical.size() && !physical[k].same(p, st, statted)) ++k;
    if (k == physical.size()) physical.push_back({p, true, st.st_dev, st.st_ino, statted, {}});
    fileOf[i] = k;
    physical[k].readOnly = physical[k].readOnly && files[i]->impl_->readOnly;
    if (files[i]->impl_->exclusive) {
      if (lead && fileOf[std::find(files.begin(), files.end(), lead) - files.begin()] != k)
        return fail(NoAccessErr,
                    lead->impl_->path + ", " + p + ": two files held for exclusive use cannot share a transaction");
      if (!lead) lead = files[i];
    }
  }

  // A file this thread holds exclusively keeps its lock: the transaction runs on its
  // connection, and the other files are attached there.
  if (lead) {
    tx.db = lead->impl_->own;
  } else {
    // The data directory is where the files are: the super-journal is written beside them.
    std::string dir;
    if (!files.empty()) {
      const std::string& first = files.front()->impl_->path;
      dir = first.substr(0, first.rfind('/'));
    } else if (char* cwd = ::getcwd(nullptr, 0)) {
      dir = cwd;
      std::free(cwd);
    }
    if (int e = openOwn(dir.empty() ? "/" : dir)) return e;
    tx.db = tx.own;
  }
  tx.lead = lead;
  sqlite3_busy_timeout(tx.db, seconds > 0 ? seconds * 1000 : 0);
  std::size_t leadFile = lead ? fileOf[std::find(files.begin(), files.end(), lead) - files.begin()] : physical.size();
  // File names and schema names are bound, never written into the statement.
  sqlite3_stmt* attach = nullptr;
  sqlite3_prepare_v2(tx.db, "ATTACH DATABASE ?1 AS ?2", -1, &attach, nullptr);
  for (std::size_t k = 0; k < physical.size(); ++k) {
    if (k == leadFile) {
      physical[k].schema = "main";
      continue;
    }
    std::string name = "t" + std::to_string(k);
    // A file only read here is attached read only: the transaction takes no write lock on
    // it, which another connection's read lock would keep from committing.
    std::string uri = fileUri(physical[k].path) + (physical[k].readOnly ? "?mode=ro" : "");
    sqlite3_bind_text(attach, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(attach, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(attach);
    sqlite3_reset(attach);
    if (rc != SQLITE_DONE) {
      std::string msg = sqlite3_errmsg(tx.db);
      sqlite3_finalize(attach);
      release();
      return fail(fileErrorOfSqlite(rc), physical[k].path + ": cannot start the transaction: " + msg);
    }
    tx.attached.push_back(name);
    physical[k].schema = name;
    // The lead's connection holds every file it attaches exclusively unless told otherwise.
    if (lead)
      sqlite3_exec(tx.db, ("PRAGMA " + quoteIdent(name) + ".locking_mode = NORMAL").c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(attach);
  int rc = sqlite3_exec(tx.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(tx.db);
    release();
    return fail(fileErrorOfSqlite(rc), "cannot start the transaction: " + msg);
  }
  tx.active = true;
  tx.files = files;
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto r = std::make_unique<Route>();
    r->db = tx.db;
    r->schema = physical[fileOf[i]].schema;
    files[i]->impl_->txn = r.get();
    files[i]->impl_->invalidateWindow();
    files[i]->impl_->keepImage();
    tx.routes.push_back(std::move(r));
  }
  return succeed();
}

int FileTransaction::commit() {
  if (!tx.active) return succeed();
  int rc = sqlite3_exec(tx.db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(tx.db);
    sqlite3_exec(tx.db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (KeyedFile* f : tx.files) f->impl_->undoImage();
    finish();
    return fail(fileErrorOfSqlite(rc), "the transaction was rolled back: " + msg);
  }
  noteCommit();
  finish();
  return succeed();
}

int FileTransaction::rollback() {
  if (!tx.active) return succeed();
  int rc = sqlite3_exec(tx.db, "ROLLBACK", nullptr, nullptr, nullptr);
  std::string msg = rc == SQLITE_OK ? "" : sqlite3_errmsg(tx.db);
  // The records read before the transaction are what is stored again.
  for (KeyedFile* f : tx.files) f->impl_->undoImage();
  finish();
  return rc == SQLITE_OK ? succeed() : fail(fileErrorOfSqlite(rc), msg);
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
