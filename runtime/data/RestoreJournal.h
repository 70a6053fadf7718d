#pragma once
// The restore's journal ("Trev.rst"): which staged file replaces which file of the set. It is
// written only from checked names and read back under the same checks, so a journal that a
// crafted archive or a planted file tries to extend names nothing outside the set; one that
// fails them is refused as a whole, never taken as "nothing to do".
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/DataSet.h"

namespace trev::dataset {

// A name a restore may replace: a plain name of the set (no folder), valid UTF-8 without
// control characters.
bool isRestoreTarget(std::string_view name);
// A staged file's name as the restore makes it in its work folder: "f1", "f2", ...
bool isStagedName(std::string_view name);
std::string stagedName(int n);
// The name in the work folder under which the file a staged one replaces is kept until every
// file is swapped: "o1" for "f1".
std::string keptName(std::string_view staged);

// The journal's text for these entries; "" when an entry fails the checks above or a target
// (without regard to case) or staged name appears twice. An undo journal says the swap could
// not finish: every file it moved is to be put back.
std::string restoreJournalText(const std::vector<SwapEntry>& entries, bool undo = false);

struct RestoreJournalRead {
  bool ok = false;
  bool undo = false;
  std::vector<SwapEntry> entries;
  std::string why;  // when refused
};
// Reads a journal's text: every line checked; any fault refuses the whole journal.
RestoreJournalRead parseRestoreJournal(std::string_view text);

}  // namespace trev::dataset
