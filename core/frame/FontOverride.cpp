/*
 * Keeps one process-wide font override in the FontOverride globals and applies it through the
 * frame's hooks. startFontOverride resets the defaults and installs the hooks. The opening hook
 * reads the INI section into the globals only once, under a mutex, and applies the font unless
 * Disable is nonzero. Every opening sets the list fonts, and every closing resizes the window.
 */
#include "core/frame/FontOverride.h"

#include <mutex>

#include "core/frame/ProgramGlobals.h"
#include "runtime/window/AnyFont.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/WindowManager.h"

namespace trev {

namespace {

constexpr LONG kSectionRead = 16;  // the flags word's bit: read once per process
constexpr long kWallpaperBothOff = 31980;

// Once per process, whichever thread's window opens first; every key's current value is
// its default, so a missing key leaves it as it was.
void readSettingsOnce() {
  // A function-local mutex, with the flag tested under it, so that two threads opening their first
  // windows together read the section once.
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  if (FontOverrideFlags & kSectionRead) return;
  IniManager& ini = iniManager();
  const std::string& s = FontOverrideSection;
  FontOverrideSettings f;
  f.name = ini.Fetch(s, "FontName", FontOverrideName);
  f.size = ini.FetchNum(s, "FontSize", FontOverrideSize);
  f.colour = ini.FetchNum(s, "FontColor", FontOverrideColor);
  f.style = ini.FetchNum(s, "FontStyle", FontOverrideStyle);
  f.charset = ini.FetchNum(s, "FontCharset", FontOverrideCharset);
  f.disable = ini.FetchNum(s, "Disable", FontOverrideDisable);
  f.sanitize(fontInstalled);
  FontOverrideName = f.name;
  FontOverrideSize = f.size;
  FontOverrideColor = f.colour;
  FontOverrideStyle = f.style;
  FontOverrideCharset = f.charset;
  FontOverrideDisable = f.disable;
  FontOverrideFlags |= kSectionRead;
}

}  // namespace

void startFontOverride() {
  FontOverrideName.clear();
  FontOverrideSize = FontOverrideColor = FontOverrideStyle = FontOverrideCharset = -1;
  // Leaves the read-once bit 16 clear, so the first window that opens reads the section.
  FontOverrideFlags = 3;
  FontOverrideSection = "AnyFont";
  installFontOverrideHooks();
}

void installFontOverrideHooks() {
  // Even without startFontOverride, readSettingsOnce has a section to read.
  if (FontOverrideSection.empty()) FontOverrideSection = "AnyFont";
  FrameHooks& h = frameHooks();
  h.fontOverrideOpen = [](WindowManager& m) {
    AnyFont& f = m.fontOverride;
    f.PRESERVETOOLBAR = 1;
    f.PRESERVEMENUBAR = 1;
    readSettingsOnce();
    // A nonzero Disable skips both the wallpaper and the font, but the list fonts below are still
    // set.
    if (FontOverrideDisable == 0) {
      f.AUTOWALLPAPER = kWallpaperBothOff;
      f.SetFont(FontOverrideName, false, FontOverrideSize, FontOverrideColor, nullptr, false, FontOverrideCharset,
                FontOverrideStyle);
    }
    f.SetListFonts();
  };
  h.fontOverrideClose = [](WindowManager& m) { m.fontOverride.ResizeWindow(); };
}

}  // namespace trev
