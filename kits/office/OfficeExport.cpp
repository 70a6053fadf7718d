#include "kits/office/OfficeExport.h"

#include "kits/office/OfficeEncryption.h"
#include "runtime/report/OutputFile.h"
#include "runtime/report/PageFolder.h"

#include <exception>

namespace trev {

ExportResult exportOfficeFile(const std::vector<std::string>& pageFiles, const std::string& target,
                              const OfficeSettings& settings, const WritePackage& write) {
  std::vector<Page> pages;
  OutputFile out;
  if (std::string why = beginExport(pageFiles, target, settings.overwrite, pages, out); !why.empty())
    return ExportResult::failure(why);
  try {
    PageFolder work;  // scratch files, and the plain package before encryption
    std::string plain = settings.openPassword.empty() ? out.tempPath() : work.path() + "/plain";
    if (std::string why = write(pages, plain, work.path()); !why.empty()) return ExportResult::failure(why);
    if (!settings.openPassword.empty())
      if (std::string why = encryptOfficeFile(plain, settings.openPassword, out.tempPath()); !why.empty())
        return ExportResult::failure(why);
  } catch (const std::exception& e) {
    return ExportResult::failure(e.what());
  }
  return out.commit();
}

}  // namespace trev
