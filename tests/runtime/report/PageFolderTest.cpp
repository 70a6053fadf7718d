#include "runtime/report/PageFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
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

}  // namespace
}  // namespace trev
