/*
 * Turns a path into the visible entries it names or matches and hands each one, with its kind, to
 * a visitor. If the last part of the path has no wildcard, that one path is checked with lstat and
 * visited once. Otherwise the directory part is read, and each visible name is matched against the
 * pattern with fnmatch, in the order readdir returns them.
 */
#include "fileutil/DirectorySearch.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

namespace trev::fenlu32 {
namespace {

bool hasWildcard(const std::string& name) { return name.find_first_of("*?[") != std::string::npos; }

bool hidden(const std::string& name) { return name.empty() || name[0] == '.'; }

// Kind as seen through a symbolic link; a dangling link is "Other".
DirectorySearch::Kind kindOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return DirectorySearch::Kind::Other;
  if (S_ISDIR(st.st_mode)) return DirectorySearch::Kind::Directory;
  if (S_ISREG(st.st_mode)) return DirectorySearch::Kind::File;
  return DirectorySearch::Kind::Other;
}

}  // namespace

bool DirectorySearch::forEach(const char* path, const std::function<bool(const Entry&)>& visit) {
  if (path == nullptr || *path == '\0') return false;
  std::string full(path);
  if (full.back() == '/') full += '*';

  const auto slash = full.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? full : full.substr(slash + 1);
  if (hidden(pattern) && !hasWildcard(pattern)) return true;  // ".", ".." and hidden names are never found

  if (!hasWildcard(pattern)) {
    struct stat st;
    // lstat, not stat, so a dangling link still counts as present; kindOf then reports it as
    // Other.
    if (lstat(full.c_str(), &st) != 0) return true;
    visit(Entry{full, kindOf(full)});
    return true;
  }

  // An empty directory part, as in a bare pattern like "*.txt", means the current directory.
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.empty() ? "." : dir.c_str()), closedir);
  if (!d) return false;
  while (dirent* e = readdir(d.get())) {
    const std::string name = e->d_name;
    if (hidden(name) || fnmatch(pattern.c_str(), name.c_str(), 0) != 0) continue;
    const std::string entryPath = dir + name;
    // A false from the visitor ends the search, but the result stays true, because the directory
    // was read.
    if (!visit(Entry{entryPath, kindOf(entryPath)})) break;
  }
  return true;
}

}  // namespace trev::fenlu32
