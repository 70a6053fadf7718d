#pragma once
// Backup and restore of the data directory's set of files (db*.tps, tab*.tps, stats*.tps,
// *.ini) as plain functions: the windows, the tests and the benchmark call them.
//
// A backup never touches an archive until everything new is written and tested: a snapshot
// of the set, the new archive and the copy at the location are made under temporary names,
// then a journal decides the run and the renames follow (the copy over the old one, then
// 03 -> 03.Old, 02 -> 03, 01 -> 02, new -> 01, 03.Old removed). Killed before the journal:
// every archive as it was (the next start removes the temporaries); after: the next start
// completes the run.
#include <functional>
#include <string>
#include <vector>

namespace trev::backup {

// Runs the zip program with an argument vector in a working folder; its exit code (0 success).
using ZipRun = std::function<int(const std::vector<std::string>& argv, const std::string& folder)>;

// The zip program beside this program's own file, run with RUN: dies with its caller.
std::string zipProgramBesideMe();
ZipRun runZipProgram(std::string program);

struct Names {
  std::string dataDir;   // the data files' directory
  std::string drive;     // D: where the generations are written, rotated and listed
  std::string prefix;    // P
  std::string location;  // L, as chosen
};

// D "/" P "01.Zip" and L "/" P ".Zip" (no doubled "/").
std::string generation(const Names& n, int k);
std::string copyAt(const Names& n);

struct Outcome {
  bool ok = false;
  std::string message;               // the message for the user ("" when ok)
  std::string detail;                // the file and the reason, a second line
  std::vector<std::string> notices;  // what a killed run left and was not obeyed, told first
};

// Messages (also the windows').
inline constexpr const char* kBusy = "A backup or restore is already running.";
inline constexpr const char* kTrevOpen = "Trev has data files open: close its windows, then restore again.";
inline constexpr const char* kRestoreFailed = "Error - Restore was unsuccessful";
inline constexpr const char* kLocalFailed = "Error in ZIP file on harddisk";
inline constexpr const char* kRestoreNotFinished =
    "The last restore did not finish and could not be completed; no data file was replaced.";
inline constexpr const char* kRestoreNotUndone =
    "The last restore could not be completed, and not every data file could be put back as it was; the next "
    "start tries again.";
std::string copyFailedMessage(const std::string& location);  // "Error with ZIP file on disk " & L

Outcome makeBackup(const Names& n, const ZipRun& zip);

// Restores the archive into the data directory: every file of the set it holds or none. The
// installation's own settings (its settings folder, where its backups go and their prefix)
// stay as they were; every other setting is restored as archived.
Outcome restoreArchive(const std::string& dataDir, const std::string& archive, const ZipRun& zip);

// What a killed backup left in D: completed when its journal had decided it, else the
// temporaries removed. A killed restore of dataDir likewise (its swap undone when it cannot be
// finished; the user is told, as when files could not all be put back). Called at the program's start;
// does nothing while another backup or restore runs. A journal that cannot be read, or names
// anything a run of this prefix does not write (a backup's: its copy P ".Zip" in D or the last
// chosen location, the temporary that copy ".new"; a restore's: staged files and files of the
// set), is not obeyed but kept aside; the messages for the user tell of each.
std::vector<std::string> finishInterrupted(const Names& n);

// The generations and the copy a run writes, by name, for the list: the ordinary files of D
// whose names end in ".Zip" (case ignored), sorted by name without regard to case.
struct ArchiveEntry {
  std::string name;
  long long size = 0;
  long date = 0;  // day number
  long time = 0;  // hundredths of a second since midnight, plus one
};
std::vector<ArchiveEntry> listArchives(const std::string& drive);

}  // namespace trev::backup
