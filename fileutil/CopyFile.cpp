/*
 * Copies a regular file into a hidden temporary beside the target, gives it the source's mode and
 * times, flushes it, then renames it onto the target name, so that name only ever shows a complete
 * copy. Fd closes descriptors on every return path; COPY_FILE is the outer entry that refuses
 * null, empty and self copies and returns -1 on success.
 */
#include "fileutil/CopyFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "fileutil/Fenlu32.h"

namespace trev::fenlu32 {
namespace {

constexpr size_t kPieceSize = 32256;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Close reports late write errors (e.g. on network file systems).
  bool close() {
    const int fd = fd_;
    // fd_ goes to -1 first, so the destructor never closes it again even when this close fails.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure so the loop cannot spin without progress.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool copyContents(int in, int out) {
  std::vector<char> piece(kPieceSize);
  for (;;) {
    const ssize_t n = ::read(in, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!writeAll(out, piece.data(), static_cast<size_t>(n))) return false;
  }
}

std::string temporaryPattern(const std::string& target) {
  const auto slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // Hidden, so that searches never find a copy in progress.
  return dir + "." + base + ".XXXXXX";
}

}  // namespace

bool renameNoReplace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: check, then rename.
  struct stat st;
  if (lstat(to, &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from, to) == 0;
}

bool copyFileReplacing(const char* source, const char* target, bool replace) {
  Fd in(::open(source, O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (in.get() < 0 || fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;

  std::string tmp = temporaryPattern(target);
  // mkostemp rewrites the X's in tmp, so tmp then names the created file for the rename and the
  // unlink.
  Fd out(mkostemp(tmp.data(), O_CLOEXEC));
  if (out.get() < 0) return false;

  const timespec times[2] = {st.st_atim, st.st_mtim};
  // Mode and times are set after the last write, which would move the modification time, and the
  // data is flushed before the rename.
  bool ok = copyContents(in.get(), out.get()) && fchmod(out.get(), st.st_mode & 07777) == 0 &&
            futimens(out.get(), times) == 0 && fsync(out.get()) == 0;
  // close runs even after an earlier failure, and a failed close fails the copy.
  ok = out.close() && ok;
  if (ok) {
    ok = replace ? ::rename(tmp.c_str(), target) == 0 : renameNoReplace(tmp.c_str(), target);
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace trev::fenlu32

int32_t COPY_FILE(const char* source, const char* target) {
  if (source == nullptr || target == nullptr || *target == '\0' || FILE_EXISTS(source) != -1) return 0;
  if (std::strcmp(source, target) == 0) return 0;
  struct stat s, t;
  if (stat(source, &s) != 0) return 0;
  // Same device and inode means the same file under another path, refused like an equal name.
  if (stat(target, &t) == 0 && s.st_dev == t.st_dev && s.st_ino == t.st_ino) return 0;
  return trev::fenlu32::copyFileReplacing(source, target, true) ? -1 : 0;
}
