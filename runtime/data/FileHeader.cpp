/*
 * Checks a data file's first kFileHeaderBytes bytes and its size against the SQLite file format,
 * and returns why the file is unfit or an empty string. fileHeaderFault reads the header from a
 * path and passes it to headerFault. headerFault runs headerFormatFault's magic and version checks
 * before its own size checks.
 */
#include "runtime/data/FileHeader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace trev {

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace

std::string headerFormatFault(const unsigned char* h, std::size_t have) {
  if (have < kFileHeaderBytes) return "it is shorter than its header";
  // The 16 bytes compared include the literal's terminating null.
  if (std::memcmp(h, "SQLite format 3", 16) != 0) return "it is not a database file";
  if (h[18] == 2 && h[19] == 2) return "it is in write-ahead-log mode, which this program never uses";
  if (h[18] != 1 || h[19] != 1)
    return "its header gives format versions " + std::to_string(h[18]) + " and " + std::to_string(h[19]) +
           ", which this program never writes";
  return {};
}

std::string headerFault(const unsigned char* h, std::size_t have, std::int64_t size) {
  if (std::string why = headerFormatFault(h, have); !why.empty()) return why;
  // The page size is big-endian at bytes 16 and 17, where 1 stands for 65536. It must be a power
  // of two from 512 up, so 4096 passes (4096 & 4095 is 0) and 3000 fails.
  long pageSize = (h[16] << 8) | h[17];
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return "its header is damaged";
  if (size % pageSize != 0)
    return "its size (" + std::to_string(size) + " bytes) is not a whole number of pages of " +
           std::to_string(pageSize) + " bytes";
  // The page count in the header is valid only when written by the same change as the counter.
  const std::uint32_t pages = bigEndian32(h + 28);
  // Bytes 24 and 92 are the change counter and the counter value the page count was written with.
  // When they match, a file of 40960 bytes with 4096-byte pages must give 10 pages; a count of 0
  // is never checked.
  if (pages != 0 && bigEndian32(h + 24) == bigEndian32(h + 92) && pages != size / pageSize)
    return "its header gives " + std::to_string(pages) + " pages but it holds " + std::to_string(size / pageSize);
  return {};
}

std::string fileHeaderFault(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::string("it cannot be read: ") + std::strerror(errno);
  struct stat st;
  unsigned char h[kFileHeaderBytes] = {};
  std::string why;
  if (::fstat(fd, &st) != 0) {
    why = std::string("it cannot be read: ") + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "it is not a plain file";
  } else {
    std::size_t have = 0;
    ssize_t n = 0;
    // Reads until the header is full, end of file is reached (n is 0) or an error occurs, retrying
    // on EINTR and after short reads. A short file then fails as shorter than its header.
    while (have < sizeof h &&
           ((n = ::pread(fd, h + have, sizeof h - have, static_cast<off_t>(have))) > 0 || (n < 0 && errno == EINTR)))
      have += n > 0 ? static_cast<std::size_t>(n) : 0;
    why = n < 0 ? std::string("it cannot be read: ") + std::strerror(errno) : headerFault(h, have, st.st_size);
  }
  ::close(fd);
  return why;
}

}  // namespace trev
