#include "runtime/report/PageFolder.h"

#include "runtime/report/PageStore.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace trev {

PageFolder::PageFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/trev-pages-XXXXXX";
  // mkdtemp creates the folder with mode 0700: no other user can read the pages.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder for the report pages");
  path_ = pattern;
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
