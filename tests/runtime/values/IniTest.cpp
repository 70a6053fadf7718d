#include "runtime/values/Ini.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
  struct Case {
    const char* section;
    const char* key;
    const char* deflt;
    const char* value;
  } cases[] = {
      {"Language", "No", "1", "2"},         {"LANGUAGE", "no", "1", "2"},   {"Language", "Mode", "1", "save"},
      {"Specs", "Version", "1", "3"},       {"specs", "VERSION", "1", "3"}, {"Specs", "Path", "1", "1"},
      {"Specs", "Empty", "x", ""},          {"Specs", "Quoted", "", "a b"}, {"Missing", "No", "0", "0"},
      {"Language", "No_PC_user", "0", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(GETINI(c.section, c.key, c.deflt, f), c.value) << c.section << "/" << c.key;
  EXPECT_EQ(GETINI("Language", "No", "5", (dir / "absent.ini").string()), "5");
}

TEST_F(Ini, WritesKeepEverythingElse) {
  std::string f = write("Marov.ini", kMarov);
  ASSERT_TRUE(PUTINI("specs", "version", "4", f));        // replaced in place, spelling kept
  ASSERT_TRUE(PUTINI("Specs", "Path", "/data/trev", f));  // new key at the end of its section
  ASSERT_TRUE(PUTINI("USER", "Prog", "Trev", f));         // new section at the end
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
  // nothing left behind by the atomic write but the lock beside the file
  int files = 0;
  for (auto& entry : fs::directory_iterator(dir))
    files += entry.is_regular_file() && entry.path().extension() != ".lck";
  EXPECT_EQ(files, 1);
}

// A value already held writes nothing: the file keeps its inode and its bytes (every start of
// the program writes the same few values, and a write is a synced file).
TEST_F(Ini, AValueAlreadyHeldIsNotWrittenAgain) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    bool written;
  } cases[] = {
      {"Language", "No", "2", false}, {"LANGUAGE", "no", "2", false},  // any spelling
      {"SPECS", "Empty", "", false},  {"Language", "No", "3", true},
      {"Specs", "New", "", true},     {"Fresh", "No", "2", true},
  };
  const auto inode = [](const std::string& f) {
    struct stat st {};
    ::stat(f.c_str(), &st);
    return st.st_ino;
  };
  for (const auto& c : cases) {
    const std::string f = write("Marov.ini", kMarov);
    const auto before = inode(f);
    ASSERT_TRUE(PUTINI(c.section, c.key, c.value, f)) << c.section << "/" << c.key;
    EXPECT_EQ(inode(f) != before, c.written) << c.section << "/" << c.key << "=" << c.value;
    if (!c.written) EXPECT_EQ(read("Marov.ini"), kMarov);
    EXPECT_EQ(GETINI(c.section, c.key, "?", f), c.value);
  }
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

// Stray carriage returns at a line's end (a file cut by another editor) are not part of the
// value, and a write does not turn them into "\r\n" line ends.
TEST_F(Ini, StrayCarriageReturnsEndNoValue) {
  std::string f = write("Stray.ini", "[A]\nx=1\r\r");
  EXPECT_EQ(GETINI("A", "x", "", f), "1");
  ASSERT_TRUE(PUTINI("A", "y", "2", f));
  EXPECT_EQ(read("Stray.ini"), "[A]\nx=1\ny=2\n");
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

// Root reads every file whatever its mode, so the unreadable files here are ones no one can
// read: a directory, and a link to memory that fails on the first read.
TEST_F(Ini, AFileThatCannotBeReadIsNotReplaced) {
  fs::create_directory(dir / "folder.ini");
  fs::create_symlink("/proc/self/mem", dir / "device.ini");
  for (const char* name : {"folder.ini", "device.ini"}) {
    const std::string f = (dir / name).string();
    EXPECT_FALSE(PUTINI("Language", "No", "1", f)) << name;
    EXPECT_EQ(GETINI("Language", "No", "none", f), "none") << name;
  }
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(dir / "folder.ini")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "device.ini")));
  EXPECT_EQ(fs::read_symlink(dir / "device.ini"), "/proc/self/mem");
  int entries = 0;
  for (auto& entry : fs::directory_iterator(dir)) entries += entry.path().extension() != ".lck";
  EXPECT_EQ(entries, 2);  // no temporary file left behind (the writes' locks aside)
}

// A settings file that is a link (to a file of the user's, or to one not there yet) is never
// written through, nor replaced by a file of its own: the write is refused and both stay.
TEST_F(Ini, ALinkUnderTheNameIsNeitherWrittenThroughNorReplaced) {
  write("mine.txt", "[Mine]\nA=1\n");
  fs::create_symlink(dir / "mine.txt", dir / "Trev.INI");
  fs::create_symlink(dir / "made.txt", dir / "Other.ini");
  for (const char* name : {"Trev.INI", "Other.ini"}) {
    EXPECT_FALSE(PUTINI("Main", "X", "2", (dir / name).string())) << name;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / name))) << name;
  }
  EXPECT_EQ(GETINI("Mine", "A", "", (dir / "mine.txt").string()), "1");
  EXPECT_EQ(GETINI("Main", "X", "none", (dir / "mine.txt").string()), "none");
  EXPECT_FALSE(fs::exists(dir / "made.txt"));
  int entries = 0;
  for (auto& entry : fs::directory_iterator(dir)) entries += entry.path().extension() != ".lck";
  EXPECT_EQ(entries, 3) << "no temporary file left behind (the writes' locks aside)";
}

// What PUTINI writes, GETINI gives back; what could not be given back (a line break would
// start a section or key of its own) is refused and the file left as it was.
TEST_F(Ini, WritesReadBackOrAreRefused) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    bool written;
  } cases[] = {
      {"Main", "Path", "C:\\data\\trev", true},
      {"Main", "Padded", "  two blanks  ", true},
      {"Main", "Tab", "\t", true},
      {"Main", "Quoted", "\"a b\"", true},
      {"Main", "Quote", "\"", true},
      {"Main", "Equals", "a=b==c", true},
      {"Main", "Empty", "", true},
      {"Main", "Two words", "x", true},
      {"[Odd", "Key", "y", true},
      {"Main", "Line", "first\nsecond", false},
      {"Main", "Section", "x\r\n[Other]\r\nKeep=gone", false},
      {"Main", "Return", "x\r", false},
      {"Main", "a=b", "x", false},
      {"Main", "a\nb", "x", false},
      {"Main", ";Comment", "x", false},
      {"Main", " #Hash", "x", false},
      {"Main", "[Key", "x", false},
      {"Other]x", "Key", "x", false},
      {"Oth\ner", "Key", "x", false},
  };
  const std::string f = write("round.ini", kMarov);
  for (const auto& c : cases) {
    const std::string before = read("round.ini");
    EXPECT_EQ(PUTINI(c.section, c.key, c.value, f), c.written) << c.section << "/" << c.key;
    if (c.written)
      EXPECT_EQ(GETINI(c.section, c.key, "absent", f), c.value) << c.section << "/" << c.key;
    else
      EXPECT_EQ(read("round.ini"), before) << c.section << "/" << c.key;
  }
  EXPECT_EQ(GETINI("Other", "Keep", "", f), "this");
  EXPECT_EQ(IniFile(f).sections(), (std::vector<std::string>{"Language", "SPECS", "Other", "Main", "[Odd"}));
}

TEST_F(Ini, AByteOrderMarkIsNotPartOfTheFirstSection) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string f = write("bom.ini", bom + "[Language]\r\nNo=2\r\n");
  EXPECT_EQ(GETINI("Language", "No", "1", f), "2");
  ASSERT_TRUE(PUTINI("language", "No", "3", f));
  EXPECT_EQ(read("bom.ini"), bom + "[Language]\r\nNo=3\r\n");  // changed in place, the mark kept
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

// Two programs writing one settings file at once (the program and TrevBack, two users' programs
// on one data folder): each write loads, changes one key and replaces the file, so without a lock
// between the processes one would replace the other's new key with the file it loaded before.
TEST_F(Ini, TwoProcessesWritingAtOnceLoseNoKey) {
  const std::string file = write("Marov.Ini", "[Specs]\nPath=/data\n");
  constexpr int kKeys = 150;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w) {
    pid_t p = ::fork();
    ASSERT_GE(p, 0);
    if (p == 0) {
      ::close(go[1]);
      char c;
      if (::read(go[0], &c, 1) != 0) _exit(3);  // both start together when the pipe closes
      for (int k = 0; k < kKeys; ++k)
        if (!PUTINI("Writer" + std::to_string(w), "Key" + std::to_string(k), std::to_string(k * 7 + w), file)) _exit(1);
      _exit(0);
    }
    writers.push_back(p);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t p : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(p, &status, 0), p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "every write reported success";
  }
  IniFile ini(file);
  int missing = 0;
  for (int w = 0; w < 2; ++w)
    for (int k = 0; k < kKeys; ++k)
      if (ini.get("Writer" + std::to_string(w), "Key" + std::to_string(k), "gone") != std::to_string(k * 7 + w))
        ++missing;
  EXPECT_EQ(missing, 0) << "of " << 2 * kKeys << " keys written";
  EXPECT_EQ(ini.get("Specs", "Path"), "/data");
  // Nothing else of the writes is left beside the file but their lock.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_TRUE(e.path().filename() == "Marov.Ini" || e.path().filename() == "Marov.Ini.lck") << e.path();
}

// A write killed between its temporary and its rename leaves "NAME.XXXXXX" beside the file;
// the next start removes those, and only those: not a write under way in another process
// (its lock is held), not a file of another name, not a folder or a link.
TEST_F(Ini, AStartRemovesOnlyTheTemporariesOfKilledWrites) {
  write("Marov.Ini", "[Specs]\nPath=/data\n");
  write("Trev.INI", "[Frame]\nX=1\n");
  struct Case {
    const char* name;
    bool stays;
  };
  const Case cases[] = {
      {"Marov.Ini.Ab12Cd", false},   // a killed write
      {"Secwin.ini.x9Y8z7", false},  // another settings file's, its own file gone
      {"Trev.INI.Qq11Ww", true},     // a write of Trev.INI under way elsewhere (its lock held below)
      {"notes.txt.Ab12Cd", true},    // not a settings file's
      {"Marov.Ini.Ab12C", true},     // not a temporary's name
      {"Marov.Ini.Ab-2Cd", true},   {"Marov.Ini", true},
  };
  for (const Case& c : cases)
    if (!fs::exists(dir / c.name)) write(c.name, "[Half]\nwritten=");
  fs::create_directory(dir / "Marov.Ini.Fo1der");
  write("target.txt", "a document");
  fs::create_symlink(dir / "target.txt", dir / "Marov.Ini.L1nk00");
  // Another process writing Trev.INI holds its lock.
  int held = ::open((dir / "Trev.INI.lck").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  EXPECT_EQ(removeStaleIniTemporaries(dir.string()), 2);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), c.stays) << c.name;
  EXPECT_TRUE(fs::is_directory(dir / "Marov.Ini.Fo1der"));
  EXPECT_TRUE(fs::is_symlink(dir / "Marov.Ini.L1nk00"));
  EXPECT_EQ(read("target.txt"), "a document");
  ::close(held);
  // The writer gone, its temporary is a leftover too.
  EXPECT_EQ(removeStaleIniTemporaries(dir.string()), 1);
  EXPECT_FALSE(fs::exists(dir / "Trev.INI.Qq11Ww"));
  EXPECT_EQ(read("Marov.Ini"), "[Specs]\nPath=/data\n");
}

}  // namespace
}  // namespace trev
