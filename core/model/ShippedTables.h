#pragma once
#include <string>
#include <vector>

#include "runtime/data/FileManager.h"

namespace trev {

// One of the nine per-language reference tables that ship with the program, both copies
// ("<stem>E" and "<stem>A") in the program's folder.
struct ReferenceTable {
  const char* label;          // "TabBro"
  const char* stem;           // "Tabbro": the physical name without its language letter
  std::string* nameVariable;  // the process-wide physical name the file manager reads
  FileManager& (*access)();   // this thread's file manager of the table
};

// The nine, in the order of the Tables menu's general references.
const std::vector<ReferenceTable>& ReferenceTables();

// The eighteen file names as they lie on disk: "TabbroE.tps", "TabbroA.tps", ...
std::vector<std::string> ShippedTableFiles();

// Copies each shipped table that dataDir lacks from programDir into dataDir. A table the
// data directory already has, in any upper and lower case, is the user's and stays as it
// is; one the program folder lacks is left for the browse to create empty. Each copy is
// made through SQLite's backup under a temporary name and appears under its own name only
// when complete, so a failure leaves nothing behind. Returns how many were copied; what
// failed is added to `problems` (one text per file) when given.
int CopyShippedTables(const std::string& programDir, const std::string& dataDir,
                      std::vector<std::string>* problems = nullptr);

}  // namespace trev
