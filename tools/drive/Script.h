#pragma once
// Runs a driver script: one command per line, "#" comments. The headless desktop keeps the
// record of every window (which is current, its thread, its controls by equate); on the Qt
// desktop a Surface does what a user does to the widgets and reads what they show.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/FileDecl.h"
#include "runtime/window/HeadlessDesktop.h"
#include "tools/drive/FieldTyping.h"

namespace trev {

struct ScriptResult {
  int passed = 0;
  int failed = 0;
};

// What a control shows on the screen.
struct ControlView {
  bool found = false;  // the desktop draws the control
  std::string text;    // as Script's expect compares it (an option: its chosen radio's caption)
  bool visible = false, enabled = false, checked = false, readOnly = false;
  std::vector<std::vector<std::string>> rows;  // lists: the rows shown
};

// The user's hands and eyes on a real desktop. Actions return "" when done, else why not.
class Surface {
 public:
  virtual ~Surface() = default;
  // Every program thread idle and the desktop has drawn everything they sent.
  virtual bool settle(int timeoutMs) = 0;
  virtual std::string type(const ShownWindow& w, int control, const std::string& text) = 0;
  virtual std::string click(const ShownWindow& w, int control) = 0;
  virtual std::string choose(const ShownWindow& w, int control, int row) = 0;
  virtual std::string mouse(const ShownWindow& w, int control, int code, int x, int y) = 0;
  // Turns the mouse wheel over the control by `notches` (towards the user, down; negative: up).
  virtual std::string wheel(const ShownWindow& w, int control, int notches) = 0;
  virtual std::string key(const std::string& name) = 0;
  virtual std::string close(const ShownWindow& w) = 0;
  // The user sizes the window's client area to `width` x `height` dialog units.
  virtual std::string resize(const ShownWindow& w, int width, int height) = 0;
  virtual std::string answer(const ModalRequest& m, const ModalAnswer& a) = 0;
  virtual ControlView read(const ShownWindow& w, int control) = 0;
  virtual int focus(const ShownWindow& w) = 0;  // the control with the focus, 0 none
  virtual std::string caption(const ShownWindow& w) = 0;
  virtual std::string status(const ShownWindow& w, int zone) = 0;
  virtual std::string clipboard() = 0;
  // The open dialog's text (message), items (popup, "|" between) or "" when it is not drawn.
  virtual std::optional<std::string> request(const ModalRequest& m) = 0;
  virtual int windowsShown() = 0;
  // A property as the widget shows it (fonts, colours); nullopt: the model's value stands.
  virtual std::optional<std::string> prop(const ShownWindow& w, int control, int number) { return std::nullopt; }
  // The list's open cell editor: {row, column} (1-based) as drawn, {0, 0} when none.
  virtual std::pair<int, int> editing(const ShownWindow& w, int list) = 0;
  // Types `text` key by key into the control with the keyboard focus in the active window:
  // a list (its locator) or a list's open cell.
  virtual std::string typeKeys(const ShownWindow& w, const std::string& text) = 0;
  // What is wrong on the screen after a script line (each problem told once a run); `language`
  // names the language in the messages (0: not said).
  virtual std::vector<std::string> afterStep(int language) { return {}; }
};

class Script;

// A command of the script language: how a script writes it, what it does on each desktop and
// the member that does it. The README's command table is checked against these (CommandTable.h).
struct DriveCommand {
  std::string_view name;                 // lower case; scripts write it in any case
  std::vector<std::string_view> usages;  // as the README writes them, the name first
  // What it does headless, on the Qt desktop and through the X server. All three empty: the
  // command shares the README row of the command before it.
  std::string_view headless, qt, x11;
  bool (Script::*run)(const std::string& rest);
  // A field being typed into keeps its text through this command (else it is handed over first).
  bool keepsTyping = false;
};

class Script {
 public:
  // Every command, in the README's order.
  static std::span<const DriveCommand> commands();
  // `name` prefixes failure lines; `folder` is where `copy` finds fixtures. The process's
  // current directory is the data directory.
  Script(HeadlessDesktop& desk, std::string name, std::filesystem::path folder, std::ostream& out);
  ScriptResult run(std::istream& in);
  // One line; returns false when it failed.
  bool line(int number, const std::string& text);
  // Ends what is still running: answers open dialogs, closes every window.
  void shutdown();
  const ScriptResult& result() const { return result_; }
  // The Qt run: input and reads go through the widgets.
  void setSurface(Surface* s) { surface_ = s; }
  // `add` finds data files here, by label or physical name (any case).
  void setFiles(std::function<const FileDecl*(std::string_view)> find) { files_ = std::move(find); }
  // Called after `language N` set the language: what else follows it (the table names).
  void setLanguageFollower(std::function<void(int)> f) { followLanguage_ = std::move(f); }
  // Where `run` looks for a program before the search path (the driver's own folder).
  void setProgramFolder(std::filesystem::path p) { programFolder_ = std::move(p); }

 private:
  bool fail(const std::string& why);
  bool check(bool ok, const std::string& why);
  bool settled();
  std::vector<std::string> modelProblems();
  std::optional<ShownWindow> current();
  std::optional<ShownWindow> windowWith(const std::string& equate, int& number);
  void send(const ShownWindow& w, const UserInput& in);
  bool reachable(const ShownWindow& w);
  bool done(const std::string& why);  // a surface action's outcome
  bool setHeadless(const ShownWindow& w, int n, const std::string& arg);
  bool leaveHeadless(const ShownWindow& w, int n, const std::string& text, int leftBy);
  bool keyHeadless(const ShownWindow& w, const std::string& name, int code);
  bool commitTyping(int leftBy);
  void typingLost();
  // A control a script acts on (set, press, choose, mouse): drawn, shown and enabled.
  struct Target {
    ShownWindow w;
    int n = 0;
    std::string equate, arg;
  };
  std::optional<Target> target(const std::string& rest);
  // A control a check reads: as the model or the desktop shows it.
  struct Seen {
    ShownWindow w;
    int n = 0;
    std::string equate, arg;
    ControlView v;
  };
  std::optional<Seen> seen(const std::string& rest);
  std::optional<std::string> openDialog(ModalKind kind);
  bool checkState(const std::string& rest, bool ControlView::*state, bool want, const std::string& otherwise);

  // The commands, one member each; `rest` is the line after the command's name.
  bool language(const std::string& rest);
  bool start(const std::string& rest);
  bool window(const std::string& rest);
  bool set(const std::string& rest);
  bool press(const std::string& rest);
  bool key(const std::string& rest);
  bool choose(const std::string& rest);
  bool mouse(const std::string& rest);
  bool wheel(const std::string& rest);
  bool answer(const std::string& rest);
  bool close(const std::string& rest);
  bool resize(const std::string& rest);
  bool copy(const std::string& rest);
  bool add(const std::string& rest);
  bool today(const std::string& rest);
  bool type(const std::string& text);
  bool runProgram(const std::string& rest);
  bool makeFolder(const std::string& rest);
  bool remove(const std::string& rest);
  bool expect(const std::string& rest);
  bool expectHidden(const std::string& rest);
  bool expectVisible(const std::string& rest);
  bool expectDisabled(const std::string& rest);
  bool expectEnabled(const std::string& rest);
  bool expectFocus(const std::string& rest);
  bool expectRow(const std::string& rest);
  bool expectRows(const std::string& rest);
  bool expectMessage(const std::string& rest);
  bool expectClosed(const std::string& rest);
  bool expectIni(const std::string& rest);
  bool expectFile(const std::string& rest);
  bool expectNoFile(const std::string& rest);
  bool expectCaption(const std::string& rest);
  bool expectWindows(const std::string& rest);
  bool expectStatus(const std::string& rest);
  bool expectClipboard(const std::string& rest);
  bool expectPopup(const std::string& rest);
  bool expectDialog(const std::string& rest);
  bool expectChecked(const std::string& rest);
  bool expectUnchecked(const std::string& rest);
  bool expectEditing(const std::string& rest);
  bool expectProp(const std::string& rest);
  bool expectPopupItems(const std::string& rest);
  bool expectOutput(const std::string& rest);
  bool expectExit(const std::string& rest);
  bool expectEmpty(const std::string& rest);
  bool expectSame(const std::string& rest);
  int cellEditor(const ShownWindow& w, int list, int column) const;
  std::pair<int, int> editingHeadless(const ShownWindow& w, int list) const;

  HeadlessDesktop& desk_;
  std::string name_;
  std::filesystem::path folder_;
  std::ostream& out_;
  ScriptResult result_;
  int lineNo_ = 0;
  std::string lineText_;
  Surface* surface_ = nullptr;
  int language_ = 0;  // as the script last set it
  std::function<const FileDecl*(std::string_view)> files_;
  std::function<void(int)> followLanguage_;
  std::filesystem::path programFolder_;
  std::set<std::string> modelReported_;
  std::map<WindowId, std::uint64_t> modelSeen_;  // windows checked, by their changes then
  struct Ran {
    std::string output;  // standard output and error
    int exit = 0;
  };
  std::optional<Ran> ran_;  // the last `run`
  // Headless: the field keys are being typed into, its text not yet the program's.
  struct Typing {
    WindowId window = 0;
    int control = 0;
    FieldTyping field;
  };
  std::optional<Typing> typing_;
  WindowId picked_ = 0;
  std::uint64_t pickedAt_ = 0;
};

}  // namespace trev
