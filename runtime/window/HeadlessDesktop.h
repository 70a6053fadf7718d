#pragma once
// A desktop without a screen, for tests and the driver: it keeps a copy of every open
// window as the desktop would draw it, holds modal requests until a script answers them,
// and sends input like a user would.
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/window/Desktop.h"

namespace trev {

struct ShownWindow {
  WindowSnapshot snap;           // controls kept current by every change
  std::uint64_t order = 0;       // opening order
  std::uint64_t focusMoves = 0;  // times the program moved the focus (select)
  std::uint64_t changes = 0;     // batches of changes drawn since it opened
  const ControlState* control(int number) const;
  ControlState* control(int number);
  int number(std::string_view equate) const;  // without regard to case; 0 unknown
  bool shows(int number) const;               // neither it nor a parent is hidden
  bool enabled(int number) const;             // neither it nor a parent is disabled
};

class HeadlessDesktop : public Desktop {
 public:
  void opened(const WindowSnapshot& w) override;
  void changed(const WindowChanges& c) override;
  void closed(WindowId id) override;
  void modal(const ModalRequest& r) override;
  void setClipboard(const std::string& text) override;
  void setCursor(int thread, Cursor c) override;
  void threadEnded(int thread) override;

  // Views for the script side (copies: the program threads keep changing the originals).
  std::vector<ShownWindow> windows() const;  // in opening order
  std::optional<ShownWindow> window(WindowId id) const;
  // The windows opened or changed since the caller last asked with `seen` (which it updates);
  // the others are not copied (chains run thousands deep).
  std::vector<ShownWindow> changedSince(std::map<WindowId, std::uint64_t>& seen) const;
  std::optional<ShownWindow> newest() const;                             // opened last, still open
  std::optional<ShownWindow> byCaption(std::string_view caption) const;  // newest with it
  std::optional<ModalRequest> pendingModal() const;                      // the newest unanswered request
  std::vector<ModalRequest> pendingModals() const;
  std::string clipboard() const;
  Cursor cursor(int thread) const;
  std::uint64_t windowsOpened() const;
  // The caption of the newest window of the same thread opened after `id`, when there is one:
  // that window takes the thread's input (no copy of the windows: chains run thousands deep).
  std::optional<std::string> windowAbove(WindowId id) const;

  // True when some window of the run had this caption (without regard to case).
  bool everCaptioned(std::string_view caption) const;

  // Answers a pending request (and forgets it).
  void answer(RequestId id, const ModalAnswer& a);
  // Forgets a request that another desktop answered.
  void forget(RequestId id);
  // Answers the next message boxes automatically with `button` (0: stop doing so).
  void autoAnswer(int button);
  // The user sizes the window (dialog units): its lists the program scrolls get the rows they
  // show in it.
  void resize(WindowId id, const WindowGeometry& g);

 private:
  mutable std::mutex m_;
  std::vector<ShownWindow> windows_;
  std::vector<ModalRequest> modals_;
  std::map<int, Cursor> cursors_;
  std::string clipboard_;
  // Every caption shown in the run, each text once: a window opened again and again adds nothing.
  std::set<std::string> captions_;
  std::uint64_t opened_ = 0;
  int autoAnswer_ = 0;
  // The rows the layout model gives each list the program scrolls (when this is the desktop in
  // use), told to the program whenever they change.
  void fitLists(const ShownWindow& w);
  std::map<WindowId, std::map<int, int>> rowsTold_;
};

// The record of the open windows: the desktop in use when it is headless, or the one a driver
// keeps beside another desktop (set with setShownRecord). Null when there is none.
HeadlessDesktop* shownRecord();
void setShownRecord(HeadlessDesktop* d);

}  // namespace trev
