#pragma once
#include <string>

namespace trev::backup {

// Checks a data file taken from an archive before it may replace one: SQLite's integrity
// check; a file of ours under a registered label must hold that label and a structure
// version not newer than this program's. "" when it passes, else the reason.
std::string checkDataFile(const std::string& path, const std::string& name);

}  // namespace trev::backup
