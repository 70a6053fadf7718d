#include "kits/zip/ArchiveName.h"

namespace trev::zip {

std::string archiveFileName(const std::string& name) {
  const auto slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  const auto dot = base.rfind('.');
  // A leading dot starts a hidden name, not an extension.
  if (dot == std::string::npos || dot == 0 || dot + 1 == base.size()) return name + ".Zip";
  return name;
}

}  // namespace trev::zip
