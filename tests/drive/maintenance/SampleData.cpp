// Test only, in trevback-drive: a small data directory as the main program leaves it (shared
// settings naming this folder and the prefix, a few data files, the program's INI).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/model/DataModel.h"
#include "maintenance/backup/BackupRestore.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

// The data files alone, without the shared settings.
void SampleFiles() {
  std::ofstream("Trev.INI") << "[Main]\nX=10\n";
  {
    DbBirthFile f;
    f.create();
    f.open();
    for (int i = 1; i <= 3; ++i) {
      f.clearBuffer();
      f.rec.BirthdayNumber = static_cast<ULONG>(i);
      f.rec.Name = "Date " + std::to_string(i);
      f.add();
    }
  }
  StatsProjectsFile p;
  p.create();
  StatsEntriesFile e;
  e.create();
}

void SampleData() {
  const std::string here = std::filesystem::current_path().string();
  std::ofstream("Marov.Ini") << "[USER]\nProg=Trev\n[SPECS]\nVersion=1.0b\nPath=" << here << "\n";
  SampleFiles();
}

pid_t helper = 0;

// Another process that has DbBirth open (as a running Trev would) until ReleaseDataFile.
void HoldDataFile() {
  int ready[2];
  if (pipe(ready) != 0) return;
  const pid_t driver = getpid();
  helper = fork();
  if (helper == 0) {
    // Not PR_SET_PDEATHSIG: that fires when the forking thread ends, which is at once here.
    DbBirthFile f;
    char c = f.open() == 0 ? 'y' : 'n';
    if (c == 'n') fprintf(stderr, "helper: %s\n", f.errorText().c_str());
    (void)!write(ready[1], &c, 1);
    while (getppid() == driver) usleep(100000);
    _exit(0);
  }
  char c = 0;
  (void)!read(ready[0], &c, 1);
  close(ready[0]);
  close(ready[1]);
}

void ReleaseDataFile() {
  if (helper <= 0) return;
  kill(helper, SIGKILL);
  waitpid(helper, nullptr, 0);
  helper = 0;
}

pid_t running = 0;

// Another backup run, in another process, stopped inside its first zip step until
// StopRunningBackup kills it.
void RunningBackup() {
  int ready[2];
  if (pipe(ready) != 0) return;
  const pid_t driver = getpid();
  running = fork();
  if (running == 0) {
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::create_directory("ext");
    backup::makeBackup({here, here, "Trev", here + "/ext"}, [&](const std::vector<std::string>&, const std::string&) {
      (void)!write(ready[1], "y", 1);
      while (getppid() == driver) usleep(100000);
      return 1;
    });
    _exit(0);
  }
  char c = 0;
  (void)!read(ready[0], &c, 1);
  close(ready[0]);
  close(ready[1]);
}

void StopRunningBackup() {
  if (running <= 0) return;
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  running = 0;
}

}  // namespace

TREV_PROCEDURE(SampleData);
TREV_PROCEDURE(RunningBackup);
TREV_PROCEDURE(StopRunningBackup);
TREV_PROCEDURE(HoldDataFile);
TREV_PROCEDURE(ReleaseDataFile);
TREV_PROCEDURE(SampleFiles);

}  // namespace trev
