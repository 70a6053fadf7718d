// A whole backup (snapshot, archive, test, copy at a location on the same disk compared with
// the archive, rotation) against Info-ZIP's zip -6 of the same files, and a whole restore
// against unzip of that archive, on real data files of about 200 MB. Best of 3, run in turn,
// each after a sync. Prints both ratios and their goals (backup at most 1.1, restore at most 2)
// and the restore's peak resident memory; ends with status 1 when a goal is missed.
//   trevback_bench [MEGABYTES]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/model/DataModel.h"
#include "maintenance/backup/BackupRestore.h"

// The process's own environment, handed unchanged to each program that spawn() starts.
extern char** environ;
namespace fs = std::filesystem;
using namespace trev;

namespace {

// Twenty words, picked with rng() % 20 everywhere below, so the list must keep exactly twenty
// entries.
const char* const kWords[] = {"Angus",     "Bonsmara", "Brahman", "Hereford", "Nguni",  "Simmentaler", "Dohne",
                              "Merino",    "Dorper",   "Saanen",  "mielies",  "koring", "sorghum",     "lusern",
                              "sonneblom", "Vrystaat", "Limpopo", "Kaap",     "Natal",  "Karoo"};

// Postal codes until the file reaches its share of the data: the biggest of the real files.
void fillPostal(std::size_t bytes, std::mt19937_64& rng) {
  // Records are added in batches of 20,000, each batch streamed and flushed, and the file's size
  // on disk is checked only after a flush. The file can therefore end up to one batch past its
  // share. The running number n keeps the post office names from repeating.
  TablePosFile f;
  f.create();
  f.open();
  int n = 0;
  while (true) {
    f.stream();
    for (int i = 0; i < 20000; ++i, ++n) {
      f.clearBuffer();
      f.rec.PostOffice = std::string(kWords[rng() % 20]) + " " + kWords[rng() % 20] + " " + std::to_string(n);
      f.rec.PosKode = std::to_string(1000 + rng() % 9000);
      f.rec.StraatKode = std::to_string(1000 + rng() % 9000);
      f.rec.PlekNaam = std::string(kWords[rng() % 20]) + "-" + std::to_string(rng() % 100000);
      f.add();
    }
    f.flush();
    if (fs::file_size(f.path()) >= bytes) break;
  }
}

// Adds count records with birthday numbers 1 to count, all in one streamed batch that is flushed
// once.
void fillBirths(int count, std::mt19937_64& rng) {
  DbBirthFile f;
  f.create();
  f.open();
  f.stream();
  for (int i = 1; i <= count; ++i) {
    f.clearBuffer();
    f.rec.BirthdayNumber = static_cast<ULONG>(i);
    f.rec.Name = std::string(kWords[rng() % 20]) + " " + std::to_string(i);
    f.add();
  }
  f.flush();
}

// Times fn on the wall clock. A failed run ends the whole bench with status 1, so no ratio is ever
// built on a failed run.
double timed(const std::function<bool()>& fn) {
  const auto start = std::chrono::steady_clock::now();
  if (!fn()) {
    std::fprintf(stderr, "a run failed\n");
    std::exit(1);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Finds args[0] on PATH, starts it in dir and waits for it. The result is true only when the
// program started and then exited normally with status 0; a program killed by a signal counts as
// failed.
bool spawn(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child changes into dir itself, so the relative file names in args resolve against dir
  // while this process stays where it is.
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  pid_t pid;
  bool ok = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  if (ok) waitpid(pid, &status, 0);
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Resident memory in MB: now, or the peak since the last resetPeak().
double residentMb(const char* field) {
  // Linux only. The value after the field name is read in kB and divided by 1024 to give MB. The
  // result is 0 when the field isn't found.
  std::ifstream in("/proc/self/status");
  std::string line;
  // std::stod skips the spaces after the field name and stops at the " kB" unit.
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
  return 0;
}
// Writing 5 to clear_refs makes the kernel reset VmHWM to the current resident size, so the next
// VmHWM read covers only what ran after this call.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Runs a and b in turn three times and keeps the lowest time of each. Each run comes after a
// sync(), so dirty pages from the run before are written out before timing starts. The 1e9 seeds
// give way to the first real times.
std::pair<double, double> bestOfThree(const std::function<double()>& a, const std::function<double()>& b) {
  double x = 1e9, y = 1e9;
  for (int i = 0; i < 3; ++i) {
    sync();
    x = std::min(x, a());
    sync();
    y = std::min(y, b());
  }
  return {x, y};
}

}  // namespace

int main(int argc, char** argv) {
  // Default 200 MB of data.
  const std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : 200;
  char tmpl[] = "/tmp/trevback-bench-XXXXXX";
  const fs::path root = mkdtemp(tmpl);
  const fs::path data = root / "data", gens = root / "gens", ext = root / "ext";
  for (const auto& p : {data, gens, ext}) fs::create_directories(p);
  // The data files are created in the working directory, so it must be data before any file is
  // filled.
  fs::current_path(data);
  RegisterDataFiles();

  // Fixed seed, so every run of the bench builds the same data.
  std::mt19937_64 rng(20261213);
  // Nine tenths of the data goes to postal codes: with 200 MB that is 209,715,200 * 9 / 10 =
  // 188,743,680 bytes.
  fillPostal(megabytes * 1024 * 1024 * 9 / 10, rng);
  // The remaining tenth becomes births, counted at 120 bytes a record: 209,715,200 / 10 / 120 =
  // 174,762 records.
  fillBirths(static_cast<int>(megabytes * 1024 * 1024 / 10 / 120), rng);
  StatsProjectsFile().create();
  std::ofstream(data / "Marov.ini") << "[USER]\nProg=Trev\n";
  std::vector<std::string> names;
  std::uintmax_t total = 0;
  // The reference zip gets exactly these files, and total is the size the memory goal is measured
  // against.
  for (const auto& e : fs::directory_iterator(data)) {
    names.push_back(e.path().filename().string());
    total += e.file_size();
  }
  std::sort(names.begin(), names.end());

  const std::string trevzip = std::string(TREV_BIN_DIR) + "/trevzip";
  const backup::ZipRun zip = backup::runZipProgram(trevzip);
  const backup::Names n{data.string(), gens.string(), "Trev", ext.string()};

  // The names are relative, and zip runs inside data, so the archive stores the same names the
  // backup does.
  std::vector<std::string> zipArgs = {"zip", "-6", "-q", (root / "ref.zip").string()};
  zipArgs.insert(zipArgs.end(), names.begin(), names.end());
  auto [backupTime, zipTime] = bestOfThree([&] { return timed([&] { return backup::makeBackup(n, zip).ok; }); },
                                           [&] {
                                             // Removing the old archive makes each zip run build a
                                             // new one instead of updating the previous run's
                                             // archive.
                                             fs::remove(root / "ref.zip");
                                             return timed([&] { return spawn(zipArgs, data); });
                                           });

  double restorePeak = 0;
  auto [restoreTime, unzipTime] = bestOfThree(
      [&] {
        const double before = residentMb("VmRSS:");
        resetPeak();
        // Trev01.Zip in gens is the archive the backup rounds just wrote, and unzip below reads
        // the same one.
        const double t =
            timed([&] { return backup::restoreArchive(data.string(), (gens / "Trev01.Zip").string(), zip).ok; });
        // The growth over the resident size before the restore, kept as the largest over the three
        // rounds.
        restorePeak = std::max(restorePeak, residentMb("VmHWM:") - before);
        return t;
      },
      [&] {
        // Each unzip round starts from an empty directory, and -o overwrites without asking.
        fs::remove_all(root / "out");
        fs::create_directories(root / "out");
        return timed([&] { return spawn({"unzip", "-q", "-o", (gens / "Trev01.Zip").string()}, root / "out"); });
      });

  std::printf("data: %.1f MB in %zu files\n", total / 1048576.0, names.size());
  constexpr double kBackupGoal = 1.1, kRestoreGoal = 2.0;
  // For example, a backup of 2.2 s against zip's 2.0 s gives 1.10, which still meets the goal
  // because the test is at most.
  const double backupRatio = backupTime / zipTime, restoreRatio = restoreTime / unzipTime;
  const bool backupMet = backupRatio <= kBackupGoal, restoreMet = restoreRatio <= kRestoreGoal;
  std::printf("backup:  whole %.3f s, zip -6 %.3f s, ratio %.2f (goal at most %.1f) %s\n", backupTime, zipTime,
              backupRatio, kBackupGoal, backupMet ? "met" : "MISSED");
  std::printf("restore: whole %.3f s, unzip  %.3f s, ratio %.2f (goal at most %.1f) %s\n", restoreTime, unzipTime,
              restoreRatio, kRestoreGoal, restoreMet ? "met" : "MISSED");
  // What a user sees the restore hold stays within the data's size.
  const bool memoryMet = restorePeak <= total / 1048576.0;
  std::printf("restore: resident memory grew by at most %.1f MB (goal at most the data's %.1f MB) %s\n", restorePeak,
              total / 1048576.0, memoryMet ? "met" : "MISSED");
  // Leaves root before deleting it, since root contains the working directory.
  fs::current_path(root.parent_path());
  fs::remove_all(root);
  return backupMet && restoreMet && memoryMet ? 0 : 1;
}
