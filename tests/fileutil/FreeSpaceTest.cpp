/*
 * Tests FREE_SPACE: drive 0 must match statvfs's space free to unprivileged users on the current
 * directory's file system, capped at the int32_t maximum, and every other drive number must give
 * 0.
 */
#include <sys/statvfs.h>

#include <algorithm>
#include <limits>

#include "TempDir.h"
#include "fileutil/Fenlu32.h"

namespace {

class FreeSpaceTest : public TempDirTest {};

int64_t expectedFree(const char* dir) {
  struct statvfs vfs;
  EXPECT_EQ(statvfs(dir, &vfs), 0);
  // The product is taken in double so it cannot overflow before it is capped at 2147483647.
  const double bytes = static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize);
  return static_cast<int64_t>(std::min(bytes, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

TEST_F(FreeSpaceTest, DriveZeroIsTheCurrentDirectorysFileSystem) {
  // /proc has no free space; the others have more than fits.
  for (const char* dir : {"/proc", "/dev/shm", "/"}) {
    std::filesystem::current_path(dir);
    EXPECT_EQ(FREE_SPACE(0), expectedFree(dir)) << dir;
  }
  std::filesystem::current_path("/proc");
  EXPECT_EQ(FREE_SPACE(0), 0);
}

TEST_F(FreeSpaceTest, OtherDrivesHaveNoMeaning) {
  for (int16_t drive : {1, 3, 26, -1}) EXPECT_EQ(FREE_SPACE(drive), 0) << drive;
}

}  // namespace
