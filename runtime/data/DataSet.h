#pragma once
// The set of files a backup holds and a restore replaces, and what keeps a restore from
// replacing files a process has open:
// - every process holds a shared flock on "Trev.lck" in a data directory while a file of the
//   set there is open in it (opens count per process);
// - a restore holds it exclusively from its check to the end of its swap;
// - the swap runs under a journal ("Trev.rst"): once the journal is in place the restore is
//   decided and whoever comes next (an open of a file of the set, the backup program's start)
//   finishes it, or puts every file back when it cannot be finished; before that the old files
//   stay and the restore's work folder is removed.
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

// A restore is all or nothing. Every target is checked first (a plain file or absent, its name
// one the file system takes); then the journal is written (synced before it counts) and the
// swap runs: each target's rollback journal removed, the target kept aside in the work folder,
// the staged file renamed into its place; only when every rename has succeeded do the kept
// files, the work folder and the journal go. When one fails, the journal is turned into an
// undo journal and every file moved is put back. The caller holds the exclusive lock. Empty
// string on success, else what failed and what was left: no file replaced (before the journal
// counts, or every file put back), or files of the restore still in place that the next open
// tries again to put back.
std::string commitRestore(const std::string& dir, const std::vector<SwapEntry>& entries);

// Finishes a journal left in dir (or undoes its swap when it cannot be finished, or finishes
// the undoing it records), or removes a work folder left without one. The caller holds the
// lock exclusively (enterShared takes it so when it finds a journal). True when nothing is
// left to do and the restore is complete. A journal that cannot be read or names anything but
// files of the restore's work folder and files of the set is refused: no file is replaced, the
// journal and the work folder are kept aside for inspection ("Trev.rst.refused",
// ".TrevRestore.refused"). Whenever the result is false, the reason goes to *why, whether files
// of the restore stay in place to *replaced (see RestoreNotice), and a notice to this process's
// list.
bool finishInterruptedRestore(const std::string& dir, std::string* why = nullptr, bool* replaced = nullptr);

// What the user is told of a restore that did not finish.
struct RestoreNotice {
  std::string why;
  // False: no data file was replaced (every file is as before the restore). True: files of
  // the restore are in place and could not all be put back; the next start tries again.
  bool replaced = false;
  bool operator==(const RestoreNotice&) const = default;
};
// The notices of restores met in this process since the last call; the program tells the user.
std::vector<RestoreNotice> takeRestoreNotices();

// Syncs a folder's entries (after renames and removals that must count).
void syncDirectory(const std::string& dir);

}  // namespace trev::dataset
