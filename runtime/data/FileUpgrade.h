#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace trev {

class KeyedFile;
struct FileDecl;

// The file-upgrade library: files are registered with their structure version once per
// process; opening through it converts a file of an older version, inside one transaction,
// to the declared layout (fields kept by name, positions and so key orders kept). A newer,
// foreign or damaged file is refused with an error that names it (never 47) and left as it was.
class FileUpgrade {
 public:
  static void registerFile(std::string_view prefix, std::string_view label, int version);
  static int registeredVersion(std::string_view label);  // -1 when not registered
  static int open(KeyedFile& file, int mode);
  // Converts the data file at PATH, declared by DECL, as an open through the library would,
  // without opening it (a restore converts a file it took from an archive before it replaces
  // one). "" when the file now has DECL's version (*converted tells whether it was older), else
  // why not; the file is then as it was.
  static std::string convertFile(const FileDecl& decl, const std::string& path, bool* converted);
  // For tests: called at named steps of a conversion ("copied": rows copied, not yet committed).
  static void setStepHook(std::function<void(std::string_view step)> hook);

 private:
  static int convert(KeyedFile& file, bool* converted = nullptr);
};

// The library's entry points as the programs call them.
long ds_PassHandleForUpgrading();
// No-ops on purpose: the start-up still calls them, but this runtime has one file driver whose
// behaviour is fixed, so there is nothing to set, add or ignore.
void ds_SetOption(std::string_view name, long value);
void ds_AddDriver(std::string_view name, KeyedFile* file, int flag, long* variable);
void ds_IgnoreDriver(std::string_view name, long value);
void ds_UsingFileEx(std::string_view prefix, std::string_view label, KeyedFile& file, int version, int flags);
int ds_FileOpen(KeyedFile& file, int mode);  // 0 opened, 2 no file, 52 already open, else an error

}  // namespace trev
