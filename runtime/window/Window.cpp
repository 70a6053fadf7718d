/*
 * Implements Window, a program thread's handle on one window, over a WindowState that keeps each
 * control's definition (def) and shown state (st) in ctls, found by number through index. Program
 * calls change that state, mark controls or window-wide parts dirty, and put the window on its
 * thread's touched list. flushThread sends only those changes to the desktop, as WindowChanges,
 * when the thread is about to wait. Input arrives as raw UserInput through deliverInput and
 * becomes events only while its window is the thread's top one. accept hands out one queued event
 * at a time; open must run on a program thread, and close takes the window off its thread's stack
 * and the desktop.
 */
#include "runtime/window/Window.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/values/Picture.h"
#include "runtime/window/Thread.h"
#include "runtime/window/WindowState.h"

namespace trev {

namespace {

// Walks the fields in control-number order and returns the first that can hold focus and is not
// hidden or disabled, whether by itself or through a parent. Returns 0 when none qualifies, as in
// a window of only prompts.
int firstFocus(const Window& w) {
  for (int n = w.nextField(0); n; n = w.nextField(n)) {
    const ControlDef* d = w.def().find(n);
    if (d && canHoldFocus(d->kind) && !w.isHidden(n) && !w.isDisabled(n)) return n;
  }
  return 0;
}

}  // namespace

// Strips only spaces from both ends. For "  ab  ", b stops at 2 and e at 4, giving "ab"; an
// all-blank string yields an empty one.
std::string blankTrimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

// Controls that can hold the focus; prompts, strings, boxes and groups cannot.
bool canHoldFocus(ControlKind k) {
  switch (k) {
    case ControlKind::Entry:
    case ControlKind::Spin:
    case ControlKind::Text:
    case ControlKind::Button:
    case ControlKind::Check:
    case ControlKind::Option:
    case ControlKind::List:
    case ControlKind::Combo:
    case ControlKind::DropList:
    case ControlKind::DropCombo:
    case ControlKind::Sheet:
    case ControlKind::Region:
    case ControlKind::Image:
    case ControlKind::Graph: return true;
    default: return false;
  }
}

// ---------------------------------------------------------------- WindowState

template <class C>
struct Reversed {
  C& c;
  auto begin() { return c.rbegin(); }
  auto end() { return c.rend(); }
};
// Used by deliverInput to search a thread's windows from the top one down.
template <class C>
Reversed<C> reverse(C& c) {
  return {c};
}

// index maps a control number to its position in ctls; returns nullptr for an unknown number. The
// pointer points into the vector, so create and destroy invalidate it.
CtlRec* WindowState::ctl(int number) {
  auto it = index.find(number);
  return it == index.end() ? nullptr : &ctls[it->second];
}
const CtlRec* WindowState::ctl(int number) const {
  auto it = index.find(number);
  return it == index.end() ? nullptr : &ctls[it->second];
}
// As ctl, but throws out_of_range with the caption and the number, so public calls on a bad
// control number fail instead of doing nothing.
CtlRec& WindowState::need(int number) {
  if (CtlRec* c = ctl(number)) return *c;
  throw std::out_of_range("window \"" + caption + "\" has no control " + std::to_string(number));
}
const CtlRec& WindowState::need(int number) const {
  if (const CtlRec* c = ctl(number)) return *c;
  throw std::out_of_range("window \"" + caption + "\" has no control " + std::to_string(number));
}

// The chosen radio of an option shows checked, the others not.
void WindowState::checkRadios(const CtlRec& option) {
  // Radios belong to the option whose number is their parent. Each radio is checked exactly when
  // its radioValue equals the option's value: value 2 checks the radio with radioValue 2 and
  // clears the rest. Only radios whose flag flips are marked dirty.
  for (auto& r : ctls)
    if (r.def.kind == ControlKind::Radio && r.def.parent == option.def.number) {
      bool on = r.def.radioValue == option.st.value;
      if (r.st.checked != on) {
        r.st.checked = on;
        r.dirty = true;
      }
    }
}

// Variables into what the control shows. The variable keeps its places.
void WindowState::displayOne(CtlRec& c) {
  const ControlDef& d = c.def;
  // The old state is kept so that, at the end, the control is marked dirty only if its text, value
  // or checked flag changed.
  ControlState before = c.st;
  // Displaying discards an unsaved edit, so a later update will not write it back.
  c.edited = false;
  switch (d.kind) {
    case ControlKind::Option:
      if (d.var.isBound()) c.st.value = static_cast<long>(d.var.number().toDouble());
      checkRadios(c);
      break;
    case ControlKind::Check:
    case ControlKind::Item:
      if (d.var.isBound()) {
        // Any nonzero number checks the box, and value mirrors it as 1 or 0.
        c.st.checked = !d.var.number().isZero();
        c.st.value = c.st.checked;
      }
      break;
    case ControlKind::DropList:
    case ControlKind::DropCombo:
    case ControlKind::Combo:
      if (d.var.isBound()) {
        // The selection is the 1-based index of the first row whose first column, blanks trimmed,
        // equals the shown text. Rows {"A"} and {"B "} with text "B" give 2; no match gives 0.
        std::string shown = d.picture.empty() ? d.var.text() : format(d.var, d.picture);
        c.st.text = shown;
        c.st.value = 0;
        for (std::size_t i = 0; i < c.st.rows.size(); ++i)
          if (!c.st.rows[i].empty() && blankTrimmed(c.st.rows[i][0]) == blankTrimmed(shown)) {
            c.st.value = static_cast<long>(i + 1);
            break;
          }
      }
      break;
    case ControlKind::Progress:
      if (d.var.isBound()) c.st.value = static_cast<long>(d.var.number().toDouble());
      break;
    default:
      // Other kinds show the variable's text, formatted through the picture if there is one.
      // Unbound controls keep their own text.
      if (d.var.isBound()) c.st.text = d.picture.empty() ? d.var.text() : format(d.var, d.picture);
      break;
  }
  if (c.st.text != before.text || c.st.value != before.value || c.st.checked != before.checked) c.dirty = true;
}

WindowSnapshot WindowState::snapshot() const {
  WindowSnapshot s;
  s.id = id;
  s.thread = thread ? thread->number : 0;
  s.modal = def.modal;
  s.procedure = procedure;
  s.def = def;
  // The copied definition gets default Var() values, so the snapshot carries no tie to program
  // variables.
  for (auto& c : s.def.controls()) c.var = Var();
  for (const auto& c : ctls) s.controls.push_back(c.st);
  s.caption = caption;
  s.geometry = geo;
  s.status = status;
  s.focus = focus;
  s.alerts.assign(alerts.begin(), alerts.end());
  return s;
}

// Collects every dirty control and dirty window-wide part into one WindowChanges, clearing each
// flag as it goes. It is sent only if anything changed. A closed window sends nothing and keeps
// its flags.
void WindowState::flush() {
  if (!open) return;
  WindowChanges ch;
  ch.id = id;
  for (auto& c : ctls)
    if (c.dirty) {
      ch.controls.push_back(c.st);
      c.dirty = false;
    }
  if (captionDirty) ch.captionChanged = true, ch.caption = caption, captionDirty = false;
  if (iconDirty) ch.iconChanged = true, ch.icon = icon, iconDirty = false;
  if (statusDirty) ch.statusChanged = true, ch.status = status, ch.statusWidths = statusWidths, statusDirty = false;
  if (geoDirty) ch.geometryChanged = true, ch.geometry = geo, geoDirty = false;
  if (fontDirty) ch.fontChanged = true, ch.font = def.font, fontDirty = false;
  // A focus request is sent once: it and its row are reset when taken.
  if (focusReq) ch.focus = focusReq, ch.focusRow = focusRow, focusReq = 0, focusRow = 0;
  if (alertsDirty) ch.alertsChanged = true, ch.alerts.assign(alerts.begin(), alerts.end()), alertsDirty = false;
  // added and removed are swapped out, so each creation or removal is reported once. An added
  // number that was destroyed again finds no definition and gets no addedDefs entry.
  ch.added.swap(added);
  for (int n : ch.added)
    if (const ControlDef* d = def.find(n)) {
      ch.addedDefs.push_back(*d);
      ch.addedDefs.back().var = Var();
    }
  ch.removed.swap(removed);
  bool any = !ch.controls.empty() || ch.captionChanged || ch.iconChanged || ch.statusChanged || ch.geometryChanged ||
             ch.fontChanged || ch.focus || !ch.added.empty() || !ch.removed.empty() || ch.alertsChanged;
  if (any)
    if (Desktop* d = desktop()) d->changed(ch);
}

// Lists the window once on its thread's touched list so that flushThread visits it. Does nothing
// before open or when the window is already listed.
void WindowState::touch() {
  if (touched || !open || !thread) return;
  touched = true;
  thread->touched.push_back(this);
}

namespace runtime {

// Only the windows changed since the last flush: a thread may hold thousands of nested windows.
void flushThread(ThreadRec& t) {
  // The top window is always flushed. Then the touched list is taken and emptied, and each
  // window's flag is cleared, so a later change lists it again.
  if (!t.windows.empty()) t.windows.back()->flush();
  std::vector<WindowState*> touched;
  touched.swap(t.touched);
  for (WindowState* w : touched) {
    w->touched = false;
    w->flush();
  }
}

// Appends the input to the raw queue of the matching window, searching from the top down. Input
// for an id not on this thread is dropped.
void deliverInput(ThreadRec& t, WindowId id, const UserInput& in) {
  for (WindowState* w : reverse(t.windows))
    if (w->id == id) {
      w->raw.push_back(in);
      return;
    }
}

// Each window gets CloseDown. Its accept returns that event, then closes the window on the next
// call unless keepOpen was set.
void deliverCloseDown(ThreadRec& t) {
  for (WindowState* w : t.windows) w->queue.push_back({ev::CloseDown, 0, 0, 0, 0});
}

}  // namespace runtime

// ---------------------------------------------------------------- Window

Window::Window(WindowDef def, std::string procedure) : s_(std::make_unique<WindowState>()) {
  // owner lets Window::top get from the thread's stack of states back to this object.
  s_->owner = this;
  s_->def = std::move(def);
  s_->procedure = std::move(procedure);
  s_->caption = s_->def.caption;
  s_->icon = s_->def.icon;
  s_->timer = s_->def.timer;
  s_->statusWidths = s_->def.statusWidths;
  s_->status.assign(s_->statusWidths.size(), std::string());
  s_->geo.width = s_->def.width;
  s_->geo.height = s_->def.height;
  s_->geo.maximized = s_->def.maximize;
  // One CtlRec per defined control, starting from the definition's values. The window has no id or
  // thread until open.
  for (const auto& d : s_->def.controls()) {
    CtlRec r;
    r.def = d;
    ControlState& st = r.st;
    st.number = d.number;
    st.kind = d.kind;
    // A bound control with a picture starts blank; open fills it with the formatted variable.
    st.text = d.var.isBound() && !d.picture.empty() ? std::string() : d.text;
    st.tip = d.tip;
    st.msg = d.msg;
    st.icon = d.icon;
    st.hidden = d.hidden;
    st.disabled = d.disabled;
    st.readOnly = d.readOnly;
    st.required = d.required;
    st.skip = d.skip;
    st.flat = d.flat;
    st.password = d.password;
    st.checked = d.checked;
    st.font = d.font;
    st.background = d.background;
    st.columns = d.columns;
    st.rangeLow = d.rangeLow;
    st.rangeHigh = d.rangeHigh;
    for (const auto& item : d.items) st.rows.push_back({item});
    if (d.kind == ControlKind::Sheet) st.value = 1;
    // The index entry is the record's slot, taken before the push.
    s_->index[d.number] = s_->ctls.size();
    s_->ctls.push_back(std::move(r));
  }
}

// A Window destroyed while open is closed first, so it leaves its thread's stack and the desktop.
Window::~Window() {
  if (s_->open) close();
}

WindowState& Window::state() { return *s_; }
const WindowState& Window::state() const { return *s_; }
WindowId Window::id() const { return s_->id; }
int Window::thread() const { return s_->thread ? s_->thread->number : 0; }
const std::string& Window::procedure() const { return s_->procedure; }
const WindowDef& Window::def() const { return s_->def; }
bool Window::isOpen() const { return s_->open; }

void Window::open() {
  if (s_->open) return;
  ThreadRec& t = runtime::requireSelf("Window::open");
  s_->thread = &t;
  s_->id = runtime::newWindowId();
  // Fills each control from its variable, then clears dirty, since the full snapshot sent below
  // already carries these values.
  for (auto& c : s_->ctls) s_->displayOne(c), c.dirty = false;
  // Focus goes to the first focusable field unless it was set before opening.
  if (!s_->focus) s_->focus = firstFocus(*this);
  s_->open = true;
  WindowSnapshot snap = s_->snapshot();
  // below is the id of the window this one opens over, or 0 for the thread's first.
  snap.below = t.windows.empty() ? 0 : t.windows.back()->id;
  t.windows.push_back(s_.get());
  runtime::routeWindow(s_->id, &t);
  // Timer is in hundredths of a second: 50 gives the first Timer event 500 ms after open.
  if (s_->timer > 0) s_->nextTimer = runtime::Clock::now() + std::chrono::milliseconds(s_->timer * 10);
  // OpenWindow is the first event accept returns.
  s_->queue.push_back({ev::OpenWindow, 0, 0, 0, 0});
  if (Desktop* d = desktop()) d->opened(snap);
}

// Discards pending events and input. The window is usually the top of its thread's stack and is
// popped; otherwise it is removed from wherever it lies.
void Window::close() {
  if (!s_->open) return;
  s_->open = false;
  s_->queue.clear();
  s_->raw.clear();
  if (ThreadRec* t = s_->thread) {
    auto& ws = t->windows;
    if (!ws.empty() && ws.back() == s_.get())
      ws.pop_back();
    else
      ws.erase(std::remove(ws.begin(), ws.end(), s_.get()), ws.end());
    // Removed from the touched list so that flushThread never reaches a closed state.
    if (s_->touched) {
      auto& ts = t->touched;
      ts.erase(std::remove(ts.begin(), ts.end(), s_.get()), ts.end());
      s_->touched = false;
    }
  }
  runtime::unrouteWindow(s_->id);
  if (Desktop* d = desktop()) d->closed(s_->id);
}

// Returns true with cur set to the next event, and false once the window is closed. A CloseWindow
// or CloseDown returned by the previous call closes the window here unless keepOpen was called
// since.
bool Window::accept() {
  WindowState& w = *s_;
  if (!w.open) return false;
  if ((w.cur.event == ev::CloseWindow || w.cur.event == ev::CloseDown) && !w.keepOpen) {
    close();
    return false;
  }
  // keepOpen lasts for one event only.
  w.keepOpen = false;
  w.cur = {};
  ThreadRec& t = *w.thread;
  for (;;) {
    if (!w.open) return false;
    if (!w.queue.empty()) {
      w.cur = w.queue.front();
      w.queue.pop_front();
      w.keycode = w.cur.keycode;
      return true;
    }
    // Raw input becomes events only while this window is the thread's top one; windows below keep
    // theirs until they are on top again.
    if (!w.raw.empty() && (t.windows.empty() || t.windows.back() == &w)) {
      UserInput in = std::move(w.raw.front());
      w.raw.pop_front();
      w.takeInput(in);
      continue;
    }
    if (w.nextTimer && runtime::Clock::now() >= *w.nextTimer) {
      // The next tick is scheduled from now, not from the due time, so a late wakeup queues one
      // Timer event, not several.
      w.nextTimer = runtime::Clock::now() + std::chrono::milliseconds(w.timer * 10);
      w.queue.push_back({ev::Timer, 0, 0, 0, 0});
      continue;
    }
    // Pending changes of this thread's windows go to the desktop before the wait; waitForMail is
    // given the next timer time.
    runtime::flushThread(t);
    runtime::waitForMail(t, w.nextTimer);
  }
}

int Window::event() const { return s_->cur.event; }
int Window::field() const { return s_->cur.control; }
// The control of an Accepted event, or 0 for any other event.
int Window::accepted() const { return s_->cur.event == ev::Accepted ? s_->cur.control : 0; }
int Window::keycode() const { return s_->keycode; }
int Window::mouseX() const { return s_->cur.x; }
int Window::mouseY() const { return s_->cur.y; }
void Window::keepOpen() { s_->keepOpen = true; }
void Window::setKeycode(int code) { s_->keycode = code; }
// Queued as raw input, so it goes through takeInput like a typed key once this window is on top.
void Window::pressKey(int code) {
  UserInput in;
  in.kind = InputKind::Key;
  in.code = code;
  s_->raw.push_back(in);
}

// A nonzero thread must be this window's own. The event goes straight onto the queue, which accept
// reads before raw input.
void Window::post(int event, int control, int thread) {
  if (thread && s_->thread && thread != s_->thread->number)
    throw std::logic_error("post to another thread's window is not supported");
  s_->queue.push_back({event, control, 0, 0, 0});
}

int Window::number(std::string_view equate) const { return s_->def.number(equate); }
// The highest control number, or 0 with no controls. Menu-side controls from create have negative
// numbers and never count.
int Window::lastField() const {
  int last = 0;
  for (const auto& c : s_->ctls) last = std::max(last, c.def.number);
  return last;
}
int Window::nextField(int control) const {
  // The chain in control-number order; menus and toolbar lie outside it.
  int best = 0;
  // Scans for the smallest number above control. With numbers 3, 7 and 5: control 3 gives 5, and
  // control 7 gives 0, which ends the chain.
  for (const auto& c : s_->ctls)
    if (c.def.number > control && (best == 0 || c.def.number < best)) best = c.def.number;
  return best;
}
int Window::focus() const { return s_->focus; }

void Window::select(int control, int row) {
  s_->touch();
  // 0 means the current focus, or the first field when nothing has focus. focusReq asks the
  // desktop to follow on the next flush.
  if (control == 0) control = s_->focus ? s_->focus : nextField(0);
  CtlRec& c = s_->need(control);
  s_->focus = control;
  s_->focusReq = control;
  // A positive row also selects that row of a list or sheet.
  if (row > 0 && (isListKind(c.def.kind) || c.def.kind == ControlKind::Sheet)) {
    c.st.value = row;
    c.dirty = true;
    s_->focusRow = row;
  }
}

// 0 refreshes every control from its variable; otherwise only the named one is refreshed.
void Window::display(int control) {
  s_->touch();
  if (control) {
    s_->displayOne(s_->need(control));
    return;
  }
  for (auto& c : s_->ctls) s_->displayOne(c);
}

void Window::update(int control) {
  s_->touch();
  // Writes back only controls edited since their last display or update, and clears their edited
  // flag. Check boxes store 1 or 0, options store their value, and others store their text,
  // deformatted through the picture if there is one.
  auto take = [&](CtlRec& c) {
    if (!c.edited || !c.def.var.isBound()) return;
    Var v = c.def.var;
    c.edited = false;
    switch (c.def.kind) {
      case ControlKind::Check:
      case ControlKind::Item: v.setNumber(Number(c.st.checked ? 1 : 0)); return;
      case ControlKind::Option: v.setNumber(Number(static_cast<long long>(c.st.value))); return;
      default: break;
    }
    if (!c.def.picture.empty())
      deformat(v, c.st.text, c.def.picture);
    else
      v.setText(c.st.text);
  };
  if (control) {
    take(s_->need(control));
    return;
  }
  for (auto& c : s_->ctls) take(c);
}

std::string Window::contents(int control) const { return s_->need(control).st.text; }
// Sets the text as if it were typed: edited, so update stores it, and dirty, so the desktop shows
// it.
void Window::change(int control, std::string_view text) {
  s_->touch();
  CtlRec& c = s_->need(control);
  c.st.text = std::string(text);
  c.edited = true;
  c.dirty = true;
}

int Window::rowsFit(int list) const {
  const CtlRec* c = s_->ctl(list);
  return c ? c->rowsFit : 0;
}

// For an option, returns the 1-based position of the checked radio among its radios in control
// order. Radios valued 10, 20 and 30 with value 20 give 2; no match gives 0. Other controls return
// their value.
int Window::choice(int control) const {
  const CtlRec& c = s_->need(control);
  if (c.def.kind == ControlKind::Option) {
    int pos = 0;
    for (const auto& r : s_->ctls)
      if (r.def.kind == ControlKind::Radio && r.def.parent == control) {
        ++pos;
        if (r.def.radioValue == c.st.value) return pos;
      }
    return 0;
  }
  return static_cast<int>(c.st.value);
}

namespace {
template <class F>
void forRange(WindowState& s, int from, int to, F f) {
  // A to of 0 means just from; reversed bounds are swapped, so hide(5, 2) covers 2 to 5.
  if (to == 0) to = from;
  if (from > to) std::swap(from, to);
  for (auto& c : s.ctls)
    if (c.def.number >= from && c.def.number <= to) f(c);
}
}  // namespace

void Window::hide(int from, int to) {
  s_->touch();
  forRange(*s_, from, to, [](CtlRec& c) {
    // Marked dirty only when the flag actually flips.
    c.dirty |= !c.st.hidden;
    c.st.hidden = true;
  });
}
void Window::unhide(int from, int to) {
  s_->touch();
  forRange(*s_, from, to, [](CtlRec& c) {
    c.dirty |= c.st.hidden;
    c.st.hidden = false;
  });
}
void Window::enable(int from, int to) {
  s_->touch();
  forRange(*s_, from, to, [](CtlRec& c) {
    c.dirty |= c.st.disabled;
    c.st.disabled = false;
  });
}
void Window::disable(int from, int to) {
  s_->touch();
  forRange(*s_, from, to, [](CtlRec& c) {
    c.dirty |= !c.st.disabled;
    c.st.disabled = true;
  });
}
bool Window::isHidden(int control) const {
  // True if the control or any parent up its chain has the flag. The walk stops at parent 0, at an
  // unknown number, or after 64 steps.
  for (int guard = 0; control && guard < 64; ++guard) {
    const CtlRec* c = s_->ctl(control);
    if (!c) return false;
    if (c->st.hidden) return true;
    control = c->def.parent;
  }
  return false;
}
bool Window::isDisabled(int control) const {
  for (int guard = 0; control && guard < 64; ++guard) {
    const CtlRec* c = s_->ctl(control);
    if (!c) return false;
    if (c->st.disabled) return true;
    control = c->def.parent;
  }
  return false;
}

// ------------------------------------------------------------------ lists

void Window::setRows(int control, std::vector<std::vector<std::string>> rows) {
  s_->touch();
  CtlRec& c = s_->need(control);
  c.st.rows = std::move(rows);
  // Clamps the selection to the new row count; an emptied control gets 0.
  if (c.st.value > static_cast<long>(c.st.rows.size())) c.st.value = static_cast<long>(c.st.rows.size());
  // A list with rows but no selection selects row 1.
  if (c.st.value == 0 && !c.st.rows.empty() && c.def.kind == ControlKind::List) c.st.value = 1;
  // Other kinds are redisplayed, so a combo picks the row matching its shown text.
  if (c.def.kind != ControlKind::List) s_->displayOne(c);
  c.dirty = true;
}
int Window::rowCount(int control) const { return static_cast<int>(s_->need(control).st.rows.size()); }
const std::vector<std::string>& Window::row(int control, int r) const {
  const auto& rows = s_->need(control).st.rows;
  // r counts from 1.
  if (r < 1 || r > static_cast<int>(rows.size())) throw std::out_of_range("no such row");
  return rows[r - 1];
}
void Window::setColumns(int control, std::vector<ColumnDef> columns) {
  s_->touch();
  CtlRec& c = s_->need(control);
  c.st.columns = std::move(columns);
  c.dirty = true;
}
const std::vector<ColumnDef>& Window::columns(int control) const { return s_->need(control).st.columns; }

int Window::create(ControlDef d) {
  s_->touch();
  WindowState& w = *s_;
  // Menu items and negative-parent controls get a number below the lowest existing one, and others
  // above the highest. With numbers -2 to 9, a menu item gets -3 and a field gets 10; with no
  // controls, -1 or 1.
  bool menuSide = isMenuKind(d.kind) || d.parent < 0;
  int number = 0;
  for (const auto& c : w.ctls) number = menuSide ? std::min(number, c.def.number) : std::max(number, c.def.number);
  d.number = menuSide ? number - 1 : number + 1;
  // Checked before anything is added, so a failed create leaves the controls unchanged.
  if (d.parent && !w.ctl(d.parent)) throw std::out_of_range("create: no parent control " + std::to_string(d.parent));
  w.def.controls().push_back(d);
  CtlRec r;
  r.def = d;
  r.st.number = d.number;
  r.st.kind = d.kind;
  r.st.text = d.text;
  r.st.tip = d.tip;
  r.st.msg = d.msg;
  r.st.icon = d.icon;
  r.st.hidden = d.hidden;
  r.st.disabled = d.disabled;
  r.st.checked = d.checked;
  w.index[d.number] = w.ctls.size();
  w.ctls.push_back(std::move(r));
  w.displayOne(w.ctls.back());
  w.ctls.back().dirty = true;
  // Reported to the desktop through added on the next flush.
  w.added.push_back(d.number);
  return d.number;
}

void Window::destroy(int control) {
  s_->touch();
  WindowState& w = *s_;
  auto it = w.index.find(control);
  // Unknown numbers are ignored. Erasing shifts later records, so the whole index is rebuilt
  // below.
  if (it == w.index.end()) return;
  w.ctls.erase(w.ctls.begin() + static_cast<long>(it->second));
  auto& defs = w.def.controls();
  defs.erase(std::remove_if(defs.begin(), defs.end(), [&](const ControlDef& d) { return d.number == control; }),
             defs.end());
  w.index.clear();
  for (std::size_t i = 0; i < w.ctls.size(); ++i) w.index[w.ctls[i].def.number] = i;
  w.removed.push_back(control);
  if (w.focus == control) w.focus = 0;
}

// ------------------------------------------------------------ window-wide

std::string Window::caption() const { return s_->caption; }
void Window::setCaption(std::string_view t) {
  s_->touch();
  s_->caption = std::string(t);
  s_->captionDirty = true;
}
void Window::setWindowIcon(std::string_view f) {
  s_->touch();
  s_->icon = std::string(f);
  s_->iconDirty = true;
}
void Window::setStatus(int zone, std::string_view t) {
  s_->touch();
  // Zones count from 1. Zone 0 or below does nothing, and a zone past the end grows the list.
  if (zone < 1) return;
  if (static_cast<int>(s_->status.size()) < zone) s_->status.resize(zone);
  s_->status[zone - 1] = std::string(t);
  s_->statusDirty = true;
}
std::string Window::status(int zone) const {
  return zone >= 1 && zone <= static_cast<int>(s_->status.size()) ? s_->status[zone - 1] : std::string();
}
void Window::setStatusWidths(std::vector<int> widths) {
  s_->touch();
  s_->statusWidths = std::move(widths);
  // More widths add empty zones; fewer widths leave the existing texts in place.
  if (s_->status.size() < s_->statusWidths.size()) s_->status.resize(s_->statusWidths.size());
  s_->statusDirty = true;
}
WindowGeometry Window::geometry() const { return s_->geo; }
void Window::setGeometry(const WindowGeometry& g) {
  s_->touch();
  s_->geo = g;
  s_->geoDirty = true;
}
void Window::setTimer(int hundredths) {
  // 0 or negative stops the timer. An open window reschedules from now; a closed one keeps only
  // the period, which open schedules.
  s_->timer = hundredths > 0 ? hundredths : 0;
  if (s_->timer && s_->open)
    s_->nextTimer = runtime::Clock::now() + std::chrono::milliseconds(s_->timer * 10);
  else
    s_->nextTimer.reset();
}
int Window::timer() const { return s_->timer; }
// The desktop hears of them: a key registered here reaches the program before a control uses it.
void Window::alert(int code) {
  // Only a code that was not already there marks the alerts for sending.
  if (s_->alerts.insert(code).second) {
    s_->alertsDirty = true;
    s_->touch();
  }
}
void Window::clearAlert(int code) {
  // Code 0 clears every alert.
  if (code)
    s_->alerts.erase(code);
  else
    s_->alerts.clear();
  s_->alertsDirty = true;
  s_->touch();
}
bool Window::isAlert(int code) const { return s_->alerts.count(code) > 0; }

Window* Window::top() {
  ThreadRec* t = runtime::self();
  // The Window of the calling thread's topmost open window, or nullptr off a program thread or
  // when no window is open.
  return t && !t->windows.empty() ? t->windows.back()->owner : nullptr;
}

}  // namespace trev
