#include "runtime/report/OutputFile.h"

#include "runtime/report/PageSvg.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace trev {

OutputFile::~OutputFile() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

std::string OutputFile::open(const std::string& target, bool overwrite) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "A folder has that name: " + target;
    if (!overwrite) return "The file exists already: " + target;
  }
  // A short name in the target's folder: the target's own name and a suffix would be too long
  // for a name near the file system's limit of 255 bytes.
  const std::size_t slash = target.rfind('/');
  std::string pattern =
      (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".trev-export-XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return "Cannot write " + target + ": " + std::strerror(errno);
  ::close(fd);
  target_ = target;
  temp_ = pattern;
  return {};
}

ExportResult OutputFile::commit() {
  // mkstemp made the file 0600; give the finished file the usual mode under the umask.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(temp_.c_str(), 0666 & ~mask);
  if (::rename(temp_.c_str(), target_.c_str()) != 0)
    return ExportResult::failure("Cannot write " + target_ + ": " + std::strerror(errno));
  temp_.clear();
  return ExportResult::success(target_);
}

std::string beginExport(const std::vector<std::string>& pageFiles, const std::string& target, bool overwrite,
                        Page& first, OutputFile& out) {
  if (pageFiles.empty()) return "No page is selected";
  if (target.empty()) return "No file name";
  std::optional<Page> page = readPageSvg(pageFiles.front());
  if (!page) return "Cannot read the page file " + pageFiles.front();
  first = std::move(*page);
  return out.open(target, overwrite);
}

}  // namespace trev
