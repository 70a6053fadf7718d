/*
 * Tests DELETE_FILE, DELETE_DIRECTORY and CREATE_DIRECTORY, each run in a fresh temporary
 * directory that is also the current one. Each function returns -1 for true and 0 for false.
 * DELETE_FILE takes a name, a wildcard or a directory path ending in "/", and removes only visible
 * regular files: dotted names and subdirectories survive, and a call that removes nothing gives 0.
 * DELETE_DIRECTORY removes a directory only when nothing hidden or nested is left in it.
 */
#include <filesystem>

#include "TempDir.h"
#include "fileutil/Fenlu32.h"

namespace fs = std::filesystem;

namespace {

class DeleteFileTest : public TempDirTest {};

TEST_F(DeleteFileTest, WildcardDeletesVisibleFilesOnly) {
  write("db1.tps", "a");
  write("db2.tps", "b");
  write(".db3.tps", "hidden");
  write("keep.ini", "c");
  fs::create_directories(path("dir.tps"));

  // The hidden .db3.tps and the directory dir.tps both match the pattern, yet both must survive.
  EXPECT_EQ(DELETE_FILE("*.tps"), -1);
  EXPECT_FALSE(exists("db1.tps"));
  EXPECT_FALSE(exists("db2.tps"));
  EXPECT_TRUE(exists(".db3.tps"));
  EXPECT_TRUE(exists("dir.tps"));
  EXPECT_TRUE(exists("keep.ini"));
}

TEST_F(DeleteFileTest, TrailingSlashDeletesTheDirectorysFiles) {
  fs::create_directories(path("d/sub"));
  write("d/a", "a");
  write("d/.h", "h");
  // A trailing "/" stands for the visible files directly inside the directory.
  EXPECT_EQ(DELETE_FILE("d/"), -1);
  EXPECT_FALSE(exists("d/a"));
  EXPECT_TRUE(exists("d/.h"));
  EXPECT_TRUE(exists("d/sub"));
}

TEST_F(DeleteFileTest, NothingDeletableGivesFalse) {
  write(".hidden", "h");
  fs::create_directories(path("dir"));
  EXPECT_EQ(DELETE_FILE("missing"), 0);
  EXPECT_EQ(DELETE_FILE("*.none"), 0);
  EXPECT_EQ(DELETE_FILE(".hidden"), 0);
  // Naming a directory is refused, like naming a hidden or missing file.
  EXPECT_EQ(DELETE_FILE("dir"), 0);
  EXPECT_TRUE(exists(".hidden"));
  EXPECT_TRUE(exists("dir"));
}

TEST(DeleteFile, FailedDeletionGivesFalse) {
  // Files of /proc cannot be removed, not even by root.
  ASSERT_EQ(FILE_EXISTS("/proc/self/status"), -1);
  // FILE_EXISTS sees this file, so the 0 here can only come from the removal failing.
  EXPECT_EQ(DELETE_FILE("/proc/self/status"), 0);
}

class DeleteDirectoryTest : public TempDirTest {};

TEST_F(DeleteDirectoryTest, RemovesTheFilesAndTheDirectory) {
  fs::create_directories(path("d"));
  write("d/a.tps", "a");
  write("d/b.ini", "b");
  EXPECT_EQ(DELETE_DIRECTORY("d"), -1);
  EXPECT_FALSE(exists("d"));
}

TEST_F(DeleteDirectoryTest, RemovesAnEmptyDirectory) {
  fs::create_directories(path("empty"));
  EXPECT_EQ(DELETE_DIRECTORY("empty"), -1);
  EXPECT_FALSE(exists("empty"));
}

TEST_F(DeleteDirectoryTest, KeepsADirectoryThatStillHoldsSomething) {
  fs::create_directories(path("h"));
  write("h/.hidden", "x");
  fs::create_directories(path("s/sub"));
  write("s/file", "x");
  // A hidden file or a subdirectory left inside keeps the directory and gives 0.
  EXPECT_EQ(DELETE_DIRECTORY("h"), 0);
  EXPECT_TRUE(exists("h/.hidden"));
  EXPECT_EQ(DELETE_DIRECTORY("s"), 0);
  EXPECT_TRUE(exists("s/sub"));
}

TEST_F(DeleteDirectoryTest, RefusesFilesAndMissingPaths) {
  write("file", "x");
  EXPECT_EQ(DELETE_DIRECTORY("file"), 0);
  EXPECT_TRUE(exists("file"));
  EXPECT_EQ(DELETE_DIRECTORY("missing"), 0);
}

TEST_F(DeleteDirectoryTest, CreateDirectory) {
  EXPECT_EQ(CREATE_DIRECTORY("new"), -1);
  EXPECT_TRUE(fs::is_directory(path("new")));
  EXPECT_EQ(CREATE_DIRECTORY("new"), 0);
  // Only one level is made, so an existing directory or a missing parent gives 0.
  EXPECT_EQ(CREATE_DIRECTORY("missing/new"), 0);
}

}  // namespace
