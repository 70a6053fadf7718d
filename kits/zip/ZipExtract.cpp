#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kits/zip/EntryCheck.h"
#include "kits/zip/ZipCommands.h"
#include "kits/zip/ZipHandle.h"

namespace trev::zip {
namespace {

using Entry = CheckedEntry;
using Kind = EntryKind;

// An entry written beside its target, and what placing it changed.
struct Staged {
  const Entry* entry;
  std::string temp;
  std::string backup;  // the replaced file, kept until every entry is in place
  bool placed = false;
};

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Creates each directory of a relative path, recording the ones it made. An existing part
// must be a real directory: following a symbolic link could lead outside the target.
void makeDirectories(const std::string& path, std::vector<std::string>& made) {
  const mode_t mode = 0777 & ~static_cast<mode_t>(S_IWOTH);
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string dir = path.substr(0, slash);
    if (dir.empty() || dir.back() == '/') continue;
    struct stat st;
    if (lstat(dir.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) throw ZipFailure(dir + ": not a directory");
    } else if (mkdir(dir.c_str(), mode) == 0) {
      made.push_back(dir);
    } else {
      throw ZipFailure(systemError(dir));
    }
  }
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string tempPattern(const std::string& name) {
  const auto slash = name.rfind('/');
  return (slash == std::string::npos ? std::string() : name.substr(0, slash + 1)) + ".trevzip.XXXXXX";
}

// Writes a file entry to a temporary name beside its target; the name goes into s.temp as
// soon as the file exists, so that a failure removes it.
void writeFile(ZipHandle& zip, const Entry& e, Staged& s, std::vector<char>& buffer) {
  std::string tmp = tempPattern(e.name);
  const int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) throw ZipFailure(systemError(e.name));
  s.temp = tmp;
  std::string failure;
  zip_file_t* f = zip_fopen_index(zip.get(), e.index, 0);
  if (f == nullptr) {
    failure = e.name + ": " + zip.error();
  } else {
    zip_uint64_t total = 0;
    zip_int64_t n;
    while ((n = zip_fread(f, buffer.data(), buffer.size())) > 0) {
      total += static_cast<zip_uint64_t>(n);
      // Never more than the archive declared: the free space was checked against that.
      if (total > e.size) {
        failure = e.name + ": larger than its declared size";
        break;
      }
      if (!writeAll(fd, buffer.data(), static_cast<size_t>(n))) {
        failure = systemError(e.name);
        break;
      }
    }
    if (failure.empty() && n < 0)
      failure = e.name + ": " + zip_file_strerror(f);
    else if (failure.empty() && total != e.size)
      failure = e.name + ": wrong size";
    zip_fclose(f);
  }
  const timespec times[2] = {{e.mtime, 0}, {e.mtime, 0}};
  if (failure.empty() && (fchmod(fd, e.mode) != 0 || futimens(fd, times) != 0)) failure = systemError(e.name);
  if (::close(fd) != 0 && failure.empty()) failure = systemError(e.name);
  if (!failure.empty()) throw ZipFailure(failure);
}

void writeLink(const Entry& e, Staged& s) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string tmp = tempPattern(e.name);
    // A unique name from mkstemp, taken over by the link.
    const int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) throw ZipFailure(systemError(e.name));
    ::close(fd);
    ::unlink(tmp.c_str());
    if (symlink(e.linkTarget.c_str(), tmp.c_str()) == 0) {
      s.temp = tmp;
      const timespec times[2] = {{e.mtime, 0}, {e.mtime, 0}};
      utimensat(AT_FDCWD, tmp.c_str(), times, AT_SYMLINK_NOFOLLOW);
      return;
    }
    if (errno != EEXIST) break;
  }
  throw ZipFailure(systemError(e.name));
}

// Puts a written entry at its name. A file already there is first linked to a second name,
// so that it can be put back and the name is never missing.
void place(Staged& s) {
  const std::string& target = s.entry->name;
  struct stat st;
  if (lstat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw ZipFailure(target + ": is a directory");
    s.backup = s.temp + ".old";
    if (link(target.c_str(), s.backup.c_str()) != 0 && rename(target.c_str(), s.backup.c_str()) != 0) {
      s.backup.clear();
      throw ZipFailure(systemError(target));
    }
  } else if (errno != ENOENT) {
    throw ZipFailure(systemError(target));
  }
  if (rename(s.temp.c_str(), target.c_str()) != 0) {
    const std::string failure = systemError(target);
    if (!s.backup.empty() && rename(s.backup.c_str(), target.c_str()) == 0) s.backup.clear();
    throw ZipFailure(failure);
  }
  s.placed = true;
}

// Takes back everything an extraction that failed had done.
void undo(std::vector<Staged>& staged, const std::vector<std::string>& made) {
  for (auto s = staged.rbegin(); s != staged.rend(); ++s) {
    if (s->placed) {
      if (!s->backup.empty())
        ::rename(s->backup.c_str(), s->entry->name.c_str());
      else
        ::unlink(s->entry->name.c_str());
    } else {
      if (!s->temp.empty()) ::unlink(s->temp.c_str());
      if (!s->backup.empty()) ::unlink(s->backup.c_str());
    }
  }
  for (auto d = made.rbegin(); d != made.rend(); ++d) ::rmdir(d->c_str());
}

}  // namespace

void extractArchive(const std::string& archive) {
  // The stricter open also refuses two entries of the same name, as -test does.
  ZipHandle zip(archive, ZIP_RDONLY | ZIP_CHECKCONS);
  struct statvfs space;
  if (statvfs(".", &space) != 0) throw ZipFailure(systemError("."));
  const std::vector<Entry> entries =
      checkedEntries(zip, archive, static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize);

  // All or nothing: every entry is written under a temporary name first, and only when
  // all of them are complete with the right CRC are they put at their names.
  std::vector<Staged> staged;
  staged.reserve(entries.size());
  std::vector<std::string> made;
  std::vector<char> buffer(1 << 16);
  try {
    for (const Entry& e : entries) {
      if (e.kind == Kind::Directory) {
        makeDirectories(e.name + "/", made);
        continue;
      }
      makeDirectories(e.name, made);
      staged.push_back({&e, {}, {}, false});
      if (e.kind == Kind::Link)
        writeLink(e, staged.back());
      else
        writeFile(zip, e, staged.back(), buffer);
    }
    for (Staged& s : staged) place(s);
  } catch (...) {
    undo(staged, made);
    throw;
  }
  for (const Staged& s : staged)
    if (!s.backup.empty()) ::unlink(s.backup.c_str());
}

}  // namespace trev::zip
