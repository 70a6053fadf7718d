#include "kits/login/SecurityStore.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "kits/login/PasswordHash.h"

namespace fs = std::filesystem;
using namespace trev;

namespace {

class SecurityStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("trev-login-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "TrevSec.db").string();
    ASSERT_TRUE(store.open(file));
  }
  void TearDown() override {
    store.close();
    fs::remove_all(dir);
  }
  std::string fileBytes() {
    store.close();
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    store.open(file);
    return s.str();
  }
  fs::path dir;
  std::string file;
  SecurityStore store;
};

TEST_F(SecurityStoreTest, TablesAreReadableByTheOwnerOnlyAndHoldNoClearPassword) {
  ASSERT_TRUE(store.addUser("Piet", "Koringland-42", true));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string bytes = fileBytes();
  EXPECT_EQ(bytes.find("Koringland-42"), std::string::npos);
  EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
}

TEST_F(SecurityStoreTest, LoginNeedsTheRightNameAndPassword) {
  ASSERT_TRUE(store.addUser("Piet", "mielies", false));
  struct Case {
    const char* name;
    const char* password;
    bool ok;
  } cases[] = {
      {"Piet", "mielies", true},   {"piet", "mielies", true},  // names without regard to case
      {" Piet ", "mielies", true},                             // blanks around a name do not count
      {"Piet", "Mielies", false},                              // passwords do
      {"Piet", "mielies ", false}, {"Piet", "", false},       {"Koos", "mielies", false}, {"", "mielies", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(store.verify(c.name, c.password).has_value(), c.ok) << c.name << "/" << c.password;
}

TEST_F(SecurityStoreTest, RefusesBlankNamesEmptyPasswordsAndTakenNames) {
  EXPECT_FALSE(store.addUser("  ", "x", true));
  EXPECT_FALSE(store.addUser("Piet", "", true));
  ASSERT_TRUE(store.addUser("Piet", "x", true));
  EXPECT_FALSE(store.addUser("PIET", "y", false));
  EXPECT_EQ(store.userCount(), std::optional<int>(1));
}

TEST_F(SecurityStoreTest, TheLastSupervisorStays) {
  auto boss = store.addUser("Boss", "a", true);
  auto hand = store.addUser("Hand", "b", false);
  ASSERT_TRUE(boss && hand);
  EXPECT_FALSE(store.setSupervisor(boss->id, false));
  EXPECT_FALSE(store.removeUser(boss->id));
  ASSERT_TRUE(store.setSupervisor(hand->id, true));
  EXPECT_TRUE(store.setSupervisor(boss->id, false));
  EXPECT_FALSE(store.removeUser(hand->id));
  EXPECT_EQ(store.supervisorCount(), 1);
}

TEST_F(SecurityStoreTest, RightsArePerUserProgramAndProcedureAndGoWithTheUser) {
  auto a = store.addUser("A", "a", false);
  auto b = store.addUser("B", "b", true);
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(store.setRights(a->id, "Trev V1", "Main", "1"));
  ASSERT_TRUE(store.setRights(a->id, "Trev V1", "Main", "10"));  // replaces
  EXPECT_EQ(store.rights(a->id, "trev v1", "MAIN"), "10");
  EXPECT_EQ(store.rights(a->id, "Trev V1", "Loans"), "");
  EXPECT_EQ(store.rights(b->id, "Trev V1", "Main"), "");
  EXPECT_FALSE(store.setRights(999, "Trev V1", "Main", "1"));
  ASSERT_TRUE(store.removeUser(a->id));
  auto again = store.addUser("A", "a", false);
  ASSERT_TRUE(again);
  EXPECT_EQ(store.rights(again->id, "Trev V1", "Main"), "");
}

TEST_F(SecurityStoreTest, ANewPasswordReplacesTheOld) {
  auto u = store.addUser("Piet", "old", false);
  ASSERT_TRUE(u);
  ASSERT_TRUE(store.setPassword(u->id, "new"));
  EXPECT_FALSE(store.verify("Piet", "old"));
  EXPECT_TRUE(store.verify("Piet", "new"));
  EXPECT_FALSE(store.setPassword(u->id, ""));
}

// Junk over every page but the first: the schema stays readable, so the file opens, and only
// reading the users (from their table or their name index) fails.
void damageUsers(const std::string& file) {
  const auto size = fs::file_size(file);
  ASSERT_GT(size, 4096u);
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(4096);
  f << std::string(size - 4096, '\x5a');
}

// Another program holding the write lock until it is destroyed.
struct WriteLock {
  explicit WriteLock(const std::string& file) {
    sqlite3_open(file.c_str(), &db);
    ok = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLock() { sqlite3_close(db); }
  sqlite3* db = nullptr;
  bool ok = false;
};

TEST_F(SecurityStoreTest, TablesThatCannotBeReadGiveNoUserCount) {
  ASSERT_TRUE(store.addUser("Piet", "mielies", true));
  {
    WriteLock lock(file);
    ASSERT_TRUE(lock.ok);
    EXPECT_EQ(store.userCount(), std::nullopt) << "locked by another writer";
  }
  EXPECT_EQ(store.userCount(), std::optional<int>(1));
  store.close();
  damageUsers(file);
  ASSERT_TRUE(store.open(file));
  EXPECT_EQ(store.userCount(), std::nullopt) << "damaged";
  EXPECT_FALSE(store.verify("Piet", "mielies"));
}

TEST_F(SecurityStoreTest, PasswordsCountExactlyAsTyped) {
  ASSERT_TRUE(store.addUser("Piet", " mielies ", false));
  auto koos = store.addUser("Koos", "koring", false);
  ASSERT_TRUE(koos);
  ASSERT_TRUE(store.setPassword(koos->id, "garsland  "));
  struct Case {
    const char* name;
    const char* password;
    bool ok;
  } cases[] = {
      {"Piet", " mielies ", true}, {"Piet", "mielies", false},     {"Piet", " mielies", false},
      {"Piet", "mielies ", false}, {"Piet", "  mielies  ", false}, {"Koos", "garsland  ", true},
      {"Koos", "garsland", false}, {"Koos", " garsland  ", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(store.verify(c.name, c.password).has_value(), c.ok) << c.name << "/[" << c.password << "]";
}

// Tables as they were while passwords were hashed without their leading and trailing blanks:
// no column marks a hash made from the typed text.
TEST(SecurityStoreUpgradeTest, AHashOfTheTrimmedTextIsAcceptedOnceAndMadeAgainAsTyped) {
  char tmpl[] = "/tmp/trev-login-old-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  const std::string file = (dir / "TrevSec.db").string();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, hash TEXT NOT NULL,"
        " supervisor INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE rights(user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, app TEXT NOT NULL COLLATE"
        " NOCASE, procedure TEXT NOT NULL COLLATE NOCASE, rights TEXT NOT NULL, PRIMARY KEY(user, app, procedure));"
        "INSERT INTO users VALUES(1, 'Piet', '" +
        PasswordHash::make("mielies") +
        "', 1);"
        "INSERT INTO users VALUES(2, 'Koos', '" +
        PasswordHash::make("koring") +
        "', 0);"
        "INSERT INTO users VALUES(3, 'Sarel', '" +
        PasswordHash::make("sorghum") + "', 0);";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  SecurityStore store;
  ASSERT_TRUE(store.open(file));
  // Each step in order: the first login as typed decides what the hash stands for.
  struct Step {
    const char* name;
    const char* password;
    bool ok;
  } steps[] = {
      {"Piet", " mielies", true},  // trimmed text matches: accepted, hash made again as typed
      {"Piet", "mielies", false},  // so the bare text no longer does
      {"Piet", " mielies", true}, {"Piet", " mielies ", false},  // only once: the new hash is exact
      {"Koos", " wrong ", false},                                // the trimmed text must match too
      {"Koos", "koring", true},                                  // matched as typed: marked exact, unchanged
      {"Koos", " koring", false},  // no second chance for an exact hash, nor a changed password
      {"Koos", "koring", true},   {"Sarel", "   ", false},      {"Sarel", "sorghum  ", true},
  };
  for (const auto& s : steps)
    EXPECT_EQ(store.verify(s.name, s.password).has_value(), s.ok) << s.name << "/[" << s.password << "]";
  store.close();
  ASSERT_TRUE(store.open(file));
  EXPECT_TRUE(store.verify("Sarel", "sorghum  ")) << "the new hash is kept";
  EXPECT_FALSE(store.verify("Sarel", "sorghum"));
  store.close();
  fs::remove_all(dir);
}

// Every hash made or checked against while one is alive, told by the hash kit itself.
struct HashUses {
  HashUses() {
    uses().clear();
    PasswordHash::setObserver([](PasswordHash::Use use, const std::string& hash) { uses().push_back({use, hash}); });
  }
  ~HashUses() { PasswordHash::setObserver(nullptr); }
  static std::vector<std::pair<PasswordHash::Use, std::string>>& uses() {
    static std::vector<std::pair<PasswordHash::Use, std::string>> u;
    return u;
  }
  int made() const {
    int n = 0;
    for (const auto& u : uses()) n += u.first == PasswordHash::Use::Made;
    return n;
  }
  std::vector<std::string> checked() const {
    std::vector<std::string> r;
    for (const auto& u : uses())
      if (u.first == PasswordHash::Use::Checked) r.push_back(u.second);
    return r;
  }
};

// "$argon2id$v=19$m=65536,t=2,p=1$salt$hash": everything but salt and hash.
std::string limitsOf(const std::string& hash) {
  std::size_t at = 0;
  for (int i = 0; i < 3 && at != std::string::npos; ++i) at = hash.find('$', at + 1);
  return hash.substr(0, at);
}

std::string storedHash(const std::string& file, const char* name) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT hash FROM users WHERE name=?", -1, &s, nullptr);
  sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
  std::string r = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
  sqlite3_finalize(s);
  sqlite3_close(db);
  return r;
}

// An unknown name must cost what a wrong password costs: it is checked against a decoy hash
// made with the same limits. The decoy is kept in the tables, so that opening the store
// before the login window spends no hash.
TEST_F(SecurityStoreTest, AnUnknownNameIsCheckedAgainstAStoredDecoyOfTheSameLimits) {
  ASSERT_TRUE(store.addUser("Piet", "mielies", true));
  const std::string piet = storedHash(file, "Piet");
  const std::string decoy = store.decoyHash();
  ASSERT_FALSE(decoy.empty());
  EXPECT_NE(decoy, piet);
  EXPECT_EQ(limitsOf(decoy), limitsOf(piet));
  EXPECT_FALSE(PasswordHash::needsRehash(decoy));

  store.close();
  HashUses seen;
  ASSERT_TRUE(store.open(file));
  EXPECT_EQ(seen.made(), 0) << "opening a store that has its decoy spends no hash";
  EXPECT_EQ(store.decoyHash(), decoy);

  struct Case {
    const char* name;
    const char* password;
    std::string checkedAgainst;
  } cases[] = {
      {"Koos", "mielies", decoy},
      {"", "x", decoy},
      {"Piet", "wrong", piet},
      {"PIET ", "mielies", piet},  // known, right: the same one check
  };
  for (const auto& c : cases) {
    HashUses one;
    store.verify(c.name, c.password);
    EXPECT_EQ(one.checked(), std::vector<std::string>{c.checkedAgainst}) << c.name;
    EXPECT_EQ(one.made(), 0) << c.name;
  }
}

// Tables from before the decoy was kept, and a decoy made with weaker limits than today's:
// the first open makes one (once), later opens read it.
TEST(SecurityStoreDecoyTest, AStoreWithoutAFitDecoyGetsOneOnce) {
  char tmpl[] = "/tmp/trev-login-decoy-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  char weak[crypto_pwhash_STRBYTES];
  ASSERT_EQ(crypto_pwhash_str(weak, "x", 1, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
  struct Case {
    const char* what;
    std::string sql;
  } cases[] = {
      {"no decoy table",
       "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
       " hash TEXT NOT NULL, supervisor INTEGER NOT NULL DEFAULT 0)"},
      {"weak decoy", std::string("CREATE TABLE decoy(id INTEGER PRIMARY KEY CHECK(id=1), hash TEXT NOT NULL);"
                                 "INSERT INTO decoy VALUES(1, '") +
                         weak + "')"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string file = (dir / ("TrevSec" + std::to_string(n++) + ".db")).string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << c.what;
    sqlite3_close(db);
    std::string decoy;
    {
      HashUses seen;
      SecurityStore store;
      ASSERT_TRUE(store.open(file)) << c.what;
      EXPECT_EQ(seen.made(), 1) << c.what;
      decoy = store.decoyHash();
      EXPECT_NE(decoy, weak) << c.what;
      EXPECT_FALSE(PasswordHash::needsRehash(decoy)) << c.what;
    }
    HashUses seen;
    SecurityStore store;
    ASSERT_TRUE(store.open(file)) << c.what;
    EXPECT_EQ(seen.made(), 0) << c.what;
    EXPECT_EQ(store.decoyHash(), decoy) << c.what;
    HashUses one;
    EXPECT_FALSE(store.verify("Nobody", "x"));
    EXPECT_EQ(one.checked(), std::vector<std::string>{decoy}) << c.what;
  }
  fs::remove_all(dir);
}

// A stored hash names its own cost: one asking for more memory or passes than the program's
// own hashes, or for other lanes, is refused before anything is spent on it (4 GiB or years of
// passes would hold the login or end the program), and is a failed login like a wrong password.
TEST(PasswordHashTest, AStoredHashAskingForMoreThanTheProgramGivesIsRefusedUnchecked) {
  const std::string made = PasswordHash::make("mielies");
  const std::string ours = limitsOf(made);  // "$argon2id$v=19$m=65536,t=2,p=1"
  ASSERT_EQ(ours, "$argon2id$v=19$m=65536,t=2,p=1");
  const std::string rest = made.substr(ours.size());  // "$salt$hash"
  char weak[crypto_pwhash_STRBYTES];
  ASSERT_EQ(crypto_pwhash_str(weak, "mielies", 7, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
  struct Case {
    std::string hash;
    bool checked, ok;
  } cases[] = {
      {made, true, true},
      {weak, true, true},  // cheaper than today's: checked (and renewed by the store)
      {"$argon2id$v=19$m=65536,t=1,p=1" + rest, true, false},
      {"$argon2id$v=19$m=4194304,t=2,p=1" + rest, false, false},  // 4 GiB
      {"$argon2id$v=19$m=65537,t=2,p=1" + rest, false, false},
      {"$argon2id$v=19$m=65536,t=3,p=1" + rest, false, false},
      {"$argon2id$v=19$m=8,t=4294967295,p=1" + rest, false, false},
      {"$argon2id$v=19$m=65536,t=2,p=2" + rest, false, false},
      {"$argon2id$v=19$m=65536,t=2,p=0" + rest, false, false},
      {"$argon2id$v=19$m=18446744073709551617,t=2,p=1" + rest, false, false},  // wraps to 1 in 64 bits
      {"$argon2id$v=19$m=00000000000065536,t=2,p=1" + rest, false, false},
      {"$argon2id$v=19$m=,t=2,p=1" + rest, false, false},
      {"$argon2id$v=19$m=65536,t=2,p=1,x=1" + rest, false, false},
      {"$argon2id$v=19$t=2,m=65536,p=1" + rest, false, false},
      {"$argon2id$v=16$m=65536,t=2,p=1" + rest, false, false},
      {"$argon2i$v=19$m=65536,t=2,p=1" + rest, false, false},  // the program makes Argon2id only
      {"$argon2id$v=19$m=65536,t=2,p=1", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hash);
    HashUses seen;
    EXPECT_EQ(PasswordHash::verify(c.hash, "mielies"), c.ok);
    EXPECT_EQ(seen.checked().size(), c.checked ? 1u : 0u);
  }
}

// A user whose stored hash asks for 4 GiB cannot log in; the program goes on.
TEST_F(SecurityStoreTest, AUserWithACostlyStoredHashIsAFailedLogin) {
  ASSERT_TRUE(store.addUser("Piet", "mielies", false));
  const std::string hash = storedHash(file, "Piet");
  const std::string costly = "$argon2id$v=19$m=4194304,t=2,p=1" + hash.substr(limitsOf(hash).size());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const std::string sql = "UPDATE users SET hash='" + costly + "' WHERE name='Piet'";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  HashUses seen;
  EXPECT_FALSE(store.verify("Piet", "mielies").has_value());
  EXPECT_FALSE(store.verify("Piet", " mielies").has_value());
  EXPECT_TRUE(seen.checked().empty());
  EXPECT_EQ(storedHash(file, "Piet"), costly) << "a refused hash is left as it is";
}

TEST(PasswordHashTest, SaltedSoEqualPasswordsHashDifferently) {
  std::string a = PasswordHash::make("same"), b = PasswordHash::make("same");
  EXPECT_NE(a, b);
  EXPECT_TRUE(PasswordHash::verify(a, "same"));
  EXPECT_TRUE(PasswordHash::verify(b, "same"));
  EXPECT_FALSE(PasswordHash::verify("", "same"));
  EXPECT_FALSE(PasswordHash::verify("not a hash", "same"));
}

}  // namespace
