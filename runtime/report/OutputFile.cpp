#include "runtime/report/OutputFile.h"

#include "runtime/data/WholeFile.h"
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
  // A link or anything but a plain file under the name is never written through or replaced.
  switch (wholefile::kindOf(target)) {
    case wholefile::Kind::Folder: return "A folder has that name: " + target;
    case wholefile::Kind::Plain:
      if (!overwrite) return "The file exists already: " + target;
      break;
    default: break;
  }
  if (std::string why = wholefile::replaceable(target); !why.empty()) return "Cannot write " + why;
  // A short name in the target's folder: the target's own name and a suffix would be too long
  // for a name near the file system's limit of 255 bytes.
  const std::size_t slash = target.rfind('/');
  const std::string pattern =
      (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".trev-export-XXXXXX";
  wholefile::NewFile temp;
  if (std::string why = temp.createUnique(pattern); !why.empty())
    return "Cannot write " + target + ": " + why.substr(why.rfind(": ") + 2);
  // The export's writer fills it by name.
  if (std::string why = temp.finish(false); !why.empty()) return "Cannot write " + target + ": " + why;
  target_ = target;
  temp_ = temp.path();
  return {};
}

ExportResult OutputFile::commit() {
  // The temporary was made 0600; give the finished file the usual mode under the umask.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(temp_.c_str(), 0666 & ~mask);
  std::string why = wholefile::sync(temp_);
  if (why.empty()) why = wholefile::replace(temp_, target_);
  if (!why.empty()) return ExportResult::failure("Cannot write " + why);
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
