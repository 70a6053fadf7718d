/*
 * An application-wide key filter that acts before the focused widget sees a key. The frame's
 * access key goes to frameKey_. Alert keys pressed on a focused button go to alertKey_ when the
 * button lies in a view other than the frame's. Alt with a letter or digit goes to the enclosing
 * non-frame view's hotKey. ShortcutOverride is handled like a press so Qt shortcuts cannot claim
 * these keys, but only a press acts.
 */
#include "desktop/KeyRouter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "desktop/KeyCodes.h"
#include "desktop/WindowView.h"

namespace trev {

KeyRouter::KeyRouter(std::function<bool(int)> frameKey, std::function<WindowView*()> frameView,
                     std::function<bool(WindowView*, QWidget*, int)> alertKey, QObject* parent)
    : QObject(parent),
      frameKey_(std::move(frameKey)),
      frameView_(std::move(frameView)),
      alertKey_(std::move(alertKey)) {}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool press = event->type() == QEvent::KeyPress;
  if (KeyCodes::fromEvent(key) == accessKey) {
    // A key press travels up the parents, each one filtered: the first one sends it.
    if (press && !frameKey_(accessKey)) return false;
    // A ShortcutOverride for the access key is always accepted; a press the frame refused falls
    // through unaccepted.
    event->accept();
    return true;
  }
  // A button uses the arrows (and Space) itself; the window's alert keys are the program's first.
  if (press && alertKey_ && w == QApplication::focusWidget() && qobject_cast<QAbstractButton*>(w) &&
      !QApplication::activePopupWidget()) {
    WindowView* view = nullptr;
    // The walk stops at the widget's own window, so a view in another window is never found.
    for (QWidget* p = w; p && !view; p = p->isWindow() ? nullptr : p->parentWidget())
      view = qobject_cast<WindowView*>(p);
    if (view && view != frameView_() && alertKey_(view, w, KeyCodes::fromEvent(key))) {
      event->accept();
      return true;
    }
  }
  // Shift and keypad are masked, so Alt+Shift+letter still counts while Ctrl+Alt+letter does not.
  const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  const int k = key->key();
  if (mods != Qt::AltModifier || !((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)))
    return false;
  if (QApplication::activePopupWidget()) return false;  // an open menu's own letters
  WindowView* view = nullptr;
  for (QWidget* p = w; p && !view; p = p->isWindow() ? nullptr : p->parentWidget()) view = qobject_cast<WindowView*>(p);
  // Keys in the frame's own view are left to its menu mnemonics.
  if (!view || view == frameView_()) return false;
  // Accepting the override makes Qt deliver the press, so hotKey runs once, on the press.
  event->accept();
  if (press) view->hotKey(key);
  return true;
}

}  // namespace trev
