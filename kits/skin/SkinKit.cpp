#include "kits/skin/SkinKit.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/values/Ini.h"
#include "runtime/values/Strings.h"
#include "runtime/window/Window.h"
#include "runtime/window/WindowManager.h"

namespace trev {

namespace fs = std::filesystem;

namespace {

bool readFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

const char* sheetName(int kind) {
  switch (kind) {
    case 1: return "browse.qss";
    case 2: return "form.qss";
    case 3: return "frame.qss";
  }
  return nullptr;
}

}  // namespace

SkinKit& skinKit() {
  static SkinKit k;
  return k;
}

std::string SkinKit::FolderOf(std::string_view programPath) {
  std::string p(programPath);
  auto slash = p.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

void SkinKit::Start() { depth_ = probe_ ? probe_() : 32; }

bool SkinKit::LoadStyle(std::string_view name) {
  style_.clear();
  sheets_.clear();
  std::string settings = resolveFileName(settingsFile);
  if (settingsFile.empty() || !fs::exists(settings)) return false;
  std::string chosen = CLIP(GETINI("Skin", "Style", name, settings));
  if (chosen.empty() || chosen.find_first_of("/\\") != std::string::npos || chosen.find("..") != std::string::npos)
    return false;  // a style is a folder name, never a path out of the skins folder
  fs::path dir = fs::path(resolveFileName(folder)) / chosen;
  for (int kind = 1; kind <= 3; ++kind) {
    std::string text;
    if (readFile(dir / sheetName(kind), text)) sheets_[kind] = text;
  }
  if (sheets_.empty()) return false;
  style_ = chosen;
  return true;
}

std::string SkinKit::sheet(int kind) const {
  auto it = sheets_.find(kind);
  return it == sheets_.end() ? std::string() : it->second;
}

void SkinKit::apply(Window& w, int kind) {
  if (style_.empty()) return;
  skinned_[w.id()] = kind;
  if (applier_) applier_(w.id(), kind, sheet(kind));
}

void SkinKit::SkinWindow(Window& w, int kind) { apply(w, kind); }

void SkinKit::Refresh(Window& w, int kind) {
  // A sheet once set stays with the window's widgets; only a window not yet skinned needs it.
  if (!skinned_.count(w.id())) apply(w, kind);
}

void startProgramSkin(std::string_view programFile) {
  SkinKit& skin = skinKit();
  const std::string folder = SkinKit::FolderOf(programFile);
  // The desktop's start-up and the program's first thread both start the look: the style read
  // by the first is the second's (its files are read once a start).
  if (!skin.style().empty() && skin.settingsFile == CLIP(folder) + "TrevS.Ini" && skin.folder == folder + "skins") {
    installSkinHooks();
    return;
  }
  skin.settingsFile = CLIP(folder) + "TrevS.Ini";
  skin.setting = 1000;
  skin.folder = folder + "skins";
  skin.Start();
  skin.LoadStyle("Basic" + std::to_string(skin.colourDepth()));
  installSkinHooks();
}

void installSkinHooks() {
  FrameHooks& h = frameHooks();
  h.skinWindow = [](Window& w, int kind) { skinKit().SkinWindow(w, kind); };
  h.skinTakeEvent = [](Window& w, int kind, int event) { skinKit().TakeEvent(w, kind, event); };
  h.skinRefresh = [](Window& w, int kind) { skinKit().Refresh(w, kind); };
}

}  // namespace trev
