/*
 * Tests RENAME_FILE, which gives -1 on success, for a rename, a move into a subdirectory and a
 * move to another file system. An existing target or a missing source gives 0 and leaves both
 * files untouched.
 */
#include <filesystem>

#include "TempDir.h"
#include "fileutil/Fenlu32.h"

namespace fs = std::filesystem;

namespace {

class RenameFileTest : public TempDirTest {};

TEST_F(RenameFileTest, RenamesAndMoves) {
  write("old.tps", "data");
  fs::create_directories(path("sub"));
  EXPECT_EQ(RENAME_FILE("old.tps", "new.tps"), -1);
  EXPECT_EQ(RENAME_FILE("new.tps", "sub/moved.tps"), -1);
  EXPECT_FALSE(exists("old.tps"));
  EXPECT_FALSE(exists("new.tps"));
  EXPECT_EQ(read("sub/moved.tps"), "data");
}

TEST_F(RenameFileTest, KeepsAnExistingTarget) {
  write("a", "first");
  write("b", "second");
  EXPECT_EQ(RENAME_FILE("a", "b"), 0);
  EXPECT_EQ(read("a"), "first");
  EXPECT_EQ(read("b"), "second");
  EXPECT_EQ(RENAME_FILE("missing", "c"), 0);
  EXPECT_FALSE(exists("c"));
}

TEST_F(RenameFileTest, MovesToAnotherFileSystem) {
  const fs::path other = "/dev/shm";
  struct stat here, there;
  // The test runs only when the temporary directory and /dev/shm lie on different devices, where a
  // plain rename(2) cannot move the file.
  if (stat(dir_.c_str(), &here) != 0 || stat(other.c_str(), &there) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system";
  const fs::path target = other / ("fenlu32-move-" + std::to_string(getpid()));
  write("data.tps", std::string(100000, 'd'));

  EXPECT_EQ(RENAME_FILE("data.tps", target.c_str()), -1);
  EXPECT_FALSE(exists("data.tps"));
  // All 100000 bytes arrive and the source is gone.
  EXPECT_EQ(fs::file_size(target), 100000u);
  fs::remove(target);
}

}  // namespace
