#pragma once
// The runtime window: each control's state and the window's event queue. It lives on the
// program thread that opened it; only that thread touches it (under the program lock).
//
//   Window w(def, "Loans");
//   w.open();
//   while (w.accept()) {
//     if (w.event() == ev::Accepted && w.field() == OK) ...
//   }
//   // accept() returned false: the window has closed
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/window/Desktop.h"
#include "runtime/window/WindowDef.h"

namespace trev {

struct WindowState;  // the model; defined in the implementation

class Window {
 public:
  explicit Window(WindowDef def, std::string procedure = {});
  ~Window();  // closes it when still open
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // --- life ---
  void open();   // shows it (modal over the thread's other windows when def.modal);
                 // queues OpenWindow as its first event
  void close();  // closes at once; accept() returns false from now on
  bool isOpen() const;
  WindowId id() const;
  int thread() const;
  const std::string& procedure() const;
  const WindowDef& def() const;

  // --- the event loop ---
  // Waits for the next event (letting go of the program lock while it waits) and makes it
  // current. Returns false once the window closed: after close(), or when a CloseWindow or
  // CloseDown event was handled and the procedure did not call keepOpen().
  bool accept();
  int event() const;     // the current event
  int field() const;     // its control (0 for window events)
  int accepted() const;  // field() when the event is Accepted, else 0
  int keycode() const;   // key or mouse code of AlertKey, Mouse and Accepted (Tab: key::Tab)
  int mouseX() const;
  int mouseY() const;
  void keepOpen();            // during CloseWindow: refuse the close
  void setKeycode(int code);  // SETKEYCODE: 0 clears it
  void pressKey(int code);    // PRESSKEY: handled as if the user pressed it (Tab moves the focus on)

  // Queues an event for this window (FIFO). An event posted while a nested window of the
  // same thread runs waits until this window accepts again. `thread` is accepted for the
  // program's calls and must be 0 or this window's thread.
  void post(int event, int control = 0, int thread = 0);

  // --- controls and variables ---
  int number(std::string_view equate) const;  // the control's number, 0 when unknown
  int lastField() const;                      // highest positive control number
  int nextField(int control) const;           // the chain: 0 -> first; after the last -> 0
  int focus() const;                          // the control with the focus
  void select(int control = 0, int row = 0);  // focus (and list / drop-list row)
  // Formats variables into the controls' texts (0 = every control). The variable keeps
  // every place; only what is shown is rounded to the picture.
  void display(int control = 0);
  // Copies what the user changed into the variables (0 = every control). Controls the user
  // did not touch leave their variables alone.
  void update(int control = 0);
  std::string contents(int control) const;          // the text the control shows now
  void change(int control, std::string_view text);  // set the shown text, not the variable
  int choice(int control) const;  // option: the chosen radio's position (1..); list/drop list/sheet: row or tab
  // The rows a list shows at once as the desktop draws it (0: not told yet).
  int rowsFit(int list) const;

  void hide(int from, int to = 0);  // to = 0: just `from`; a group hides its contents with it
  void unhide(int from, int to = 0);
  void enable(int from, int to = 0);
  void disable(int from, int to = 0);
  bool isHidden(int control) const;  // hidden itself or through a parent
  bool isDisabled(int control) const;

  // Properties by number (prop:: and the program's numbers). Values are text as in the
  // runtime; unknown numbers are kept and read back.
  std::string prop(int control, int number, int index = 0) const;
  long propNum(int control, int number, int index = 0) const;
  void setProp(int control, int number, std::string_view value, int index = 0);
  void setProp(int control, int number, long value, int index = 0);
  // Frequent ones by name
  // The text property: a caption, or, for a control bound to a variable with a picture, its
  // picture (as in the runtime). What such a control shows: contents().
  std::string text(int control) const;
  void setText(int control, std::string_view text);
  void setFontColor(int control, long color);
  void setIcon(int control, std::string_view icon);
  void setRequired(int control, bool on);
  void setReadOnly(int control, bool on);

  // Lists: the column texts of every row, already formatted; the selected row is kept when
  // it still exists. Drop lists: one column, the entries.
  void setRows(int control, std::vector<std::vector<std::string>> rows);
  int rowCount(int control) const;
  const std::vector<std::string>& row(int control, int row) const;  // 1-based
  void setColumns(int control, std::vector<ColumnDef> columns);
  const std::vector<ColumnDef>& columns(int control) const;

  // Controls created and destroyed at run time (menus with tick items, page views).
  int create(ControlDef c);  // number: next free in its side; its parent must exist
  void destroy(int control);

  // --- window-wide ---
  std::string caption() const;
  void setCaption(std::string_view text);
  void setWindowIcon(std::string_view file);
  void setStatus(int zone, std::string_view text);  // 1-based
  std::string status(int zone) const;
  void setStatusWidths(std::vector<int> widths);
  WindowGeometry geometry() const;
  void setGeometry(const WindowGeometry& g);
  void setTimer(int hundredths);  // 0 stops it
  int timer() const;
  void alert(int keycode);           // registers an alert key: it comes as AlertKey
  void clearAlert(int keycode = 0);  // 0: all
  bool isAlert(int keycode) const;

  // The thread's windows, innermost last; the top one takes the thread's input.
  static Window* top();

  WindowState& state();  // for the class library and tests
  const WindowState& state() const;

 private:
  std::unique_ptr<WindowState> s_;
};

// What the user is told when an entry's picture (or its variable) refuses the typed text:
// what is wrong, quoting at most the entry's first 40 characters, in English or, for
// language 2, Afrikaans.
std::string refusedEntryMessage(std::string_view text, std::string_view picture, int language);

// --- dialogs and desktop services, modal on the calling thread only ---
// "|" in text starts a new line. Returns the button pressed (button::).
int message(std::string_view text, std::string_view caption = {}, std::string_view icon = {}, int buttons = button::Ok,
            int defaultButton = 0);
// Items "|" separated ("+" ticks, "~" disables, "-" a separator); returns 1.. or 0.
int popup(std::string_view items, int x = -1, int y = -1);
struct FileDialogArgs {
  std::string title, filterDescription, filterPattern, folder, fileName;
  ModalKind kind = ModalKind::FileOpen;  // FileOpen, FileSave or Folder
};
// The chosen full path, "" when cancelled. Never changes the current directory.
std::string fileDialog(const FileDialogArgs& a);
// The printer set-up dialog; true when confirmed. The printer chosen becomes the process's
// current printer, which printing uses when no printer is named.
bool printerDialog(std::string_view title);
std::string currentPrinter();    // "" until a printer was chosen: the desktop's default
std::string currentPrintFile();  // the PDF file chosen instead of a printer, else ""
void setClipboard(std::string_view text);
void setCursor(Cursor c);  // per thread

}  // namespace trev
