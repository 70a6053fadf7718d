// The program's side of the office module: finds and loads it once, and forwards the office
// functions to it.
#include "kits/office/OfficeModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "kits/office/DocxExport.h"
#include "kits/office/XlsxExport.h"

namespace trev {

namespace {

constexpr const char* kModule = "libtrevoffice.so";

struct Loaded {
  const OfficeCalls* calls = nullptr;
  std::string why;
};

Loaded load() {
  Loaded r;
  // Beside the program first (the program's own build), then wherever the loader looks
  // (its run path: the build's bin folder for the tests).
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  void* lib = nullptr;
  if (!ec) lib = ::dlopen((self.parent_path() / kModule).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) lib = ::dlopen(kModule, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* e = ::dlerror();
    r.why = std::string("Cannot load ") + kModule + (e ? std::string(": ") + e : std::string());
    return r;
  }
  using Entry = const OfficeCalls* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(lib, "trevOfficeCalls"));
  const OfficeCalls* calls = entry ? entry() : nullptr;
  if (!calls || calls->version != OfficeCalls::kVersion) {
    r.why = std::string(kModule) + " is not the one this program was built with";
    return r;
  }
  r.calls = calls;  // kept loaded for the life of the process
  return r;
}

}  // namespace

const OfficeCalls* officeCalls(std::string& why) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = load(); });
  why = loaded.why;
  return loaded.calls;
}

ExportResult exportXlsx(const std::vector<std::string>& pageFiles, const std::string& target,
                        const OfficeSettings& settings) {
  std::string why;
  const OfficeCalls* c = officeCalls(why);
  return c ? c->exportXlsx(pageFiles, target, settings) : ExportResult::failure(why);
}

ExportResult exportDocx(const std::vector<std::string>& pageFiles, const std::string& target,
                        const OfficeSettings& settings) {
  std::string why;
  const OfficeCalls* c = officeCalls(why);
  return c ? c->exportDocx(pageFiles, target, settings) : ExportResult::failure(why);
}

std::string finishPdf(const std::string& plainPath, const PdfInfo& info, const std::string& userPassword,
                      long permissions, const std::string& path) {
  std::string why;
  const OfficeCalls* c = officeCalls(why);
  return c ? c->finishPdf(plainPath, info, userPassword, permissions, path) : why;
}

}  // namespace trev
