#pragma once
// Runs a driver script: one command per line, "#" comments. The headless desktop keeps the
// record of every window (which is current, its thread, its controls by equate); on the Qt
// desktop a Surface does what a user does to the widgets and reads what they show.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "runtime/window/HeadlessDesktop.h"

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
  virtual std::string key(const std::string& name) = 0;
  virtual std::string close(const ShownWindow& w) = 0;
  virtual std::string answer(const ModalRequest& m, const ModalAnswer& a) = 0;
  virtual ControlView read(const ShownWindow& w, int control) = 0;
  virtual int focus(const ShownWindow& w) = 0;  // the control with the focus, 0 none
  virtual std::string caption(const ShownWindow& w) = 0;
  virtual std::string status(const ShownWindow& w, int zone) = 0;
  virtual std::string clipboard() = 0;
  // The open dialog's text (message), items (popup, "|" between) or "" when it is not drawn.
  virtual std::optional<std::string> request(const ModalRequest& m) = 0;
  virtual int windowsShown() = 0;
  // Called after every script line.
  virtual void afterStep(int line, const std::string& text) {}
};

class Script {
 public:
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

 private:
  bool fail(const std::string& why);
  bool check(bool ok, const std::string& why);
  bool settled();
  std::optional<ShownWindow> current();
  std::optional<ShownWindow> windowWith(const std::string& equate, int& number);
  void send(const ShownWindow& w, const UserInput& in);
  bool reachable(const ShownWindow& w);
  bool done(const std::string& why);  // a surface action's outcome
  bool setHeadless(const ShownWindow& w, int n, const std::string& arg);

  HeadlessDesktop& desk_;
  std::string name_;
  std::filesystem::path folder_;
  std::ostream& out_;
  ScriptResult result_;
  int lineNo_ = 0;
  std::string lineText_;
  Surface* surface_ = nullptr;
  WindowId picked_ = 0;
  std::uint64_t pickedAt_ = 0;
};

}  // namespace trev
