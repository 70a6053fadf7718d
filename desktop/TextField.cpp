/*
 * Tracks whether the user changed the text since the program last showed it, and on losing the
 * focus sends it once, with Tab, Shift+Tab or 0 as how it was left.
 */
#include "desktop/TextField.h"

#include <QFocusEvent>

#include "runtime/window/Events.h"

namespace trev {

TextField::TextField(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!showing_) edited_ = true;
  });
}

void TextField::showText(const QString& text) {
  // A change the user has not yet sent is kept while the field has the focus.
  if (edited_ && hasFocus()) return;
  // Keeps this setPlainText's textChanged from counting as an edit.
  showing_ = true;
  setPlainText(text);
  showing_ = false;
  edited_ = false;
}

void TextField::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (!edited_) return;
  edited_ = false;
  emit committed(toPlainText(), event->reason() == Qt::TabFocusReason       ? key::Tab
                                : event->reason() == Qt::BacktabFocusReason ? key::Tab + key::Shift
                                                                            : 0);
}

}  // namespace trev
