// Window positions in the program's INI file: one section per procedure, written only when
// something changed (a chain of thousands of windows closes at one place).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "runtime/values/Ini.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/Window.h"

namespace trev {
namespace {

class IniManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("trev-ini-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ini.Init(".\\Trev.INI");
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  // The file is replaced by rename on every write: a new inode tells a write happened.
  static ino_t inode() {
    struct stat st {};
    return ::stat("Trev.INI", &st) == 0 ? st.st_ino : 0;
  }
  IniManager ini;
  std::filesystem::path dir_, old_;
};

TEST_F(IniManagerTest, SavesAPositionOnceAndSkipsUnchangedSaves) {
  Window w(WindowDef("Loans"));
  w.setGeometry({12, 34, 200, 150, false, false});
  ini.SaveWindow("Loans", w);
  EXPECT_EQ(GETINI("Loans", "XPos", "", "Trev.INI"), "12");
  EXPECT_EQ(GETINI("Loans", "Height", "", "Trev.INI"), "150");
  EXPECT_EQ(GETINI("Loans", "Maximize", "", "Trev.INI"), "0");
  const ino_t first = inode();
  ASSERT_NE(first, 0u);

  ini.SaveWindow("Loans", w);
  EXPECT_EQ(inode(), first) << "the same position was written again";

  // Any one value changing writes the section; another procedure's section is its own.
  struct Case {
    const char* what;
    WindowGeometry g;
    const char* key;
    const char* value;
  } cases[] = {
      {"moved", {13, 34, 200, 150, false, false}, "XPos", "13"},
      {"taller", {13, 34, 200, 151, false, false}, "Height", "151"},
      {"maximized", {13, 34, 200, 151, true, false}, "Maximize", "1"},
  };
  for (const auto& c : cases) {
    const ino_t before = inode();
    w.setGeometry(c.g);
    ini.SaveWindow("Loans", w);
    EXPECT_NE(inode(), before) << c.what;
    EXPECT_EQ(GETINI("Loans", c.key, "", "Trev.INI"), c.value) << c.what;
  }
  const ino_t before = inode();
  ini.SaveWindow("Single", w);
  EXPECT_NE(inode(), before) << "a procedure without a section gets one";
  EXPECT_EQ(GETINI("Single", "XPos", "", "Trev.INI"), "13");
}

TEST_F(IniManagerTest, ASectionMissingAKeyIsCompletedEvenWhenTheOthersMatch) {
  PUTINI("Loans", "XPos", "0", "Trev.INI");
  PUTINI("Loans", "YPos", "0", "Trev.INI");
  Window w(WindowDef("Loans"));
  ini.SaveWindow("Loans", w);
  EXPECT_EQ(GETINI("Loans", "Width", "missing", "Trev.INI"), "0");
  EXPECT_EQ(GETINI("Loans", "Minimize", "missing", "Trev.INI"), "0");
}

}  // namespace
}  // namespace trev
