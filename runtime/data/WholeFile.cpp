/*
 * Makes and replaces whole files without ever writing through a link or onto a folder. kindOf
 * looks at a name with lstat; fits and replaceable check it before a write or rename. NewFile
 * creates a file exclusively, fills it in pieces, and either keeps it on finish or removes it.
 * writeWhole and copyWhole run create, fill and finish in that order, and replace renames a
 * finished file over a plain target and then syncs the folder. Each creation, write piece, sync,
 * rename and removal is passed to file_io::note just before its system call.
 */
#include "runtime/data/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/data/FileIoHook.h"

namespace trev::wholefile {

namespace {

// 1 MiB: the most one write call takes, and the size of copyFrom's buffer.
constexpr std::size_t kPiece = 1 << 20;  // a file of any size takes little memory

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string lastPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string kindText(Kind k) {
  switch (k) {
    case Kind::Link: return "a link";
    case Kind::Folder: return "a folder";
    default: return "something other than a plain file";
  }
}

// Writes all of bytes, noting each piece.
bool writeAll(int fd, const std::string& path, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const std::size_t piece = std::min(size - done, kPiece);
    file_io::note(file_io::Event::Write, path);
    ssize_t n = ::write(fd, data + done, piece);
    // An interrupted write is retried, and the loop notes it again, so a test sees one Write event
    // per attempt.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing is a failure; EIO gives errnoText a cause to show.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Kind kindOf(const std::string& path) {
  struct stat st;
  // lstat, so a link reports as Link and not as what it names; any error but ENOENT, such as a
  // parent that cannot be searched, gives Other.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Kind::Absent : Kind::Other;
  if (S_ISREG(st.st_mode)) return Kind::Plain;
  if (S_ISLNK(st.st_mode)) return Kind::Link;
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  return Kind::Other;
}

std::string fits(const std::string& path) {
  const std::string folder = folderOf(path);
  long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  // The limit of the file system the name lands on; when pathconf fails or reports none, NAME_MAX
  // is used.
  if (nameMax <= 0) nameMax = NAME_MAX;
  const std::string name = lastPart(path);
  // Length in bytes, so each byte of a multi-byte UTF-8 character counts. The message shows only
  // the first 40 bytes.
  if (name.size() > static_cast<std::size_t>(nameMax))
    return "\"" + name.substr(0, 40) + "...\" (" + std::to_string(name.size()) +
           " bytes): a name longer than the file system takes (" + std::to_string(nameMax) + ")";
  // >= because PATH_MAX includes the terminating NUL.
  if (path.size() >= PATH_MAX) return path.substr(0, 60) + "...: a path longer than the system takes";
  return {};
}

std::string replaceable(const std::string& path) {
  const Kind k = kindOf(path);
  if (k != Kind::Absent && k != Kind::Plain)
    return path + ": " + kindText(k) + " has this name; it is never written through or replaced";
  return fits(path);
}

// ------------------------------------------------------------------ NewFile

NewFile::~NewFile() {
  // Until finish succeeds, the file made is closed and removed here.
  if (!kept_) discard();
}

std::string NewFile::opened(int fd, const std::string& path) {
  path_ = path;
  if (fd < 0) {
    // On a failed open nothing was made, so path_ is cleared and discard removes nothing.
    path_.clear();
    return errnoText(path);
  }
  fd_ = fd;
  kept_ = false;
  return {};
}

std::string NewFile::create(const std::string& path, mode_t mode) {
  // A NewFile reused for another file first closes and removes any unfinished earlier one.
  discard();
  const Kind k = kindOf(path);
  if (k == Kind::Folder || k == Kind::Other)
    return path + ": " + kindText(k) + " has this name; it is never written through or replaced";
  // A stale temporary, or a link someone put in its place: the link goes, never what it names.
  if (k != Kind::Absent && !remove(path)) return errnoText(path);
  file_io::note(file_io::Event::Create, path);
  // With O_EXCL the open fails (EEXIST) if anything, a link included, appears at the name after
  // the removal.
  return opened(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode), path);
}

std::string NewFile::createUnique(const std::string& pattern, mode_t mode) {
  discard();
  std::string name = pattern;
  // The pattern is noted because the real name exists only after mkostemp fills in the six X's.
  file_io::note(file_io::Event::Create, pattern);
  // mkostemp creates with O_EXCL: a name that stands already, a link too, is never opened.
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errnoText(pattern);
  // The file was made 0600; on failure here it is closed and unlinked directly, since opened has
  // not yet recorded it for discard.
  if (::fchmod(fd, mode) != 0) {
    std::string why = errnoText(name);
    ::close(fd);
    ::unlink(name.c_str());
    return why;
  }
  return opened(fd, name);
}

std::string NewFile::write(std::string_view bytes) {
  if (fd_ < 0) return path_ + ": not open";
  return writeAll(fd_, path_, bytes.data(), bytes.size()) ? std::string() : errnoText(path_);
}

std::string NewFile::copyFrom(const std::string& from) {
  if (fd_ < 0) return path_ + ": not open";
  // Opened without O_NOFOLLOW: a link is followed when reading.
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errnoText(from);
  std::vector<char> buffer(kPiece);
  std::string why;
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = errnoText(from);
      break;
    }
    // End of the source file.
    if (n == 0) break;
    if (!writeAll(fd_, path_, buffer.data(), static_cast<std::size_t>(n))) {
      why = errnoText(path_);
      break;
    }
  }
  ::close(in);
  return why;
}

std::string NewFile::finish(bool sync) {
  if (fd_ < 0) return path_ + ": not open";
  std::string why;
  if (sync) {
    file_io::note(file_io::Event::Sync, path_);
    // A sync error takes precedence over a close error, so the first cause is reported.
    if (::fsync(fd_) != 0) why = errnoText(path_);
  }
  if (::close(fd_) != 0 && why.empty()) why = errnoText(path_);
  fd_ = -1;
  // fd_ is reset either way; only a full success marks the file kept, else discard or the
  // destructor removes it.
  kept_ = why.empty();
  return why;
}

void NewFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // A finished file is only forgotten here, never removed.
  if (!kept_ && !path_.empty()) remove(path_);
  path_.clear();
  kept_ = false;
}

// ------------------------------------------------------------------ whole files

std::string writeWhole(const std::string& path, std::string_view bytes, mode_t mode) {
  NewFile f;
  // A failing step returns at once; f's destructor then removes the partial file.
  if (std::string why = f.create(path, mode); !why.empty()) return why;
  if (std::string why = f.write(bytes); !why.empty()) return why;
  return f.finish();
}

std::string copyWhole(const std::string& from, const std::string& to) {
  NewFile f;
  if (std::string why = f.create(to); !why.empty()) return why;
  if (std::string why = f.copyFrom(from); !why.empty()) return why;
  return f.finish();
}

std::string replace(const std::string& from, const std::string& to) {
  // Refuses a link or folder at to, or a name too long, before anything moves.
  if (std::string why = replaceable(to); !why.empty()) return why;
  file_io::note(file_io::Event::Rename, to);
  if (::rename(from.c_str(), to.c_str()) != 0) return errnoText(to);
  // Makes the renamed entry durable; syncFolder reports nothing, so only the rename's own failure
  // reaches the caller.
  syncFolder(folderOf(to));
  return {};
}

std::string sync(const std::string& path) {
  file_io::note(file_io::Event::Sync, path);
  // O_NOFOLLOW makes open fail on a link rather than sync what it names.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errnoText(path);
  std::string why = ::fsync(fd) == 0 ? std::string() : errnoText(path);
  ::close(fd);
  return why;
}

bool remove(const std::string& path) {
  const Kind k = kindOf(path);
  if (k == Kind::Absent) return true;
  if (k == Kind::Folder) return false;
  file_io::note(file_io::Event::Remove, path);
  // A link is unlinked itself. ENOENT from a removal in between still counts as removed.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

void syncFolder(const std::string& dir) {
  file_io::note(file_io::Event::Sync, dir);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "report" gives ".", "/report" gives "/", "a/b/c" gives "a/b".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace trev::wholefile
