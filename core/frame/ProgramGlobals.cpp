/*
 * Defines the program's shared variables and its path helpers, which work on whole paths.
 */
#include "core/frame/ProgramGlobals.h"

#include <unistd.h>

#include <filesystem>

namespace trev {

std::string SharedIniPath;
std::string ComputerName;
std::string NetworkUserName;
SHORT LanguageNumber = 0;
BYTE TranslationMode = 0;
std::string ProgramPath;
std::string SecwinAppName;
LONG SecwinLogin = 0;

std::string FontOverrideName;
LONG FontOverrideSize = -1, FontOverrideColor = -1, FontOverrideStyle = -1, FontOverrideCharset = -1;
LONG FontOverrideDisable = 0;
std::string FontOverrideSection;
LONG FontOverrideFlags = 0;

std::string ProgramFile() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string ProgramFolder() {
  std::string f = ProgramFile();
  auto slash = f.find_last_of('/');
  // The program file's path is empty when it cannot be read, so this gives the current directory
  // with a trailing slash.
  if (slash == std::string::npos) return JoinPath(CurrentDirectory(), "");
  return f.substr(0, slash + 1);
}

std::string CurrentDirectory() {
  std::error_code ec;
  auto p = std::filesystem::current_path(ec);
  // An unreadable current directory gives ".", a relative path.
  return ec ? std::string(".") : p.string();
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // "/data" or "/data/" with "x" both give "/data/x", and an empty folder gives "x".
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace trev
