/*
 * Completes typed file names into full paths. Trailing blanks are trimmed and the name part is
 * taken after the last "/". A name without a folder gets the default folder or the working
 * directory put in front. If the working directory cannot be read, "." is used instead.
 */
#include "runtime/report/ExportFileName.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace trev {
namespace {

std::string clipped(const std::string& s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string currentDirectory() {
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  return ec ? std::string(".") : dir;
}

std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string DefaultFilePath(const std::string& fileName, const DefaultFolder& folder, bool allowCommas) {
  std::string name = clipped(fileName);
  if (name.empty()) return {};
  size_t slash = name.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (!allowCommas) std::replace(base.begin(), base.end(), ',', '_');
  if (dir.empty()) {
    // Only -2 with a non-blank folder name uses that folder; -1, any other number, or a blank name
    // takes the current directory. "report" with -2 and "/tmp " gives "/tmp/report".
    dir = folder.defaultFilePath == -2 && !clipped(folder.defaultFilePathName).empty()
              ? clipped(folder.defaultFilePathName)
              : currentDirectory();
  }
  return withSlash(dir) + base;
}

std::string ExportFilePath(const std::string& fileName, const std::string& extension) {
  std::string name = clipped(fileName);
  size_t slash = name.rfind('/');
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") return {};
  // A dot anywhere in the name part counts as an extension, never one in a folder: "a.b" stays,
  // "report" with ".pdf" becomes "report.pdf".
  if (base.find('.') == std::string::npos) name += extension;
  // name is not empty here, since base was checked.
  if (name.front() != '/') name = withSlash(currentDirectory()) + name;
  return name;
}

}  // namespace trev
