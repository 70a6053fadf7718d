#include <sys/statvfs.h>

#include <cstdint>
#include <limits>

#include "fileutil/Fenlu32.h"

int32_t FREE_SPACE(int16_t drive) {
  // Drive letters have no meaning here; 0 is the current directory's file system.
  if (drive != 0) return 0;
  struct statvfs vfs;
  if (statvfs(".", &vfs) != 0) return 0;
  const unsigned __int128 bytes = static_cast<unsigned __int128>(vfs.f_bavail) * vfs.f_frsize;
  constexpr auto cap = std::numeric_limits<int32_t>::max();
  return bytes > static_cast<unsigned __int128>(cap) ? cap : static_cast<int32_t>(bytes);
}
