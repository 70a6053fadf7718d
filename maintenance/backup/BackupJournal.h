#pragma once
// The backup's journal ("TrevBack.jnl" in the archives' folder): the run's prefix, the copy
// at the chosen location with its temporary, and which generations existed when the run was
// decided. It may lie on removable media anyone can write, so it is obeyed only when it names
// what a backup itself writes there.
#include <string>
#include <string_view>
#include <vector>

namespace trev::backup {

struct BackupJournal {
  bool valid = false;    // read whole, every line well formed
  bool decided = false;  // "commit": the run is complete once rolled forward
  std::string prefix, copy, copyTemp;
  bool had[4] = {false, false, false, false};  // which generations existed when decided
  std::string why;                             // when not valid
};

std::string backupJournalText(const BackupJournal& j);
BackupJournal parseBackupJournal(std::string_view text);

// Why the journal may not be obeyed, or "": its prefix must be the program's, its copy named
// P ".Zip" in the archives' folder (drive) or in one of the chosen locations, and its
// temporary the copy and ".new". Paths are compared absolute and normalized.
std::string backupJournalFault(const BackupJournal& j, const std::string& drive, const std::string& prefix,
                               const std::vector<std::string>& locations);

}  // namespace trev::backup
