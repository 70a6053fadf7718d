/*
 * Walks every entry of an opened archive once, refusing bad names, encrypted data and names that
 * repeat. It takes each entry's kind and permissions from its Unix attributes and totals declared
 * and compressed sizes for sizeRefusal. Only after the sizes pass are link entries read, and their
 * targets are then checked the way names are.
 */
#include "kits/zip/EntryCheck.h"

#include <sys/stat.h>

#include <set>

#include "kits/zip/ArchiveLimits.h"
#include "kits/zip/EntryName.h"
#include "runtime/values/PrintableName.h"

namespace trev::zip {
namespace {

mode_t currentUmask() {
  // The umask can only be read by setting it, so it is set to 0 and restored at once.
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The file type and permission bits an archive made on a Unix system records, else 0.
mode_t unixMode(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX)
    return static_cast<mode_t>(attributes >> 16);
  return 0;
}

// Reads a whole entry into memory; for link targets, which are short.
std::string readSmallEntry(ZipHandle& zip, const CheckedEntry& e, const std::string& archive) {
  if (e.size > 4096) throw ZipFailure(archive + ": " + e.name + ": link target too long");
  zip_file_t* f = zip_fopen_index(zip.get(), e.index, 0);
  if (f == nullptr) throw ZipFailure(archive + ": " + e.name + ": " + zip.error());
  // One byte more than declared, so an entry holding more data than its size says fills that byte
  // and fails the size check.
  std::string data(static_cast<size_t>(e.size) + 1, '\0');
  size_t total = 0;
  zip_int64_t n = 0;
  while (total < data.size() && (n = zip_fread(f, data.data() + total, data.size() - total)) > 0)
    total += static_cast<size_t>(n);
  const std::string error = n < 0 ? zip_file_strerror(f) : std::string();
  zip_fclose(f);
  if (!error.empty()) throw ZipFailure(archive + ": " + e.name + ": " + error);
  if (total != e.size) throw ZipFailure(archive + ": " + e.name + ": wrong size");
  data.resize(total);
  return data;
}

}  // namespace

std::string entryNameRefusal(const std::string& name) {
  if (!isPrintableName(name))
    return "a name with a control, format or separator character or not valid UTF-8: " + escapedText(name);
  if (!isSafeEntryName(name)) return "entry outside the target directory: " + name;
  return {};
}

std::vector<CheckedEntry> checkedEntries(ZipHandle& zip, const std::string& archive, std::uint64_t freeSpace,
                                         const ArchiveLimits& limits) {
  // Under umask 022 this allows 0755. Set-user-ID, set-group-ID and sticky bits lie outside 0777
  // and are never kept.
  const mode_t allowed = 0777 & ~currentUmask() & ~static_cast<mode_t>(S_IWOTH);
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  std::vector<CheckedEntry> entries;
  std::set<std::string> seen;
  zip_uint64_t declared = 0, compressed = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    if (zip_stat_index(zip.get(), index, 0, &st) != 0) zip.fail("entry " + std::to_string(i));
    std::string name = st.name;
    if (std::string why = entryNameRefusal(name); !why.empty()) throw ZipFailure(archive + ": refused " + why);
    if (st.encryption_method != ZIP_EM_NONE)
      throw ZipFailure(archive + ": " + name + ": encrypted entries are not supported");
    // Names are compared in canonical form, so "a/b" and "./a//b/" count as one entry.
    if (!seen.insert(canonicalEntryName(name)).second)
      throw ZipFailure(archive + ": refused: the name " + name + " appears twice");
    const mode_t mode = unixMode(zip.get(), index);
    EntryKind kind = EntryKind::File;
    // A trailing slash marks a directory even when no Unix mode is recorded.
    if (name.back() == '/' || S_ISDIR(mode))
      kind = EntryKind::Directory;
    else if (S_ISLNK(mode))
      kind = EntryKind::Link;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    // Permission bits only, within the umask, never writable by others; set-id bits
    // would let a restored file run with its owner's rights.
    const mode_t perms = (mode & 0777) != 0 ? (mode & allowed) : (0666 & allowed);
    // An entry with no recorded permission bits gets 0666 within the mask, which is 0644 under
    // umask 022.
    entries.push_back({index, name, kind, st.size, st.comp_size, st.mtime, perms, {}});
    // Unsigned addition that wraps below the old total shows an overflow. It is refused so that a
    // wrapped, tiny total cannot pass the size check.
    if (declared + st.size < declared) throw ZipFailure(archive + ": refused: the declared sizes overflow");
    declared += st.size;
    compressed += st.comp_size;
  }
  const std::string refusal = sizeRefusal(declared, compressed, freeSpace, limits);
  if (!refusal.empty()) throw ZipFailure(archive + ": refused: " + refusal);

  for (CheckedEntry& e : entries) {
    if (e.kind != EntryKind::Link) continue;
    e.linkTarget = readSmallEntry(zip, e, archive);
    // A target must be relative, hold no ".." part and no NUL byte, so a link cannot point outside
    // the target directory.
    if (e.linkTarget.find('\0') != std::string::npos || !isSafeEntryName(e.linkTarget))
      throw ZipFailure(archive + ": refused link outside the target directory: " + e.name + " -> " + e.linkTarget);
  }
  return entries;
}

std::vector<std::string> entryNames(const std::string& archive) {
  // Only names are listed; none of the checks above are made.
  ZipHandle zip(archive, ZIP_RDONLY);
  std::vector<std::string> names;
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* n = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
    if (n == nullptr) zip.fail("entry " + std::to_string(i));
    names.emplace_back(n);
  }
  return names;
}

}  // namespace trev::zip
