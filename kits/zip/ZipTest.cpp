#include <set>
#include <vector>

#include "kits/zip/EntryName.h"

#include "kits/zip/ZipCommands.h"
#include "kits/zip/ZipHandle.h"

namespace trev::zip {

size_t testArchive(const std::string& archive) {
  ZipHandle zip(archive, ZIP_RDONLY | ZIP_CHECKCONS);
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  std::vector<char> buffer(1 << 16);
  std::set<std::string> seen;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    if (zip_stat_index(zip.get(), index, 0, &st) != 0) zip.fail("entry " + std::to_string(i));
    const std::string name = st.name;
    if (!seen.insert(canonicalEntryName(name)).second)
      throw ZipFailure(archive + ": refused: the name " + name + " appears twice");
    // Reading to the end makes libzip compare the CRC.
    zip_file_t* f = zip_fopen_index(zip.get(), index, 0);
    if (f == nullptr) zip.fail(name);
    zip_uint64_t total = 0;
    zip_int64_t n;
    while ((n = zip_fread(f, buffer.data(), buffer.size())) > 0) total += static_cast<zip_uint64_t>(n);
    const std::string error = n < 0 ? zip_file_strerror(f) : std::string();
    zip_fclose(f);
    if (n < 0) throw ZipFailure(archive + ": " + name + ": " + error);
    if (total != st.size) throw ZipFailure(archive + ": " + name + ": wrong size");
  }
  return static_cast<size_t>(count);
}

}  // namespace trev::zip
