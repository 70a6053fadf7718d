/*
 * Holds the shared frame of the office exports. beginExport takes the pages and the target, the
 * caller's writer produces the plain package, and an open password adds encryption before
 * out.commit puts the file in place.
 */
#include "kits/office/OfficeExport.h"

#include "kits/office/OfficeEncryption.h"
#include "runtime/report/OutputFile.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageSvg.h"

#include <exception>

namespace trev {

std::string ExportPages::each(const std::function<void(const Page&)>& use) const {
  std::string error;
  // The callback always returns true, so only a read error ends the pass, and that error becomes
  // the result.
  readPagesInTurn(
      files_,
      [&](const Page& page) {
        use(page);
        return true;
      },
      error);
  return error;
}

ExportResult exportOfficeFile(const std::vector<std::string>& pageFiles, const std::string& target,
                              const OfficeSettings& settings, const WritePackage& write) {
  Page first;
  OutputFile out;
  if (std::string why = beginExport(pageFiles, target, settings.overwrite, first, out); !why.empty())
    return ExportResult::failure(why);
  try {
    PageFolder work;  // scratch files, and the plain package before encryption
    // Without an open password, the package is written straight to the output's temporary file.
    // With one, it goes to the work folder, and the encrypted file is written to the temporary
    // path instead.
    std::string plain = settings.openPassword.empty() ? out.tempPath() : work.path() + "/plain";
    if (std::string why = write(ExportPages(pageFiles, first), plain, work.path()); !why.empty())
      return ExportResult::failure(why);
    if (!settings.openPassword.empty())
      if (std::string why = encryptOfficeFile(plain, settings.openPassword, out.tempPath()); !why.empty())
        return ExportResult::failure(why);
  } catch (const std::exception& e) {
    return ExportResult::failure(e.what());
  }
  // Reached only when writing, and encryption if there is a password, both succeeded.
  return out.commit();
}

}  // namespace trev
