// A backup or a restore killed anywhere: at every step the data layer's hook counts (each
// create, write, rename, removal and sync), and at random moments while the zip program runs.
// After the next start: a backup leaves the data untouched and every archive as before or the
// run complete; a restore leaves the set byte for byte the old one or the archive's.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "runtime/data/DataSet.h"
#include "runtime/data/FileIoHook.h"
#include "runtime/data/FileTransaction.h"
#include "tests/maintenance/backup/BackupFixture.h"

namespace trev::test {
namespace {

// Runs fn in a child killed at hook step k (0: never), each step shown to also first. True when
// it ran to its end.
template <class Fn>
bool runKilledAt(int k, Fn fn, file_io::Hook also = {}) {
  pid_t pid = fork();
  if (pid == 0) {
    int step = 0;
    if (k > 0 || also)
      file_io::setHook([&](file_io::Event e, std::string_view path) {
        if (also) also(e, path);
        if (++step == k) ::raise(SIGKILL);
      });
    _exit(fn() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// No process but this one works in a folder under root: a zip program of a killed run dies
// with it (it may take a moment to go).
bool noZipLeft(const fs::path& root, int tries = 200) {
  auto anyInside = [&] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
      const std::string pid = e.path().filename().string();
      if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(getpid())) continue;
      fs::path cwd = fs::read_symlink(e.path() / "cwd", ec);
      if (!ec && cwd.string().rfind(root.string(), 0) == 0) return true;
    }
    return false;
  };
  for (int i = 0; i < tries; ++i) {
    if (!anyInside()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !anyInside();
}

class Killed : public BackupTest {
 protected:
  void prepareBackup() {
    makeData(30);
    for (int k = 1; k <= 3; ++k)
      writeText(gens_ / ("Trev0" + std::to_string(k) + ".Zip"), "generation " + std::to_string(k));
    writeText(ext_ / "Trev.Zip", "the copy");
    data0_ = treeOf(data_);
    gens0_ = treeOf(gens_);
    ext0_ = treeOf(ext_);
  }
  void restorePristine() {
    fs::remove_all(gens_);
    fs::remove_all(ext_);
    fs::create_directory(gens_);
    fs::create_directory(ext_);
    for (auto& [name, bytes] : gens0_) writeText(gens_ / name, bytes);
    for (auto& [name, bytes] : ext0_) writeText(ext_ / name, bytes);
  }
  // "before", "complete", or what is wrong.
  std::string backupState() {
    if (treeOf(data_) != data0_) return "the data changed";
    auto g = treeOf(gens_), e = treeOf(ext_);
    if (g == gens0_ && e == ext0_) return "before";
    if (g.size() != 3 || e.size() != 1) return "files left or missing: " + std::to_string(g.size()) + " in D";
    if (g["Trev02.Zip"] != gens0_["Trev01.Zip"] || g["Trev03.Zip"] != gens0_["Trev02.Zip"]) return "generations mixed";
    if (e["Trev.Zip"] != g["Trev01.Zip"]) return "the copy is not the new 01";
    if (backup::runZipProgram(zipProgram())({"-test", (gens_ / "Trev01.Zip").string()}, root_.string()) != 0)
      return "the new 01 fails its test";
    return "complete";
  }
  std::map<std::string, std::string> data0_, gens0_, ext0_;
};

TEST_F(Killed, ABackupKilledAtAnyStepLeavesEveryArchiveAsBeforeOrTheRunComplete) {
  prepareBackup();
  auto zip = backup::runZipProgram(zipProgram());
  bool finished = false;
  int k = 1;
  for (; !finished && k < 3000 && !HasFailure(); ++k) {
    restorePristine();
    finished = runKilledAt(k, [&] { return backup::makeBackup(names(), zip).ok; });
    ASSERT_TRUE(noZipLeft(root_));
    backup::finishInterrupted(names());  // the next start
    std::string state = backupState();
    if (finished)
      EXPECT_EQ(state, "complete");
    else
      EXPECT_TRUE(state == "before" || state == "complete") << "killed at step " << k << ": " << state;
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(k, 20) << "the hook saw the run's steps";
}

TEST_F(Killed, ABackupKilledWhileTheZipProgramRunsLeavesNoZipProgramAndNoTrace) {
  prepareBackup();
  auto zip = backup::runZipProgram(zipProgram());
  // How long one zip run takes here.
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(zip({"-test", (gens_ / "Trev01.Zip").string()}, root_.string()), 1) << "an archive of text fails";
  auto oneRun = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> which(1, 3);
  std::uniform_int_distribution<long> at(0, std::max<long>(oneRun.count() * 2, 1000));
  for (int i = 0; i < 20 && !HasFailure(); ++i) {
    restorePristine();
    // The child tells as each zip run starts; it is killed a random moment into the chosen one.
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const int run = which(random);
    const auto after = std::chrono::microseconds(at(random));
    pid_t pid = fork();
    if (pid == 0) {
      close(started[0]);
      backup::ZipRun told = [&](const std::vector<std::string>& args, const std::string& folder) {
        (void)!write(started[1], "z", 1);
        return zip(args, folder);
      };
      _exit(backup::makeBackup(names(), told).ok ? 0 : 1);
    }
    close(started[1]);
    char c;
    int seen = 0;
    while (seen < run && read(started[0], &c, 1) == 1) ++seen;
    std::this_thread::sleep_for(after);
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(started[0]);
    ASSERT_TRUE(noZipLeft(root_)) << "a zip program outlived its caller";
    backup::finishInterrupted(names());
    std::string state = backupState();
    EXPECT_TRUE(state == "before" || state == "complete")
        << "killed " << after.count() << " us into zip run " << run << ": " << state;
  }
}

TEST_F(Killed, TheZipProgramDiesWithItsCaller) {
  // A zip program that would run for a minute, in a folder under the test's.
  pid_t pid = fork();
  if (pid == 0) _exit(backup::runZipProgram("/bin/sleep")({"60"}, gens_.string()) == 0 ? 0 : 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_FALSE(noZipLeft(root_, 0)) << "the zip program runs";
  ::kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(noZipLeft(root_, 200)) << "the zip program outlived its caller";
}

class KilledRestore : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    makeData(6, "archived");
    ASSERT_TRUE(backup::makeBackup(names(), backup::runZipProgram(zipProgram())).ok);
    archived_ = unpacked(gens_ / "Trev01.Zip");
    makeData(11, "old");
    old_set_ = treeOf(data_);
  }
  // The folder itself stays: it is the current directory.
  void resetData() {
    for (const auto& e : fs::directory_iterator(data_)) fs::remove_all(e.path());
    for (auto& [name, bytes] : old_set_) writeText(data_ / name, bytes);
  }
  // "old", "archive's", or what is wrong; each file of the set must open through the layer.
  std::string restoreState() {
    {
      DbBirthFile f;
      if (f.open() != 0) return "DbBirth does not open: " + f.errorText();
      StatsProjectsFile s;
      if (s.open() != 0) return "StatsProjects does not open: " + s.errorText();
      TabBroFile t;
      if (t.open() != 0) return "TabbroE does not open: " + t.errorText();
    }
    // The set only: a transaction killed before may leave its private files beside it.
    auto now = treeOf(data_);
    for (auto it = now.begin(); it != now.end();)
      it = dataset::isSetName(it->first) || it->first == "notes.txt" ? std::next(it) : now.erase(it);
    if (now == old_set_) return "old";
    auto want = archived_;
    want["notes.txt"] = old_set_["notes.txt"];
    if (now == want) return "archive's";
    std::string diff;
    for (auto& [name, bytes] : now)
      if (!old_set_.count(name) || old_set_[name] != bytes) diff += " " + name;
    return "mixed:" + diff;
  }
  std::map<std::string, std::string> archived_, old_set_;
};

TEST_F(KilledRestore, ARestoreKilledAtAnyStepLeavesTheOldSetOrTheArchives) {
  auto zip = backup::runZipProgram(zipProgram());
  const std::string archive = (gens_ / "Trev01.Zip").string();
  bool finished = false;
  int k = 1;
  for (; !finished && k < 1000 && !HasFailure(); ++k) {
    resetData();
    finished = runKilledAt(k, [&] { return backup::restoreArchive(data_.string(), archive, zip).ok; });
    ASSERT_TRUE(noZipLeft(root_));
    // The next start of the program, or the next open of a file of the set, finishes it.
    std::string state = restoreState();
    if (finished)
      EXPECT_EQ(state, "archive's");
    else
      EXPECT_TRUE(state == "old" || state == "archive's") << "killed at step " << k << ": " << state;
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(k, 10);
}

// A swap that fails midway (a folder made under a new file's name just as it is renamed into
// place) is undone: killed at any step of the restore, the swap or its undoing, the next start
// leaves the old set or the archive's, whole.
TEST_F(KilledRestore, ARestoreWhoseSwapFailsKilledAtAnyStepLeavesTheOldSetOrTheArchives) {
  // The archive holds a file the data directory lacks, swapped in second.
  const fs::path craft = root_ / "craft";
  fs::create_directory(craft);
  archived_["Extra.ini"] = "[Extra]\nA=1\n";
  for (const auto& [name, bytes] : archived_) writeText(craft / name, bytes);
  auto zip = backup::runZipProgram(zipProgram());
  const std::string archive = (root_ / "extra.Zip").string();
  ASSERT_EQ(zip({"-add", archive, "*"}, craft.string()), 0);
  const fs::path extra = data_ / "Extra.ini";
  auto folderInTheWay = [&](file_io::Event e, std::string_view path) {
    if (e == file_io::Event::Rename && fs::path(path) == extra) fs::create_directory(extra);
  };
  bool finished = false, undone = false;
  int k = 1;
  for (; !finished && k < 1000 && !HasFailure(); ++k) {
    resetData();
    finished = runKilledAt(
        k,
        [&] {
          backup::restoreArchive(data_.string(), archive, zip);
          return true;
        },
        folderInTheWay);
    ASSERT_TRUE(noZipLeft(root_));
    backup::finishInterrupted(names());  // the next start, with the folder still in the way
    if (fs::is_directory(fs::symlink_status(extra))) {
      fs::remove(extra);
      undone = true;
    }
    std::string state = restoreState();
    if (finished)
      EXPECT_EQ(state, "old");
    else
      EXPECT_TRUE(state == "old" || state == "archive's") << "killed at step " << k << ": " << state;
  }
  EXPECT_TRUE(finished);
  EXPECT_TRUE(undone);
  EXPECT_GT(k, 10);
}

TEST_F(KilledRestore, NoRollbackJournalOfAnOldFileMeetsARestoredOne) {
  // A commit across two files killed midway leaves hot journals beside the old files.
  bool crashed = false;
  for (int k = 1; k < 200 && !crashed; ++k) {
    resetData();
    bool done = runKilledAt(k, [&] {
      DbBirthFile b;
      StatsProjectsFile s;
      if (b.open() || s.open()) return false;
      if (LOGOUT(1, {&b, &s})) return false;
      b.set(DbBirthFile::BirthdayNumberKey);
      while (b.next() == 0) b.del();
      s.setPhysical();
      while (s.next() == 0) s.del();
      return COMMIT() == 0;
    });
    // Killed after it wrote into DbBirth: the old file is half changed, its journal hot.
    crashed =
        !done && fs::exists(data_ / "DBBIRTH.tps-journal") && bytesOf(data_ / "DBBIRTH.tps") != old_set_["DBBIRTH.tps"];
  }
  ASSERT_TRUE(crashed) << "no step left DbBirth written with its hot journal";
  backup::Outcome o =
      backup::restoreArchive(data_.string(), (gens_ / "Trev01.Zip").string(), backup::runZipProgram(zipProgram()));
  ASSERT_TRUE(o.ok) << o.detail;
  EXPECT_FALSE(fs::exists(data_ / "DBBIRTH.tps-journal"));
  EXPECT_FALSE(fs::exists(data_ / "STATSPRO.tps-journal"));
  EXPECT_EQ(restoreState(), "archive's");
}

}  // namespace
}  // namespace trev::test
