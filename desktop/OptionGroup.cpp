/*
 * Holds a group box of radio buttons, kept in radios_ and registered in an exclusive QButtonGroup
 * with ids equal to their index. Each radio has the group as its event filter: focus arriving by
 * Tab or Backtab is moved to the checked radio, and Tab or Backtab pressed on any radio is
 * swallowed while leave() moves the focus past the whole group. Only user clicks emit
 * chosenByUser; setChosen changes the choice without it.
 */
#include "desktop/OptionGroup.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QRadioButton>

namespace trev {

OptionGroup::OptionGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
  group_.setExclusive(true);
  connect(&group_, &QButtonGroup::idClicked, this, [this](int id) { emit chosenByUser(id); });
}

QRadioButton* OptionGroup::addRadio(const QString& text) {
  auto* r = new QRadioButton(text, this);
  // The id is the radio's index, so chosen() gives the checked radio's index, or -1 when none is
  // checked.
  group_.addButton(r, static_cast<int>(radios_.size()));
  radios_ << r;
  r->installEventFilter(this);
  return r;
}

bool OptionGroup::eventFilter(QObject* watched, QEvent* event) {
  auto* r = qobject_cast<QRadioButton*>(watched);
  if (!r || !radios_.contains(r)) return false;
  if (event->type() == QEvent::FocusIn) {
    const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
    QAbstractButton* chosen = group_.checkedButton();
    // Only keyboard entry is redirected; a click focuses the radio itself. The checked radio must
    // be enabled and visible, else focus stays where it came.
    if ((why == Qt::TabFocusReason || why == Qt::BacktabFocusReason) && chosen && chosen != r && chosen->isEnabled() &&
        chosen->isVisible())
      chosen->setFocus(why);
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
    leave(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
    return true;
  }
  return false;
}

// The focus goes to the next control (or the one before) outside the group, in the window's
// Tab order.
void OptionGroup::leave(bool forward) {
  auto hostOf = [](QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
      if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p)) return p;
    return w;
  };
  QWidget* host = hostOf(this);
  // The walk starts at the last radio going forward and the first going back, so it moves away
  // from the group at once.
  QWidget* from = forward ? static_cast<QWidget*>(radios_.last()) : static_cast<QWidget*>(radios_.first());
  QWidget* w = from;
  for (int guard = 0; guard < 10000; ++guard) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    // Meeting the start again, a null link or the guard's limit ends the walk with the focus left
    // where it was.
    if (!w || w == from) return;
    // Widgets inside this group, or inside another window or MDI subwindow, are skipped.
    if (isAncestorOf(w) || hostOf(w) != host) continue;
    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisible() && !w->focusProxy()) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

void OptionGroup::setChosen(int index) {
  if (index >= 0 && index < radios_.size()) {
    radios_[index]->setChecked(true);
    return;
  }
  // An exclusive group cannot uncheck its checked radio by itself.
  group_.setExclusive(false);
  for (auto* r : radios_) r->setChecked(false);
  group_.setExclusive(true);
}

int OptionGroup::chosen() const { return group_.checkedId(); }

QRadioButton* OptionGroup::radio(int index) const {
  return index >= 0 && index < radios_.size() ? radios_[index] : nullptr;
}

}  // namespace trev
