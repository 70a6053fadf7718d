/*
 * Tests COPY_FILE, which returns -1 on success and 0 on failure. It copies bytes, access and
 * modification times to the nanosecond, and mode bits. It refuses a target that is the source
 * under any spelling, and leaves the old target and no leftover files when a write fails. It also
 * refuses sources that are missing, hidden, directories, empty or null, and targets that cannot be
 * created.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "TempDir.h"
#include "fileutil/Fenlu32.h"

namespace fs = std::filesystem;

namespace {

std::string randomBytes(size_t size) {
  // Seeding with the size makes each size's bytes repeatable from run to run.
  std::mt19937 rng(static_cast<unsigned>(size));
  std::string s(size, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// Names of the directory's entries, hidden ones too: a copy must leave no
// temporary file behind.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class CopyFileSizeTest : public TempDirTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(CopyFileSizeTest, CopiesContentTimesAndMode) {
  const std::string contents = randomBytes(GetParam());
  write("source.tps", contents);
  // 70000 bytes is more than the largest size, 65537, so any old tail left past the copied length
  // would show in the read-back.
  write("target.tps", std::string(70000, 'o'));  // longer than any source: no old tail may stay
  // Non-zero nanosecond parts check that times are copied at full precision, not whole seconds.
  const timespec times[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
  ASSERT_EQ(utimensat(AT_FDCWD, "source.tps", times, 0), 0);
  ASSERT_EQ(chmod("source.tps", 0640), 0);

  ASSERT_EQ(COPY_FILE("source.tps", "target.tps"), -1);

  // Times first: reading the copy moves its access time.
  struct stat st;
  ASSERT_EQ(stat("target.tps", &st), 0);
  EXPECT_EQ(st.st_atim.tv_sec, times[0].tv_sec);
  EXPECT_EQ(st.st_atim.tv_nsec, times[0].tv_nsec);
  EXPECT_EQ(st.st_mtim.tv_sec, times[1].tv_sec);
  EXPECT_EQ(st.st_mtim.tv_nsec, times[1].tv_nsec);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(read("target.tps"), contents);
  EXPECT_EQ(entries(dir_), (std::vector<std::string>{"source.tps", "target.tps"}));
}

// Around the piece size of the copy loop.
INSTANTIATE_TEST_SUITE_P(Sizes, CopyFileSizeTest, ::testing::Values(0u, 1u, 32256u, 32257u, 64512u, 65537u));

class CopyFileTest : public TempDirTest {};

TEST_F(CopyFileTest, RefusesTheSameFileHoweverSpelled) {
  const std::string contents = randomBytes(50000);
  write("data.tps", contents);
  fs::create_directories(path("sub"));
  fs::create_hard_link(path("data.tps"), path("link.tps"));

  // The same file named bare, with ./, through sub/.., and by a hard link, which has the same
  // inode under a different name.
  for (const char* target : {"data.tps", "./data.tps", "sub/../data.tps", "link.tps"}) {
    EXPECT_EQ(COPY_FILE("data.tps", target), 0) << target;
    EXPECT_EQ(read("data.tps"), contents) << target;
  }
  EXPECT_EQ(COPY_FILE(path("data.tps").c_str(), "data.tps"), 0);
  EXPECT_EQ(read("data.tps"), contents);
}

TEST_F(CopyFileTest, FailedWriteLeavesTheOldTarget) {
  write("source.tps", randomBytes(100000));
  write("target.tps", "old contents");

  // A file-size limit makes the write fail part way, for root too.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // With SIGXFSZ ignored, writing past the limit fails with an error instead of killing the test
  // process.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // 40000 is below the 100000-byte source, so the copy fails part way through.
  limited.rlim_cur = 40000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const int32_t result = COPY_FILE("source.tps", "target.tps");
  // The limit and handler are restored right after the call, before any check, so later writes in
  // the test are not cut short.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, 0);
  EXPECT_EQ(read("target.tps"), "old contents");
  EXPECT_EQ(entries(dir_), (std::vector<std::string>{"source.tps", "target.tps"}));
}

TEST_F(CopyFileTest, RefusesSourcesThatAreNotVisibleFiles) {
  write(".hidden", "x");
  fs::create_directories(path("dir"));
  for (const char* source : {"missing", ".hidden", "dir", ""}) {
    EXPECT_EQ(COPY_FILE(source, "target"), 0) << source;
    EXPECT_FALSE(exists("target")) << source;
  }
  EXPECT_EQ(COPY_FILE(nullptr, "target"), 0);
}

TEST_F(CopyFileTest, FailsWhenTheTargetCannotBeMade) {
  write("source", "x");
  fs::create_directories(path("dir"));
  write("dir/keep", "k");
  EXPECT_EQ(COPY_FILE("source", "missing/target"), 0);
  // A directory as target fails, and its contents stay just "keep".
  EXPECT_EQ(COPY_FILE("source", "dir"), 0);
  EXPECT_EQ(entries(path("dir")), (std::vector<std::string>{"keep"}));
}

}  // namespace
