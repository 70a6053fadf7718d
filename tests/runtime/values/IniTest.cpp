#include "runtime/values/Ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace trev {
namespace {

namespace fs = std::filesystem;

class Ini : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("trev-ini-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir;
};

const char* const kMarov =
    "; settings shared by the programs\n"
    "[Language]\n"
    "No=2\n"
    "Mode = save \n"
    "\n"
    "[SPECS]\n"
    "Version=3\n"
    "Empty=\n"
    "Quoted=\"a b\"\n"
    "\n"
    "[Other]\n"
    "Keep=this\n";

TEST_F(Ini, ReadsWithoutRegardToCaseAndWithDefaults) {
  std::string f = write("Marov.ini", kMarov);
  struct Case { const char* section; const char* key; const char* deflt; const char* value; } cases[] = {
      {"Language", "No", "1", "2"},     {"LANGUAGE", "no", "1", "2"},   {"Language", "Mode", "1", "save"},
      {"Specs", "Version", "1", "3"},   {"specs", "VERSION", "1", "3"}, {"Specs", "Path", "1", "1"},
      {"Specs", "Empty", "x", ""},      {"Specs", "Quoted", "", "a b"}, {"Missing", "No", "0", "0"},
      {"Language", "No_PC_user", "0", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(GETINI(c.section, c.key, c.deflt, f), c.value) << c.section << "/" << c.key;
  EXPECT_EQ(GETINI("Language", "No", "5", (dir / "absent.ini").string()), "5");
}

TEST_F(Ini, WritesKeepEverythingElse) {
  std::string f = write("Marov.ini", kMarov);
  ASSERT_TRUE(PUTINI("specs", "version", "4", f));        // replaced in place, spelling kept
  ASSERT_TRUE(PUTINI("Specs", "Path", "/data/trev", f));   // new key at the end of its section
  ASSERT_TRUE(PUTINI("USER", "Prog", "Trev", f));          // new section at the end
  EXPECT_EQ(read("Marov.ini"),
            "; settings shared by the programs\n"
            "[Language]\n"
            "No=2\n"
            "Mode = save \n"
            "\n"
            "[SPECS]\n"
            "Version=4\n"
            "Empty=\n"
            "Quoted=\"a b\"\n"
            "Path=/data/trev\n"
            "\n"
            "[Other]\n"
            "Keep=this\n"
            "\n"
            "[USER]\n"
            "Prog=Trev\n");
  EXPECT_EQ(GETINI("SPECS", "PATH", "1", f), "/data/trev");
  // nothing left behind by the atomic write
  int files = 0;
  for (auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(Ini, CreatesAFileAndKeepsLineEndsAndMode) {
  std::string fresh = (dir / "Trev.INI").string();
  ASSERT_TRUE(PUTINI("Main", "Width", "800", fresh));
  EXPECT_EQ(read("Trev.INI"), "[Main]\nWidth=800\n");

  std::string crlf = write("TrevBack.INI", "[A]\r\nx=1\r\n");
  ::chmod(crlf.c_str(), 0640);
  ASSERT_TRUE(PUTINI("a", "Y", "2", crlf));
  EXPECT_EQ(read("TrevBack.INI"), "[A]\r\nx=1\r\nY=2\r\n");
  struct stat st;
  ::stat(crlf.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The programs name one file "Marov.ini" and "Marov.Ini", with "\" separators.
TEST_F(Ini, FileNamesMatchWithoutRegardToCase) {
  write("Marov.ini", kMarov);
  fs::create_directories(dir / "Data");
  EXPECT_EQ(GETINI("Language", "No", "1", dir.string() + "/marov.Ini"), "2");
  ASSERT_TRUE(PUTINI("Language", "No", "1", dir.string() + "\\Marov.Ini"));
  EXPECT_EQ(GETINI("Language", "No", "9", (dir / "Marov.ini").string()), "1");
  EXPECT_FALSE(fs::exists(dir / "Marov.Ini"));
  EXPECT_EQ(resolveFileName(dir.string() + "\\DATA"), (dir / "Data").string());
}

TEST_F(Ini, AFileThatCannotBeReadIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::string f = write("locked.ini", kMarov);
  ::chmod(f.c_str(), 0200);
  EXPECT_FALSE(PUTINI("Language", "No", "1", f));
  ::chmod(f.c_str(), 0600);
  EXPECT_EQ(read("locked.ini"), kMarov);
}

TEST_F(Ini, IniFileListsSectionsAndKeys) {
  IniFile ini(write("x.ini", kMarov));
  EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Language", "SPECS", "Other"}));
  EXPECT_EQ(ini.keys("specs"), (std::vector<std::string>{"Version", "Empty", "Quoted"}));
  EXPECT_TRUE(ini.has("other", "KEEP"));
  ini.remove("Other", "keep");
  EXPECT_FALSE(ini.has("Other", "Keep"));
  EXPECT_EQ(ini.get("Other", "Keep", "gone"), "gone");
}

}  // namespace
}  // namespace trev
