#include "kits/login/SecurityStore.h"

#include <gtest/gtest.h>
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
      {"Piet", "mielies", true},
      {"piet", "mielies", true},      // names without regard to case
      {" Piet ", "mielies", true},    // blanks around a name do not count
      {"Piet", "Mielies", false},     // passwords do
      {"Piet", "mielies ", false},
      {"Piet", "", false},
      {"Koos", "mielies", false},
      {"", "mielies", false},
  };
  for (const auto& c : cases) EXPECT_EQ(store.verify(c.name, c.password).has_value(), c.ok) << c.name << "/" << c.password;
}

TEST_F(SecurityStoreTest, RefusesBlankNamesEmptyPasswordsAndTakenNames) {
  EXPECT_FALSE(store.addUser("  ", "x", true));
  EXPECT_FALSE(store.addUser("Piet", "", true));
  ASSERT_TRUE(store.addUser("Piet", "x", true));
  EXPECT_FALSE(store.addUser("PIET", "y", false));
  EXPECT_EQ(store.userCount(), 1);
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

TEST(PasswordHashTest, SaltedSoEqualPasswordsHashDifferently) {
  std::string a = PasswordHash::make("same"), b = PasswordHash::make("same");
  EXPECT_NE(a, b);
  EXPECT_TRUE(PasswordHash::verify(a, "same"));
  EXPECT_TRUE(PasswordHash::verify(b, "same"));
  EXPECT_FALSE(PasswordHash::verify("", "same"));
  EXPECT_FALSE(PasswordHash::verify("not a hash", "same"));
}

}  // namespace
