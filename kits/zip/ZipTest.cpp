/*
 * Tests an archive by opening it strictly, running extraction's entry checks with no free-space
 * bound, then reading each entry to its end so libzip compares its CRC. A read error or a byte
 * count other than the declared size throws ZipFailure naming archive and entry; otherwise the
 * entry count is returned.
 */
#include <limits>
#include <vector>

#include "kits/zip/EntryCheck.h"
#include "kits/zip/ZipCommands.h"
#include "kits/zip/ZipHandle.h"

namespace trev::zip {

size_t testArchive(const std::string& archive, const ArchiveLimits& limits) {
  ZipHandle zip(archive, ZIP_RDONLY | ZIP_CHECKCONS);
  // What extraction would refuse fails the test too.
  const std::vector<CheckedEntry> entries =
      checkedEntries(zip, archive, std::numeric_limits<std::uint64_t>::max(), limits);
  std::vector<char> buffer(1 << 16);
  for (const CheckedEntry& e : entries) {
    // Reading to the end makes libzip compare the CRC.
    zip_file_t* f = zip_fopen_index(zip.get(), e.index, 0);
    if (f == nullptr) zip.fail(e.name);
    zip_uint64_t total = 0;
    zip_int64_t n;
    while ((n = zip_fread(f, buffer.data(), buffer.size())) > 0) {
      total += static_cast<zip_uint64_t>(n);
      // Stops once past the declared size, so an entry that holds more is never read to its end;
      // the size check below then fails it.
      if (total > e.size) break;
    }
    // The text is taken before zip_fclose releases f.
    const std::string error = n < 0 ? zip_file_strerror(f) : std::string();
    zip_fclose(f);
    if (n < 0) throw ZipFailure(archive + ": " + e.name + ": " + error);
    if (total != e.size) throw ZipFailure(archive + ": " + e.name + ": wrong size");
  }
  return entries.size();
}

}  // namespace trev::zip
