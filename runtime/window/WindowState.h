#pragma once
// Internal to the window runtime: the model behind a Window.
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/window/ProgramThread.h"
#include "runtime/window/Window.h"

namespace trev {

// Shared by the runtime's files.
std::string blankTrimmed(std::string_view s);  // leading and trailing blanks off
bool canHoldFocus(ControlKind k);              // prompts, strings, boxes and groups cannot

struct CtlRec {
  ControlDef def;
  ControlState st;
  bool dirty = false;   // to be sent to the desktop
  bool edited = false;  // shown text changed since the last display: update() takes it
  int rowsFit = 0;      // lists: the rows the desktop shows at once (0: not told)
};

struct PendingEvent {
  int event = 0, control = 0, keycode = 0, x = 0, y = 0;
};

struct WindowState {
  Window* owner = nullptr;
  WindowId id = 0;
  ThreadRec* thread = nullptr;
  std::string procedure;
  WindowDef def;
  std::vector<CtlRec> ctls;
  std::map<int, std::size_t> index;  // control number -> ctls position

  std::deque<PendingEvent> queue;
  std::deque<UserInput> raw;  // user input not yet turned into events
  PendingEvent cur;
  int keycode = 0;
  bool open = false, keepOpen = false;

  std::string caption, icon;
  std::vector<std::string> status;
  std::vector<int> statusWidths;
  WindowGeometry geo;
  int timer = 0;
  std::optional<runtime::Clock::time_point> nextTimer;
  std::set<int> alerts;
  int focus = 0, focusReq = 0, focusRow = 0;
  std::map<int, std::string> props;  // window properties without a field of their own
  bool touched = false;              // on the thread's list of windows to flush
  void touch();
  bool captionDirty = false, iconDirty = false, statusDirty = false, geoDirty = false, fontDirty = false,
       alertsDirty = false;
  std::vector<int> added, removed;

  CtlRec* ctl(int number);
  const CtlRec* ctl(int number) const;
  CtlRec& need(int number);
  const CtlRec& need(int number) const;
  void displayOne(CtlRec& c);
  void checkRadios(const CtlRec& option);
  void takeInput(const UserInput& in);
  void flush();
  WindowSnapshot snapshot() const;
};

}  // namespace trev
