#pragma once
// The boundary between program threads and a desktop (the headless one of the tests and the
// driver, or the Qt one). Plain C++, value messages only:
//
//  program thread --(Desktop: opened / changed / closed / modal request / services)--> desktop
//  desktop --------(ProgramPort::input / ProgramPort::answer)-----------------------> program thread
//
// Rules
//  * Desktop methods are called by program threads while they hold the program lock. They
//    must not block and must not call back into program code: copy the message and queue it
//    to the desktop's own thread. Messages of one window arrive in the order sent.
//  * ProgramPort functions may be called from any thread, never take the program lock and
//    never wait for program code: they queue the input for the thread that owns the window.
//  * The desktop never sees a variable, a picture engine or a model object: every message
//    carries copies (texts already formatted by the runtime).
//  * Modality is per program thread. A window with `modal` set blocks the other windows of
//    its thread only (the desktop disables them itself and re-enables them when it closes);
//    a modal request (message box, popup, dialogs) likewise blocks only its thread's windows.
//  * Colours are 0xBBGGRR as the program writes them; -1 means "none / the default".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runtime/window/WindowDef.h"

namespace trev {

using WindowId = std::uint64_t;   // unique for the life of the process, never reused
using RequestId = std::uint64_t;  // a modal request awaiting its answer

// What one control shows and how, after the runtime formatted it.
struct ControlState {
  int number = 0;
  ControlKind kind = ControlKind::Prompt;
  std::string text;  // prompts, buttons, radios, tabs, items: caption; entries and strings:
                     // the formatted value; drop lists: the chosen entry's text
  std::string tip, msg, icon;
  bool hidden = false;  // as set on the control; a control also shows nothing when a parent is hidden
  bool disabled = false, readOnly = false, required = false, skip = false, flat = false, password = false;
  bool checked = false;  // check boxes, tick items, the chosen radio
  long value = 0;        // option: the chosen radio's value (0 none); check: 0/1; progress: position;
                         // sheet: chosen tab number (1-based); list / drop list: selected row (1-based, 0 none)
  FontDef font;
  long background = color::None;
  std::vector<std::vector<std::string>> rows;  // lists: column texts per row; drop lists: rows[i][0] the entries
  std::vector<ColumnDef> columns;              // lists: current format (may change at run time)
  long rangeLow = 0, rangeHigh = 100;
  std::map<int, std::string> extra;  // any further property the desktop may draw (prop numbers)
};

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;  // dialog units; 0 size = the desktop's choice
  bool maximized = false, minimized = false;
};

// Everything a desktop needs to draw a window when it opens: a copy of its definition
// (variables left out) plus the current state of every control.
struct WindowSnapshot {
  WindowId id = 0;
  int thread = 0;      // the program thread that owns the window
  WindowId below = 0;  // the thread's window under this one (0 none); modal over it when `modal`
  bool modal = false;
  std::string procedure;               // the procedure's name (for the desktop's own use: nothing required)
  WindowDef def;                       // value copy; Var members are unbound
  std::vector<ControlState> controls;  // one per control of def, same order
  std::string caption;
  WindowGeometry geometry;
  std::vector<std::string> status;  // texts of the status-bar zones
  int focus = 0;                    // the control that should have the focus
  std::vector<int> alerts;          // the window's alert keys: the program's before any control's
};

// A batch of changes to one window, sent when the thread next waits (accept, modal answer).
struct WindowChanges {
  WindowId id = 0;
  std::vector<ControlState> controls;  // full state of every control that changed
  bool captionChanged = false;
  std::string caption;
  bool iconChanged = false;
  std::string icon;
  bool statusChanged = false;
  std::vector<std::string> status;
  std::vector<int> statusWidths;
  bool geometryChanged = false;
  WindowGeometry geometry;
  bool fontChanged = false;  // the window's own font (controls without one follow it)
  FontDef font;
  int focus = 0;                      // non-zero: move the focus there (select())
  int focusRow = 0;                   // with a list: also select this row
  std::vector<int> added, removed;    // controls created or destroyed at run time (state in `controls`)
  std::vector<ControlDef> addedDefs;  // definitions of `added`, same order (Var unbound)
  bool alertsChanged = false;         // the window's alert keys, all of them
  std::vector<int> alerts;
};

enum class ModalKind { Message, Popup, FileOpen, FileSave, Folder, Printer };

struct ModalRequest {
  RequestId id = 0;
  int thread = 0;
  WindowId window = 0;  // the thread's top window (0 when it has none)
  ModalKind kind = ModalKind::Message;
  int language = 1;  // the program's language when it asked (2 Afrikaans): the dialog's own texts follow it
  // Message
  std::string text;  // "|" starts a new line ("||" leaves an empty one)
  std::string caption;
  std::string icon;          // icon:: name or a file
  int buttons = button::Ok;  // set of button:: values
  int defaultButton = 0;
  // Popup: items "|" separated; "-" alone a separator, "+" first a tick mark, "~" first disabled
  std::string items;
  int x = -1, y = -1;  // at the mouse when -1
  // File and folder dialogs
  std::string title, filterDescription, filterPattern, folder, fileName;
};

struct ModalAnswer {
  int button = 0;    // message: the button:: pressed; printer: button::Ok or button::Cancel
  int item = 0;      // popup: 1-based item, 0 dismissed
  std::string path;  // file dialogs: the full path, "" when cancelled; printer: the printer's name
  std::string file;  // printer: the PDF file a "print to file" choice writes, "" for a printer
};

enum class InputKind {
  Text,       // text typed into an entry/spin/combo/drop list and left; the runtime parses it
  Press,      // button, menu item, toolbar button, radio (chooses it), check (toggles it)
  Choose,     // list row, drop-list entry or sheet tab: `row` (1-based)
  Key,        // a key pressed in the window with the focus on `control` (`code`: key code)
  Mouse,      // mouse on region, image or list: `code` mouse code, x/y in dialog units
  Focus,      // the focus moved to `control`
  CloseBox,   // the window's close box
  GainFocus,  // the window became active
  Geometry,   // the user moved or resized the window
  Scroll,     // list used as a slider: `row` = position 0..100, `code` 0 tracking, 1 dropped;
              // an image showing a page, moved by its bars or the wheel: `row` down, `x` across, 0..255
  RowsFit,    // a list the program scrolls shows `row` rows at once (its room changed)
};

struct UserInput {
  InputKind kind = InputKind::Press;
  int control = 0;
  std::string text;
  int row = 0;
  int code = 0;
  int x = 0, y = 0;
  WindowGeometry geometry;
};

enum class Cursor { Normal, Wait };

// Implemented by a desktop. See the rules at the top of this file.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual void opened(const WindowSnapshot& w) = 0;
  virtual void changed(const WindowChanges& c) = 0;
  virtual void closed(WindowId id) = 0;
  // Answer later with ProgramPort::answer(r.id, ...); the program thread waits for it.
  virtual void modal(const ModalRequest& r) = 0;
  virtual void setClipboard(const std::string& text) = 0;
  virtual void setCursor(int thread, Cursor c) = 0;
  // A program thread ended (its windows are all closed by then).
  virtual void threadEnded(int thread) {}
};

// The desktop's way back. Thread-safe; never blocks on program code.
namespace ProgramPort {
// Queues user input for the thread that owns `window`. Input to a window that is closed
// by then is dropped.
void input(WindowId window, const UserInput& in);
// Delivers the answer to a modal request. Unknown or answered requests are ignored.
void answer(RequestId request, const ModalAnswer& a);
// Asks every program thread to close its windows (the frame's shutdown): CloseDown.
void closeDown();
}  // namespace ProgramPort

// The desktop in use. Set once before the first procedure starts; the runtime keeps it for
// the life of the process (or until replaced while no program thread runs: tests).
void setDesktop(Desktop* d);
Desktop* desktop();

}  // namespace trev
