#pragma once
// The data files a restore takes from an archive, made ready to replace the user's: each checked
// (ArchiveCheck.h); one of an older structure version converted as the upgrade program would
// convert it, then checked again. The settings restored beside it may say no conversion is due,
// and the program never opens an older file, so after a restore every file of the set opens.
#include <string>
#include <utility>
#include <vector>

namespace trev::backup {

// A verdict for each file (path, name), in order: "" when it may replace its namesake (converted
// in place when it was older), else why not.
std::vector<std::string> readyDataFiles(const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace trev::backup
