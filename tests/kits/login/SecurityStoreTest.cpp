#include "kits/login/SecurityStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

TEST(PasswordHashTest, SaltedSoEqualPasswordsHashDifferently) {
  std::string a = PasswordHash::make("same"), b = PasswordHash::make("same");
  EXPECT_NE(a, b);
  EXPECT_TRUE(PasswordHash::verify(a, "same"));
  EXPECT_TRUE(PasswordHash::verify(b, "same"));
  EXPECT_FALSE(PasswordHash::verify("", "same"));
  EXPECT_FALSE(PasswordHash::verify("not a hash", "same"));
}

}  // namespace
