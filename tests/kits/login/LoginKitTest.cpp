// The login as the program asks for it, on a program thread against the headless desktop.
#include "kits/login/LoginKit.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "../../runtime/window/DeskFixture.h"
#include "kits/login/SecurityStore.h"
#include "runtime/window/Thread.h"

namespace trev {
namespace {

namespace fs = std::filesystem;

std::atomic<LONG> loginResult{-1};

class LoginKitTest : public DeskFixture {
 protected:
  void TearDown() override {
    ds_CloseTables();
    ds_SetLanguage("Eng.Irf");
    DeskFixture::TearDown();
  }
  // Tables in a folder of the test's own with the kit pointed at them.
  std::string makeTables(const std::string& folder, const std::string& languageFile) {
    const auto at = dir_ / folder;
    std::filesystem::create_directories(at);
    std::ofstream(at / "Secwin.Ini") << "[SecWin]\nLanguageFile=" << languageFile << "\n";
    const std::string file = (at / "TrevSec.db").string();
    SecurityStore store;
    EXPECT_TRUE(store.open(file));
    EXPECT_TRUE(store.addUser("boss", "Koring-2024", true));
    store.close();
    ds_SetPath("", at.string(), "EXEDIR", 0, 1, 1);
    return file;
  }
  void startLogin() {
    loginResult = -1;
    START([] { loginResult = ds_LoginText("Trev V1 | Main", "", "", 5); });
    rest();
  }
  bool anyWindow() { return desk.newest().has_value(); }
};

// Junk over every page but the first: the schema stays readable, so the file opens, and only
// reading the users (from their table or their name index) fails.
void damageUsers(const std::string& file) {
  const auto size = fs::file_size(file);
  ASSERT_GT(size, 4096u);
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(4096);
  f << std::string(size - 4096, '\x5a');
}

TEST_F(LoginKitTest, TablesThatCannotBeReadEndTheLoginInsteadOfAskingForAFirstAccount) {
  struct Case {
    const char* what;
    const char* languageFile;
    bool locked;  // else damaged
    const char* message;
  } cases[] = {
      {"damaged", "Eng.Irf", false, "The user tables cannot be read. The program ends."},
      {"damaged", "Afrik.Irf", false, "Die gebruikerstabelle kan nie gelees word nie. Die program eindig."},
      {"locked by another writer", "Eng.Irf", true, "The user tables cannot be read. The program ends."},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + c.languageFile);
    const std::string file = makeTables("tables" + std::to_string(++n), c.languageFile);
    sqlite3* lock = nullptr;
    if (c.locked) {
      // The program opened its tables at start; another writer holds them at the login.
      ds_CreSec();
      ASSERT_EQ(sqlite3_open(file.c_str(), &lock), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    } else {
      damageUsers(file);
    }
    startLogin();
    auto m = desk.pendingModal();
    ASSERT_TRUE(m.has_value()) << "no message";
    EXPECT_EQ(m->text, c.message);
    EXPECT_FALSE(anyWindow()) << "a window opened: " << desk.newest()->snap.caption;
    answer(button::Ok);
    sqlite3_close(lock);
    EXPECT_EQ(loginResult, 0);
    EXPECT_FALSE(anyWindow());
    ds_CloseTables();
  }
}

TEST_F(LoginKitTest, ThePasswordTypedInTheLoginWindowCountsWithItsBlanks) {
  const std::string file = makeTables("tables", "Eng.Irf");
  {
    SecurityStore store;
    ASSERT_TRUE(store.open(file));
    ASSERT_TRUE(store.addUser("hand", " Mielie 77 ", false));
  }
  startLogin();
  auto w = desk.newest();
  ASSERT_TRUE(w.has_value());
  ASSERT_EQ(w->snap.caption, "Log in - Trev V1 | Main");
  const int name = w->number("?USERNAME"), password = w->number("?PASSWORD"), ok = w->number("?OK");
  type(name, "hand");
  type(password, "Mielie 77");
  press(ok);
  auto m = desk.pendingModal();
  ASSERT_TRUE(m.has_value()) << "the password without its blanks was taken";
  EXPECT_EQ(m->text, "The user name or the password is wrong.");
  answer(button::Ok);
  type(password, " Mielie 77 ");
  press(ok);
  EXPECT_FALSE(desk.pendingModal().has_value()) << desk.pendingModal()->text;
  EXPECT_GT(loginResult, 0);
}

}  // namespace
}  // namespace trev
