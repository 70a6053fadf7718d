#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <memory>

#include "kits/zip/ZipCommands.h"
#include "kits/zip/ZipHandle.h"

namespace trev::zip {
namespace {

struct Member {
  std::string name;
  struct stat st;
};

bool matchesAny(const std::string& name, const std::vector<std::string>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
    // As the shell: a leading dot must be matched explicitly.
    return fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0;
  });
}

// Regular files and symbolic links of the current directory that match, sorted by name;
// never the archive itself. A link is taken as it is, never what it points to.
std::vector<Member> matchingFiles(const std::string& archive, const std::vector<std::string>& patterns) {
  struct stat self;
  const bool archiveExists = stat(archive.c_str(), &self) == 0;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("."), closedir);
  if (!dir) throw ZipFailure("cannot read the current directory");
  std::vector<Member> members;
  while (dirent* e = readdir(dir.get())) {
    Member m{e->d_name, {}};
    if (!matchesAny(m.name, patterns) || lstat(m.name.c_str(), &m.st) != 0 ||
        !(S_ISREG(m.st.st_mode) || S_ISLNK(m.st.st_mode)))
      continue;
    if (archiveExists && m.st.st_dev == self.st_dev && m.st.st_ino == self.st_ino) continue;
    members.push_back(std::move(m));
  }
  std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.name < b.name; });
  return members;
}

// A link's entry holds the path it points to, as zip programs keep links.
zip_source_t* linkSource(ZipHandle& zip, const std::string& name) {
  std::string target(4096, '\0');
  const ssize_t n = readlink(name.c_str(), target.data(), target.size());
  if (n < 0 || static_cast<size_t>(n) >= target.size()) throw ZipFailure(name + ": cannot read the link");
  // libzip frees the copy when it is done with it.
  void* copy = std::malloc(static_cast<size_t>(n) + 1);
  if (copy == nullptr) throw ZipFailure(name + ": out of memory");
  std::memcpy(copy, target.data(), static_cast<size_t>(n));
  zip_source_t* src = zip_source_buffer(zip.get(), copy, static_cast<zip_uint64_t>(n), 1);
  if (src == nullptr) std::free(copy);
  return src;
}

}  // namespace

void addFiles(const std::string& archive, const std::vector<std::string>& patterns) {
  const std::vector<Member> members = matchingFiles(archive, patterns);
  if (members.empty()) throw ZipFailure("no file matches");

  // libzip writes the whole archive to a temporary file at close and renames it over
  // the old one only when it is complete.
  ZipHandle zip(archive, ZIP_CREATE | ZIP_TRUNCATE);
  for (const Member& m : members) {
    const bool link = S_ISLNK(m.st.st_mode);
    zip_source_t* src = link ? linkSource(zip, m.name) : zip_source_file(zip.get(), m.name.c_str(), 0, -1);
    if (src == nullptr) zip.fail(m.name);
    const zip_int64_t index = zip_file_add(zip.get(), m.name.c_str(), src, ZIP_FL_ENC_GUESS);
    if (index < 0) {
      zip_source_free(src);
      zip.fail(m.name);
    }
    const auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(zip.get(), i, link ? ZIP_CM_STORE : ZIP_CM_DEFLATE, link ? 0 : 6) != 0 ||
        zip_file_set_mtime(zip.get(), i, m.st.st_mtime, 0) != 0 ||
        zip_file_set_external_attributes(zip.get(), i, 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(m.st.st_mode & 0xffff) << 16) != 0)
      zip.fail(m.name);
  }
  zip.close();
}

}  // namespace trev::zip
