/*
 * Keeps each thread's windows and its stack of modal windows; apply enables only the top modal
 * window of a thread, or all of them when none is modal, keeping a disabled window's focus widget
 * and giving it back on enabling. addModal pushes onto the stack; removeWindow or the window's
 * destruction drops it and applies again. An event filter on each registered window hands
 * activation back to the top modal window. threadOf answers 0 for unknown windows, and those are
 * never blocked.
 */
#include "desktop/ThreadModality.h"

#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace trev {

ThreadModality::ThreadModality(QObject* parent) : QObject(parent) {}

void ThreadModality::addWindow(QWidget* window, int thread) {
  Thread& t = threads_[thread];
  t.windows.emplace_back(window);
  window->installEventFilter(this);
  // A window destroyed without removeWindow (its thread ended) must still release the others.
  connect(window, &QObject::destroyed, this, [this, window, thread] {
    keptFocus_.erase(window);
    Thread& t = threads_[thread];
    // Matches both a cleared pointer and the raw address, so the entry goes whichever the QPointer
    // holds now.
    auto gone = [window](const QPointer<QWidget>& p) { return p.isNull() || p.data() == window; };
    // Counted before erasing, so modalChanged is emitted only when the modal stack shrank.
    const auto modals = t.modals.size();
    t.windows.erase(std::remove_if(t.windows.begin(), t.windows.end(), gone), t.windows.end());
    t.modals.erase(std::remove_if(t.modals.begin(), t.modals.end(), gone), t.modals.end());
    apply(thread);
    if (t.modals.size() != modals) emit modalChanged(thread);
  });
  apply(thread);
}

void ThreadModality::addModal(QWidget* window, int thread) {
  // Pushed before addWindow, so its apply already sees the window on top and disables the others.
  threads_[thread].modals.emplace_back(window);
  addWindow(window, thread);
  emit modalChanged(thread);
}

void ThreadModality::removeWindow(QWidget* window) {
  for (auto& [number, t] : threads_) {
    auto same = [window](const QPointer<QWidget>& p) { return p.data() == window || p.isNull(); };
    const bool known =
        std::any_of(t.windows.begin(), t.windows.end(), [window](auto& p) { return p.data() == window; });
    if (!known) continue;
    const auto modals = t.modals.size();
    t.windows.erase(std::remove_if(t.windows.begin(), t.windows.end(), same), t.windows.end());
    t.modals.erase(std::remove_if(t.modals.begin(), t.modals.end(), same), t.modals.end());
    if (window) window->removeEventFilter(this);
    keptFocus_.erase(window);
    apply(number);
    if (t.modals.size() != modals) {
      // The thread's newest window takes the keyboard again, as the one the dialog was over.
      if (!modalOf(number) && !t.windows.empty()) {
        // apply has pruned the dead entries, so the newest window left is not null.
        QWidget* back = t.windows.back().data();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(back); sub && sub->mdiArea())
          sub->mdiArea()->setActiveSubWindow(sub);
        else if (back->isWindow() && back->isVisible())
          back->activateWindow();
      }
      emit modalChanged(number);
    }
    return;
  }
}

void ThreadModality::setFocusAfter(QWidget* window, QWidget* focus) {
  // Only for a disabled window; it overwrites what apply kept.
  if (window && !window->isEnabled()) keptFocus_[window] = focus;
}

void ThreadModality::prune(Thread& t) {
  auto dead = [](const QPointer<QWidget>& p) { return p.isNull(); };
  t.windows.erase(std::remove_if(t.windows.begin(), t.windows.end(), dead), t.windows.end());
  t.modals.erase(std::remove_if(t.modals.begin(), t.modals.end(), dead), t.modals.end());
}

QWidget* ThreadModality::modalOf(int thread) const {
  auto it = threads_.find(thread);
  if (it == threads_.end()) return nullptr;
  // Read from the top of the stack, skipping destroyed windows.
  for (auto m = it->second.modals.rbegin(); m != it->second.modals.rend(); ++m)
    if (!m->isNull()) return m->data();
  return nullptr;
}

int ThreadModality::threadOf(const QWidget* window) const {
  for (auto& [number, t] : threads_)
    for (auto& w : t.windows)
      if (w.data() == window) return number;
  return 0;
}

bool ThreadModality::isBlocked(const QWidget* window) const {
  const int thread = threadOf(window);
  if (thread == 0) return false;
  QWidget* top = modalOf(thread);
  // The top modal window itself is not blocked; with no modal window none is.
  return top && top != window;
}

void ThreadModality::apply(int thread) {
  Thread& t = threads_[thread];
  // Pruned first, so no dead pointer is used below.
  prune(t);
  QWidget* top = modalOf(thread);
  for (auto& w : t.windows) {
    const bool enable = top == nullptr || w.data() == top;
    // Windows already in the wanted state are skipped, so their focus is kept once and given back
    // only when they are enabled again.
    if (enable == w->isEnabled()) continue;
    if (!enable) {
      // A focus already kept, such as one given by setFocusAfter, is not replaced.
      if (!keptFocus_.count(w.data())) keptFocus_[w.data()] = w->focusWidget();
      w->setEnabled(false);
      continue;
    }
    w->setEnabled(true);
    auto kept = keptFocus_.find(w.data());
    if (kept != keptFocus_.end()) {
      QPointer<QWidget> f = kept->second;
      keptFocus_.erase(kept);
      // Given back only if still inside the window and enabled; otherwise the window's own focus
      // stays.
      if (f && w->isAncestorOf(f) && f->isEnabled()) {
        f->setFocus(Qt::OtherFocusReason);
        if (auto* entry = qobject_cast<QLineEdit*>(f)) entry->selectAll();  // typing replaces it
      }
    }
  }
  // The top modal window is raised and activated on every apply, also when a plain window was
  // added.
  if (top) {
    top->raise();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(top); sub && sub->mdiArea())
      sub->mdiArea()->setActiveSubWindow(sub);
    else if (top->isWindow())
      top->activateWindow();
  }
}

// A blocked window brought to the front (by a click on its title or the window list) hands
// the front to the modal window of its thread, so the modal one stays above it.
bool ThreadModality::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::ZOrderChange) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && isBlocked(w)) {
      QWidget* top = modalOf(threadOf(w));
      // Queued, so the raise runs after the current activation is handled; the QPointer skips it
      // if the modal window is gone by then.
      QMetaObject::invokeMethod(
          this,
          [top = QPointer<QWidget>(top)] {
            if (!top) return;
            top->raise();
            if (auto* sub = qobject_cast<QMdiSubWindow*>(top.data()); sub && sub->mdiArea())
              sub->mdiArea()->setActiveSubWindow(sub);
          },
          Qt::QueuedConnection);
    }
  }
  // The event always passes on to the window.
  return false;
}

}  // namespace trev
