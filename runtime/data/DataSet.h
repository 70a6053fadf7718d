#pragma once
// The set of files a backup holds and a restore replaces, and what keeps a restore from
// replacing files a process has open:
// - every process holds a shared flock on "Trev.lck" in a data directory while a file of the
//   set there is open in it (opens count per process);
// - a restore holds it exclusively from its check to the end of its swap;
// - the swap runs under a journal ("Trev.rst"): once the journal is in place the restore is
//   decided and whoever comes next (an open of a file of the set, the backup program's start)
//   finishes it; before that the old files stay and the restore's work folder is removed.
#include <string>
#include <string_view>
#include <vector>

namespace trev::dataset {

inline constexpr const char* kLockFile = "Trev.lck";
inline constexpr const char* kRestoreJournal = "Trev.rst";
inline constexpr const char* kRestoreWork = ".TrevRestore";  // the restore's private folder

// db*.tps, tab*.tps, stats*.tps, without regard to case: the data files of the set.
bool isDataFileName(std::string_view name);
// The whole set: the data files and *.ini.
bool isSetName(std::string_view name);

// The shared hold of this process on dir's lock file. A journal left by an interrupted
// restore is finished first. Waits up to waitMs while a restore holds the lock; then 5
// (NoAccessErr). A directory where the lock file can be neither made nor opened (read only)
// is not locked: nothing can be restored into it either.
int enterShared(const std::string& dir, int waitMs);
void leaveShared(const std::string& dir);
// As enterShared for the directory of a data file of the set; nothing for another file.
// Returns the directory held ("" when none) through held.
int enterForFile(const std::string& path, int waitMs, std::string* held);

// The exclusive hold of a restore: taken without waiting (false: a process has a file of the
// set open, or another restore runs); released when the object goes.
class ExclusiveHold {
 public:
  ExclusiveHold() = default;
  ExclusiveHold(const ExclusiveHold&) = delete;
  ExclusiveHold& operator=(const ExclusiveHold&) = delete;
  ~ExclusiveHold();
  bool acquire(const std::string& dir);
  void release();

 private:
  int fd_ = -1;
};

// One file of a restore: its name in the work folder, and the name it replaces in the data
// directory (the existing file's spelling when one matches without regard to case).
struct SwapEntry {
  std::string staged, target;
};

// Writes the journal (synced before it counts), then swaps: each target's rollback journal
// removed, the staged file renamed over it; last the work folder and the journal go.
// The caller holds the exclusive lock. Empty string on success, else what failed (a failure
// before the journal counts leaves every old file; after it, the next open finishes).
std::string commitRestore(const std::string& dir, const std::vector<SwapEntry>& entries);

// Finishes a journal left in dir, or removes a work folder left without one. The caller holds
// the lock exclusively (enterShared takes it so when it finds a journal). True when nothing
// is left to do. A journal that cannot be read or names anything but staged files of the
// restore and files of the set is refused: no file is replaced, the journal and the work
// folder are kept aside for inspection ("Trev.rst.refused", ".TrevRestore.refused"), the
// reason goes to *why and to this process's notices, and the result is false.
bool finishInterruptedRestore(const std::string& dir, std::string* why = nullptr);

// The refusals of interrupted restores met in this process since the last call, each a reason;
// the program tells the user of them.
std::vector<std::string> takeRefusedRestores();

// Syncs a folder's entries (after renames and removals that must count).
void syncDirectory(const std::string& dir);

}  // namespace trev::dataset
