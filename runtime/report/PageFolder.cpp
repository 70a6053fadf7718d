#include "runtime/report/PageFolder.h"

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

void PageFolder::remove() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  path_.clear();
}

void DeletePreviewFiles(const std::vector<std::string>& files) {
  for (const std::string& f : files) ::unlink(f.c_str());
}

}  // namespace trev
