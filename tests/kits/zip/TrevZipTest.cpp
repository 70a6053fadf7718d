// trevzip against real files and Info-ZIP's zip and unzip, both ways.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "HandZip.h"

// Handed to posix_spawnp so that each child gets the test's own environment.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// TREV_BIN_DIR chooses the folder at run time; otherwise TREVZIP_PATH, fixed when the tests were
// built, is used.
std::string trevzipPath() {
  // The build's own path when ctest does not pass TREV_BIN_DIR on.
  const char* bin = std::getenv("TREV_BIN_DIR");
  return bin != nullptr ? std::string(bin) + "/trevzip" : std::string(TREVZIP_PATH);
}

// Gives each test a fresh folder under /tmp with data and out subfolders, and helpers that run
// trevzip or Info-ZIP there and compare folder trees before and after.
class TrevZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX and creates the folder, so the template must be a writable
    // array.
    char tmpl[] = "/tmp/trevzip-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "out");
  }
  void TearDown() override {
    fs::remove_all(root_);
    // The standard error file sits beside root_, so remove_all on root_ does not remove it.
    fs::remove(root_.string() + ".stderr");
  }

  // Runs a program in dir; gives its exit code, standard error in stderr_.
  int run(const std::vector<std::string>& args, const fs::path& dir) {
    // argv points into the strings of args, which stay alive until the spawn returns; the null
    // pointer ends the list.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Beside the test directory, so that it never shows among the files checked.
    const std::string errFile = root_.string() + ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child changes to dir; the test's own working directory is left alone.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // Standard output is thrown away; only standard error is kept, in errFile.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    // posix_spawnp searches PATH for argv[0], so "zip" and "unzip" are found as a shell would find
    // them; a nonzero rc means the spawn itself failed, which is reported as -1.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // A normal exit gives its status; a child killed by a signal gives -1.
    waitpid(pid, &status, 0);
    stderr_ = read(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int trevzip(std::vector<std::string> args, const fs::path& dir) {
    // args is taken by value, so the program path can be put in front without changing the
    // caller's vector.
    args.insert(args.begin(), trevzipPath());
    return run(args, dir);
  }

  static void write(const fs::path& p, const std::string& contents) { std::ofstream(p, std::ios::binary) << contents; }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Data-file-like: compressible records with some noise.
  static std::string records(size_t size, unsigned seed) {
    // The same seed always gives the same text; the loop overshoots, and resize then cuts the text
    // to exactly size bytes.
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < size)
      s += "DBA|" + std::to_string(rng() % 100000) + "|Bonsmara|" + std::to_string(rng() % 1000) + ".25\n";
    s.resize(size);
    return s;
  }
  static std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> n;
    // Folders are listed too, as paths relative to dir, so a stray folder also changes the set.
    for (const auto& e : fs::recursive_directory_iterator(dir)) n.insert(fs::relative(e.path(), dir).string());
    return n;
  }

  // The backup's kind of files, with names of both cases and files it must leave out.
  void makeDataDirectory() {
    const fs::path d = root_ / "data";
    write(d / "db1.tps", records(300000, 1));
    write(d / "DbAmort.TPS", records(70000, 2));
    write(d / "db0.tps", "");
    write(d / "tabbroE.tps", records(5000, 3));
    write(d / "Trev.INI", "[Main]\nX=10\n");
    write(d / "notes.txt", "not backed up");
    // The hidden .db.tps and the folder dbdir.tps both match db*.tps; kBackedUp shows neither one
    // ends up in the archive.
    write(d / ".db.tps", "hidden");
    fs::create_directories(d / "dbdir.tps");
    // A mode other than the default and a fixed old time on db1.tps let expectSameFiles catch a
    // restore that loses either one.
    chmod((d / "DbAmort.TPS").c_str(), 0640);
    const timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    utimensat(AT_FDCWD, (d / "db1.tps").c_str(), times, 0);
  }

  // Every file of want has the same contents, mode and time (to the zip format's two
  // seconds) in got.
  void expectSameFiles(const fs::path& want, const fs::path& got, const std::set<std::string>& files) {
    for (const auto& f : files) {
      EXPECT_EQ(read(got / f), read(want / f)) << f;
      struct stat a, b;
      ASSERT_EQ(stat((want / f).c_str(), &a), 0) << f;
      ASSERT_EQ(stat((got / f).c_str(), &b), 0) << f;
      EXPECT_EQ(a.st_mode, b.st_mode) << f;
      // The difference is taken before abs, so a restored time that is early or late is treated
      // the same way.
      EXPECT_LE(std::abs(a.st_mtime - b.st_mtime), 2) << f;
    }
  }

  // Every file, link and directory under dir with its kind, mode and contents.
  static std::map<std::string, std::string> state(const fs::path& dir) {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      struct stat st;
      // lstat records a link as a link with its target text instead of following it; a folder
      // records only its mode, so a new empty folder or a changed mode still changes the map.
      lstat(e.path().c_str(), &st);
      std::string what = std::to_string(st.st_mode) + ":";
      if (S_ISLNK(st.st_mode))
        what += fs::read_symlink(e.path()).string();
      else if (S_ISREG(st.st_mode))
        what += read(e.path());
      m[fs::relative(e.path(), dir).string()] = what;
    }
    return m;
  }
  static std::string joined(const std::set<std::string>& names) {
    // Used only in failure messages, to list what a folder holds.
    std::string s;
    for (const auto& n : names) s += n + " ";
    return s;
  }

  fs::path root_;
  std::string stderr_;
};

// notes.txt matches none of the patterns, and the hidden file and the folder are left out, so five
// files remain.
const std::set<std::string> kBackedUp = {"db1.tps", "DbAmort.TPS", "db0.tps", "tabbroE.tps", "Trev.INI"};

TEST_F(TrevZipTest, ItsArchiveIsReadByUnzip) {
  makeDataDirectory();
  ASSERT_EQ(trevzip({"-add", "Trev01", "db*.tps", "tab*.tps", "*.ini"}, root_ / "data"), 0) << stderr_;
  // "Trev01" was given without an extension, so the archive is written as Trev01.Zip in the
  // working folder.
  const fs::path archive = root_ / "data" / "Trev01.Zip";
  ASSERT_TRUE(fs::exists(archive));

  // Info-ZIP must both test and unpack the archive, and the unpacked files must match the
  // originals in contents, mode and time.
  EXPECT_EQ(run({"unzip", "-tq", archive.string()}, root_), 0);
  ASSERT_EQ(run({"unzip", "-q", archive.string()}, root_ / "out"), 0);
  EXPECT_EQ(names(root_ / "out"), kBackedUp);
  expectSameFiles(root_ / "data", root_ / "out", kBackedUp);

  EXPECT_EQ(trevzip({"-test", archive.string()}, root_), 0) << stderr_;
}

TEST_F(TrevZipTest, ExtractsZipsArchiveOverExistingFiles) {
  makeDataDirectory();
  const fs::path d = root_ / "data";
  fs::create_directories(d / "sub");
  write(d / "sub" / "inner.tps", records(40000, 4));
  // Info-ZIP writes the archive one level up, so it is not among the files, and -r adds sub as a
  // folder entry, which later shows up as "sub" in out.
  ASSERT_EQ(run({"zip", "-q", "-6", "-r", "../backup.zip", "db1.tps", "DbAmort.TPS", "db0.tps", "sub"}, d), 0);
  // An existing file with other, longer contents must be fully replaced, since -over=all allows
  // it.
  write(root_ / "out" / "db1.tps", "old contents, longer than nothing");

  EXPECT_EQ(trevzip({"-test", (root_ / "backup.zip").string()}, root_), 0) << stderr_;
  ASSERT_EQ(trevzip({"-ext", "-over=all", (root_ / "backup.zip").string()}, root_ / "out"), 0) << stderr_;

  EXPECT_EQ(names(root_ / "out"), (std::set<std::string>{"db1.tps", "DbAmort.TPS", "db0.tps", "sub", "sub/inner.tps"}));
  expectSameFiles(d, root_ / "out", {"db1.tps", "DbAmort.TPS", "db0.tps", "sub/inner.tps"});
}

TEST_F(TrevZipTest, RestoresALocationArchiveNamedWithoutExtension) {
  makeDataDirectory();
  fs::create_directories(root_ / "usb");
  ASSERT_EQ(trevzip({"-add", (root_ / "usb" / "Trev").string(), "db*.tps", "tab*.tps", "*.ini"}, root_ / "data"), 0)
      << stderr_;
  ASSERT_TRUE(fs::exists(root_ / "usb" / "Trev.Zip"));
  // Extraction is given the same name without an extension and must still find Trev.Zip.
  ASSERT_EQ(trevzip({"-ext", "-over=all", (root_ / "usb" / "Trev").string()}, root_ / "out"), 0) << stderr_;
  EXPECT_EQ(names(root_ / "out"), kBackedUp);
}

TEST_F(TrevZipTest, AddReplacesTheArchiveAndLeavesItselfOut) {
  makeDataDirectory();
  const fs::path d = root_ / "data";
  // The first archive holds everything, notes.txt included.
  ASSERT_EQ(trevzip({"-add", "all.zip", "*"}, d), 0) << stderr_;
  // "*.zip" matches all.zip itself; since only Trev.INI comes out, the archive was replaced rather
  // than added to, and it did not include itself.
  ASSERT_EQ(trevzip({"-add", "all.zip", "*.ini", "*.zip"}, d), 0) << stderr_;
  ASSERT_EQ(run({"unzip", "-q", (d / "all.zip").string()}, root_ / "out"), 0);
  EXPECT_EQ(names(root_ / "out"), (std::set<std::string>{"Trev.INI"}));
}

TEST_F(TrevZipTest, FailedAddKeepsTheOldArchive) {
  makeDataDirectory();
  const fs::path d = root_ / "data";
  write(d / "Trev01.Zip", "the previous archive");

  // The new archive cannot grow past a few bytes.
  struct rlimit saved;
  // The child inherits the size limit. With SIGXFSZ ignored, a write past the limit fails with an
  // error instead of killing the process, and the ignored setting carries across exec.
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const int rc = trevzip({"-add", "Trev01", "db*.tps"}, d);
  // Both are restored right after the run, so the test's own later writes are not limited.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);

  EXPECT_NE(rc, 0);
  EXPECT_FALSE(stderr_.empty());
  // The old archive must be unchanged, and no file starting with "Trev01.Zip." may be left in the
  // folder.
  EXPECT_EQ(read(d / "Trev01.Zip"), "the previous archive");
  for (const auto& e : fs::directory_iterator(d))
    EXPECT_EQ(e.path().filename().string().find("Trev01.Zip."), std::string::npos) << e.path();
}

TEST_F(TrevZipTest, CorruptedArchiveFailsTestAndWritesNothing) {
  const fs::path d = root_ / "data";
  write(d / "db1.tps", records(400000, 5));
  ASSERT_EQ(trevzip({"-add", "Trev01", "db1.tps"}, d), 0) << stderr_;
  const fs::path archive = d / "Trev01.Zip";
  std::string bytes = read(archive);
  // XOR with 0x55 always changes the byte, so the data can no longer match its CRC or decode
  // cleanly.
  bytes[bytes.size() / 2] ^= 0x55;  // inside the compressed data
  write(archive, bytes);
  // This older file must survive the failed extraction untouched.
  write(root_ / "out" / "db1.tps", "old");

  EXPECT_NE(trevzip({"-test", archive.string()}, root_), 0);
  EXPECT_FALSE(stderr_.empty());
  EXPECT_NE(run({"unzip", "-tq", archive.string()}, root_), 0);

  EXPECT_NE(trevzip({"-ext", "-over=all", archive.string()}, root_ / "out"), 0);
  EXPECT_EQ(names(root_ / "out"), (std::set<std::string>{"db1.tps"}));
  EXPECT_EQ(read(root_ / "out" / "db1.tps"), "old");

  // Without the end of the archive it cannot even be opened, which is a different failure from the
  // damaged data above.
  write(archive, bytes.substr(0, bytes.size() - 30));  // cut into the central directory
  EXPECT_NE(trevzip({"-test", archive.string()}, root_), 0);
}

TEST_F(TrevZipTest, CommandLineErrors) {
  makeDataDirectory();
  const fs::path d = root_ / "data";
  // Command lines that are malformed or incomplete exit with 2; commands that are well formed but
  // fail while running exit with 1.
  const std::vector<std::vector<std::string>> usage = {
      {}, {"-add", "Trev01"}, {"-ext", "Trev01"}, {"-test"}, {"-list", "Trev01"}, {"-ext", "-over=none", "Trev01"}};
  for (const auto& args : usage) EXPECT_EQ(trevzip(args, d), 2) << (args.empty() ? "" : args[0]);
  // A pattern that matches no file fails and creates no archive.
  EXPECT_EQ(trevzip({"-add", "Trev01", "*.none"}, d), 1);
  EXPECT_FALSE(fs::exists(d / "Trev01.Zip"));
  EXPECT_EQ(trevzip({"-test", "missing"}, d), 1);
  EXPECT_EQ(trevzip({"-ext", "-over=all", "missing"}, d), 1);
  EXPECT_FALSE(stderr_.empty());
}

// An archive with a harmless entry first and then one that points outside.
class UnsafeEntryTest : public TrevZipTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // libzip stores the names as given; ZIP_FL_ENC_RAW keeps their bytes without conversion.
  void craft(const fs::path& archive, const std::string& badName) {
    int err = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    // ok.tps comes first, so a refusal made only on reaching the bad name would already have
    // written ok.tps; the folder comparison catches that.
    for (const std::string& name : {std::string("ok.tps"), badName}) {
      static const char data[] = "payload";
      // The buffer is static because zip_close reads the sources only after this loop, and a freep
      // of 0 leaves the buffer with its owner.
      zip_source_t* src = zip_source_buffer(za, data, sizeof data - 1, 0);
      ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW), 0) << name;
    }
    ASSERT_EQ(zip_close(za), 0);
  }
};

TEST_P(UnsafeEntryTest, IsRefusedWithNothingWritten) {
  // "@" stands for the test's own directory, so absolute names stay in it.
  std::string bad = GetParam();
  // For example "@/x" becomes root_/abs/x, an absolute path that still lies inside the test
  // folder.
  if (bad[0] == '@') bad = (root_ / "abs").string() + bad.substr(1);
  const fs::path archive = root_ / "evil.zip";
  craft(archive, bad);
  fs::create_directories(root_ / "abs");
  fs::create_directories(root_ / "out" / "work");
  // Taken over the whole test folder, so a file written anywhere in it, including the abs folder,
  // would show up.
  const auto before = names(root_);

  EXPECT_NE(trevzip({"-ext", "-over=all", archive.string()}, root_ / "out" / "work"), 0) << bad;
  EXPECT_NE(stderr_.find("refused"), std::string::npos) << stderr_;
  EXPECT_EQ(names(root_), before);
  // The test passes only what extraction accepts.
  EXPECT_EQ(trevzip({"-test", archive.string()}, root_ / "out" / "work"), 1) << bad;
  EXPECT_NE(stderr_.find("refused"), std::string::npos) << stderr_;
}

// Names leaving the target, names whose control characters would add lines to a journal that
// lists them, and names whose format or separator characters would disguise them in a message.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeEntryTest,
                         ::testing::Values("../x", "../../x", "sub/../../x", "@/x", "..\\x", "..",
                                           "A\nf2\tTrevSec.db\nf9\tz.ini", "tab\there.tps", "del\x7f.ini", "cr\r.tps",
                                           "db\xE2\x80\xAE"
                                           "sbt.ini",
                                           "Aa\xE2\x80\xA8.ini", "next\xC2\x85line.tps",
                                           "sub/zero\xE2\x80\x8Bwidth.tps", "tag\xF3\xA0\x80\x81.ini"));

TEST_F(TrevZipTest, DoesNotFollowALinkOutOfTheTarget) {
  const fs::path d = root_ / "data";
  fs::create_directories(d / "sub");
  write(d / "sub" / "x", "through the link");
  ASSERT_EQ(run({"zip", "-q", "-r", "../linked.zip", "sub"}, d), 0);
  fs::create_directories(root_ / "elsewhere");
  // out/sub is a link to elsewhere, so unpacking sub/x through it would write outside out.
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "out" / "sub");

  EXPECT_NE(trevzip({"-ext", "-over=all", (root_ / "linked.zip").string()}, root_ / "out"), 0);
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
}

// Entries whose declared sizes would fill the disk are refused before anything is written.
TEST_F(TrevZipTest, SizeLimitsRefuseTheArchiveBeforeAnythingIsWritten) {
  // Only one mebibyte of real data; the declared size alone is raised to 2^50 bytes, and that
  // declared size is what the check must refuse.
  handzip::Entry huge = handzip::zeros("fill.tps", 1);
  huge.size = std::uint64_t(1) << 50;  // a pebibyte, more than any disk here
  struct statvfs vfs;
  ASSERT_EQ(statvfs(root_.c_str(), &vfs), 0);
  // f_bavail is the count of blocks free to unprivileged users and f_frsize is their size. With
  // more than 3 GiB free the 2 GiB bomb fits, so the ratio must refuse it; with less, the
  // free-space check may refuse it first, so only "refused" is expected.
  const bool roomForTheBomb = std::uint64_t(vfs.f_bavail) * vfs.f_frsize > (std::uint64_t(3) << 30);
  struct Case {
    const char* what;
    handzip::Entry big;
    const char* says;
  } cases[] = {
      // 2 GiB of zeros from about 2 MB: fits on the disk, but no backup looks like that.
      {"bomb", handzip::zeros("fill.tps", 2048), roomForTheBomb ? "to 1 above 1024 MB" : "refused"},
      {"more than the free space", huge, "are free"},
  };
  const fs::path out = root_ / "out";
  write(out / "db1.tps", "old");
  const auto before = state(out);
  for (const auto& c : cases) {
    const fs::path archive = root_ / "big.zip";
    // db1.tps comes before the big entry and db2.tps after it, so a refusal made only on reaching
    // the big entry would already have replaced db1.tps.
    handzip::write(archive.string(), {handzip::stored("db1.tps", "new"), c.big, handzip::stored("db2.tps", "x")});
    // Should the check fail, the bomb stops at 256 MB instead of filling the disk.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto handler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // 256 << 20 is 268435456 bytes.
    limited.rlim_cur = 256 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int rc = trevzip({"-ext", "-over=all", archive.string()}, out);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, handler);
    EXPECT_EQ(rc, 1) << c.what;
    EXPECT_NE(stderr_.find(c.says), std::string::npos) << c.what << ": " << stderr_;
    // state compares kinds, modes and contents, so even a leftover empty file or folder fails the
    // case.
    EXPECT_EQ(state(out), before) << c.what << ": " << joined(names(out));
  }
  // The bomb fails the test as it fails extraction, wherever it would be unpacked.
  const fs::path archive = root_ / "bomb.zip";
  handzip::write(archive.string(), {handzip::stored("db1.tps", "new"), cases[0].big});
  // The bomb archive fails -test with the same ratio message.
  EXPECT_EQ(trevzip({"-test", archive.string()}, root_), 1);
  EXPECT_NE(stderr_.find("to 1 above 1024 MB"), std::string::npos) << stderr_;
  // The backup's test of an archive it wrote itself reads every byte and holds no ratio against
  // it; damage still fails it.
  EXPECT_EQ(trevzip({"-test", "-own", archive.string()}, root_), 0) << stderr_;
  handzip::Entry damaged = handzip::zeros("fill.tps", 2048);
  // The data is still intact but no longer matches its CRC, so reading it in full must report a
  // CRC error.
  damaged.crc ^= 1;
  handzip::write(archive.string(), {handzip::stored("db1.tps", "new"), damaged});
  EXPECT_EQ(trevzip({"-test", "-own", archive.string()}, root_), 1);
  EXPECT_NE(stderr_.find("CRC"), std::string::npos) << stderr_;
}

// Data files compress far better than ordinary files; below the ratio limit's threshold
// any ratio restores.
TEST_F(TrevZipTest, AnArchiveThatCompressesVeryWellRestoresBelowTheThreshold) {
  const fs::path archive = root_ / "zeros.zip";
  handzip::write(archive.string(), {handzip::zeros("db1.tps", 64), handzip::stored("Trev.INI", "[Main]\n")});
  // Under 1 MiB packed while unpacking to 64 MiB, a ratio above 64 to 1, yet still accepted
  // because 64 MB is below the 1024 MB threshold.
  ASSERT_LT(fs::file_size(archive), 1u << 20);
  ASSERT_EQ(trevzip({"-ext", "-over=all", archive.string()}, root_ / "out"), 0) << stderr_;
  // 64u << 20 is 67108864 bytes, all of them zero.
  EXPECT_EQ(fs::file_size(root_ / "out" / "db1.tps"), 64u << 20);
  const std::string data = read(root_ / "out" / "db1.tps");
  EXPECT_EQ(data.find_first_not_of('\0'), std::string::npos);
  EXPECT_EQ(read(root_ / "out" / "Trev.INI"), "[Main]\n");
}

// All or nothing: a fault anywhere leaves every target as it was, with no new file or
// directory beside them.
TEST_F(TrevZipTest, AFaultMidwayLeavesEveryTargetAsItWas) {
  // Takes the entry by value and flips the lowest bit of its CRC, so the data is correct but its
  // check fails.
  auto badCrc = [](handzip::Entry e) {
    e.crc ^= 1;
    return e;
  };
  struct Case {
    const char* what;
    std::vector<handzip::Entry> entries;
    bool tabIsADirectory;  // the last target cannot be replaced: fails while placing
  } cases[] = {
      {"CRC error in the second entry",
       {handzip::stored("db1.tps", "new one"), badCrc(handzip::stored("sub/db2.tps", "new two")),
        handzip::stored("tab1.tps", "new three")},
       false},
      {"CRC error in the last entry",
       {handzip::stored("db1.tps", "new one"), handzip::stored("sub/db2.tps", "new two"),
        badCrc(handzip::stored("tab1.tps", "new three"))},
       false},
      {"declared shorter than the data",
       {handzip::stored("db1.tps", "new one"),
        [] {
          // Declared as 3 bytes while the stored data holds 7.
          auto e = handzip::stored("sub/db2.tps", "new two");
          e.size = 3;
          return e;
        }(),
        handzip::stored("tab1.tps", "new three")},
       false},
      {"last target is a directory",
       {handzip::stored("db1.tps", "new one"), handzip::stored("sub/db2.tps", "new two"),
        handzip::stored("tab1.tps", "new three")},
       true},
  };
  for (const auto& c : cases) {
    const fs::path out = root_ / "out";
    // out is rebuilt for each case, so every case starts from the same folder.
    fs::remove_all(out);
    fs::create_directories(out);
    write(out / "db1.tps", "old one");
    chmod((out / "db1.tps").c_str(), 0640);
    // tab1.tps is then a folder holding a file, so putting the archive's tab1.tps in its place
    // fails after db1.tps and sub/db2.tps are already ready.
    if (c.tabIsADirectory)
      write((fs::create_directories(out / "tab1.tps"), out / "tab1.tps" / "keep"), "kept");
    else
      write(out / "tab1.tps", "old three");
    // state records a link as a link, so replacing it, or writing through it into db1.tps, would
    // change the map.
    fs::create_symlink("db1.tps", out / "db3.tps");
    const auto before = state(out);
    const fs::path archive = root_ / "midway.zip";
    handzip::write(archive.string(), c.entries);
    EXPECT_EQ(trevzip({"-ext", "-over=all", archive.string()}, out), 1) << c.what;
    EXPECT_FALSE(stderr_.empty()) << c.what;
    // The comparison also covers db1.tps's mode of 0640 and the absence of sub, which the archive
    // would have created.
    EXPECT_EQ(state(out), before) << c.what << ": " << joined(names(out));
  }
}

TEST_F(TrevZipTest, ModesStayWithinTheUmaskAndAreNeverSetIdOrWritableByOthers) {
  // Each mode is a regular file type with permissions; setuid, setgid and sticky add the special
  // bits 04000, 02000 and 01000.
  const std::vector<std::pair<std::string, std::uint32_t>> archived = {{"plain", 0100644},  {"setuid", 0104755},
                                                                       {"setgid", 0102775}, {"everyone", 0100666},
                                                                       {"sticky", 0101777}, {"private", 0100600}};
  // Read off the table: special bits are always cleared, others never keep write, and the umask
  // removes the rest. For example "everyone", 0666, gives 0664 under umask 000, 0644 under 022 and
  // 0600 under 077.
  struct Case {
    mode_t umask;
    std::vector<mode_t> want;  // in the order above
  } cases[] = {
      {022, {0644, 0755, 0755, 0644, 0755, 0600}},
      {000, {0644, 0755, 0775, 0664, 0775, 0600}},
      {077, {0600, 0700, 0700, 0600, 0700, 0600}},
  };
  std::vector<handzip::Entry> entries;
  for (const auto& [name, mode] : archived) entries.push_back(handzip::stored(name, "#!/bin/sh\n", mode));
  const fs::path archive = root_ / "modes.zip";
  handzip::write(archive.string(), entries);
  for (const auto& c : cases) {
    const fs::path out = root_ / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    // umask is process-wide and inherited by the spawned child, so it is set just before the run
    // and restored just after.
    const mode_t saved = umask(c.umask);
    const int rc = trevzip({"-ext", "-over=all", archive.string()}, out);
    umask(saved);
    ASSERT_EQ(rc, 0) << stderr_;
    for (size_t i = 0; i < archived.size(); ++i) {
      struct stat st;
      ASSERT_EQ(stat((out / archived[i].first).c_str(), &st), 0);
      // 07777 keeps the permission and special bits and drops the file type.
      EXPECT_EQ(st.st_mode & 07777, c.want[i]) << archived[i].first << " under umask 0" << std::oct << c.umask;
    }
  }
}

TEST_F(TrevZipTest, AddKeepsASymbolicLinkAsALink) {
  const fs::path d = root_ / "data";
  write(d / "db1.tps", "records");
  write(root_ / "secret.tps", "not for the archive");
  // db2.tps points outside data; the archive must hold the link text, not the secret file's
  // contents.
  fs::create_symlink("../secret.tps", d / "db2.tps");
  fs::create_symlink("db1.tps", d / "db3.tps");
  fs::create_symlink("missing.tps", d / "db4.tps");  // dangling: kept as well
  ASSERT_EQ(trevzip({"-add", "Trev01", "db*.tps"}, d), 0) << stderr_;
  const fs::path archive = d / "Trev01.Zip";
  EXPECT_EQ(read(archive).find("not for the archive"), std::string::npos);

  int err = 0;
  // libzip reads the archive back, so each link entry can be checked on its own.
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(za, nullptr);
  const std::map<std::string, std::string> links = {
      {"db2.tps", "../secret.tps"}, {"db3.tps", "db1.tps"}, {"db4.tps", "missing.tps"}};
  for (const auto& [name, target] : links) {
    const zip_int64_t i = zip_name_locate(za, name.c_str(), 0);
    ASSERT_GE(i, 0) << name;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes);
    // The top 16 bits of the external attributes hold the Unix mode, and S_ISLNK checks its file
    // type.
    EXPECT_TRUE(S_ISLNK(attributes >> 16)) << name;
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    ASSERT_NE(f, nullptr);
    char buf[256];
    // A link entry's data is its target path; a negative n counts as empty, and 256 bytes is
    // enough for these targets.
    const zip_int64_t n = zip_fread(f, buf, sizeof buf);
    zip_fclose(f);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(std::max<zip_int64_t>(n, 0))), target) << name;
  }
  zip_close(za);

  // Info-ZIP's unzip sees a link too.
  ASSERT_EQ(run({"unzip", "-q", archive.string()}, root_ / "out"), 0);
  EXPECT_TRUE(fs::is_symlink(root_ / "out" / "db3.tps"));
  EXPECT_EQ(fs::read_symlink(root_ / "out" / "db3.tps"), "db1.tps");
}

// A link comes back as a link when it points inside the target; one that points outside
// would let later writes escape, so the archive is refused whole.
TEST_F(TrevZipTest, ExtractRestoresLinksThatStayInsideAndRefusesOthers) {
  struct Case {
    const char* target;
    bool ok;
  } cases[] = {{"db1.tps", true},      {"sub/db9.tps", true},  {"../secret.tps", false},
               {"/etc/passwd", false}, {"sub/../../x", false}, {"", false}};
  for (const auto& c : cases) {
    const fs::path out = root_ / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    write(out / "db1.tps", "old");
    const auto before = state(out);
    const fs::path archive = root_ / "links.zip";
    // 0120777 is the link file type with full permissions, and the entry's data is the link
    // target.
    handzip::write(archive.string(),
                   {handzip::stored("db1.tps", "new"), handzip::stored("db2.tps", c.target, 0120777)});
    const int rc = trevzip({"-ext", "-over=all", archive.string()}, out);
    if (c.ok) {
      EXPECT_EQ(rc, 0) << c.target << ": " << stderr_;
      EXPECT_TRUE(fs::is_symlink(out / "db2.tps")) << c.target;
      EXPECT_EQ(fs::read_symlink(out / "db2.tps"), c.target);
      // db1.tps is replaced in the same run that creates the link.
      EXPECT_EQ(read(out / "db1.tps"), "new");
    } else {
      EXPECT_EQ(rc, 1) << c.target;
      EXPECT_NE(stderr_.find("refused"), std::string::npos) << stderr_;
      EXPECT_EQ(state(out), before) << c.target;
    }
  }
}

TEST_F(TrevZipTest, ANameTwiceIsRefusedByTestAndByExtract) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"db1.tps", "db1.tps"}, {"db1.tps", "./db1.tps"}, {"sub/db1.tps", "sub//db1.tps"}, {"sub/", "sub"}};
  for (const auto& [first, second] : pairs) {
    const fs::path out = root_ / "out";
    // out is not cleared between pairs; because each run must write nothing, the folder stays the
    // same from pair to pair.
    write(out / "db1.tps", "old");
    const auto before = state(out);
    const fs::path archive = root_ / "twice.zip";
    handzip::write(archive.string(), {handzip::stored(first, "first"), handzip::stored("tab1.tps", "t"),
                                      handzip::stored(second, "second")});
    EXPECT_EQ(trevzip({"-test", archive.string()}, root_), 1) << first << " " << second;
    EXPECT_NE(stderr_.find("refused"), std::string::npos) << stderr_;
    EXPECT_EQ(trevzip({"-ext", "-over=all", archive.string()}, out), 1) << first << " " << second;
    EXPECT_NE(stderr_.find("refused"), std::string::npos) << stderr_;
    EXPECT_EQ(state(out), before) << first << " " << second;
  }
}

}  // namespace
