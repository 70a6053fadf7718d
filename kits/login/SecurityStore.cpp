#include "kits/login/SecurityStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "kits/login/PasswordHash.h"

namespace trev {

namespace {

// A prepared statement that finalises itself.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Stmt() { sqlite3_finalize(s_); }
  bool ok() const { return s_ != nullptr; }
  Stmt& bind(int i, std::string_view v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& bind(int i, long v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  bool row() { return s_ && sqlite3_step(s_) == SQLITE_ROW; }
  bool done() { return s_ && sqlite3_step(s_) == SQLITE_DONE; }
  long num(int c) { return static_cast<long>(sqlite3_column_int64(s_, c)); }
  std::string text(int c) {
    const auto* t = sqlite3_column_text(s_, c);
    return t ? reinterpret_cast<const char*>(t) : "";
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

std::string trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Blanks only: the login window cut these (and nothing else) before a password was hashed.
std::string_view blanksTrimmed(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

SecurityUser userOf(Stmt& s) { return {s.num(0), s.text(1), s.num(2) != 0}; }

}  // namespace

SecurityStore::~SecurityStore() { close(); }

bool SecurityStore::open(const std::string& file) {
  close();
  // Create it readable by the owner only before SQLite touches it; its journal takes the
  // same mode.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::fchmod(fd, 0600);
  ::close(fd);
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    close();
    return false;
  }
  sqlite3_busy_timeout(db_, 5000);
  if (!exec("PRAGMA foreign_keys=ON;"
            "CREATE TABLE IF NOT EXISTS users(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
            " hash TEXT NOT NULL, supervisor INTEGER NOT NULL DEFAULT 0, exact INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE IF NOT EXISTS rights(user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
            " app TEXT NOT NULL COLLATE NOCASE, procedure TEXT NOT NULL COLLATE NOCASE, rights TEXT NOT NULL,"
            " PRIMARY KEY(user, app, procedure));"
            "CREATE TABLE IF NOT EXISTS decoy(id INTEGER PRIMARY KEY CHECK(id=1), hash TEXT NOT NULL);") ||
      !upgrade()) {
    close();
    return false;
  }
  file_ = file;
  loadDecoy();
  return true;
}

// The stored decoy; made (one hash) when the store has none or has one from weaker limits
// than today's, as real hashes are renewed. Another program opening the store at the same
// time may store its decoy first: both then use the stored one. Tables that cannot be read
// or written keep the one made in memory: such a store opens still, and tells its fault on use.
void SecurityStore::loadDecoy() {
  {
    Stmt s(db_, "SELECT hash FROM decoy WHERE id=1");
    if (s.row()) decoyHash_ = s.text(0);
  }
  if (!decoyHash_.empty() && !PasswordHash::needsRehash(decoyHash_)) return;
  std::string made = PasswordHash::makeDecoy();
  Stmt put(db_,
           "INSERT INTO decoy(id, hash) VALUES(1, ?) ON CONFLICT(id) DO UPDATE SET hash=excluded.hash"
           " WHERE decoy.hash=?");
  put.bind(1, made).bind(2, decoyHash_);
  decoyHash_ = made;
  if (!put.done()) return;
  Stmt s(db_, "SELECT hash FROM decoy WHERE id=1");
  if (s.row()) decoyHash_ = s.text(0);
}

// Tables written before passwords counted as typed lack the column that marks a hash made
// from the typed text; their rows keep 0 until the user's next login.
bool SecurityStore::upgrade() {
  Stmt s(db_, "SELECT count(*) FROM pragma_table_info('users') WHERE name='exact'");
  if (!s.row()) return false;
  return s.num(0) == 1 || exec("ALTER TABLE users ADD COLUMN exact INTEGER NOT NULL DEFAULT 0");
}

void SecurityStore::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  file_.clear();
  decoyHash_.clear();
}

bool SecurityStore::exec(const char* sql) {
  return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<int> SecurityStore::userCount() {
  if (!db_) return std::nullopt;
  Stmt s(db_, "SELECT count(*) FROM users");
  if (!s.row()) return std::nullopt;
  return static_cast<int>(s.num(0));
}

int SecurityStore::supervisorCount() {
  if (!db_) return 0;
  Stmt s(db_, "SELECT count(*) FROM users WHERE supervisor<>0");
  return s.row() ? static_cast<int>(s.num(0)) : 0;
}

std::vector<SecurityUser> SecurityStore::users() {
  std::vector<SecurityUser> r;
  if (!db_) return r;
  Stmt s(db_, "SELECT id, name, supervisor FROM users ORDER BY name");
  while (s.row()) r.push_back(userOf(s));
  return r;
}

std::optional<SecurityUser> SecurityStore::user(long id) {
  if (!db_) return std::nullopt;
  Stmt s(db_, "SELECT id, name, supervisor FROM users WHERE id=?");
  s.bind(1, id);
  if (s.row()) return userOf(s);
  return std::nullopt;
}

std::optional<SecurityUser> SecurityStore::userNamed(std::string_view name) {
  if (!db_) return std::nullopt;
  Stmt s(db_, "SELECT id, name, supervisor FROM users WHERE name=?");
  s.bind(1, trimmed(name));
  if (s.row()) return userOf(s);
  return std::nullopt;
}

std::optional<SecurityUser> SecurityStore::addUser(std::string_view name, std::string_view password, bool supervisor) {
  std::string n = trimmed(name);
  if (!db_ || n.empty() || password.empty() || userNamed(n)) return std::nullopt;
  std::string hash = PasswordHash::make(password);
  if (hash.empty()) return std::nullopt;
  Stmt s(db_, "INSERT INTO users(name, hash, supervisor, exact) VALUES(?, ?, ?, 1)");
  s.bind(1, n).bind(2, hash).bind(3, supervisor ? 1L : 0L);
  if (!s.done()) return std::nullopt;
  return SecurityUser{static_cast<long>(sqlite3_last_insert_rowid(db_)), n, supervisor};
}

bool SecurityStore::setPassword(long id, std::string_view password) {
  if (!db_ || password.empty() || !user(id)) return false;
  return storeHash(id, password);
}

bool SecurityStore::storeHash(long id, std::string_view password) {
  std::string hash = PasswordHash::make(password);
  if (hash.empty()) return false;
  Stmt s(db_, "UPDATE users SET hash=?, exact=1 WHERE id=?");
  s.bind(1, hash).bind(2, id);
  return s.done() && sqlite3_changes(db_) == 1;
}

bool SecurityStore::setSupervisor(long id, bool on) {
  auto u = user(id);
  if (!u) return false;
  if (u->supervisor && !on && supervisorCount() <= 1) return false;
  Stmt s(db_, "UPDATE users SET supervisor=? WHERE id=?");
  s.bind(1, on ? 1L : 0L).bind(2, id);
  return s.done();
}

bool SecurityStore::removeUser(long id) {
  auto u = user(id);
  if (!u) return false;
  if (u->supervisor && supervisorCount() <= 1) return false;
  Stmt s(db_, "DELETE FROM users WHERE id=?");
  s.bind(1, id);
  return s.done();
}

std::optional<SecurityUser> SecurityStore::verify(std::string_view name, std::string_view password) {
  if (!db_) return std::nullopt;
  SecurityUser u;
  std::string hash;
  bool exact = false;
  {
    Stmt s(db_, "SELECT id, name, supervisor, hash, exact FROM users WHERE name=?");
    s.bind(1, trimmed(name));
    if (!s.row()) {
      // Spend the same effort for an unknown name, so timing does not tell which names exist.
      PasswordHash::verify(decoyHash_, password);
      return std::nullopt;
    }
    u = userOf(s);
    hash = s.text(3);
    exact = s.num(4) != 0;
  }
  if (PasswordHash::verify(hash, password)) {
    if (PasswordHash::needsRehash(hash)) {
      storeHash(u.id, password);
    } else if (!exact) {
      // It matched as typed: the hash stands for the typed text already.
      Stmt mark(db_, "UPDATE users SET exact=1 WHERE id=?");
      mark.bind(1, u.id).done();
    }
    return u;
  }
  if (exact) return std::nullopt;
  // A hash of the trimmed text: accepted once more, then made from the text as typed, so
  // that the account is not locked out by the change and the blanks count from now on.
  std::string_view cut = blanksTrimmed(password);
  if (cut.size() == password.size() || cut.empty() || !PasswordHash::verify(hash, cut)) return std::nullopt;
  storeHash(u.id, password);
  return u;
}

std::string SecurityStore::rights(long user, std::string_view app, std::string_view procedure) {
  if (!db_) return {};
  Stmt s(db_, "SELECT rights FROM rights WHERE user=? AND app=? AND procedure=?");
  s.bind(1, user).bind(2, trimmed(app)).bind(3, trimmed(procedure));
  return s.row() ? s.text(0) : std::string();
}

bool SecurityStore::setRights(long user, std::string_view app, std::string_view procedure, std::string_view rights) {
  if (!db_ || !this->user(user)) return false;
  Stmt s(db_,
         "INSERT INTO rights(user, app, procedure, rights) VALUES(?, ?, ?, ?)"
         " ON CONFLICT(user, app, procedure) DO UPDATE SET rights=excluded.rights");
  s.bind(1, user).bind(2, trimmed(app)).bind(3, trimmed(procedure)).bind(4, rights);
  return s.done();
}

}  // namespace trev
