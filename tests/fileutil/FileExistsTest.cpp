#include <filesystem>

#include "TempDir.h"
#include "fileutil/Fenlu32.h"

namespace {

struct Case {
  const char* path;
  int32_t expected;
};

class FileExistsTest : public TempDirTest, public ::testing::WithParamInterface<Case> {};

// A tree with a visible file, a read-only file, a hidden file, a directory, a directory
// that holds only a hidden file, an empty directory and a dangling link.
void makeTree(const TempDirTest& t) {
  namespace fs = std::filesystem;
  t.write("data.tps", "x");
  t.write("readonly.ini", "x");
  fs::permissions(t.path("readonly.ini"), fs::perms::owner_read);
  t.write(".hidden", "x");
  fs::create_directories(t.path("sub"));
  t.write("sub/inner.txt", "x");
  fs::create_directories(t.path("onlyhidden"));
  t.write("onlyhidden/.secret", "x");
  fs::create_directories(t.path("empty"));
  fs::create_symlink("nowhere", t.path("dangling"));
}

TEST_P(FileExistsTest, FindsVisibleFilesAndDirectories) {
  makeTree(*this);
  EXPECT_EQ(FILE_EXISTS(GetParam().path), GetParam().expected) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Paths, FileExistsTest,
                         ::testing::Values(Case{"data.tps", -1}, Case{"readonly.ini", -1}, Case{"sub", -1},
                                           Case{"sub/inner.txt", -1}, Case{".hidden", 0}, Case{"missing.tps", 0},
                                           Case{"sub/missing", 0}, Case{"", 0}, Case{"dangling", 0},
                                           // Wildcards: any visible match counts, hidden names never match.
                                           Case{"*.tps", -1}, Case{"DATA.TPS", 0}, Case{"d?ta.*", -1}, Case{"*.dbf", 0},
                                           Case{".h*", 0}, Case{"sub/*.txt", -1}, Case{"sub/*.doc", 0},
                                           // A trailing "/" asks about the contents.
                                           Case{"sub/", -1}, Case{"onlyhidden/", 0}, Case{"empty/", 0},
                                           Case{"missingdir/", 0}, Case{".", 0}, Case{"..", 0}));

TEST(FileExists, NullPathIsFalse) { EXPECT_EQ(FILE_EXISTS(nullptr), 0); }

}  // namespace
