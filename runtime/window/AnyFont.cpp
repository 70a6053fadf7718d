/*
 * Applies a replacement font to the calling thread's target window while keeping that window's
 * layout, working only through the window's numbered properties. SetFont takes the window's own
 * font as OLDFONT and builds NEWFONT from its arguments. Setup records each control's geometry
 * into controls_. SetAllControlFonts swaps matching OLDFONT attributes for NEWFONT ones, and
 * ApplyToWindow restores the recorded geometry scaled by the factors and stores the window's
 * ratio. ResizeWindow, reached through OnEvent, applies that ratio once per SetFont, guarded by
 * INITED.
 */
#include "runtime/window/AnyFont.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

#include "runtime/values/Strings.h"
#include "runtime/window/Events.h"
#include "runtime/window/Window.h"

namespace trev {

namespace {

// Each thread has its own target, starting null, so every method that needs a window returns early
// until SETTARGET is called on that thread.
thread_local Window* currentTarget = nullptr;

constexpr int kList = typeCode(ControlKind::List), kCombo = typeCode(ControlKind::Combo);
constexpr int kKeepsFont = typeCode(ControlKind::Graph);
constexpr int kToolbar = typeCode(ControlKind::Toolbar);

// List and combo controls both carry line heights and column widths, so both count as lists here.
bool isList(int type) { return type == kList || type == kCombo; }
bool isMenu(int type) {
  return type == typeCode(ControlKind::Menu) || type == typeCode(ControlKind::Item) ||
         type == typeCode(ControlKind::MenuBar);
}

// strtol parses only a leading decimal number, so "12pt" gives 12 and "abc" gives 0; an empty
// property also gives 0.
long num(const Window& w, int control, int number, int index = 0) {
  const std::string v = w.prop(control, number, index);
  return v.empty() ? 0 : std::strtol(v.c_str(), nullptr, 10);
}

// Only trailing blanks go, so "Arial   " compares equal to "Arial"; leading blanks stay.
std::string clipped(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Writes only when the value differs, so an unchanged property causes no set call on the window.
void setIfDifferent(Window& w, int control, int number, long value, int index = 0) {
  if (num(w, control, number, index) != value) w.setProp(control, number, value, index);
}

// Rounds halves away from zero: 12.5 gives 13, -12.5 gives -13.
long rounded(double v) { return std::lround(v); }

}  // namespace

// Returning the previous target lets a caller restore it after working on another window.
Window* SETTARGET(Window* w) {
  Window* before = currentTarget;
  currentTarget = w;
  return before;
}

Window* TARGET() { return currentTarget; }

// fontconfig's family list is read once per process, on the first call and under the mutex; later
// calls only look up the cached set. The flag is set before reading, so a failed FcInit is not
// retried and every family then counts as not installed. Both sides are upper-cased, and the asked
// name loses its trailing blanks, so "arial " matches "Arial". A font listing several family names
// enters the set under each.
bool fontInstalled(const std::string& family) {
  static std::mutex m;
  static std::set<std::string> families;
  static bool read = false;
  std::lock_guard<std::mutex> lock(m);
  if (!read) {
    read = true;
    if (FcInit()) {
      FcPattern* pattern = FcPatternCreate();
      FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
      if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
          FcChar8* name = nullptr;
          for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k)
            families.insert(UPPER(reinterpret_cast<const char*>(name)));
        }
        FcFontSetDestroy(set);
      }
      FcObjectSetDestroy(objects);
      FcPatternDestroy(pattern);
    }
  }
  return families.count(UPPER(clipped(family))) > 0;
}

// Restores the defaults: toolbars and menus are left alone, list styles 1 to 20 are checked, and
// no wallpaper change is made.
void AnyFont::Init() {
  controls_.clear();
  PRESERVETOOLBAR = 1;
  PRESERVEMENUBAR = 1;
  MAXSTYLE = 20;
  AUTOWALLPAPER = 0;
}

void AnyFont::Kill() { ClearControls(); }

void AnyFont::Trace(const std::string& text) { std::fprintf(stderr, "[anyfont] %s\n", clipped(text).c_str()); }

// Always "0", whatever the arguments.
std::string AnyFont::ReadRegistry(long, const std::string&, const std::string&) { return "0"; }

long AnyFont::WriteRegistry(long, const std::string&, const std::string&, const std::string&, long) {
  return 2;  // the key cannot be opened: there is no registry
}

FontAttributes AnyFont::fontOf(Window& w, int control) const {
  FontAttributes f;
  f.NAME = w.prop(control, prop::FontName);
  f.SIZE = num(w, control, prop::FontSize);
  f.COLOUR = num(w, control, prop::FontColor);
  f.STYLE = num(w, control, prop::FontStyle);
  f.CHARSET = num(w, control, prop::FontCharset);
  return f;
}

// Each attribute is swapped on its own: with OLDFONT Arial 10 and NEWFONT Verdana 12, a control in
// Arial 8 becomes Verdana 8 and one in Times 10 becomes Times 12.
FontAttributes AnyFont::replaced(FontAttributes f) const {
  if (clipped(f.NAME) == clipped(OLDFONT.NAME)) f.NAME = NEWFONT.NAME;
  if (f.SIZE == OLDFONT.SIZE) f.SIZE = NEWFONT.SIZE;
  if (f.COLOUR == OLDFONT.COLOUR) f.COLOUR = NEWFONT.COLOUR;
  if (f.STYLE == OLDFONT.STYLE) f.STYLE = NEWFONT.STYLE;
  if (f.CHARSET == OLDFONT.CHARSET) f.CHARSET = NEWFONT.CHARSET;
  return f;
}

// Does nothing when disabled or with no target. The order matters: Setup records the layout before
// any font changes, fonts are set before ApplyToWindow restores geometry, and INITED is set last,
// so ResizeWindow acts only after a complete run.
void AnyFont::SetFont(const std::string& name, bool keepName, long size, long colour, const Options* options,
                      bool noMove, long charset, long style) {
  if (AFDISABLE) return;
  Window* w = TARGET();
  if (!w) return;
  OLDFONT = fontOf(*w, 0);
  NEWFONT.NAME = keepName || clipped(name).empty() ? OLDFONT.NAME : name;
  NEWFONT.SIZE = size == -1 ? OLDFONT.SIZE : size;
  NEWFONT.COLOUR = colour == -1 ? OLDFONT.COLOUR : colour;
  NEWFONT.STYLE = style == -1 ? OLDFONT.STYLE : style;
  NEWFONT.CHARSET = charset == -1 ? OLDFONT.CHARSET : charset;
  Setup(options);
  // When AUTOWALLPAPER is one of the two wallpaper properties, that one is switched on; 31980
  // clears both; any other value, including the default 0, leaves wallpaper alone.
  if (AUTOWALLPAPER == prop::WallpaperTile || AUTOWALLPAPER == prop::WallpaperCentre) {
    w->setProp(0, AUTOWALLPAPER, 1L);
  } else if (AUTOWALLPAPER == 31980) {
    w->setProp(0, prop::WallpaperTile, 0L);
    w->setProp(0, prop::WallpaperCentre, 0L);
  }
  SetAllControlFonts();
  ToggleState();
  ApplyToWindow(noMove);
  INITED = 1;
}

// Geometry is read in two units: _WIN_AT in the window's current units, and winPos_ and winSize_
// in pixels, after which the pixel mode is put back. The window is recorded first, then each field
// in nextField order until it returns 0; the guard ends the walk after 100000 fields even if the
// chain never reaches 0.
void AnyFont::Setup(const Options* options) {
  Window* w = TARGET();
  if (!w) return;
  clientH_ = num(*w, 0, prop::ClientHeight);
  _WIN_AT = {static_cast<double>(num(*w, 0, prop::XPos)), static_cast<double>(num(*w, 0, prop::YPos)),
             static_cast<double>(num(*w, 0, prop::Width)), static_cast<double>(num(*w, 0, prop::Height))};
  const long pixels = num(*w, 0, prop::Pixels);
  w->setProp(0, prop::Pixels, 1L);
  winPos_ = {num(*w, 0, prop::XPos), num(*w, 0, prop::YPos)};
  winSize_ = {num(*w, 0, prop::Width), num(*w, 0, prop::Height)};
  max_ = num(*w, 0, prop::Maximize) ? 1 : 0;
  // The largest the window can take; here the window's own size stands for the frame's and
  // the screen's client areas, which the desktop keeps.
  maxWinSize_ = {winSize_.W, winSize_.H};
  w->setProp(0, prop::Pixels, pixels);
  ClearControls();
  AddControl(0, options);
  for (int c = w->nextField(0), guard = 0; c != 0 && guard < 100000; c = w->nextField(c), ++guard)
    AddControl(c, options);
}

// Control 0, the window, is always recorded. Other controls are skipped for type codes 270 and
// 271, for toolbars and toolbar members while PRESERVETOOLBAR is set, and for menus while
// PRESERVEMENUBAR is set. Only the window keeps minimum sizes (-1 means none), only fields keep an
// angle, and only lists keep a line height and 1-based columns. A control missing from options
// keeps both flags false.
void AnyFont::AddControl(int control, const Options* options) {
  Window* w = TARGET();
  if (!w) return;
  const int type = control == 0 ? windowTypeCode : static_cast<int>(num(*w, control, prop::Type));
  if (control != 0) {
    if (type == 270 || type == 271) return;
    if (PRESERVETOOLBAR && (type == kToolbar || num(*w, control, prop::InToolbar) == 1)) return;
    if (PRESERVEMENUBAR && isMenu(type)) return;
  }
  Record r;
  r.CTRL = control;
  r.XPOS = num(*w, control, prop::XPos);
  r.YPOS = num(*w, control, prop::YPos);
  r.WIDTH = num(*w, control, prop::Width);
  r.HEIGHT = num(*w, control, prop::Height);
  r.ANGLE = control ? num(*w, control, prop::Angle) : 0;
  r.MINWIDTH = control == 0 ? num(*w, 0, prop::MinWidth) : -1;
  r.MINHEIGHT = control == 0 ? num(*w, 0, prop::MinHeight) : -1;
  if (control != 0 && isList(type)) {
    r.LINEHEIGHT = num(*w, control, prop::LineHeight);
    const long columns = num(*w, control, prop::ColumnCount);
    for (int i = 1; i <= columns; ++i)
      r.COLWIDTH.push_back({num(*w, control, prop::ColumnWidth, i), num(*w, control, prop::ColumnGroup, i),
                            num(*w, control, prop::GroupWidth, i)});
  }
  if (options)
    if (auto it = options->find(control); it != options->end()) {
      r.NORESIZE = it->second.first;
      r.NOFONTCHANGE = it->second.second;
    }
  controls_.push_back(std::move(r));
}

// Graph controls keep their font, and menus take NEWFONT whole instead of only the matching
// attributes. The window's position is read before any font property is written.
void AnyFont::SetControlFont(int control) {
  Window* w = TARGET();
  if (!w) return;
  const int type = control == 0 ? windowTypeCode : static_cast<int>(num(*w, control, prop::Type));
  if (type == kKeepsFont) return;
  const FontAttributes now = fontOf(*w, control);
  const FontAttributes f = isMenu(type) ? NEWFONT : replaced(now);
  const long x = control == 0 ? num(*w, 0, prop::XPos) : 0, y = control == 0 ? num(*w, 0, prop::YPos) : 0;
  if (f.NAME != now.NAME) w->setProp(control, prop::FontName, f.NAME);
  if (f.SIZE != now.SIZE) w->setProp(control, prop::FontSize, f.SIZE);
  if (f.COLOUR != now.COLOUR) w->setProp(control, prop::FontColor, f.COLOUR);
  if (f.STYLE != now.STYLE) w->setProp(control, prop::FontStyle, f.STYLE);
  if (f.CHARSET != now.CHARSET) w->setProp(control, prop::FontCharset, f.CHARSET);
  if (control == 0) {  // the window stays where it was
    setIfDifferent(*w, 0, prop::XPos, x);
    setIfDifferent(*w, 0, prop::YPos, y);
  }
}

// Each style 1..MAXSTYLE is checked. A style whose size property is empty counts as unset and is
// written whole, so it gets explicit values; a set style is written only where attributes change.
// A blank name is never written.
void AnyFont::SetListColumnFonts(int control) {
  Window* w = TARGET();
  if (!w) return;
  const FontAttributes own = fontOf(*w, control);
  for (int style = 1; style <= MAXSTYLE; ++style) {
    FontAttributes cur;
    cur.NAME = w->prop(control, prop::ColumnFontName, style);
    cur.SIZE = num(*w, control, prop::ColumnFontSize, style);
    cur.COLOUR = num(*w, control, prop::ColumnFontColor, style);
    cur.STYLE = num(*w, control, prop::ColumnFontStyle, style);
    cur.CHARSET = num(*w, control, prop::ColumnFontCharset, style);
    const bool unset = w->prop(control, prop::ColumnFontSize, style).empty();
    // A style without a font of its own takes the list's before it is compared.
    FontAttributes f = cur;
    if (clipped(f.NAME).empty()) f.NAME = own.NAME;
    if (f.SIZE < 0 || unset) f.SIZE = own.SIZE;
    if (f.COLOUR < 0 || unset) f.COLOUR = own.COLOUR;
    if (f.STYLE < 0 || unset) f.STYLE = own.STYLE;
    if (f.CHARSET < 0 || unset) f.CHARSET = own.CHARSET;
    f = replaced(f);
    if (!clipped(f.NAME).empty() && f.NAME != cur.NAME) w->setProp(control, prop::ColumnFontName, f.NAME, style);
    if (f.SIZE != cur.SIZE || unset) w->setProp(control, prop::ColumnFontSize, f.SIZE, style);
    if (f.COLOUR != cur.COLOUR || unset) w->setProp(control, prop::ColumnFontColor, f.COLOUR, style);
    if (f.STYLE != cur.STYLE || unset) w->setProp(control, prop::ColumnFontStyle, f.STYLE, style);
    if (f.CHARSET != cur.CHARSET || unset) w->setProp(control, prop::ColumnFontCharset, f.CHARSET, style);
  }
}

// Visits records last to first, skipping the window and no-font-change controls; each type is read
// afresh from the window.
void AnyFont::SetListFonts() {
  Window* w = TARGET();
  if (!w) return;
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if (it->CTRL != 0 && !it->NOFONTCHANGE && isList(static_cast<int>(num(*w, it->CTRL, prop::Type))))
      SetListColumnFonts(it->CTRL);
}

void AnyFont::SetAllControlFonts() {
  Window* w = TARGET();
  if (!w) return;
  // Last to first, so every field is done before the window, which was recorded first. A rotated
  // control has its current angle written back after its font is set.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if (it->NOFONTCHANGE) continue;
    SetControlFont(it->CTRL);
    if (it->ANGLE != 0) w->setProp(it->CTRL, prop::Angle, num(*w, it->CTRL, prop::Angle));
  }
}

// Sets pixel mode to 1, then 0, then back to 1 only if it was 1, so the mode ends as it began
// unless it held some other value, which ends as 0.
void AnyFont::ToggleState() {
  Window* w = TARGET();
  if (!w) return;
  const long before = num(*w, 0, prop::Pixels);
  w->setProp(0, prop::Pixels, 1L);
  w->setProp(0, prop::Pixels, 0L);
  if (before == 1) w->setProp(0, prop::Pixels, 1L);
}

// If a control was recorded twice, its last record is used. Positions and sizes are scaled and
// rounded: XPOS 100 with _WIDTHFACTOR 1.25 becomes 125. Recorded values of 0 or less are not
// written. A non-zero NoWidth or NoHeight is set to 1 instead of a size. Group widths are restored
// only for columns with both a group and a width.
void AnyFont::ResizeControl(int control, bool noMove) {
  Window* w = TARGET();
  if (!w) return;
  const Record* r = nullptr;
  for (const Record& rec : controls_)
    if (rec.CTRL == control) r = &rec;
  if (!r) return;
  if (control == 0 && !r->NORESIZE) {
    if (r->MINWIDTH > 0) setIfDifferent(*w, 0, prop::MinWidth, r->MINWIDTH);
    if (r->MINHEIGHT > 0) setIfDifferent(*w, 0, prop::MinHeight, r->MINHEIGHT);
  }
  if (num(*w, 0, prop::Maximize)) return;  // a maximized window keeps its geometry
  if (control != 0 && !noMove) {
    if (r->XPOS > 0) setIfDifferent(*w, control, prop::XPos, rounded(r->XPOS * _WIDTHFACTOR));
    if (r->YPOS > 0) setIfDifferent(*w, control, prop::YPos, rounded(r->YPOS * _HEIGHTFACTOR));
  }
  if (!r->NORESIZE) {
    if (num(*w, control, prop::NoWidth) == 0) {
      if (r->WIDTH > 0) setIfDifferent(*w, control, prop::Width, rounded(r->WIDTH * _WIDTHFACTOR));
    } else {
      setIfDifferent(*w, control, prop::NoWidth, 1);
    }
    if (num(*w, control, prop::NoHeight) == 0) {
      if (r->HEIGHT > 0) setIfDifferent(*w, control, prop::Height, rounded(r->HEIGHT * _HEIGHTFACTOR));
    } else {
      setIfDifferent(*w, control, prop::NoHeight, 1);
    }
  }
  if (control != 0 && !noMove && !r->NOFONTCHANGE && isList(static_cast<int>(num(*w, control, prop::Type)))) {
    if (r->LINEHEIGHT) setIfDifferent(*w, control, prop::LineHeight, r->LINEHEIGHT);
    for (int i = 0; i < static_cast<int>(r->COLWIDTH.size()); ++i) {
      const Column& c = r->COLWIDTH[i];
      setIfDifferent(*w, control, prop::ColumnWidth, c.WIDTH, i + 1);
      if (c.GRP && c.GRPWIDTH) setIfDifferent(*w, control, prop::GroupWidth, c.GRPWIDTH, i + 1);
    }
  }
}

// Controls are resized last to first, then a centred, unmaximized window is recentred in pixels
// when NOWINDOWSAVE is 1. _WINRATIO then holds the position shift and the ratio of the old size to
// the new one in window units.
void AnyFont::ApplyToWindow(bool noMove) {
  Window* w = TARGET();
  if (!w) return;
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) ResizeControl(it->CTRL, noMove);
  const bool maximized = num(*w, 0, prop::Maximize) != 0;
  const long pixels = num(*w, 0, prop::Pixels);
  w->setProp(0, prop::Pixels, 1L);
  if (!maximized && num(*w, 0, prop::Centered) == 1 && NOWINDOWSAVE == 1) {
    // At X 100 with an old width of 400 and a new width of 500, X becomes 100 + (400 - 500) / 2 =
    // 50. Integer division truncates toward zero. A position of 0 or less is kept, and any
    // negative result is clamped to 0.
    long x = winPos_.X > 0 ? winPos_.X + (winSize_.W - num(*w, 0, prop::Width)) / 2 : winPos_.X;
    long y = winPos_.Y > 0 ? winPos_.Y + (winSize_.H - num(*w, 0, prop::Height)) / 2 : winPos_.Y;
    w->setProp(0, prop::XPos, x < 0 ? 0L : x);
    w->setProp(0, prop::YPos, y < 0 ? 0L : y);
  }
  w->setProp(0, prop::Pixels, pixels);
  const long width = num(*w, 0, prop::Width), height = num(*w, 0, prop::Height);
  _WINRATIO.X = static_cast<double>(num(*w, 0, prop::XPos)) - _WIN_AT.X;
  _WINRATIO.Y = static_cast<double>(num(*w, 0, prop::YPos)) - _WIN_AT.Y;
  // A window without a size yet keeps it: ratio 1.
  _WINRATIO.W = width ? _WIN_AT.W / static_cast<double>(width) : 1.0;
  _WINRATIO.H = height ? _WIN_AT.H / static_cast<double>(height) : 1.0;
  if (max_ == 1) w->setProp(0, prop::Maximize, 1L);
}

// INITED is cleared first, so later refreshes do nothing until SetFont runs again. The new size is
// the current size times the ratio, truncated: ratio 0.8 and width 500 give 400. Minimum sizes
// above the new size are lowered to it before the size is set, and negative positions become 1.
void AnyFont::ResizeWindow() {
  Window* w = TARGET();
  if (!w || !INITED) return;
  INITED = 0;
  const long width = static_cast<long>(_WINRATIO.W * static_cast<double>(num(*w, 0, prop::Width)));
  const long height = static_cast<long>(_WINRATIO.H * static_cast<double>(num(*w, 0, prop::Height)));
  if (num(*w, 0, prop::MinWidth) > width) w->setProp(0, prop::MinWidth, width);
  if (num(*w, 0, prop::MinHeight) > height) w->setProp(0, prop::MinHeight, height);
  const long x = num(*w, 0, prop::XPos), y = num(*w, 0, prop::YPos);
  w->setProp(0, prop::XPos, x < 0 ? 1L : x);
  w->setProp(0, prop::YPos, y < 0 ? 1L : y);
  w->setProp(0, prop::Width, width);
  w->setProp(0, prop::Height, height);
}

// Only the refresh event is handled; every other event is ignored.
void AnyFont::OnEvent(int event) {
  if (event == REFRESHEVENT) Refresh();
}

}  // namespace trev
