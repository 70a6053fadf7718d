#include "runtime/window/WindowManager.h"

#include <mutex>

#include "runtime/data/ErrorManager.h"
#include "runtime/values/ValueError.h"
#include "runtime/window/DefaultButton.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/Thread.h"

namespace trev {

FrameHooks& frameHooks() {
  static FrameHooks h;
  return h;
}

void installErrorDisplay() {
  // Installed by every window manager, not once per process: whoever replaced the hook
  // meanwhile (a headless run recording the messages) must not leave later windows mute.
  // The error manager's messages become message boxes on the calling thread.
  ErrorManager::instance().setDisplayHook([](const ShownMessage& m) {
    int buttons = 0;
    auto map = [](int b) {
      return (b & ButtonOk ? button::Ok : 0) | (b & ButtonYes ? button::Yes : 0) | (b & ButtonNo ? button::No : 0) |
             (b & ButtonCancel ? button::Cancel : 0);
    };
    buttons = map(m.buttons);
    const char* icn = m.icon == MessageIcon::Information ? icon::Information
                      : m.icon == MessageIcon::Question  ? icon::Question
                      : m.icon == MessageIcon::Hand      ? icon::Hand
                                                         : icon::Exclamation;
    int b = message(m.text, m.title, icn, buttons ? buttons : button::Ok, map(m.defaultButton));
    return b == button::Yes ? ButtonYes : b == button::No ? ButtonNo : b == button::Cancel ? ButtonCancel : ButtonOk;
  });
}

FrameInfo formFrame(std::string procedure, int ok, int cancel, std::function<RelationManager&()> primary) {
  return {.procedure = std::move(procedure),
          .label = "FormWindow",
          .kind = skin::Form,
          .okControl = ok,
          .cancelControl = cancel,
          .primary = std::move(primary)};
}

FrameInfo browseFrame(std::string procedure, int closeControl, std::function<RelationManager&()> primary,
                      int firstField, std::string label) {
  return {.procedure = std::move(procedure),
          .label = std::move(label),
          .kind = skin::Browse,
          .closeControl = closeControl,
          .firstField = firstField,
          .primary = std::move(primary)};
}

FrameInfo listFormFrame(std::string procedure, int ok, int closeControl, std::function<RelationManager&()> primary) {
  FrameInfo f = browseFrame(std::move(procedure), closeControl, std::move(primary));
  f.okControl = ok;
  return f;
}

WindowManager::WindowManager(Window& w, FrameInfo i) : window(w), info(std::move(i)) {
  installErrorDisplay();
  fontOverride.Init();
}

WindowManager::~WindowManager() = default;

int WindowManager::Run() {
  int level = Init();
  if (level == level::Benign) {
    while (window.accept())
      if (TakeEvent() == level::Fatal) break;
  }
  Kill();
  fontOverride.Kill();
  return RESPONSE ? RESPONSE : response::Cancelled;
}

int WindowManager::OpenFiles() {
  if (!info.primary) return level::Benign;
  RelationManager& r = info.primary();
  // The file manager has reported a failure already; opening ends here.
  if (r.Open() != level::Benign) return level::Fatal;
  PRIMARY = &r;
  return level::Benign;
}

int WindowManager::CloseFiles() {
  if (PRIMARY) PRIMARY->Close();
  PRIMARY = nullptr;
  return level::Benign;
}

int WindowManager::OpenWindow() {
  window.open();
  // The thread's target while the window is open: the window settings below work on it.
  formerTarget_ = SETTARGET(&window);
  OPENED = 1;
  return level::Benign;
}

int WindowManager::Init() {
  FrameHooks& h = frameHooks();
  // First, so that any message of the steps below (a file that will not open) names this
  // procedure; Kill() takes the name off again whatever step failed.
  ErrorManager::instance().TrackProcedureName(info.procedure, true);
  tracked_ = true;
  // The request is copied before it is cleared below: a browse sets it just before the call.
  REQUEST = ThreadRequest;
  FIRSTFIELD = info.firstField ? info.firstField : window.nextField(0);
  VCRREQUEST = &ThreadVcrRequest;
  TOOLBAR = &toolbar;
  toolbar.Init(window);
  // The request is taken: a form this one calls on the same thread starts clean, and the
  // caller reads this procedure's own response, never a stale one.
  ThreadRequest = 0;
  ThreadResponse = 0;
  bool form = info.kind == skin::Form, browse = info.kind == skin::Browse;
  // The buttons that close with a response are known before any event can arrive.
  if (form) {
    HISTORYKEY = key::Quote + key::Ctrl;
    if (info.cancelControl) AddButtonAction(info.cancelControl, response::Cancelled);
  }
  // A browse opened to pick a record answers "cancelled" when closed without a pick.
  if (browse && info.closeControl)
    AddButtonAction(info.closeControl, REQUEST == request::Select ? response::Cancelled : response::Completed);
  // The files before the window: a file that will not open ends here, before anything shows
  // (the closing still runs and closes what did open).
  if (int l = OpenFiles(); l != level::Benign) return l;
  FILESOPENED = 1;
  // A view-only form gets no OK control; any other form primes its record before the window
  // shows it, and one that cannot be primed never opens.
  if (form) {
    if (REQUEST == request::View && !BATCH) {
      INSERTACTION = CHANGEACTION = DELETEACTION = 1;
      CANCELACTION = 0;
      OKCONTROL = 0;
    } else {
      CHANGEACTION = 2;
      OKCONTROL = info.okControl;
      if (BeginUpdate() != level::Benign) return level::Notify;
    }
  } else {
    OKCONTROL = info.okControl;
  }
  // One rule for every form, whatever its definition says: Enter in a field presses its OK.
  if (form && info.okControl) makeDefaultButton(window, info.okControl);
  if (int l = OpenWindow(); l != level::Benign) return l;
  // Translated once open (the translator works on the window's controls) and before the
  // procedure's opening routine, which picks its own texts by the language kept here.
  if (h.translateWindow) h.translateWindow(window, info.label, info.procedure, window.lastField());
  language = h.getLanguage ? h.getLanguage() : 1;
  // The procedure's opening routine may end the opening here: the window then stays without
  // font override, saved position and skin.
  if (!Opening()) return level::Benign;
  // Fonts before the saved position: the position and size saved last time were of the
  // window with these fonts.
  if (h.fontOverrideOpen && info.fontOverride) h.fontOverrideOpen(*this);
  // A browse fills its list before the window takes its saved size.
  if (browse) BrowseSetup();
  iniManager().RestoreWindow(info.procedure, window);
  if (h.skinWindow) h.skinWindow(window, info.kind);
  window.setProp(0, prop::PositionRestored, 1L);
  AddFormToolbarTarget();
  // Alert keys last among the window's own settings: the procedure's override may add to the
  // history key, which needs the history controls known above.
  SetAlertKeys();
  // The skin paints what the steps above left, once.
  if (h.skinRefresh) h.skinRefresh(window, info.kind);
  return level::Benign;
}

void WindowManager::SetAlertKeys() {
  if (HISTORYKEY) window.alert(HISTORYKEY);
}

int WindowManager::Kill() {
  FrameHooks& h = frameHooks();
  // The window goes first, so that no event reaches a procedure whose files are closed.
  window.close();
  // Only files this window opened: an opening that failed before its files leaves none.
  if (FILESOPENED) {
    CloseFiles();
    FILESOPENED = 0;
  }
  // Only a window that was opened has a position worth keeping; a failed opening must not
  // overwrite the one saved last time.
  if (OPENED) iniManager().SaveWindow(info.procedure, window);
  if (OPENED && h.fontOverrideClose && info.fontOverride) h.fontOverrideClose(*this);
  if (OPENED && TARGET() == &window) SETTARGET(formerTarget_);
  // Last, so that a message of any closing step still names this procedure.
  if (tracked_) ErrorManager::instance().TrackProcedureName(info.procedure, false);
  tracked_ = false;
  return level::Benign;
}

int WindowManager::DispatchEvent() {
  try {
    // The window's components (browses, forms) see each event before the procedure does.
    for (WindowComponent* c : items_)
      if (int l = c->TakeEvent(); l != level::Benign) return l;
    return OnEvent();
  } catch (const ValueError& err) {
    // A value that does not fit its variable (or a division by zero) ends the handling of this
    // event with a message; the tool stays open with its variables as they were stored.
    message(err.what(), {}, icon::Exclamation);
    return level::Notify;
  }
}

int WindowManager::TakeEvent() {
  FrameHooks& h = frameHooks();
  int e = window.event();
  if (h.skinTakeEvent) h.skinTakeEvent(window, info.kind, e);
  int l = DispatchEvent();
  if (e == ev::Sized && h.skinRefresh) h.skinRefresh(window, info.kind);
  return l;
}

int WindowManager::OnEvent() {
  int e = window.event(), c = window.field();
  if (c == 0 || (!ev::isFieldEvent(e) && e != ev::Selected)) {
    if (e == ev::AlertKey) return OnAlertKey(c, window.keycode());
    if (e == ev::Completed) return OnCompleted();
    return OnWindowEvent(e);
  }
  switch (e) {
    case ev::Accepted: return OnAccepted(c);
    case ev::NewSelection: return OnNewSelection(c);
    case ev::Selected: return OnSelected(c);
    case ev::AlertKey: return OnAlertKey(c, window.keycode());
    default: return OnFieldEvent(e, c);
  }
}

int WindowManager::OnWindowEvent(int event) {
  if (event == ev::CloseDown) RESPONSE = RESPONSE ? RESPONSE : response::Cancelled;
  return level::Benign;
}

int WindowManager::OnAccepted(int control) {
  if (toolbar.TakeAccepted(control)) return level::Notify;
  if (auto it = buttonActions_.find(control); it != buttonActions_.end()) {
    RESPONSE = static_cast<BYTE>(it->second);
    window.post(ev::CloseWindow);
    return level::Notify;
  }
  if (OKCONTROL && control == OKCONTROL) {
    // The window's property 31898 switches the pass off as the field does.
    const std::string set = window.prop(0, prop::AcceptAll);
    const bool pass = set.empty() ? ACCEPTALL : set != "0";
    if (pass && !AcceptAll()) return level::Notify;
    PostCompleted();
  }
  return level::Benign;
}

void WindowManager::Reset(bool force) {
  if (inAcceptAll) return;  // the OK pass refills nothing
  for (WindowComponent* c : items_) c->Reset(force);
}

int WindowManager::OnNewSelection(int) { return level::Benign; }
int WindowManager::OnSelected(int) { return level::Benign; }
int WindowManager::OnAlertKey(int, int) { return level::Benign; }
int WindowManager::OnFieldEvent(int, int) { return level::Benign; }

int WindowManager::OnCompleted() {
  // Without a record request the completion does nothing and the window stays open.
  if (REQUEST == request::None || REQUEST == request::Select || REQUEST == request::View) return level::Benign;
  int l = SaveRecord();
  if (l != level::Benign) return l;
  RESPONSE = response::Completed;
  window.post(ev::CloseWindow);
  return level::Benign;
}

bool WindowManager::AcceptAll() {
  inAcceptAll = true;
  window.update();
  bool ok = true;
  for (int c = window.nextField(0); c; c = window.nextField(c)) {
    if (window.isHidden(c) || window.isDisabled(c)) continue;
    if (!window.propNum(c, prop::Required)) continue;
    const ControlDef* d = window.def().find(c);
    bool blank =
        d && d->var.isBound() ? d->var.isBlank() : window.contents(c).find_first_not_of(' ') == std::string::npos;
    if (blank) {
      window.select(c);
      ok = false;
      break;
    }
  }
  inAcceptAll = false;
  return ok;
}

}  // namespace trev
