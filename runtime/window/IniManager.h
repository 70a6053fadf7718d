#pragma once
// The class library's INI manager: window positions per procedure and single values, in the
// program's INI file. One process-wide instance, guarded for use from every thread.
#include <mutex>
#include <string>
#include <string_view>

namespace trev {

class Window;

class IniManager {
 public:
  void Init(std::string file);  // ".\Trev.INI" names Trev.INI in the current directory
  void Kill();
  const std::string& file() const { return file_; }

  // A single value; the current value serves as the default.
  std::string Fetch(std::string_view section, std::string_view key, std::string_view deflt = {});
  long FetchNum(std::string_view section, std::string_view key, long deflt);
  void Update(std::string_view section, std::string_view key, std::string_view value);

  // Section = procedure name; keys Maximize, Minimize, XPos, YPos, Width, Height.
  // Restore leaves the window as designed when the section holds no position.
  void RestoreWindow(std::string_view procedure, Window& w);
  void SaveWindow(std::string_view procedure, const Window& w);

 private:
  std::mutex m_;
  std::string file_;
};

IniManager& iniManager();  // the process-wide one

}  // namespace trev
