#pragma once
// The skin kit: a style named by the settings file "TrevS.Ini" beside the program, applied to
// every window by its kind (1 browse, 2 form, 3 frame). Without the settings file, or when the
// style it names is not there, windows keep the desktop's own look.
//
// This part runs on program threads and knows no widgets; a desktop that can draw styles
// installs an Applier (the Qt one: installQtSkin) that puts a style sheet on a window.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "runtime/window/Desktop.h"

namespace trev {

class Window;

class SkinKit {
 public:
  // Puts the style sheet `sheet` (file contents; "" = none) on the window. Called on a
  // program thread; must not block.
  using Applier = std::function<void(WindowId, int kind, const std::string& sheet)>;
  // The desktop's colour depth in bits; 32 when no desktop says.
  using DepthProbe = std::function<int()>;

  // The folder part of the program's command path, with its separator.
  static std::string FolderOf(std::string_view programPath);

  std::string settingsFile;  // folder & "TrevS.Ini"
  long setting = 0;          // numeric setting of the start-up (kept; no effect here)
  std::string folder;        // where the styles live: folder & "skins"

  void Start();  // determines the colour depth
  int colourDepth() const { return depth_; }
  // Loads the style: TrevS.Ini's [Skin] Style names it, `name` when it names none. Returns
  // false (plain look) when the settings file or the style is missing.
  bool LoadStyle(std::string_view name);
  const std::string& style() const { return style_; }  // "" = none loaded
  std::string sheet(int kind) const;                   // the style's sheet for a kind, "" none

  void SkinWindow(Window& w, int kind);
  void TakeEvent(Window& w, int kind, int event) {}  // a style sheet follows the widgets by itself
  void Refresh(Window& w, int kind);
  // A no-op kept on purpose for the browses that call it: the sheet's selection is drawn by the
  // style sheet itself, so there is nothing to track.
  void TrackSelection(Window& w, int kind, int previous, int sheet) {}

  void setApplier(Applier a) { applier_ = std::move(a); }
  void setDepthProbe(DepthProbe p) { probe_ = std::move(p); }

 private:
  void apply(Window& w, int kind);
  Applier applier_;
  DepthProbe probe_;
  int depth_ = 32;
  std::string style_;
  std::map<int, std::string> sheets_;  // kind -> sheet text
  std::map<WindowId, int> skinned_;
};

// The process-wide skin kit.
SkinKit& skinKit();

// Makes every window frame call the kit (skinWindow, skinTakeEvent, skinRefresh hooks).
void installSkinHooks();

// The program's look: the settings file and styles beside `programFile`, the style for the
// desktop's colour depth unless the settings name one, and the hooks that put it on every
// window. The program's start-up and every check of its windows call this one function.
void startProgramSkin(std::string_view programFile);

}  // namespace trev
