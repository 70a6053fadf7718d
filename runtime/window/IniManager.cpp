#include "runtime/window/IniManager.h"

#include <utility>

#include "runtime/values/Ini.h"
#include "runtime/window/Window.h"

namespace trev {

namespace {
// ".\Trev.INI" as the program writes it: a name in the current directory.
std::string localName(std::string file) {
  for (char& c : file)
    if (c == '\\') c = '/';
  if (file.rfind("./", 0) == 0) file.erase(0, 2);
  return resolveFileName(file);
}
long toLong(const std::string& s, long deflt) {
  try {
    std::size_t used = 0;
    long v = std::stol(s, &used);
    return used ? v : deflt;
  } catch (...) {
    return deflt;
  }
}
}  // namespace

void IniManager::Init(std::string file) {
  std::lock_guard l(m_);
  file_ = localName(std::move(file));
}

void IniManager::Kill() {
  std::lock_guard l(m_);
  file_.clear();
}

std::string IniManager::Fetch(std::string_view section, std::string_view key, std::string_view deflt) {
  std::lock_guard l(m_);
  if (file_.empty()) return std::string(deflt);
  return GETINI(section, key, deflt, file_);
}

long IniManager::FetchNum(std::string_view section, std::string_view key, long deflt) {
  return toLong(Fetch(section, key, std::to_string(deflt)), deflt);
}

void IniManager::Update(std::string_view section, std::string_view key, std::string_view value) {
  std::lock_guard l(m_);
  if (file_.empty()) return;
  PUTINI(section, key, value, file_);
}

void IniManager::RestoreWindow(std::string_view procedure, Window& w) {
  WindowGeometry g = w.geometry();
  {
    std::lock_guard l(m_);
    if (file_.empty()) return;
    IniFile ini(file_);
    // Nothing saved yet: the window stays as designed.
    if (!ini.has(procedure, "XPos") && !ini.has(procedure, "Width")) return;
    g.x = toLong(ini.get(procedure, "XPos"), g.x);
    g.y = toLong(ini.get(procedure, "YPos"), g.y);
    g.width = toLong(ini.get(procedure, "Width"), g.width);
    g.height = toLong(ini.get(procedure, "Height"), g.height);
    g.maximized = toLong(ini.get(procedure, "Maximize"), 0) != 0;
    g.minimized = toLong(ini.get(procedure, "Minimize"), 0) != 0;
  }
  // A window is never made smaller than it opens (its minimum).
  const WindowDef& d = w.def();
  if (d.minWidth && g.width < d.minWidth) g.width = d.minWidth;
  if (d.minHeight && g.height < d.minHeight) g.height = d.minHeight;
  w.setGeometry(g);
}

void IniManager::SaveWindow(std::string_view procedure, const Window& w) {
  WindowGeometry g = w.geometry();
  std::lock_guard l(m_);
  if (file_.empty()) return;
  const std::pair<const char*, std::string> values[] = {
      {"Maximize", g.maximized ? "1" : "0"}, {"Minimize", g.minimized ? "1" : "0"},
      {"XPos", std::to_string(g.x)},         {"YPos", std::to_string(g.y)},
      {"Width", std::to_string(g.width)},    {"Height", std::to_string(g.height)}};
  // Under the settings lock, as every write: another program's keys written meanwhile stay. A
  // long chain of windows closing at one place does not rewrite (and sync) the file each time.
  changeIni(file_, [&](IniFile& ini) {
    for (const auto& [key, value] : values) ini.put(procedure, key, value);
    return true;
  });
}

IniManager& iniManager() {
  static IniManager m;
  return m;
}

}  // namespace trev
