#pragma once
// The window layout as a model of its own: every control's rectangle and the window's client
// size, computed from the window's definition and its controls' states. Definitions give order,
// not pixels; the look (fonts, the style and its sheet) comes in through a Measure.
//
// The grid rules:
// - Controls with a cell (row, column, spans) take it in their container's grid; a container
//   (the window's body, a group, an option, a tab) lays out its own children.
// - Controls without a cell flow: a prompt followed by a field is a form row (prompt in column
//   0, field in column 1, a display string right after the field in column 2); a run of buttons
//   is a row of its own, to the right; a check under form rows stands in the field column;
//   anything else takes a row across all columns. Flow rows fill the rows no cell claimed.
// - A row of three or more texts (prompts and strings) is a sentence: it reads as one line,
//   each part as wide as its text, instead of being spread over the grid's columns.
// - Texts on the rows right under a list (or a sheet holding one list), each in a grid column
//   the list spans, stand under the list's column of the same place: grid column c under list
//   column c less the list's first grid column. Texts on such a row that are not one to a list
//   column (a prompt over several grid columns and its value) read as one line, as a sentence.
// - A text in the cell right after a radio or check goes on with its caption and stands right
//   after it, unless a field follows the text (then it is the field's prompt).
// - Controls placed by position (no cell, a designed rectangle) take that rectangle in dialog
//   units; the window grows to hold them.
// - Hidden controls take no room: their rows and columns close up.
// - The window is at least its designed and least size; it is as wide as it is with every
//   control shown, so showing rows later never widens it.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/window/Desktop.h"
#include "runtime/window/WindowDef.h"

namespace trev {

struct LayoutSize {
  int width = 0, height = 0;
  bool operator==(const LayoutSize&) const = default;
};

struct LayoutRect {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }    // one past the last column
  int bottom() const { return y + height; }  // one past the last row
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(const LayoutRect& r) const {
    return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
  }
  bool overlaps(const LayoutRect& r) const {
    return !empty() && !r.empty() && r.x < right() && x < r.right() && r.y < bottom() && y < r.bottom();
  }
  bool operator==(const LayoutRect&) const = default;
};

struct LayoutMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// What the layout asks of the look: text sizes in a font and the room each control kind needs
// as the style draws it (its frame, padding, indicator, style sheet included).
class Measure {
 public:
  virtual ~Measure() = default;
  // Pixels per dialog unit across and down in the window's font (a quarter of the average
  // character's width, an eighth of the line's height).
  virtual double unitX(const FontDef& windowFont) const = 0;
  virtual double unitY(const FontDef& windowFont) const = 0;
  // A text's size in `font` ("" name and 0 size: the window's font `windowFont`). "&" marks a
  // hot key and takes no room; "\n" breaks lines.
  virtual LayoutSize text(std::string_view text, const FontDef& font, const FontDef& windowFont) const = 0;
  // The size a control of its kind asks for with its current text as the style draws it.
  // Containers (groups, options, sheets) answer for their frame alone; `frame` tells its sides.
  virtual LayoutSize control(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const = 0;
  // The width a control needs to show its text whole: its text and what the style draws around
  // it, without the least width a style gives a kind (a button narrower than that still shows
  // its text whole). The layout check compares it with the control's rectangle.
  virtual int need(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const {
    return control(def, state, windowFont).width;
  }
  // The room a container draws around its grid: a group's title and border, a sheet's tab bar.
  virtual LayoutMargins frame(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const = 0;
  // Between neighbouring cells of a grid and the buttons of a row.
  virtual int spacing() const = 0;
  // The widest a list showing its columns whole may be: what its screen allows.
  virtual int widestList(const ControlDef&) const { return 1 << 20; }
  // A list's row and its headings as drawn, in pixels; the rows it shows come from them.
  virtual int listRow(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const;
  virtual int listHeader(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const;
};

// Deterministic metrics for runs without a screen: every character of a font as wide as an
// average one of its size, a line as high as the size gives.
class FixedMeasure : public Measure {
 public:
  // `points`: the size of the default font.
  explicit FixedMeasure(int points = 9) : points_(points) {}
  double unitX(const FontDef& windowFont) const override;
  double unitY(const FontDef& windowFont) const override;
  LayoutSize text(std::string_view text, const FontDef& font, const FontDef& windowFont) const override;
  LayoutSize control(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const override;
  int need(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const override;
  LayoutMargins frame(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const override;
  int spacing() const override { return 6; }

  int charWidth(int points) const { return (points * 2 + 2) / 3; }  // 9 pt: 6 px
  int lineHeight(int points) const { return points * 16 / 9; }      // 9 pt: 16 px

 private:
  int pointsOf(const FontDef& font, const FontDef& windowFont) const;
  int points_;
};

// One control as the model places it.
struct PlacedControl {
  int number = 0;
  LayoutRect rect;       // in the window's client area
  LayoutRect inside;     // the rectangle it must lie in: its container's inner area (the client's for the body)
  bool shown = false;    // neither it nor a container is hidden, and its tab is the chosen one
  bool trimmed = false;  // shows its text without the blanks around it (a part of a sentence)
  int underList = 0;     // a text under a list's column: the list (it follows the column as drawn)
  int underColumn = -1;  // and the column, from 0
  int onSheet = 0;       // a list on the page of a sheet whose tabs hold nothing: the sheet (it orders the list)
};

struct WindowLayout {
  LayoutSize client;                    // the client area: bars, body and status zones
  LayoutRect body;                      // where the controls lie, in the client area
  std::map<int, PlacedControl> placed;  // by control number; menus, toolbars and cell editors are not placed
  const PlacedControl* find(int number) const;
};

// Pixels of a control's least width from its picture, in dialog units: the characters a picture
// shows ("@N10.2" 10, "@S20" 20, "@D6" 12); 0 for none.
int layoutPictureChars(const std::string& picture);
bool layoutNumericPicture(const std::string& picture);

// A list's columns as drawn, in pixels: the designed width, never narrower than its picture's
// digits nor its heading.
std::vector<int> layoutColumnWidths(const std::vector<ColumnDef>& columns, const Measure& measure, const FontDef& font,
                                    const FontDef& windowFont);

// The rows a list shows at once in the rectangle the layout gives it (at least 1): its frame and
// headings off, whole rows only.
int layoutListRows(const ControlDef& list, const ControlState& state, const LayoutRect& rect, const Measure& measure,
                   const FontDef& windowFont);

// A sheet whose tabs hold no controls of their own only chooses the order of the list right
// after it (in flow, or in the cell right under it): the sheet is drawn as its tab row over
// that list, the list on the sheet's page. The list's number, 0 when the sheet is no such one.
int layoutOrderedList(const WindowDef& def, int sheet);

// The room a window the user sized (`g`, dialog units; 0: not sized) gives its body, in pixels.
LayoutSize layoutRoomOf(const WindowDef& def, const WindowGeometry& g, const Measure& measure);

// The layout of a window as it shows now. `states`: one per control (as a snapshot holds them);
// a control without a state shows as its definition says. `bodyAtLeast`: the room the body has
// when the window is larger than it needs (a user made it so); the growing controls take it.
WindowLayout layOut(const WindowDef& def, const std::vector<ControlState>& states, const Measure& measure,
                    LayoutSize bodyAtLeast = {});

// What a user would see wrong in the model's layout of a window: a shown control outside the
// client area or its container, two shown controls on top of each other (containers, frames,
// overlays and controls placed by position excepted), a text wider than its control. And what
// hinders its use: a list the program scrolls with room below its last row while the view holds
// more rows, or whose rows lie beyond what it shows without the desktop being told where (no
// thumb); a sheet of empty tabs drawn apart from the list it orders; a window that can grow
// whose extra height goes elsewhere than its growing controls (lists, texts, images, graphs).
// One message per problem, naming the window (`caption`; the language when above 0), the
// controls and sizes.
// `rowsFromModel`: the lists' rows were read for the room this model gives them (headless);
// where the desktop measured its own rows, the room below them is the desktop's check.
std::vector<std::string> layoutProblems(const WindowDef& def, const std::vector<ControlState>& states,
                                        const WindowLayout& layout, const Measure& measure, const std::string& caption,
                                        int language = 0, bool rowsFromModel = true);
// The use checks of layoutProblems alone, each message without the window's name.
std::vector<std::string> layoutUseProblems(const WindowDef& def, const std::vector<ControlState>& states,
                                           const WindowLayout& layout, const Measure& measure, bool rowsFromModel);

}  // namespace trev
