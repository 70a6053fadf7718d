// Backup and restore as the windows run them: the rotation of the generations with the copy,
// what a failing zip step leaves, the restore's checks and its refusals.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/data/DataSet.h"
#include "runtime/data/FileIoHook.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/data/RestoreJournal.h"
#include "runtime/values/Ini.h"
#include "runtime/values/PrintableName.h"
#include "tests/kits/zip/HandZip.h"
#include "tests/maintenance/backup/BackupFixture.h"

namespace trev::test {
namespace {

using backup::Outcome;

// The real zip program, failing its k-th run instead (0: never) as a zip program that cannot
// write or read would.
backup::ZipRun zipFailingRun(int k, int* runs) {
  // One real runner is made up front, and each call of the returned function counts through runs,
  // so the caller can read afterwards how many zip runs a backup asked for.
  auto real = backup::runZipProgram(zipProgram());
  return [=](const std::vector<std::string>& args, const std::string& folder) {
    // The count is raised before the comparison, so k=2 lets the first run through and fails the
    // second without running the program. k=0 never matches, because the count starts at 1.
    if (++*runs == k) return 1;
    return real(args, folder);
  };
}

int unzipTest(const fs::path& archive) {
  // The system unzip tool's quiet test mode checks the archive independently of the program under
  // test. std::system returns 0 only when every entry passes.
  std::string cmd = "unzip -tqq '" + archive.string() + "' >/dev/null 2>&1";
  return std::system(cmd.c_str());
}

// A zip whose entries carry any name (as a hostile or careless tool writes them): each
// entry's bytes from a file.
fs::path rawZip(const fs::path& to, const std::vector<std::pair<std::string, fs::path>>& entries) {
  // Python's zipfile stores each entry under exactly the name given, so names such as "../x" or
  // "sub/Marov.ini" reach the archive as written. Arguments come in (name, file) pairs starting at
  // index 2.
  std::string script =
      "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'w')\nfor i in range(2,len(sys.argv),2):\n"
      " z.write(sys.argv[i+1],sys.argv[i])\nz.close()\n";
  // The script is written beside the target archive and removed once it has run.
  fs::path py = to.string() + ".py";
  writeText(py, script);
  std::string cmd = "/usr/bin/python3 '" + py.string() + "' '" + to.string() + "'";
  for (const auto& [name, from] : entries) cmd += " '" + name + "' '" + from.string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  fs::remove(py);
  return to;
}

std::string unzipList(const fs::path& archive) {
  // -Z1 prints one entry name per line. sort and tr turn the list into one line with a space after
  // each name, so tests can compare it with a fixed string.
  std::string cmd = "unzip -Z1 '" + archive.string() + "' 2>/dev/null | sort | tr '\\n' ' '";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  if (p) pclose(p);
  return out;
}

class Backup : public BackupTest {};

TEST_F(Backup, AFirstBackupWritesGenerationOneAndTheSameBytesAtTheLocation) {
  makeData(5);
  int runs = 0;
  Outcome o = backup::makeBackup(names(), zipFailingRun(0, &runs));
  ASSERT_TRUE(o.ok) << o.message << "\n" << o.detail;
  // Exactly two zip runs are expected, an add and a test. The copy at the location is checked by
  // comparing its bytes with the tested archive, not by a third run.
  EXPECT_EQ(runs, 2) << "add, test; the copy is compared with the tested archive";
  const std::string one = bytesOf(gens_ / "Trev01.Zip");
  EXPECT_TRUE(bytesOf(ext_ / "Trev.Zip") == one);
  EXPECT_EQ(unzipTest(gens_ / "Trev01.Zip"), 0);
  // notes.txt lies outside the set, so it is not archived, while the three data files and the two
  // INI files are.
  EXPECT_EQ(unzipList(gens_ / "Trev01.Zip"), "DBBIRTH.tps Marov.ini STATSPRO.tps TabbroE.tps Trev.INI ");
  // Only the new archive may remain in gens: no snapshot folder, temporary or journal from the
  // run.
  auto left = treeOf(gens_);
  EXPECT_EQ(left.size(), 1u) << "nothing but the archive: " << left.begin()->first;
  EXPECT_EQ(treeOf(ext_).size(), 1u);
}

TEST_F(Backup, AnIniFileThatIsALinkIsBackedUpByItsContent) {
  makeData(1);
  writeText(root_ / "shared.ini", "[Shared]\nA=1\n");
  fs::create_symlink(root_ / "shared.ini", data_ / "Link.ini");
  ASSERT_TRUE(backup::makeBackup(names(), backup::runZipProgram(zipProgram())).ok);
  auto inside = unpacked(gens_ / "Trev01.Zip");
  // The archive holds the bytes the link points to, so extracting it yields a plain file with the
  // shared content.
  EXPECT_TRUE(inside["Link.ini"] == "[Shared]\nA=1\n");
}

// A commit across two files killed midway, in a child, after it wrote into DbBirth: its hot
// journal stays beside it, and a raw copy of the file would hold half the commit.
void crashInsideACommit(const fs::path& data) {
  // The bytes before the commit are taken once, so each attempt can tell whether its kill landed
  // after DbBirth was written.
  const std::string before = bytesOf(data / "DBBIRTH.tps");
  // Kill steps are tried in order from 1 up to 399. Each child installs its own hook after fork,
  // and the loop stops at the first k that leaves DbBirth changed with its journal beside it.
  for (int k = 1; k < 400; ++k) {
    pid_t pid = fork();
    if (pid == 0) {
      int step = 0;
      file_io::setHook([&](file_io::Event, std::string_view) {
        if (++step == k) ::raise(SIGKILL);
      });
      DbBirthFile b;
      StatsProjectsFile s;
      if (b.open() || s.open() || LOGOUT(1, {&b, &s})) _exit(1);
      b.set(DbBirthFile::BirthdayNumberKey);
      while (b.next() == 0) b.del();
      s.setPhysical();
      while (s.next() == 0) s.del();
      _exit(COMMIT() == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The test needs both conditions: a journal without changed bytes, or changed bytes without a
    // journal, is not the half-commit state the callers rely on.
    if (fs::exists(data / "DBBIRTH.tps-journal") && bytesOf(data / "DBBIRTH.tps") != before) return;
  }
  ADD_FAILURE() << "no kill left DbBirth written with its hot journal";
}

// The chosen location is a removable disk that may come from anyone: what stands there under
// the copy's names is never written through. A stale temporary (a plain file or a link) is
// removed and made new; a temporary that is a folder, or a copy that is not a plain file,
// refuses the run before any archive changes.
TEST_F(Backup, NothingPlantedAtTheLocationIsWrittenThrough) {
  makeData(3);
  const fs::path thesis = root_ / "Thesis.odt", unmade = root_ / "Made.odt";
  struct Case {
    const char* what;
    std::function<void()> plant;
    bool ok;
  };
  // Only a stale temporary that is a link is removed and replaced. A temporary that is a folder,
  // or a copy that is a link or a folder, must make the run fail.
  const Case cases[] = {
      {"the temporary a link to a document", [&] { fs::create_symlink(thesis, ext_ / "Trev.Zip.new"); }, true},
      {"the temporary a link to nothing yet", [&] { fs::create_symlink(unmade, ext_ / "Trev.Zip.new"); }, true},
      {"the temporary a folder",
       [&] {
         fs::create_directory(ext_ / "Trev.Zip.new");
         writeText(ext_ / "Trev.Zip.new" / "mine.txt", "mine");
       },
       false},
      {"the copy a link to a document", [&] { fs::create_symlink(thesis, ext_ / "Trev.Zip"); }, false},
      {"the copy a folder", [&] { fs::create_directory(ext_ / "Trev.Zip"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // gens and ext are emptied before each case, so an archive or copy written by the previous
    // case cannot satisfy this case's checks.
    for (const fs::path& p : {gens_, ext_}) {
      fs::remove_all(p);
      fs::create_directory(p);
    }
    // The document is rewritten and the not-yet-made target removed for every case, so a write
    // through a link in any case shows up as changed bytes or a new file.
    writeText(thesis, "the user's thesis");
    fs::remove(unmade);
    c.plant();
    // The snapshot is taken after planting, so a refused run is checked against the planted state,
    // including the planted folder and link.
    const auto gens0 = treeOf(gens_), ext0 = treeOf(ext_);
    Outcome o = backup::makeBackup(names(), backup::runZipProgram(zipProgram()));
    EXPECT_TRUE(bytesOf(thesis) == "the user's thesis");
    EXPECT_FALSE(fs::exists(unmade));
    if (c.ok) {
      ASSERT_TRUE(o.ok) << o.message << "\n" << o.detail;
      // symlink_status does not follow links, so this passes only when the copy itself is a plain
      // file and not the planted link.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ext_ / "Trev.Zip")));
      EXPECT_TRUE(bytesOf(ext_ / "Trev.Zip") == bytesOf(gens_ / "Trev01.Zip"));
      EXPECT_FALSE(fs::exists(fs::symlink_status(ext_ / "Trev.Zip.new")));
    } else {
      EXPECT_FALSE(o.ok);
      EXPECT_EQ(o.message, backup::copyFailedMessage(ext_.string()));
      EXPECT_NE(o.detail.find("Trev.Zip"), std::string::npos) << o.detail;
      EXPECT_EQ(differences(treeOf(gens_), gens0), "");
      EXPECT_EQ(differences(treeOf(ext_), ext0), "");
    }
  }
}

TEST_F(Backup, AFileLeftHalfWrittenByACrashIsBackedUpAsItWasBeforeTheCommit) {
  makeData(12);
  // The kill leaves DbBirth holding part of a commit, with a hot journal next to it.
  crashInsideACommit(data_);
  ASSERT_TRUE(backup::makeBackup(names(), backup::runZipProgram(zipProgram())).ok);
  // The archive's files open through the layer with every record the commit would have deleted.
  fs::path other = root_ / "other";
  fs::create_directory(other);
  ASSERT_EQ(backup::runZipProgram(zipProgram())({"-ext", "-over=all", (gens_ / "Trev01.Zip").string()}, other.string()),
            0);
  // The data files open relative to the current directory, so the test switches into the extracted
  // folder to open the archive's copies.
  fs::current_path(other);
  DbBirthFile b;
  ASSERT_EQ(b.open(), 0) << b.errorText();
  // Twelve records and two projects are the counts from before the commit that deleted them all.
  // The archive therefore holds the rolled-back state, not the half-written bytes.
  EXPECT_EQ(b.records(), 12);
  StatsProjectsFile s;
  ASSERT_EQ(s.open(), 0) << s.errorText();
  EXPECT_EQ(s.records(), 2);
  // Both files are closed before the current directory is switched back, so no open handle remains
  // on the extracted folder.
  b.close();
  s.close();
  fs::current_path(data_);
  EXPECT_FALSE(fs::exists(data_ / "DBBIRTH.tps-journal")) << "rolled back in place";
}

TEST_F(Backup, AWriteThatFailsNamesTheSnapshotCopyNotTheUsersDataFile) {
  makeData(1);
  {
    DbBirthFile f;
    ASSERT_EQ(f.open(), 0);
    f.stream();
    // About three thousand records grow DbBirth well past 64 KiB. That is twice the size limit set
    // below, so copying it must run into the limit.
    for (int i = 2; i <= 3000; ++i) {
      f.clearBuffer();
      f.rec.BirthdayNumber = static_cast<ULONG>(i);
      f.rec.Name = "cow " + std::to_string(i);
      ASSERT_EQ(f.add(), 0) << f.errorText();
    }
    f.flush();
  }
  ASSERT_GT(fs::file_size(data_ / "DBBIRTH.tps"), 64u << 10);
  const auto before = treeOf(data_);
  // Files may not grow beyond 32 KB: as a full disk, the snapshot copy of DbBirth cannot be written.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
  // process.
  const auto handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 32 << 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  int runs = 0;
  Outcome o = backup::makeBackup(names(), zipFailingRun(0, &runs));
  // The limit and the handler are restored right after the backup, so the tree comparisons and
  // later tests write without a limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, backup::kLocalFailed);
  // The detail must name the snapshot copy under gens/.TrevBack/snap, where the write failed, and
  // must not name the user's data file, which was only read.
  EXPECT_NE(o.detail.find((gens_ / ".TrevBack" / "snap" / "DBBIRTH.tps").string()), std::string::npos) << o.detail;
  EXPECT_EQ(o.detail.find((data_ / "DBBIRTH.tps").string()), std::string::npos) << o.detail;
  EXPECT_EQ(differences(treeOf(data_), before), "");
  // gens must be empty afterwards, which shows the snapshot folder is removed on failure.
  EXPECT_EQ(treeOf(gens_).size(), 0u) << "nothing left of the run";
}

TEST_F(Backup, TheRotationKeepsThreeGenerationsAndAFailingZipStepLeavesEveryArchiveAsItWas) {
  makeData(3);
  // Every count of earlier generations (0 to 3) is combined with no failure, a failing add (run 1)
  // and a failing test (run 2).
  for (int had = 0; had <= 3; ++had) {
    for (int failAt = 0; failAt <= 2; ++failAt) {
      SCOPED_TRACE("generations before " + std::to_string(had) + ", zip run failing " + std::to_string(failAt));
      fs::remove_all(gens_);
      fs::remove_all(ext_);
      fs::create_directory(gens_);
      fs::create_directory(ext_);
      for (int k = 1; k <= had; ++k)
        writeText(gens_ / ("Trev0" + std::to_string(k) + ".Zip"), "old " + std::to_string(k));
      writeText(ext_ / "Trev.Zip", "old copy");
      auto gensBefore = treeOf(gens_), extBefore = treeOf(ext_), dataBefore = treeOf(data_);
      int runs = 0;
      Outcome o = backup::makeBackup(names(), zipFailingRun(failAt, &runs));
      EXPECT_EQ(differences(treeOf(data_), dataBefore), "") << "the data are never touched";
      if (failAt > 0) {
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, backup::kLocalFailed);
        EXPECT_EQ(differences(treeOf(gens_), gensBefore), "");
        EXPECT_EQ(differences(treeOf(ext_), extBefore), "");
        continue;
      }
      ASSERT_TRUE(o.ok) << o.message << "\n" << o.detail;
      auto after = treeOf(gens_);
      std::map<std::string, std::string> want;
      want["Trev01.Zip"] = after["Trev01.Zip"];
      // Each existing generation moves up one place, capped at three. With had=2, Trev02 must hold
      // "old 1" and Trev03 "old 2". With had=3, "old 3" is dropped.
      for (int k = 2; k <= std::min(had + 1, 3); ++k)
        want["Trev0" + std::to_string(k) + ".Zip"] = "old " + std::to_string(k - 1);
      EXPECT_EQ(differences(after, want), "");
      EXPECT_EQ(unzipTest(gens_ / "Trev01.Zip"), 0);
      EXPECT_TRUE(bytesOf(ext_ / "Trev.Zip") == after["Trev01.Zip"]);
      EXPECT_EQ(treeOf(ext_).size(), 1u);
    }
  }
}

TEST_F(Backup, ACopyThatDiffersFromTheTestedArchiveFailsTheBackupNamingTheCopy) {
  makeData(40);
  // What the disk at the location gives back, changed just before the copy is synced.
  struct Case {
    const char* what;
    // A plain function pointer is enough because no spoiling lambda captures anything. The hook
    // below passes in the descriptor and size.
    void (*spoil)(int fd, off_t size);
  } cases[] = {
      {"its first byte changed",
       [](int fd, off_t) {
         char b;
         ASSERT_EQ(::pread(fd, &b, 1, 0), 1);
         b ^= 0x20;
         ASSERT_EQ(::pwrite(fd, &b, 1, 0), 1);
       }},
      {"its last byte changed",
       [](int fd, off_t size) {
         char b;
         ASSERT_EQ(::pread(fd, &b, 1, size - 1), 1);
         b ^= 1;
         ASSERT_EQ(::pwrite(fd, &b, 1, size - 1), 1);
       }},
      {"a byte short", [](int fd, off_t size) { ASSERT_EQ(::ftruncate(fd, size - 1), 0); }},
      {"a byte over", [](int fd, off_t size) { ASSERT_EQ(::pwrite(fd, "", 1, size), 1); }},
  };
  const fs::path temp = ext_ / "Trev.Zip.new";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(gens_);
    fs::remove_all(ext_);
    fs::create_directory(gens_);
    fs::create_directory(ext_);
    for (int k = 1; k <= 3; ++k) writeText(gens_ / ("Trev0" + std::to_string(k) + ".Zip"), "old " + std::to_string(k));
    writeText(ext_ / "Trev.Zip", "old copy");
    const auto gensBefore = treeOf(gens_), extBefore = treeOf(ext_), dataBefore = treeOf(data_);
    int spoiled = 0;
    // The hook acts only on the Sync event for the temporary at the location. It reopens the file
    // separately and changes it in place, so the backup's later comparison with the tested archive
    // reads different bytes.
    file_io::setHook([&](file_io::Event e, std::string_view path) {
      if (e != file_io::Event::Sync || path != temp.string()) return;
      const int fd = ::open(temp.c_str(), O_RDWR);
      ASSERT_GE(fd, 0);
      struct stat st;
      ASSERT_EQ(::fstat(fd, &st), 0);
      ASSERT_GT(st.st_size, 1);
      c.spoil(fd, st.st_size);
      ::close(fd);
      ++spoiled;
    });
    int runs = 0;
    Outcome o = backup::makeBackup(names(), zipFailingRun(0, &runs));
    // The hook is cleared before the checks, so later file operations in this test and in other
    // tests run without it.
    file_io::setHook(nullptr);
    // Exactly one sync of the temporary is expected per run. This proves the spoiling happened and
    // happened once.
    EXPECT_EQ(spoiled, 1);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, backup::copyFailedMessage(ext_.string()));
    EXPECT_NE(o.detail.find(temp.string()), std::string::npos) << o.detail;
    EXPECT_EQ(differences(treeOf(gens_), gensBefore), "") << "the generations are as they were";
    // Equality with the snapshot shows the old copy survived and the spoiled temporary was
    // removed.
    EXPECT_EQ(differences(treeOf(ext_), extBefore), "") << "the old copy stays, the new one is gone";
    EXPECT_EQ(differences(treeOf(data_), dataBefore), "");
  }
}

TEST_F(Backup, TheCopyGoesIntoTheChosenFolderWithOrWithoutItsTrailingSlash) {
  makeData(1);
  for (const std::string& loc : {ext_.string(), ext_.string() + "/"}) {
    // The copy is removed before each run, so the existence check proves that this run wrote it
    // for this spelling of the location.
    fs::remove(ext_ / "Trev.Zip");
    int runs = 0;
    ASSERT_TRUE(backup::makeBackup(names(loc), zipFailingRun(0, &runs)).ok) << loc;
    EXPECT_TRUE(fs::exists(ext_ / "Trev.Zip")) << loc;
  }
  // With "/" as the location, the copy's path has a single slash and the prefix plus ".Zip".
  EXPECT_EQ(backup::copyAt({"", "", "P", "/"}), "/P.Zip");
}

TEST_F(Backup, ASecondRunWhileOneIsRunningIsRefused) {
  makeData(1);
  auto real = backup::runZipProgram(zipProgram());
  Outcome inner;
  bool asked = false;
  // The first zip call, made while the outer backup holds its lock, starts a second backup and a
  // restore. Both must be refused as busy. asked stops the nested calls from repeating on later
  // zip runs.
  backup::ZipRun zip = [&](const std::vector<std::string>& args, const std::string& folder) {
    if (!asked) {
      asked = true;
      int runs = 0;
      inner = backup::makeBackup(names(), zipFailingRun(0, &runs));
      Outcome restore = backup::restoreArchive(data_.string(), (gens_ / "none.Zip").string(), real);
      EXPECT_EQ(restore.message, backup::kBusy);
    }
    // Every call, the first included, still runs the real program, so the outer backup can
    // succeed.
    return real(args, folder);
  };
  ASSERT_TRUE(backup::makeBackup(names(), zip).ok);
  EXPECT_FALSE(inner.ok);
  EXPECT_EQ(inner.message, backup::kBusy);
}

TEST_F(Backup, TheListHoldsTheArchivesOfTheDriveInNameOrder) {
  // An empty folder gives an empty list, not an error.
  EXPECT_TRUE(backup::listArchives(gens_.string()).empty());
  writeText(gens_ / "Trev02.Zip", "12345");
  writeText(gens_ / "trev01.zip", "1");
  writeText(gens_ / "Trev.Zip.new", "x");
  fs::create_directory(gens_ / "folder.Zip");
  // Only files ending in .zip, in either case, are listed: the .new temporary and the folder named
  // like an archive are left out.
  auto list = backup::listArchives(gens_.string());
  ASSERT_EQ(list.size(), 2u);
  // "trev01.zip" comes before "Trev02.Zip" although 'T' sorts before 't' by byte value. The order
  // therefore ignores case.
  EXPECT_EQ(list[0].name, "trev01.zip");
  EXPECT_EQ(list[1].name, "Trev02.Zip");
  // The size is the five bytes of "12345". Date and time only need to be set.
  EXPECT_EQ(list[1].size, 5);
  EXPECT_GT(list[1].date, 0);
  EXPECT_GT(list[1].time, 0);
}

// ------------------------------------------------------------------------- restore

// The backup's test of the archive it wrote is a test of its integrity: a set may compress as
// well as it will (the ratio rule guards a restore against a stranger's archive), and what fails
// is named, not put down to the hard disk. The zip program writes the case's archive in place of
// the set's, so that no gigabyte is written.
TEST_F(Backup, ItsOwnArchiveIsTestedForIntegrityNotForTheRatioAndAFailureNamesItsCause) {
  makeData(3);
  // Flipping the lowest bit of the stored CRC makes the entry's data fail its check, while the
  // entry is otherwise well formed.
  handzip::Entry badCrc = handzip::stored("DBBIRTH.tps", "a damaged entry");
  badCrc.crc ^= 1;
  struct Case {
    const char* what;
    std::vector<handzip::Entry> entries;
    const char* fails;  // a part of the detail; nullptr: the backup succeeds
  } cases[] = {
      {"a set that compresses better than 100 to 1 above 1 GiB", {handzip::zeros("DBBIRTH.tps", 1100)}, nullptr},
      {"an entry whose data do not match its CRC", {badCrc}, "DBBIRTH.tps: CRC error"},
      {"a name twice, which a restore would refuse",
       {handzip::stored("DBBIRTH.tps", "one"), handzip::stored("DBBIRTH.tps", "two")},
       "refused: two entries have the same name"},
  };
  auto real = backup::runZipProgram(zipProgram());
  for (const Case& c : cases) {
    fs::remove_all(gens_);
    fs::create_directory(gens_);
    // After a successful add, the wrapper overwrites the new archive (args[1]) with the case's
    // entries. The backup's own test run then judges that archive instead of the real one.
    auto zip = [&](const std::vector<std::string>& args, const std::string& folder) {
      const int rc = real(args, folder);
      if (rc == 0 && args[0] == "-add") handzip::write(args[1], c.entries);
      return rc;
    };
    Outcome o = backup::makeBackup(names(), zip);
    if (!c.fails) {
      EXPECT_TRUE(o.ok) << c.what << ": " << o.detail;
      // An archive that passes its integrity test must also reach the location byte for byte.
      if (o.ok) EXPECT_TRUE(bytesOf(gens_ / "Trev01.Zip") == bytesOf(ext_ / "Trev.Zip")) << c.what;
      continue;
    }
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.message, backup::kLocalFailed) << c.what;
    EXPECT_NE(o.detail.find(c.fails), std::string::npos) << c.what << ": " << o.detail;
    // A failed test must not leave the rejected archive as generation one.
    EXPECT_FALSE(fs::exists(gens_ / "Trev01.Zip")) << c.what;
  }
}

class Restore : public BackupTest {
 protected:
  // An archive of the data as they are now, then the data changed.
  fs::path archiveThenChange() {
    // The archive holds four birth records tagged "archived". The data are then rewritten with
    // nine records, so a restore is easy to tell apart from the later state.
    makeData(4, "archived");
    int runs = 0;
    Outcome o = backup::makeBackup(names(), zipFailingRun(0, &runs));
    EXPECT_TRUE(o.ok) << o.detail;
    archived_ = unpacked(gens_ / "Trev01.Zip");
    makeData(9, "later");
    // DBMONTH.tps is given STATSPRO's bytes so that it exists as a file of the data directory that
    // the archive does not hold.
    writeText(data_ / "DBMONTH.tps", bytesOf(data_ / "STATSPRO.tps"));  // a file the archive lacks
    return gens_ / "Trev01.Zip";
  }
  // A zip of the named files of a folder, made by the zip program.
  fs::path zipOf(const fs::path& folder, const std::string& name) {
    fs::path to = root_ / name;
    auto zip = backup::runZipProgram(zipProgram());
    EXPECT_EQ(zip({"-add", to.string(), "*"}, folder.string()), 0);
    return to;
  }
  std::map<std::string, std::string> archived_;
};

TEST_F(Restore, TheArchivesFilesReplaceTheirsAndEverythingElseStays) {
  fs::path archive = archiveThenChange();
  const std::string month = bytesOf(data_ / "DBMONTH.tps"), notes = bytesOf(data_ / "notes.txt");
  Outcome o = backup::restoreArchive(data_.string(), archive.string(), backup::runZipProgram(zipProgram()));
  ASSERT_TRUE(o.ok) << o.message << "\n" << o.detail;
  auto now = treeOf(data_);
  for (const char* f : {"DBBIRTH.tps", "STATSPRO.tps", "TabbroE.tps", "Marov.ini", "Trev.INI"})
    EXPECT_TRUE(now[f] == archived_[f]) << f << " is not the archive's";
  // The archive has five entries: three data files and two INI files. notes.txt is outside the
  // set.
  EXPECT_EQ(archived_.size(), 5u);
  EXPECT_TRUE(now["DBMONTH.tps"] == month) << "a file the archive lacks stays";
  EXPECT_TRUE(now["notes.txt"] == notes);
  // Five restored files, DBMONTH.tps and notes.txt make seven. Any journal or staged file left
  // behind would raise the count.
  EXPECT_EQ(now.size(), 7u) << "nothing left beside the files";
  DbBirthFile f;
  ASSERT_EQ(f.open(), 0) << f.errorText();
  // Four records is the archived count, against nine before the restore.
  EXPECT_EQ(f.records(), 4);
}

TEST_F(Restore, IsRefusedWhileAFileOfTheSetIsOpen) {
  fs::path archive = archiveThenChange();
  auto before = treeOf(data_);
  // Another process (a running Trev) has DbBirth open until told to go.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  // The helper keeps DbBirth open until it reads from go. It reports through ready whether the
  // open worked, so the restore runs only while the file is really held.
  pid_t helper = fork();
  if (helper == 0) {
    DbBirthFile open;
    char c = open.open() == 0 ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(go[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  Outcome o = backup::restoreArchive(data_.string(), archive.string(), backup::runZipProgram(zipProgram()));
  // The refusal must change nothing in the data directory.
  EXPECT_EQ(o.message, backup::kTrevOpen);
  EXPECT_EQ(differences(treeOf(data_), before), "");
  (void)!write(go[1], "x", 1);
  int status = 0;
  waitpid(helper, &status, 0);
  // All four pipe ends are closed here, after waitpid, so none stays open in the test process.
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  // The same archive succeeds once the helper has exited, so the first refusal came from the open
  // file and not from the archive.
  o = backup::restoreArchive(data_.string(), archive.string(), backup::runZipProgram(zipProgram()));
  EXPECT_TRUE(o.ok) << "once the other process closed it: " << o.message << " " << o.detail;
}

TEST_F(Restore, AnArchiveThatFailsItsChecksReplacesNothing) {
  fs::path good = archiveThenChange();
  auto before = treeOf(data_);
  fs::path craft = root_ / "craft";
  auto fresh = [&] {
    fs::remove_all(craft);
    fs::create_directory(craft);
    return craft;
  };
  struct Case {
    const char* what;
    std::function<fs::path()> make;
    const char* reason;  // in the detail line
  };
  const Case cases[] = {
      {"not a zip",
       [&] {
         writeText(root_ / "junk.Zip", "PK not really");
         return root_ / "junk.Zip";
       },
       "not readable as an archive"},
      {"damaged data file",
       [&] {
         writeText(fresh() / "DBBIRTH.tps", std::string(4096, 'x'));
         return zipOf(craft, "damaged.Zip");
       },
       "DBBIRTH.tps"},
      {"foreign data file",
       [&] {
         fresh();
         // A file made by the sqlite3 shell is a foreign format under a data file's name. When no
         // shell is installed, STATSPRO's bytes stand in, and the detail check is the same.
         std::system(("sqlite3 '" + (craft / "DBBIRTH.tps").string() + "' 'CREATE TABLE t(x)' 2>/dev/null").c_str());
         if (!fs::exists(craft / "DBBIRTH.tps")) {  // no sqlite3 shell: a file of ours under another's name
           fs::copy_file(data_ / "STATSPRO.tps", craft / "DBBIRTH.tps");
         }
         return zipOf(craft, "foreign.Zip");
       },
       "DBBIRTH.tps"},
      {"another file's data under the name",
       [&] {
         fs::copy_file(data_ / "STATSPRO.tps", fresh() / "DBBIRTH.tps");
         return zipOf(craft, "renamed.Zip");
       },
       "does not hold DbBirth"},
      {"newer structure",
       [&] {
         fresh();
         static FileDecl later = [] {
           FileDecl d = DbBirthFile::declaration();
           // Raising the declaration's version makes the created file claim a newer structure than
           // this program reads.
           d.version = 9;
           return d;
         }();
         fs::path here = fs::current_path();
         // create works in the current directory, so the test switches into craft and back.
         fs::current_path(craft);
         TypedFile<DbBirthRecord> f{later};
         EXPECT_EQ(f.create(), 0);
         fs::current_path(here);
         return zipOf(craft, "newer.Zip");
       },
       "newer"},
      {"another layout at the same structure version",
       [&] {
         fresh();
         struct Wider {
           ULONG BirthdayNumber;
           FString<40> Name;
         };
         static FileDecl other = [] {
           FileDecl d = DbBirthFile::declaration();
           // Same structure version but a different record layout, with the keys cleared. The
           // check must compare layouts and not rely on the version alone.
           d.layout = makeLayout<Wider>({TREV_FIELD(Wider, BirthdayNumber), TREV_FIELD(Wider, Name)});
           d.keys.clear();
           return d;
         }();
         fs::path here = fs::current_path();
         fs::current_path(craft);
         TypedFile<Wider> f{other};
         EXPECT_EQ(f.create(), 0);
         fs::current_path(here);
         return zipOf(craft, "layout.Zip");
       },
       "layout"},
      {"a name leaving the folder",
       [&] {
         fs::copy_file(data_ / "DBBIRTH.tps", fresh() / "DBBIRTH.tps");
         writeText(craft / "x", "x");
         // The second entry climbs out of the folder. The detail names the archive instead of an
         // entry.
         return rawZip(root_ / "escape.Zip", {{"DBBIRTH.tps", craft / "DBBIRTH.tps"}, {"../x", craft / "x"}});
       },
       "escape.Zip"},
      {"empty", [&] { return rawZip(root_ / "empty.Zip", {}); }, "no data file"},
      {"no data file",
       [&] {
         writeText(fresh() / "Marov.ini", "[USER]\n");
         writeText(craft / "readme.txt", "x");
         return zipOf(craft, "nodata.Zip");
       },
       "no data file"},
  };
  for (const Case& c : cases) {
    // Each case builds its own archive, and every one must be refused with the data directory
    // unchanged.
    fs::path archive = c.make();
    Outcome o = backup::restoreArchive(data_.string(), archive.string(), backup::runZipProgram(zipProgram()));
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.message, backup::kRestoreFailed) << c.what;
    EXPECT_NE(o.detail.find(c.reason), std::string::npos) << c.what << ": " << o.detail;
    EXPECT_EQ(differences(treeOf(data_), before), "") << c.what;
  }
  (void)good;
}

TEST_F(Restore, NamesOutsideTheSetOrBelowTheTopAreLeftOut) {
  archiveThenChange();
  fs::path craft = root_ / "craft";
  fs::create_directory(craft);
  // The archive mixes a data file of the set, a script outside the set and an INI file one folder
  // down. The restore must take only the first.
  fs::copy_file(data_ / "DBBIRTH.tps", craft / "DBBIRTH.tps");
  writeText(craft / "run.sh", "#!/bin/sh\n");
  writeText(craft / "Marov.ini", "[x]\n");
  rawZip(
      root_ / "mixed.Zip",
      {{"DBBIRTH.tps", craft / "DBBIRTH.tps"}, {"run.sh", craft / "run.sh"}, {"sub/Marov.ini", craft / "Marov.ini"}});
  auto zip = backup::runZipProgram(zipProgram());
  const std::string marov = bytesOf(data_ / "Marov.ini");
  Outcome o = backup::restoreArchive(data_.string(), (root_ / "mixed.Zip").string(), zip);
  // Left-out entries do not fail the restore: it succeeds and replaces DbBirth.
  ASSERT_TRUE(o.ok) << o.detail;
  EXPECT_FALSE(fs::exists(data_ / "run.sh"));
  EXPECT_TRUE(bytesOf(data_ / "DBBIRTH.tps") == bytesOf(craft / "DBBIRTH.tps"));
  EXPECT_FALSE(fs::exists(data_ / "sub"));
  // The top-level Marov.ini keeps its current bytes, because only sub/Marov.ini was in the
  // archive.
  EXPECT_TRUE(bytesOf(data_ / "Marov.ini") == marov);
}

TEST_F(Restore, AnEntryNameWithAControlCharacterIsRefusedBeforeAnythingIsExtracted) {
  archiveThenChange();
  // A file outside the set is placed where an injected journal line would point, so any
  // replacement of it shows up in the diff.
  writeText(data_ / "TrevSec.db", "the real accounts");
  const auto before = treeOf(data_);
  const std::string birth = archived_["DBBIRTH.tps"];
  // The first would add the lines "f2<tab>TrevSec.db" and "f9<tab>z.ini" to the journal.
  for (const std::string name : {"A\nf2\tTrevSec.db\nf9\tz.ini", "tab\there.ini", "del\x7F.ini", "cr\r.tps"}) {
    const fs::path archive = root_ / "crafted.Zip";
    // DbBirth is a valid entry, so the refusal must come from the second entry's name alone.
    handzip::write(archive.string(), {handzip::stored("DBBIRTH.tps", birth), handzip::stored(name, birth)});
    Outcome o = backup::restoreArchive(data_.string(), archive.string(), backup::runZipProgram(zipProgram()));
    EXPECT_FALSE(o.ok) << escapedText(name);
    EXPECT_EQ(o.message, backup::kRestoreFailed);
    // The detail must quote the name in its escaped form, so the control characters are shown and
    // not written raw.
    EXPECT_NE(o.detail.find("\"" + escapedText(name) + "\""), std::string::npos) << o.detail;
    EXPECT_EQ(differences(treeOf(data_), before), "") << escapedText(name);
  }
}

// An archive's settings file may come from another installation (or its author): a restore
// keeps this one's own folder of settings, where its backups go and their prefix, as they were,
// and says nothing of it; every other setting is restored as archived.
TEST_F(Restore, TheInstallationKeepsItsSettingsFolderAndWhereItsBackupsGo) {
  makeData(2, "archived");
  const std::string elsewhere = (root_ / "elsewhere").string();
  // The archived settings carry another Path and two Datadrive keys with different capitalisation,
  // plus a Language and Version of their own.
  writeText(data_ / "Marov.ini", "[Specs]\nPath=" + elsewhere + "\nVersion=1.0b\n[user]\ndatadrive=" + elsewhere +
                                     "\nDatadrive=" + elsewhere + "2\nLanguage=2\n");
  ASSERT_TRUE(backup::makeBackup(names(), backup::runZipProgram(zipProgram())).ok);
  makeData(3, "later");
  // The installation's own settings: Prog=Trev and Path set to this data directory, with a
  // different Language and Version.
  writeText(data_ / "Marov.ini",
            "[USER]\nProg=Trev\nLanguage=1\n\n[Specs]\nPath=" + data_.string() + "\nVersion=1.0a\n");
  Outcome o =
      backup::restoreArchive(data_.string(), (gens_ / "Trev01.Zip").string(), backup::runZipProgram(zipProgram()));
  ASSERT_TRUE(o.ok) << o.detail;
  const std::string marov = (data_ / "Marov.ini").string();
  // Path and Prog stay this installation's, and neither Datadrive line from the archive is kept,
  // while Language and Version take the archived values.
  EXPECT_EQ(GETINI("Specs", "Path", "none", marov), data_.string());
  EXPECT_EQ(GETINI("USER", "Datadrive", "none", marov), "none") << bytesOf(marov);
  EXPECT_EQ(GETINI("USER", "Prog", "none", marov), "Trev");
  EXPECT_EQ(GETINI("USER", "Language", "", marov), "2") << "restored as archived";
  EXPECT_EQ(GETINI("Specs", "Version", "", marov), "1.0b") << "restored as archived";
  DbBirthFile f;
  ASSERT_EQ(f.open(), 0) << f.errorText();
  EXPECT_EQ(f.records(), 2);
}

// The restore's journal is written under a temporary name in the data directory: a link put
// there (to a file of the user's, or to none yet) is removed, never written through.
TEST_F(Restore, ALinkUnderTheJournalsTemporaryNameIsNeverWrittenThrough) {
  fs::path archive = archiveThenChange();
  const fs::path mine = root_ / "mine.txt", made = root_ / "made.txt";
  // The first link points to an existing file, the second to a path that does not exist. The
  // restore must neither change the first target nor create the second.
  for (const fs::path& to : {mine, made}) {
    SCOPED_TRACE(to.filename().string());
    writeText(mine, "mine");
    fs::create_symlink(to, data_ / (std::string(dataset::kRestoreJournal) + ".new"));
    Outcome o = backup::restoreArchive(data_.string(), archive.string(), backup::runZipProgram(zipProgram()));
    EXPECT_TRUE(o.ok) << o.detail;
    EXPECT_TRUE(bytesOf(data_ / "DBBIRTH.tps") == archived_["DBBIRTH.tps"]);
    EXPECT_EQ(bytesOf(mine), "mine");
    EXPECT_FALSE(fs::exists(made));
    // symlink_status shows the link itself was removed and not just left dangling.
    EXPECT_FALSE(fs::exists(fs::symlink_status(data_ / (std::string(dataset::kRestoreJournal) + ".new"))));
  }
}

// A restore is all or nothing: a file of the set that is not a plain file (a folder, or a link
// to a file of the user's) is never replaced, and then no other file is either.
TEST_F(Restore, ATargetThatIsNotAPlainFileReplacesNothing) {
  makeData(4, "archived");
  // Aa.ini is an INI file, so it belongs to the set and is archived with the rest.
  writeText(data_ / "Aa.ini", "[A]\nB=archived\n");
  ASSERT_TRUE(backup::makeBackup(names(), backup::runZipProgram(zipProgram())).ok);
  makeData(9, "later");
  const fs::path mine = root_ / "mine.ini";
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a folder", [&] { fs::create_directory(data_ / "Aa.ini"); }},
      {"a link", [&] { fs::create_symlink(mine, data_ / "Aa.ini"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all clears the previous case's folder or link without following the link to mine.
    fs::remove_all(data_ / "Aa.ini");
    writeText(mine, "[A]\nB=mine\n");
    c.plant();
    const auto before = treeOf(data_);
    Outcome o =
        backup::restoreArchive(data_.string(), (gens_ / "Trev01.Zip").string(), backup::runZipProgram(zipProgram()));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, backup::kRestoreFailed);
    EXPECT_NE(o.detail.find("Aa.ini"), std::string::npos) << o.detail;
    // Nothing at all is replaced, though every other file of the set could have been restored.
    EXPECT_EQ(differences(treeOf(data_), before), "");
    EXPECT_EQ(bytesOf(mine), "[A]\nB=mine\n");
    // Neither a journal nor a staging folder may remain from the refused run.
    EXPECT_FALSE(fs::exists(data_ / dataset::kRestoreJournal));
    EXPECT_FALSE(fs::exists(data_ / dataset::kRestoreWork));
  }
}

// A journal left in the data directory (by a restore killed midway, or planted) that cannot be
// read or names anything but the restore's staged files and files of the set: at the next
// start, whoever meets it, no data file is replaced, the journal and the staged files are kept
// aside, and the user is told.
TEST_F(Restore, AJournalThatCannotBeObeyedReplacesNoFileAndIsKeptAsideWhoeverMeetsIt) {
  archiveThenChange();
  writeText(data_ / "TrevSec.db", "the real accounts");
  const std::string journal = dataset::kRestoreJournal, work = dataset::kRestoreWork;
  // Filters out every name that starts with the journal's or staging folder's name, including
  // their .refused forms, so the rest can be compared with the state before.
  auto withoutKept = [&] {
    auto t = treeOf(data_);
    for (auto it = t.begin(); it != t.end();)
      it = it->first.rfind(journal, 0) == 0 || it->first.rfind(work, 0) == 0 ? t.erase(it) : std::next(it);
    return t;
  };
  const auto before = withoutKept();
  struct Case {
    const char* what;
    std::string text;
    const char* staged;  // the staged file to plant beside f1
  };
  // staged names an extra file to put beside f1: a plain copy of DbBirth, or for "f3" and "o3" a
  // link to TrevSec.db. The last case puts a folder where the journal should be.
  const Case cases[] = {
      {"not a journal", "garbage\n", nullptr},
      {"a target outside the set", "TREV-RESTORE 1\nf1\tTrevSec.db\nEND\n", nullptr},
      {"lines an entry name added", "TREV-RESTORE 1\nf1\tA\nf1\tTrevSec.db\nEND\n", nullptr},
      {"a line without a tab", "TREV-RESTORE 1\nA\nf1\tDBBIRTH.tps\nEND\n", nullptr},
      {"cut short", "TREV-RESTORE 1\nf1\tDBBIRTH.tps\n", nullptr},
      {"text after the end", "TREV-RESTORE 1\nf1\tDBBIRTH.tps\nEND\nf2\tTrevSec.db\n", "f2"},
      {"a staged file no restore makes", "TREV-RESTORE 1\nx\tDBBIRTH.tps\nEND\n", "x"},
      {"a staged file twice", "TREV-RESTORE 1\nf1\tDBBIRTH.tps\nf1\tMarov.ini\nEND\n", nullptr},
      {"a staged link", "TREV-RESTORE 1\nf1\tDBBIRTH.tps\nf3\tMarov.ini\nEND\n", "f3"},
      {"an entry after the undo", "TREV-RESTORE 1\nf1\tDBBIRTH.tps\nUNDO\nf2\tTrevSec.db\nEND\n", nullptr},
      {"a kept file that is a link", "TREV-RESTORE 1\nf1\tDBBIRTH.tps\nf3\tMarov.ini\nEND\n", "o3"},
      {"a folder for a journal", "", nullptr},
  };
  for (const Case& c : cases) {
    // Each broken journal is met in three ways: the backup program's start, an open of a data
    // file, and a new restore. All three must end the same way.
    for (int way = 0; way < 3; ++way) {
      SCOPED_TRACE(std::string(c.what) + (way == 0 ? ", TrevBack's start" : way == 1 ? ", an open" : ", a restore"));
      // Journals, staging folders and their .refused forms from the previous round are removed, so
      // each round starts from one planted state.
      for (const auto& e : fs::directory_iterator(data_)) {
        const std::string n = e.path().filename().string();
        if (n.rfind(journal, 0) == 0 || n.rfind(work, 0) == 0) fs::remove_all(e.path());
      }
      fs::create_directory(data_ / work);
      // f1 holds the archived DbBirth. Obeying the journal would bring back four records instead
      // of the current nine.
      writeText(data_ / work / "f1", archived_["DBBIRTH.tps"]);
      if (c.staged && std::string(c.staged) == "o3") {
        writeText(data_ / work / "f3", "[x]\n");
        fs::create_symlink(data_ / "TrevSec.db", data_ / work / "o3");
      } else if (c.staged && std::string(c.staged) == "f3")
        fs::create_symlink(data_ / "TrevSec.db", data_ / work / "f3");
      else if (c.staged)
        writeText(data_ / work / c.staged, archived_["DBBIRTH.tps"]);
      if (c.text.empty())
        fs::create_directory(data_ / journal);
      else
        writeText(data_ / journal, c.text);
      // Pending notices are taken and discarded, so the count checked after the open belongs to
      // this round alone.
      dataset::takeRestoreNotices();

      if (way == 0) {
        auto told = backup::finishInterrupted(names());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].rfind(backup::kRestoreNotFinished, 0), 0u) << told[0];
      } else if (way == 1) {
        DbBirthFile f;
        ASSERT_EQ(f.open(), 0) << f.errorText();
        // Nine records is the later data, showing the open refused the journal and did not put the
        // staged file in place.
        EXPECT_EQ(f.records(), 9) << "the file as it was";
        EXPECT_EQ(dataset::takeRestoreNotices().size(), 1u);
      } else {
        Outcome o = backup::restoreArchive(data_.string(), (gens_ / "Trev01.Zip").string(),
                                           backup::runZipProgram(zipProgram()));
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, backup::kRestoreFailed);
        EXPECT_NE(o.detail.find(journal), std::string::npos) << o.detail;
      }
      EXPECT_EQ(differences(withoutKept(), before), "");
      EXPECT_FALSE(fs::exists(data_ / journal));
      EXPECT_FALSE(fs::exists(data_ / work));
      const fs::path kept = data_ / (journal + ".refused");
      // The journal is kept aside in its planted form, as a folder when a folder was planted and
      // as the same bytes otherwise.
      if (c.text.empty())
        EXPECT_TRUE(fs::is_directory(kept));
      else
        EXPECT_TRUE(bytesOf(kept) == c.text);
      // The staging folder is moved aside whole, with f1 intact.
      EXPECT_TRUE(bytesOf(data_ / (work + ".refused") / "f1") == archived_["DBBIRTH.tps"]);
    }
  }
}

}  // namespace
}  // namespace trev::test
