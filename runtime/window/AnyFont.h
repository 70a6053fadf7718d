#pragma once
// The font override: puts the user's font on every control that uses the window's font and
// keeps the window's layout (positions, sizes, list line heights and column widths) as it was
// recorded before the change; when the window closes it is scaled by what the change did to it.
// It works on the calling thread's current target window (SETTARGET).
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace trev {

class Window;

// Makes `w` the calling thread's current target (nullptr: none); returns the previous one.
Window* SETTARGET(Window* w);
Window* TARGET();

struct FontAttributes {
  std::string NAME;
  long SIZE = 0, COLOUR = 0, STYLE = 0, CHARSET = 0;
};

// The user's settings: section "AnyFont" of the program's INI file, read once per process.
struct FontOverrideSettings {
  std::string name;                                       // empty keeps each window's
  long size = -1, colour = -1, style = -1, charset = -1;  // -1 keeps the window's
  long disable = 0;

  // Sizes outside 6..72 are brought into it (-1 stays); a font that is not installed keeps
  // each window's. `installed` answers whether a family exists.
  template <class Installed>
  void sanitize(Installed installed) {
    if (size != -1) size = size < 6 ? 6 : size > 72 ? 72 : size;
    if (!name.empty() && !installed(name)) name.clear();
  }
};

// Whether a font family is installed on this computer (fontconfig's list, case ignored).
bool fontInstalled(const std::string& family);

class AnyFont {
 public:
  using Options = std::map<int, std::pair<bool, bool>>;  // control -> (no resize, no font change)

  struct Column {
    long WIDTH = 0, GRP = 0, GRPWIDTH = 0;
  };
  struct Record {
    int CTRL = 0;
    long XPOS = 0, YPOS = 0, WIDTH = 0, HEIGHT = 0, LINEHEIGHT = 0, MINWIDTH = -1, MINHEIGHT = -1;
    std::vector<Column> COLWIDTH;
    bool NORESIZE = false, NOFONTCHANGE = false;
    long ANGLE = 0;
  };

  FontAttributes OLDFONT, NEWFONT;
  long AFDISABLE = 0;
  long REFRESHEVENT = 2127;
  long INITED = 0;
  long PRESERVETOOLBAR = 1, PRESERVEMENUBAR = 1;
  long MAXSTYLE = 0;
  long AUTOWALLPAPER = 0;
  long NOWINDOWSAVE = 0;
  std::string REGISTRYFOLDER;
  double _WIDTHFACTOR = 1.0, _HEIGHTFACTOR = 1.0;
  struct {
    double X = 1.0, Y = 1.0, W = 1.0, H = 1.0;
  } _WINRATIO, _WIN_AT;

  void Init();
  void Kill();

  void Trace(const std::string& text);
  void Disable() { AFDISABLE = 1; }
  // There is no registry here: a read finds nothing, a write fails.
  std::string ReadRegistry(long hive, const std::string& key, const std::string& value);
  long WriteRegistry(long hive, const std::string& key, const std::string& value, const std::string& text, long type);
  void SetFont(const std::string& name, bool keepName, long size, long colour, const Options* options, bool noMove,
               long charset, long style);
  void SetListFonts();
  void ResizeWindow();
  void OnEvent(int event);
  void Refresh() { ResizeWindow(); }
  void ToggleState();
  void ResizeControl(int control, bool noMove);
  void ApplyToWindow(bool noMove);
  void AddControl(int control, const Options* options);
  void Setup(const Options* options);
  void SetControlFont(int control);
  void SetListColumnFonts(int control);
  void SetAllControlFonts();
  void ClearControls() { controls_.clear(); }

  const std::vector<Record>& records() const { return controls_; }

 private:
  FontAttributes fontOf(Window& w, int control) const;
  FontAttributes replaced(FontAttributes f) const;  // OLDFONT's attributes become NEWFONT's

  std::vector<Record> controls_;
  long clientH_ = 0;
  struct {
    long X = 0, Y = 0;
  } winPos_;
  struct {
    long W = 0, H = 0;
  } winSize_, maxWinSize_;
  long max_ = 0;
};

}  // namespace trev
