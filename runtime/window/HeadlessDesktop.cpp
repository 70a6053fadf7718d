/*
 * Acts as a desktop with no screen. It keeps a copy of each window the program shows, applies
 * every change message to that copy and queues dialog requests, so that a driver can read windows,
 * captions, dialogs, the clipboard and cursors, and can reply through answer or resize. One mutex
 * guards all of it, and the reading methods return copies. After each open, resize or change it
 * recomputes how many rows each program-scrolled list fits and sends a new count to the program as
 * a RowsFit input.
 */
#include "runtime/window/HeadlessDesktop.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "runtime/window/Layout.h"

namespace trev {

namespace {
bool sameText(std::string_view a, std::string_view b) {
  // Equal length, with letters compared regardless of case, so equates and captions match in any
  // case.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}
}  // namespace

const ControlState* ShownWindow::control(int number) const {
  for (const auto& c : snap.controls)
    if (c.number == number) return &c;
  return nullptr;
}
ControlState* ShownWindow::control(int number) {
  for (auto& c : snap.controls)
    if (c.number == number) return &c;
  return nullptr;
}
int ShownWindow::number(std::string_view equate) const {
  for (const auto& d : snap.def.controls())
    if (!d.equate.empty() && sameText(d.equate, equate)) return d.number;
  return 0;
}
bool ShownWindow::shows(int number) const {
  // Walks from the control up through its parents until parent 0, the window. A hidden control, or
  // one with no state, on the way makes the answer false. Number 0 itself counts as shown, and
  // after 64 levels the walk stops with true.
  for (int guard = 0; number && guard < 64; ++guard) {
    const ControlState* c = control(number);
    if (!c) return false;
    if (c->hidden) return false;
    const ControlDef* d = snap.def.find(number);
    number = d ? d->parent : 0;
  }
  return true;
}
bool ShownWindow::enabled(int number) const {
  // The same walk, checking disabled instead.
  for (int guard = 0; number && guard < 64; ++guard) {
    const ControlState* c = control(number);
    if (!c) return false;
    if (c->disabled) return false;
    const ControlDef* d = snap.def.find(number);
    number = d ? d->parent : 0;
  }
  return true;
}

void HeadlessDesktop::opened(const WindowSnapshot& w) {
  std::lock_guard l(m_);
  // The second field is the opening order number, counted from 1 over the desktop's life.
  windows_.push_back({w, ++opened_});
  captions_.insert(w.caption);
  fitLists(windows_.back());
}

void HeadlessDesktop::fitLists(const ShownWindow& w) {
  // Only the installed desktop reports rows; any other instance only keeps its copies. Runs with
  // m_ held by its caller.
  if (desktop() != this) return;
  auto scrolled = [](const ControlState& s) {
    auto it = s.extra.find(prop::Imm);
    // A list counts when its Imm extra holds "1", meaning the program scrolls it itself.
    return s.kind == ControlKind::List && it != s.extra.end() && it->second == "1";
  };
  if (std::none_of(w.snap.controls.begin(), w.snap.controls.end(), scrolled)) return;
  static const FixedMeasure metrics;
  // Lays the window out with fixed text metrics in the room its geometry gives.
  const WindowLayout l =
      layOut(w.snap.def, w.snap.controls, metrics, layoutRoomOf(w.snap.def, w.snap.geometry, metrics));
  for (const ControlState& s : w.snap.controls) {
    const PlacedControl* p = l.find(s.number);
    const ControlDef* d = w.snap.def.find(s.number);
    if (!scrolled(s) || !p || !d) continue;
    const int rows = layoutListRows(*d, s, p->rect, metrics, w.snap.def.font);
    // rowsTold_ keeps the last count for each window and control, starting at 0, so an unchanged
    // count is not sent again.
    int& told = rowsTold_[w.snap.id][s.number];
    if (told == rows) continue;
    told = rows;
    UserInput in{InputKind::RowsFit};
    in.control = s.number;
    in.row = rows;
    ProgramPort::input(w.snap.id, in);
  }
}

void HeadlessDesktop::resize(WindowId id, const WindowGeometry& g) {
  std::lock_guard l(m_);
  for (ShownWindow& w : windows_)
    if (w.snap.id == id) {
      WindowGeometry now = w.snap.geometry;
      // Only the size is taken; the stored position stays.
      now.width = g.width;
      now.height = g.height;
      w.snap.geometry = now;
      UserInput in{InputKind::Geometry};
      in.geometry = now;
      // The program hears the new geometry before the lists' row counts.
      ProgramPort::input(id, in);
      fitLists(w);
    }
}

void HeadlessDesktop::changed(const WindowChanges& c) {
  std::lock_guard l(m_);
  // Only the first window with the id is updated, and then the search ends.
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {  // changes mostly hit the newest
    ShownWindow& w = *it;
    if (w.snap.id != c.id) continue;
    ++w.changes;
    for (int n : c.removed) {
      auto& cs = w.snap.controls;
      // A removed number loses both its state and its definition.
      cs.erase(std::remove_if(cs.begin(), cs.end(), [&](const ControlState& s) { return s.number == n; }), cs.end());
      auto& ds = w.snap.def.controls();
      ds.erase(std::remove_if(ds.begin(), ds.end(), [&](const ControlDef& d) { return d.number == n; }), ds.end());
    }
    // Controls created at run time come with their definitions: the driver finds them by equate.
    for (const auto& d : c.addedDefs)
      if (!w.snap.def.find(d.number)) w.snap.def.controls().push_back(d);
    for (const auto& s : c.controls) {
      if (ControlState* mine = w.control(s.number)) {
        *mine = s;
      } else {
        w.snap.controls.push_back(s);
        // A state for an unknown number also gets a bare definition with its kind and text, so
        // find sees it.
        if (!w.snap.def.find(s.number)) {
          ControlDef d;
          d.number = s.number;
          d.kind = s.kind;
          d.text = s.text;
          w.snap.def.controls().push_back(d);
        }
      }
    }
    if (c.captionChanged) {
      w.snap.caption = c.caption;
      captions_.insert(c.caption);
    }
    if (c.statusChanged) w.snap.status = c.status;
    if (c.geometryChanged) w.snap.geometry = c.geometry;
    if (c.fontChanged) w.snap.def.font = c.font;
    // Focus 0 means unchanged; every other value counts as a focus move.
    if (c.focus) {
      w.snap.focus = c.focus;
      ++w.focusMoves;
    }
    fitLists(w);
    return;
  }
}

void HeadlessDesktop::closed(WindowId id) {
  std::lock_guard l(m_);
  windows_.erase(
      std::remove_if(windows_.begin(), windows_.end(), [&](const ShownWindow& w) { return w.snap.id == id; }),
      windows_.end());
  // The window's remembered row counts go with it.
  rowsTold_.erase(id);
}

void HeadlessDesktop::modal(const ModalRequest& r) {
  int automatic = 0;
  {
    std::lock_guard l(m_);
    // With autoAnswer set, message boxes are answered at once with that button and never queued;
    // other dialogs wait in the queue for answer.
    automatic = r.kind == ModalKind::Message ? autoAnswer_ : 0;
    if (!automatic) modals_.push_back(r);
  }
  if (automatic) {
    ModalAnswer a;
    a.button = automatic;
    // The answer is sent after the lock is released.
    ProgramPort::answer(r.id, a);
  }
}

void HeadlessDesktop::setClipboard(const std::string& text) {
  std::lock_guard l(m_);
  clipboard_ = text;
}

void HeadlessDesktop::setCursor(int thread, Cursor c) {
  std::lock_guard l(m_);
  cursors_[thread] = c;
}

// Thread numbers are not used again: an ended thread's cursor would only be kept.
void HeadlessDesktop::threadEnded(int thread) {
  std::lock_guard l(m_);
  cursors_.erase(thread);
}

std::vector<ShownWindow> HeadlessDesktop::windows() const {
  std::lock_guard l(m_);
  return windows_;
}
std::optional<ShownWindow> HeadlessDesktop::window(WindowId id) const {
  std::lock_guard l(m_);
  for (const auto& w : windows_)
    if (w.snap.id == id) return w;
  return std::nullopt;
}
std::vector<ShownWindow> HeadlessDesktop::changedSince(std::map<WindowId, std::uint64_t>& seen) const {
  std::lock_guard l(m_);
  std::vector<ShownWindow> out;
  std::map<WindowId, std::uint64_t> now;
  for (const auto& w : windows_) {
    auto it = seen.find(w.snap.id);
    // For example, seen {A:2} with A now at 3 and a new B at 0 returns both, and seen becomes
    // {A:3, B:0}; a closed window drops out of seen.
    if (it == seen.end() || it->second != w.changes) out.push_back(w);
    now[w.snap.id] = w.changes;
  }
  seen = std::move(now);
  return out;
}
std::optional<ShownWindow> HeadlessDesktop::newest() const {
  std::lock_guard l(m_);
  if (windows_.empty()) return std::nullopt;
  return windows_.back();
}
std::optional<ShownWindow> HeadlessDesktop::byCaption(std::string_view caption) const {
  std::lock_guard l(m_);
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if (sameText(it->snap.caption, caption)) return *it;
  return std::nullopt;
}
std::optional<ModalRequest> HeadlessDesktop::pendingModal() const {
  std::lock_guard l(m_);
  if (modals_.empty()) return std::nullopt;
  return modals_.back();
}
std::vector<ModalRequest> HeadlessDesktop::pendingModals() const {
  std::lock_guard l(m_);
  return modals_;
}
std::string HeadlessDesktop::clipboard() const {
  std::lock_guard l(m_);
  return clipboard_;
}
Cursor HeadlessDesktop::cursor(int thread) const {
  std::lock_guard l(m_);
  auto it = cursors_.find(thread);
  // A thread with no cursor set reads as the normal cursor.
  return it == cursors_.end() ? Cursor::Normal : it->second;
}
std::uint64_t HeadlessDesktop::windowsOpened() const {
  std::lock_guard l(m_);
  return opened_;
}

std::optional<std::string> HeadlessDesktop::windowAbove(WindowId id) const {
  std::lock_guard l(m_);
  // From the newest back to `id`: the window asked about is mostly the newest.
  auto at = std::find_if(windows_.rbegin(), windows_.rend(), [&](const ShownWindow& w) { return w.snap.id == id; });
  if (at == windows_.rend()) return std::nullopt;
  // Returns the caption of the newest window on the same thread opened after id, or nothing when
  // id is unknown or no such window exists.
  for (auto it = windows_.rbegin(); it != at; ++it)
    if (it->snap.thread == at->snap.thread) return it->snap.caption;
  return std::nullopt;
}

void HeadlessDesktop::answer(RequestId id, const ModalAnswer& a) {
  {
    std::lock_guard l(m_);
    // The request leaves the queue first, and the answer then goes to the program outside the
    // lock.
    modals_.erase(std::remove_if(modals_.begin(), modals_.end(), [&](const ModalRequest& r) { return r.id == id; }),
                  modals_.end());
  }
  ProgramPort::answer(id, a);
}

void HeadlessDesktop::forget(RequestId id) {
  std::lock_guard l(m_);
  modals_.erase(std::remove_if(modals_.begin(), modals_.end(), [&](const ModalRequest& r) { return r.id == id; }),
                modals_.end());
}

bool HeadlessDesktop::everCaptioned(std::string_view caption) const {
  std::lock_guard l(m_);
  // Matches any caption a window ever had, including those of windows since closed.
  return std::any_of(captions_.begin(), captions_.end(), [&](const std::string& c) { return sameText(c, caption); });
}

namespace {
std::atomic<HeadlessDesktop*> keptRecord{nullptr};
}
HeadlessDesktop* shownRecord() {
  // A record set with setShownRecord takes precedence; otherwise the installed desktop is used,
  // which gives null when it is not a HeadlessDesktop.
  if (HeadlessDesktop* r = keptRecord.load()) return r;
  return dynamic_cast<HeadlessDesktop*>(desktop());
}
// Setting null goes back to the installed desktop.
void setShownRecord(HeadlessDesktop* d) { keptRecord = d; }

void HeadlessDesktop::autoAnswer(int button) {
  std::lock_guard l(m_);
  autoAnswer_ = button;
}

}  // namespace trev
