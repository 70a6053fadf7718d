#include "runtime/report/PageStore.h"

#include "runtime/report/PageFolder.h"
#include "tests/runtime/report/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace trev {
namespace {

namespace fs = std::filesystem;

// Bytes of every value, a NUL and line ends among them, of the given length.
std::string pageBytes(int page, std::size_t length) {
  std::string s(length, '\0');
  for (std::size_t i = 0; i < length; ++i)
    s[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(page) * 13) & 0xff);
  return s;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(PageStore, EveryPageReadsBackByteForByteInAnyOrder) {
  PageFolder folder;
  std::vector<std::string> names, bytes;
  std::string why;
  for (int n = 1; n <= 300; ++n) {
    // Empty, tiny and large pages, one far larger than the header.
    std::size_t length = n == 1 ? 0 : n == 2 ? 1 : n == 3 ? 200000 : static_cast<std::size_t>(n * 37 % 9000);
    bytes.push_back(pageBytes(n, length));
    names.push_back(folder.addPage(bytes.back(), why));
    ASSERT_FALSE(names.back().empty()) << why;
  }
  // One file holds them, private in a private folder; the names sort in page order.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(modeOf(folder.path()), 0700u);
  EXPECT_EQ(modeOf(folder.storePath()), 0600u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(pageFileOf(names[41]), folder.storePath());

  std::vector<std::size_t> order(names.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  for (std::size_t i : order) {
    auto back = readPageBytes(names[i]);
    ASSERT_TRUE(back.has_value()) << names[i];
    ASSERT_EQ(*back, bytes[i]) << "page " << i + 1;
  }
  // What a run left on disk lists the same pages.
  EXPECT_EQ(storedPageNames(folder.storePath()), names);
}

TEST(PageStore, NamesTheStoreDoesNotHoldReadNothing) {
  PageFolder folder;
  std::string why;
  std::string one = folder.addPage("<svg>first</svg>", why);
  std::string two = folder.addPage("<svg>second page</svg>", why);
  ASSERT_FALSE(two.empty()) << why;
  ASSERT_EQ(*readPageBytes(two), "<svg>second page</svg>");
  const std::string store = folder.storePath();
  auto at = [&](const std::string& leaf) { return store + "/" + leaf; };
  // Page two's own name for reference: page-000002@<offset>+22.svg
  const std::string leaf = two.substr(store.size() + 1);
  const std::size_t plus = leaf.find('+');
  const long offset = std::stol(leaf.substr(leaf.find('@') + 1));
  for (const std::string& name : {
           at("page-000002@" + std::to_string(offset + 1) + "+21.svg"),   // not where a page starts
           at("page-000002@" + std::to_string(offset) + "+21.svg"),       // a length the header does not give
           at("page-000003" + leaf.substr(leaf.find('@'))),               // another page's number
           at("page-000001" + leaf.substr(leaf.find('@'))),               //
           at("page-000002@0+16.svg"),                                    // in the header
           at("page-000002@" + std::to_string(offset) + "+9999999.svg"),  // past the end
           at("page-000002@99999999999999999999999+1.svg"),               // digits beyond any size
           at("page-000002@-1+22.svg"),                                   // no sign
           at("page-2" + leaf.substr(plus)),                              //
           folder.path() + "/elsewhere" + two.substr(store.size()),       // no such store
           folder.path() + two.substr(store.size()),                      // the folder is no store
       })
    EXPECT_FALSE(readPageBytes(name).has_value()) << name;
  // A page file of its own still reads whole; a folder is no page.
  std::ofstream(folder.pagePath(7)) << "<svg>alone</svg>";
  EXPECT_EQ(readPageBytes(folder.pagePath(7)).value_or("?"), "<svg>alone</svg>");
  EXPECT_EQ(pageFileOf(folder.pagePath(7)), folder.pagePath(7));
  EXPECT_FALSE(readPageBytes(folder.path()).has_value());
  // A store cut short lists nothing, rather than a part of a page.
  ::truncate(store.c_str(), static_cast<off_t>(fs::file_size(store) - 1));
  EXPECT_TRUE(storedPageNames(store).empty());
  EXPECT_TRUE(storedPageNames(folder.pagePath(7)).empty());
  EXPECT_EQ(*readPageBytes(one), "<svg>first</svg>");
}

// The store never takes over a file or link that stood in its place.
TEST(PageStore, MakesItsFileNew) {
  PageFolder folder;
  std::ofstream(folder.storePath()) << "someone's";
  EXPECT_THROW(PageStore{folder.storePath()}, std::runtime_error);
  fs::remove(folder.storePath());
  fs::create_symlink(folder.path() + "/target", folder.storePath());
  EXPECT_THROW(PageStore{folder.storePath()}, std::runtime_error);
  EXPECT_FALSE(fs::exists(folder.path() + "/target"));
}

TEST(PageStore, AFailedWriteIsAnErrorAndLeavesWholePagesOnly) {
  PageFolder folder;
  PageStore store(folder.storePath());
  std::vector<std::string> names;
  std::string failed;
  {
    FileSizeLimit limit(10000);
    for (int n = 1; n <= 10 && failed.empty(); ++n) {
      std::string name = store.append(pageBytes(n, 3000));
      if (name.empty())
        failed = store.error();
      else
        names.push_back(name);
    }
    // Three pages of 3,041 bytes fit; the fourth is written in part, then refused.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_NE(failed.find("page 4"), std::string::npos) << failed;
    EXPECT_TRUE(store.append("x").empty());  // nothing more once a page is lost
  }
  EXPECT_TRUE(store.append("x").empty());
  EXPECT_EQ(store.pageCount(), 3);
  EXPECT_EQ(storedPageNames(store.path()), names);  // the part of page 4 is gone
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(readPageBytes(names[std::size_t(n - 1)]), pageBytes(n, 3000));
}

TEST(PageStore, NothingIsLeftOnceTheFolderGoes) {
  std::string path, name;
  std::string why;
  {
    PageFolder folder;
    path = folder.path();
    name = folder.addPage("<svg/>", why);
    ASSERT_TRUE(readPageBytes(name).has_value());
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(readPageBytes(name).has_value());

  PageFolder folder;
  std::vector<std::string> names;
  for (int n = 0; n < 3; ++n) names.push_back(folder.addPage("<svg/>", why));
  DeletePreviewFiles(names);  // the store, once for its three pages
  EXPECT_FALSE(fs::exists(folder.storePath()));
  EXPECT_TRUE(fs::is_empty(folder.path()));
  folder.remove();
  EXPECT_TRUE(folder.addPage("<svg/>", why).empty());  // no folder, no page
  EXPECT_FALSE(why.empty());
}

// Run as root, the test can be another user: the pages are the owner's alone.
TEST(PageStore, AnotherUserCannotReadThePages) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  PageFolder folder;
  std::string why;
  std::string name = folder.addPage("<svg>private</svg>", why);
  ASSERT_FALSE(name.empty());
  pid_t child = ::fork();
  if (child == 0) {
    // nobody, and no supplementary groups of the parent's
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    bool read = readPageBytes(name).has_value();
    int fd = ::open(folder.storePath().c_str(), O_RDONLY);
    ::_exit(read || fd >= 0 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another user read the pages; 3: could not become another user";
}

}  // namespace
}  // namespace trev
