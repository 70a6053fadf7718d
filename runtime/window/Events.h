#pragma once
// Numbers shared by procedure code, the window runtime and every desktop: events, key and
// mouse codes, control kinds with their type codes, and property numbers.

namespace trev {

// Event numbers. Where the program's own code names a number it is the runtime's; the
// others are this runtime's own, unique and below 1024 (the user range starts at 1024,
// except 1023 which the program itself uses for a resized window).
namespace ev {
constexpr int Accepted = 1;      // button pressed, entry left after a change, radio chosen, check toggled, item picked
constexpr int NewSelection = 2;  // list row, sheet tab or drop-list entry changed
constexpr int Rejected = 3;      // the picture refused the typed text (the runtime has told the user)
constexpr int ScrollTrack = 4;   // list used as a slider: thumb moved
constexpr int ScrollDrag = 5;    // list used as a slider: thumb dropped
constexpr int MouseDown = 6;     // on a region, image or list; keycode() holds the mouse code
constexpr int MouseUp = 7;
constexpr int RowsFit = 8;        // a list's room changed: Window::rowsFit says how many rows it shows
constexpr int AlertKey = 15;      // a registered alert key; keycode() says which
constexpr int Selected = 257;     // a control received the focus
constexpr int Completed = 258;    // the OK pass ended: the class library saves by request
constexpr int CloseWindow = 513;  // close box, Cancel or a posted close
constexpr int OpenWindow = 514;   // first event of every window
constexpr int CloseDown = 515;    // the program ends: every window of every thread closes
constexpr int GainFocus = 518;    // the window got the focus
constexpr int LoseFocus = 519;
constexpr int Timer = 523;   // the window timer ran out
constexpr int Sized = 1023;  // the window was resized
constexpr int User = 1024;   // first number of the program's own events

constexpr bool isFieldEvent(int e) { return e > 0 && e < 256; }
}  // namespace ev

// Key codes: virtual-key number + 256 with Shift + 512 with Ctrl + 1024 with Alt.
namespace key {
constexpr int Shift = 256, Ctrl = 512, Alt = 1024;
constexpr int Backspace = 8, Tab = 9, Enter = 13, Esc = 27, Space = 32, PgUp = 33, PgDn = 34, End = 35, Home = 36,
              Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46, Apps = 93, F1 = 112, Plus = 107,
              Minus = 109, Quote = 222;
constexpr int digit(int d) { return 48 + d; }
constexpr int letter(char c) { return c >= 'a' ? c - 32 : c; }
constexpr int F(int n) { return F1 + n - 1; }
// Mouse codes, delivered the same way as keys.
constexpr int MouseLeft = 1, MouseRight = 2, MouseLeft2 = 5, MouseRight2 = 6;
}  // namespace key

// Control kinds with the window layer's type code: the language file's control-type table
// lists these numbers (14, 15, 33, 34 hold list formats; 19, 20, 22 are menus; 128 the toolbar).
enum class ControlKind : int {
  Window = 0,  // control 0: the window itself reports its own type (see windowTypeCode)
  Region = 1,
  Prompt = 2,
  String = 3,
  Image = 4,
  Line = 5,
  Box = 6,
  Ellipse = 7,
  Entry = 8,
  Button = 9,
  Panel = 10,
  Option = 11,
  Check = 12,
  Radio = 13,
  List = 14,
  Combo = 15,
  Spin = 16,
  Text = 17,  // multi-line entry
  Group = 18,
  Menu = 19,
  Item = 20,  // empty text: separator
  MenuBar = 22,
  Sheet = 23,
  Tab = 24,
  Progress = 25,
  DropList = 33,
  DropCombo = 34,
  Graph = 40,  // keeps its own font
  ToolButton = 41,
  Toolbar = 128,
};
constexpr int typeCode(ControlKind k) { return static_cast<int>(k); }
constexpr bool isListKind(ControlKind k) {
  return k == ControlKind::List || k == ControlKind::Combo || k == ControlKind::DropList || k == ControlKind::DropCombo;
}
constexpr bool isMenuKind(ControlKind k) {
  return k == ControlKind::MenuBar || k == ControlKind::Menu || k == ControlKind::Item || k == ControlKind::Toolbar ||
         k == ControlKind::ToolButton;
}
// Type the window (control 0) reports for itself, kept with its texts in the language file.
constexpr int windowTypeCode = 150;

// Property numbers. Those the program's own code uses by number keep them; the others are
// this runtime's names for the same kind of thing, numbered in a free range.
namespace prop {
// numbered by the program
constexpr int Type = 31745;
constexpr int XPos = 31746, YPos = 31747, Width = 31748, Height = 31749;
constexpr int Centered = 31750;
constexpr int FontName = 31760, FontSize = 31761, FontColor = 31762, FontStyle = 31763, FontCharset = 31764;
constexpr int Pixels = 31774;
constexpr int ClientWidth = 31311, ClientHeight = 31312;
constexpr int MinWidth = 31917, MinHeight = 31918;
constexpr int Maximize = 31855;
constexpr int MdiChild = 31856;
constexpr int InToolbar = 31257;
constexpr int Angle = 31977;
constexpr int LineHeight = 31997;
constexpr int ColumnCount = 32266, ColumnWidth = 32260, ColumnGroup = 32269, GroupWidth = 32324;
constexpr int ColumnFontName = 32016, ColumnFontSize = 32017, ColumnFontColor = 32018, ColumnFontStyle = 32019,
              ColumnFontCharset = 32025;
constexpr int NextField = 32011;
constexpr int NoWidth = 31296, NoHeight = 31297;
constexpr int WallpaperTile = 31254, WallpaperCentre = 31255;
constexpr int Required = 31868;
constexpr int ReadOnly = 31873;
constexpr int TimerProp = 31878;  // window timer, hundredths
constexpr int AcceptAll = 31898;
// Marks the frame sets and nothing reads back: every window after its saved position is
// restored (1), the application frame after its alert keys (0). Kept, no effect here.
constexpr int PositionRestored = 31308;
constexpr int FrameReady = 30976;
// the runtime's own
constexpr int Text = 30001, Tip = 30002, Msg = 30003, Icon = 30004, Hide = 30005, Disable = 30006, Background = 30007,
              Skip = 30008, Flat = 30009, Minimize = 30010, Selected = 30011, Items = 30012, Format = 30013,
              Value = 30014, Progress = 30015, RangeLow = 30016, RangeHigh = 30017, ChoiceFeq = 30018,
              VScrollPos = 30019, Wallpaper = 30020, StatusText = 30021, StatusWidths = 30022, Imm = 30023,
              Alrt = 30024, Password = 30025, Caption = 30026;
// A graph's output for the desktop to make from what it draws: "N|copy", "N|save|PATH" or
// "N|print|PRINTER", N counting up so that each is made once.
constexpr int GraphOutput = 30027;
// A picture wider than its control (a report page zoomed in): how far it is scrolled across, 0..255.
constexpr int HScrollPos = 30028;
// A list the program scrolls (Imm 1): where the rows it shows lie in the whole view, as
// "TOP|SHOWN|TOTAL" (TOP counts the rows before the first shown, from 0; TOTAL 0: the list
// shows every row there is). The desktop sizes and places its thumb from it.
constexpr int RowsAround = 30029;

// True for every number above; any other is kept when set but reported once (see setProp).
bool isKnown(int number);
}  // namespace prop

// Colour and font style values
namespace color {
constexpr long None = -1, Black = 0x000000, White = 0xFFFFFF, Red = 0x0000FF, Green = 0x008000, Blue = 0xFF0000;
}
namespace fontStyle {
constexpr int Regular = 400, Bold = 700, Italic = 0x1000, Underline = 0x2000;
}

// Message box buttons (a set) and icons; message() returns the button pressed.
namespace button {
constexpr int Ok = 1, Yes = 2, No = 4, Abort = 8, Retry = 16, Ignore = 32, Cancel = 64, Help = 128;
}
namespace icon {
constexpr const char* None = "";
constexpr const char* Information = "*Information";
constexpr const char* Exclamation = "*Exclamation";
constexpr const char* Question = "*Question";
constexpr const char* Hand = "*Hand";
constexpr const char* Application = "*Application";
}  // namespace icon

// Levels returned by the class library's operations
namespace level {
constexpr int Benign = 0, Fatal = 3, Cancel = 4, Notify = 5;
}
// Requests and responses passed between procedures
namespace request {
constexpr int None = 0, Insert = 1, Change = 2, Delete = 3, Select = 4, View = 6;
}
namespace response {
constexpr int Completed = 1, Cancelled = 2;
}

}  // namespace trev
