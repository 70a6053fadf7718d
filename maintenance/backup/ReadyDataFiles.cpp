#include "maintenance/backup/ReadyDataFiles.h"

#include "maintenance/backup/ArchiveCheck.h"
#include "runtime/data/FileUpgrade.h"

namespace trev::backup {

std::vector<std::string> readyDataFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> verdicts = checkDataFiles(files);
  std::vector<std::pair<std::string, std::string>> converted;
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Only a file that passed: its schema is the layer's, so converting it runs no SQL of its author's.
    if (!verdicts[i].empty()) continue;
    bool older = false;
    verdicts[i] = FileUpgrade::convertFile(*modelFileFor(files[i].second), files[i].first, &older);
    if (older) converted.push_back(files[i]), at.push_back(i);
  }
  // What the conversion wrote is held to the same check as any file from an archive.
  const std::vector<std::string> again = checkDataFiles(converted);
  for (std::size_t k = 0; k < again.size(); ++k)
    if (!again[k].empty()) verdicts[at[k]] = "once converted, " + again[k];
  return verdicts;
}

}  // namespace trev::backup
