/*
 * Keeps a run's pages in one append-only file and reads them back by name. Each record is a fixed
 * 41-byte text header, holding the page number and the byte length, followed by the page's bytes.
 * append writes a record at the current end and returns a name that carries the store's path, the
 * page number, the offset of the bytes and their length. readPageBytes parses such a name and
 * reads only after the header just before that offset repeats the same page and length; a name
 * that does not parse is read as a whole file. storedPageNames walks the headers from the start to
 * rebuild every name.
 */
#include "runtime/report/PageStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace trev {
namespace {

// "TREVPAGE " page (10 digits) " " length (20 digits) "\n"
constexpr std::size_t kHeaderSize = 41;

// Page 3 of 100 bytes gets "TREVPAGE ", then 3 padded to ten digits, a space, 100 padded to twenty
// digits and a newline: 9+10+1+20+1 = 41 bytes. snprintf needs one byte more for its NUL, which is
// not kept.
std::string header(long long page, std::uint64_t length) {
  char buf[kHeaderSize + 1];
  std::snprintf(buf, sizeof buf, "TREVPAGE %010lld %020llu\n", page, static_cast<unsigned long long>(length));
  return std::string(buf, kHeaderSize);
}

std::string pageName(const std::string& store, int page, std::uint64_t offset, std::uint64_t length) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "/page-%06d@%llu+%llu.svg", page, static_cast<unsigned long long>(offset),
                static_cast<unsigned long long>(length));
  return store + buf;
}

// Digits at s[at...] up to a character that is not one; false when there are none or too many.
bool digits(std::string_view s, std::size_t& at, std::uint64_t& value) {
  std::size_t from = at;
  value = 0;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9' && at - from < 18) value = value * 10 + unsigned(s[at++] - '0');
  // At most 18 digits are read, so value stays below 10^18 and cannot overflow; a longer number
  // leaves a digit at at, which makes this false.
  return at > from && (at == s.size() || s[at] < '0' || s[at] > '9');
}

struct StoredPage {
  std::string store;
  std::uint64_t page = 0, offset = 0, length = 0;
};

// A stored page's parts, when the name is one.
std::optional<StoredPage> parse(const std::string& name) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string::npos || slash == 0) return std::nullopt;
  std::string_view leaf = std::string_view(name).substr(slash + 1);
  StoredPage p;
  std::size_t at = 5;
  if (leaf.substr(0, 5) != "page-" || !digits(leaf, at, p.page) || at >= leaf.size() || leaf[at++] != '@' ||
      !digits(leaf, at, p.offset) || at >= leaf.size() || leaf[at++] != '+' || !digits(leaf, at, p.length) ||
      leaf.substr(at) != ".svg")
    return std::nullopt;
  p.store = name.substr(0, slash);
  return p;
}

bool readAt(int fd, char* to, std::size_t size, std::uint64_t offset) {
  while (size > 0) {
    ssize_t n = ::pread(fd, to, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

class Fd {
 public:
  explicit Fd(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // The size of the open regular file; empty for anything else.
  std::optional<std::uint64_t> regularSize() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

PageStore::PageStore(std::string path) : path_(std::move(path)) {
  // A new file only (never one that someone put there), readable by its owner alone.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) throw std::runtime_error("cannot create " + path_ + ": " + std::strerror(errno));
}

PageStore::~PageStore() { close(); }

void PageStore::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string PageStore::append(std::string_view bytes) {
  // A failed append is final: every later call returns empty and keeps the first error.
  if (!error_.empty()) return {};
  if (fd_ < 0) {
    error_ = "the page store " + path_ + " is closed";
    return {};
  }
  const int page = pages_ + 1;
  std::string record = header(page, bytes.size());
  record.append(bytes);
  std::size_t done = 0;
  while (done < record.size()) {
    // Writing at an explicit offset makes end_ the only file position that matters; a short write
    // goes on from where it stopped.
    ssize_t n = ::pwrite(fd_, record.data() + done, record.size() - done, static_cast<off_t>(end_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = "cannot write page " + std::to_string(page) + " to " + path_ + ": " +
               (n < 0 ? std::strerror(errno) : "no space left");
      // A part of a page is no page: drop it, so the file holds whole pages only.
      [[maybe_unused]] int cut = ::ftruncate(fd_, static_cast<off_t>(end_));
      return {};
    }
    done += static_cast<std::size_t>(n);
  }
  // The name points past the header at the page's bytes. The first page of 100 bytes is written at
  // 0 and named @41+100; end_ then becomes 141, and the next page's bytes start at 182.
  std::string name = pageName(path_, page, end_ + kHeaderSize, bytes.size());
  end_ += record.size();
  pages_ = page;
  return name;
}

std::optional<std::string> readPageBytes(const std::string& name) {
  std::optional<StoredPage> p = parse(name);
  if (!p) {
    Fd f(name);
    auto size = f.regularSize();
    if (!size) return std::nullopt;
    std::string bytes(*size, '\0');
    if (!readAt(f.get(), bytes.data(), bytes.size(), 0)) return std::nullopt;
    return bytes;
  }
  Fd f(p->store);
  auto size = f.regularSize();
  // Bounds are checked without overflow: length must fit in the file, offset may not pass size
  // minus length, and offset must leave room for the header before it.
  if (!size || p->offset < kHeaderSize || p->length > *size || p->offset > *size - p->length) return std::nullopt;
  char head[kHeaderSize];
  // The header must match exactly, so a name with a wrong page number or length reads nothing,
  // even when its offset lies inside the file.
  if (!readAt(f.get(), head, kHeaderSize, p->offset - kHeaderSize) ||
      std::string_view(head, kHeaderSize) != header(static_cast<long long>(p->page), p->length))
    return std::nullopt;
  std::string bytes(p->length, '\0');
  if (!readAt(f.get(), bytes.data(), bytes.size(), p->offset)) return std::nullopt;
  return bytes;
}

std::string pageFileOf(const std::string& name) {
  std::optional<StoredPage> p = parse(name);
  return p ? p->store : name;
}

std::vector<std::string> storedPageNames(const std::string& storePath) {
  std::vector<std::string> names;
  Fd f(storePath);
  auto size = f.regularSize();
  if (!size) return {};
  std::uint64_t at = 0;
  while (at < *size) {
    // A tail shorter than a header, as a cut-short write leaves, makes the whole result empty.
    char head[kHeaderSize];
    if (*size - at < kHeaderSize || !readAt(f.get(), head, kHeaderSize, at)) return {};
    std::string_view h(head, kHeaderSize);
    // The length is 20 digits wide; its first two are naught for any length a file can have.
    std::size_t pos = 22;
    std::uint64_t length = 0;
    // substr(0, 40) drops the newline, so digits reads positions 22..39 and must stop exactly at
    // the end.
    if (h.substr(20, 2) != "00" || !digits(h.substr(0, 40), pos, length)) return {};
    const int page = static_cast<int>(names.size()) + 1;
    // Rebuilding the header from the expected page number and the length read catches a
    // misnumbered record; the length must also fit in the bytes left.
    if (h != header(page, length) || length > *size - at - kHeaderSize) return {};
    names.push_back(pageName(storePath, page, at + kHeaderSize, length));
    at += kHeaderSize + length;
  }
  return names;
}

}  // namespace trev
