#include "runtime/report/PageFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace trev {
namespace {

namespace fs = std::filesystem;

TEST(PageFolder, PrivateFolderGoneWithItsFiles) {
  std::string path;
  {
    PageFolder folder;
    path = folder.path();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::ofstream(folder.pagePath(1)) << "x";
    std::ofstream(folder.pagePath(2)) << "y";
    EXPECT_LT(folder.pagePath(2), folder.pagePath(10));  // names sort in page order
    EXPECT_EQ(fs::path(folder.pagePath(1)).parent_path(), fs::path(path));
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(PageFolder, EachRunHasItsOwnFolder) {
  PageFolder a, b;
  EXPECT_NE(a.path(), b.path());
  std::string first = a.path();
  a.remove();
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(a.pagePath(1), "");  // no folder, no page name (never one in the root folder)
  EXPECT_TRUE(fs::exists(b.path()));
}

TEST(DeletePreviewFiles, DeletesEachAndSkipsFailures) {
  PageFolder folder;
  std::ofstream(folder.pagePath(1)) << "x";
  std::ofstream(folder.pagePath(3)) << "z";
  DeletePreviewFiles({folder.pagePath(1), folder.pagePath(2), folder.pagePath(3)});  // page 2 never existed
  EXPECT_FALSE(fs::exists(folder.pagePath(1)));
  EXPECT_FALSE(fs::exists(folder.pagePath(3)));
}

// A report run that was killed leaves its folder of pages; the next start removes such folders,
// and only those: not a live run's (its own or another instance's), not one made a moment ago,
// not a folder of another name, never through a link.
TEST(PageFolder, AStartRemovesOnlyTheFoldersOfKilledRuns) {
  std::string base = (fs::temp_directory_path() / "trev-stale-pages-XXXXXX").string();
  ASSERT_TRUE(::mkdtemp(base.data()));
  const fs::path tmp = base;
  const char* was = std::getenv("TMPDIR");
  const std::string saved = was ? was : "";
  ::setenv("TMPDIR", base.c_str(), 1);
  auto old = [](const fs::path& p) {
    const timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
  };
  auto made = [&](const char* name, bool aged) {
    fs::create_directory(tmp / name);
    std::ofstream(tmp / name / "pages") << "page";
    if (aged) old(tmp / name);
  };
  {
    PageFolder live;  // a run alive now, an hour old
    std::ofstream(live.pagePath(1)) << "x";
    old(live.path());
    made("trev-pages-K1lled", true);
    made("trev-pages-Fresh1", false);  // just made by a starting run, not locked yet
    made("trev-pages-short", true);
    made("report-pages-Ab12Cd", true);
    made("elsewhere", true);
    fs::create_directory_symlink(tmp / "elsewhere", tmp / "trev-pages-L1nked");
    old(tmp / "trev-pages-L1nked");

    EXPECT_EQ(removeStalePageFolders(), 1);
    EXPECT_FALSE(fs::exists(tmp / "trev-pages-K1lled"));
    EXPECT_TRUE(fs::exists(live.pagePath(1)));
    for (const char* kept : {"trev-pages-Fresh1", "trev-pages-short", "report-pages-Ab12Cd", "elsewhere"})
      EXPECT_TRUE(fs::exists(tmp / kept / "pages")) << kept;
    EXPECT_TRUE(fs::is_symlink(tmp / "trev-pages-L1nked"));
    // Another process's start sees the live run's folder held too.
    pid_t child = ::fork();
    if (child == 0) _exit(removeStalePageFolders(0) == 1 && !fs::exists(tmp / "trev-pages-Fresh1") ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(live.pagePath(1)));
  }
  if (saved.empty())
    ::unsetenv("TMPDIR");
  else
    ::setenv("TMPDIR", saved.c_str(), 1);
  fs::remove_all(tmp);
}

}  // namespace
}  // namespace trev
