// The one check of an archive's entries that both -test and -ext make: what -test passes,
// extraction accepts (free space aside, which depends on where it unpacks).
#pragma once

#include <sys/types.h>
#include <zip.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "kits/zip/ArchiveLimits.h"
#include "kits/zip/ZipHandle.h"

namespace trev::zip {

enum class EntryKind { File, Directory, Link };

struct CheckedEntry {
  zip_uint64_t index;
  std::string name;  // as the archive has it, without a trailing slash
  EntryKind kind;
  zip_uint64_t size;
  zip_uint64_t compressed;
  time_t mtime;
  mode_t mode;  // permission bits to give it
  std::string linkTarget;
};

// The reason an entry name is refused, or "": it must stay inside the target, hold no control,
// format or separator character and be valid UTF-8 (the name a restore would put into its
// journal and show in its messages; isPrintableName decides).
std::string entryNameRefusal(const std::string& name);

// Every entry, checked before anything is written: names (above, and each once), no
// encryption, links that point inside the target, declared sizes within the limits for
// freeSpace bytes. Throws ZipFailure with "refused" for an archive that may not be unpacked.
std::vector<CheckedEntry> checkedEntries(ZipHandle& zip, const std::string& archive,
                                         std::uint64_t freeSpace = std::numeric_limits<std::uint64_t>::max(),
                                         const ArchiveLimits& limits = {});

// The entry names as extraction would use them, unchecked (ZipFailure when unreadable).
std::vector<std::string> entryNames(const std::string& archive);

}  // namespace trev::zip
