#pragma once
// Window definitions: data, not code. A procedure describes its window once; the runtime
// window and every desktop are built from it.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/Var.h"
#include "runtime/window/Events.h"

namespace trev {

struct FontDef {
  std::string name;  // "" = the window's font
  int size = 0;      // points, 0 = the window's
  long color = color::None;
  int style = 0;  // fontStyle values, 0 = the window's
  int charset = 0;
  bool own() const { return !name.empty() || size || color != color::None || style; }
};

// One list column. Widths are in dialog units, as designed.
struct ColumnDef {
  ColumnDef() = default;
  ColumnDef(std::string header, int width, char align = 'L', std::string picture = {})
      : header(std::move(header)), width(width), align(align), picture(std::move(picture)) {}
  std::string header;
  int width = 0;
  char align = 'L';  // 'L', 'R', 'C'
  char headerAlign = 'L';
  std::string picture;  // how the column shows its value
  int indent = 0;
  bool rightBorder = true, resizable = true;
  int group = 0;  // 0: in no group, otherwise the group number (1-based)
};

// A control's cell in its container's grid. Definitions give order, not pixels: the layout
// model (runtime/window/Layout.h) computes the rectangles. row/column are 0-based within the
// container; row -1 means "next in flow"; columnSpan -1 reaches the last column.
struct GridCell {
  int row = -1, column = -1;
  int rowSpan = 1, columnSpan = 1;
  // A rectangle in dialog units, for a control without a cell placed by position (the program
  // may move it); 0: none.
  int x = 0, y = 0, width = 0, height = 0;
};

struct ControlDef {
  int number = 0;  // 1.. for controls, -1.. for menu bar, menus, items and toolbar
  ControlKind kind = ControlKind::Prompt;
  std::string equate;   // "?LOC:NPV", "?PERIODS:2", "?BUTTON3"
  std::string text;     // caption, with "&" before the hot key
  std::string picture;  // entries and strings bound to a variable; lists: none
  std::string varName;  // the variable's name as the program writes it ("PERIODS", "LOC:NPV")
  Var var;              // unbound when the control has no variable
  std::string tip, msg, icon;
  bool hidden = false, disabled = false, readOnly = false, required = false, skip = false, flat = false,
       password = false, checked = false;
  char justify = 0;  // strings and entries: 'R' puts the text to the right; 0: as the picture has it
  // Drawn over other controls on purpose (a region or ellipse over controls, a view's box over
  // its image): the desktop's layout check lets it overlap, never stick out of its window.
  bool overlay = false;
  // A read-out (a calculator's display): framed like a field, right-aligned, its picture wide.
  bool readout = false;
  FontDef font;
  long background = color::None;
  long radioValue = 0;                 // a radio's value; 0: its position in the option (1..)
  int parent = 0;                      // control number of the option, group, sheet, tab, menu or toolbar it lies in
  int link = 0;                        // an explicit twin (a browse's Select button + 1000)
  int maxLength = 0;                   // entries: characters the user may type (0: the picture's width)
  std::vector<ColumnDef> columns;      // lists
  std::vector<std::string> items;      // drop lists and combos with fixed entries; popups of a button
  long rangeLow = 0, rangeHigh = 100;  // progress and spin
  bool standardClose = false;          // button with the standard close action
  bool defaultButton = false;          // Enter in the window presses it (unless the focus is on another button)
  std::string standardAction;          // "close", "printsetup", "help", "helpsearch", "helpusage"
  GridCell layout;
};

class WindowDef;

// A handle on a control just added, for chaining its attributes; converts to its number.
// Valid only until the next control is added.
class Ctl {
 public:
  Ctl(WindowDef& w, std::size_t index) : w_(&w), i_(index) {}
  operator int() const;
  int number() const { return *this; }
  ControlDef& def() const;
  Ctl& equate(std::string_view e);
  Ctl& tip(std::string_view t);
  Ctl& msg(std::string_view m);
  Ctl& icon(std::string_view i);
  Ctl& hidden(bool on = true);
  Ctl& disabled(bool on = true);
  Ctl& readOnly(bool on = true);
  Ctl& required(bool on = true);
  Ctl& skip(bool on = true);
  Ctl& flat(bool on = true);
  Ctl& justify(char how);  // 'R': right
  Ctl& overlay(bool on = true);
  Ctl& readout(bool on = true);
  Ctl& password(bool on = true);
  Ctl& font(std::string_view name, int size = 0, long color = color::None, int style = 0);
  Ctl& fontColor(long c);
  Ctl& background(long c);
  Ctl& at(int row, int column, int rowSpan = 1, int columnSpan = 1);
  Ctl& geometry(int x, int y, int width, int height);
  Ctl& maxLength(int n);
  Ctl& column(ColumnDef c);
  Ctl& items(std::vector<std::string> list);
  Ctl& range(long low, long high);
  Ctl& link(int control);
  Ctl& defaultButton(bool on = true);
  Ctl& standard(std::string_view action);  // "close" closes the window with response cancelled

 private:
  WindowDef* w_;
  std::size_t i_;
};

enum class WindowType { Window, Frame, MdiChild };

class WindowDef {
 public:
  WindowDef() = default;
  WindowDef(std::string caption) : caption(std::move(caption)) {}

  std::string caption;
  std::string icon;
  WindowType type = WindowType::MdiChild;  // tool windows live in the frame
  bool resizable = false, modal = false, maximize = false;
  bool enterMovesOn = false;        // Enter in a field moves to the next control, as Tab (update forms)
  int minWidth = 0, minHeight = 0;  // dialog units
  int width = 0, height = 0;        // design size, dialog units (0: from the layout)
  int timer = 0;                    // hundredths, 0 = none
  FontDef font;
  std::string wallpaper;          // frame
  std::vector<int> statusWidths;  // status-bar zones (frame); empty = no status bar

  // Controls, in definition order. Adders name the equate by the rule: the one given, else
  // "?" + variable name ("?PERIODS", then "?PERIODS:2" ...), else "?BUTTONn" for buttons.
  Ctl prompt(std::string_view text);
  Ctl entry(std::string_view varName, Var v, std::string_view picture);
  Ctl text(std::string_view varName, Var v);  // multi-line entry
  Ctl spin(std::string_view varName, Var v, std::string_view picture, long low, long high);
  Ctl string(std::string_view varName, Var v, std::string_view picture);  // display only
  Ctl label(std::string_view text);                                       // a display string without variable
  Ctl button(std::string_view text);
  Ctl check(std::string_view text, std::string_view varName = {}, Var v = {});
  Ctl option(std::string_view text, std::string_view varName = {}, Var v = {});  // opens; radios follow
  Ctl radio(std::string_view text, long value = 0);
  Ctl group(std::string_view text = {});  // opens
  Ctl panel();
  Ctl box();
  Ctl line();
  Ctl ellipse();
  Ctl region();
  Ctl image(std::string_view file = {});
  Ctl progress(long low = 0, long high = 100);
  Ctl list(std::string_view equate = {});
  Ctl dropList(std::string_view varName, Var v, std::string_view picture);
  Ctl combo(std::string_view varName, Var v, std::string_view picture);
  Ctl sheet(std::string_view equate = {});  // opens; tabs follow
  Ctl tab(std::string_view text);           // opens (inside a sheet); its controls follow
  Ctl graph(std::string_view equate);
  // Negative numbers: menu bar, menus, items, toolbar and its buttons.
  Ctl menubar();                                                            // opens
  Ctl menu(std::string_view text);                                          // opens
  Ctl item(std::string_view text = {});                                     // empty text: separator
  Ctl tickItem(std::string_view text, std::string_view varName, Var flag);  // picking it toggles the flag
  Ctl toolbar();                                                            // opens
  Ctl toolButton(std::string_view text = {});
  WindowDef& end();  // closes the innermost open option, group, sheet, tab, menu or toolbar

  // Any kind, for what the adders above do not cover.
  Ctl add(ControlDef c);

  const std::vector<ControlDef>& controls() const { return controls_; }
  std::vector<ControlDef>& controls() { return controls_; }
  const ControlDef* find(int number) const;
  const ControlDef* find(std::string_view equate) const;  // without regard to case
  int number(std::string_view equate) const;              // 0 when unknown
  int lastField() const { return lastPositive_; }
  int lastMenuField() const { return lastNegative_; }  // -1, -2, ... (0 when none)

 private:
  friend class Ctl;
  std::string uniqueEquate(std::string base) const;
  Ctl addAt(ControlDef c, bool menuSide);
  std::vector<ControlDef> controls_;
  std::vector<int> open_;  // numbers of the containers still open
  int lastPositive_ = 0, lastNegative_ = 0, buttons_ = 0;
};

}  // namespace trev
