#include "runtime/report/PageFolder.h"

#include "runtime/report/PageStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace trev {

namespace {

constexpr std::string_view kPrefix = "trev-pages-";

std::string tempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// "trev-pages-XXXXXX": mkdtemp's six letters and digits.
bool isPageFolderName(std::string_view name) {
  if (name.size() != kPrefix.size() + 6 || !name.starts_with(kPrefix)) return false;
  for (char c : name.substr(kPrefix.size()))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Takes the folder's lock; -1 when it is held (by a live run) or the folder cannot be opened.
int lockFolder(const std::string& path, bool wait) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  int rc;
  while ((rc = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

PageFolder::PageFolder() {
  std::string pattern = tempFolder() + "/" + std::string(kPrefix) + "XXXXXX";
  // mkdtemp creates the folder with mode 0700: no other user can read the pages.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder for the report pages");
  path_ = pattern;
  // Held while the run lives, the process's end lets it go: a folder nobody holds is a killed run's.
  lock_ = lockFolder(path_, true);
}

PageFolder::~PageFolder() { remove(); }

std::string PageFolder::pagePath(int n) const {
  // Once removed there is no folder: never a name that would land in the root folder.
  if (path_.empty()) return {};
  char name[32];
  std::snprintf(name, sizeof name, "/page-%06d.svg", n);
  return path_ + name;
}

std::string PageFolder::storePath() const { return path_.empty() ? std::string() : path_ + "/pages"; }

std::string PageFolder::addPage(std::string_view svg, std::string& error) {
  if (path_.empty()) {
    error = "The folder of the report's pages is gone.";
    return {};
  }
  if (!store_) {
    try {
      store_ = std::make_unique<PageStore>(storePath());
    } catch (const std::exception& e) {
      error = std::string("Cannot write the report's pages: ") + e.what();
      return {};
    }
  }
  std::string name = store_->append(svg);
  if (name.empty()) error = "Cannot write the report's pages: " + store_->error();
  return name;
}

void PageFolder::remove() {
  store_.reset();
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  path_.clear();
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

int removeStalePageFolders(int minimumAgeSeconds) {
  const std::string tmp = tempFolder();
  DIR* d = ::opendir(tmp.c_str());
  if (!d) return 0;
  std::vector<std::string> names;
  while (dirent* ent = ::readdir(d))
    if (isPageFolderName(ent->d_name)) names.emplace_back(ent->d_name);
  ::closedir(d);
  int removed = 0;
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : names) {
    const std::string path = tmp + "/" + name;
    struct stat st;
    // Only our own folders, never through a link; one made a moment ago may not be locked yet.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (now - st.st_mtime < minimumAgeSeconds) continue;
    int fd = lockFolder(path, false);
    if (fd < 0) continue;  // a run of another instance
    std::error_code ec;
    if (std::filesystem::remove_all(path, ec) > 0 && !ec) ++removed;
    ::close(fd);
  }
  return removed;
}

void DeletePreviewFiles(const std::vector<std::string>& files) {
  std::string last;
  for (const std::string& f : files) {
    std::string file = pageFileOf(f);
    if (file == last) continue;  // the store's pages come one after another
    ::unlink(file.c_str());
    last = std::move(file);
  }
}

}  // namespace trev
