// The three commands of trevzip. Each throws ZipFailure with a message for the user.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "kits/zip/ArchiveLimits.h"

namespace trev::zip {

struct ZipFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the archive from the regular files of the current directory whose names
// match any pattern without regard to case. An existing archive is replaced only
// when the new one is complete.
void addFiles(const std::string& archive, const std::vector<std::string>& patterns);

// Reads every entry and checks its size and CRC, after the check extraction makes of the
// entries (names, links, the sizes within LIMITS). Returns the number of entries.
size_t testArchive(const std::string& archive, const ArchiveLimits& limits = {});

// Extracts every entry into the current directory, replacing existing files.
void extractArchive(const std::string& archive);

}  // namespace trev::zip
