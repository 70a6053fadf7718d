#include "desktop/EntryField.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "desktop/KeyCodes.h"
#include "runtime/window/Events.h"

namespace trev {

EntryField::EntryField(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
  // A field opens with its text selected, so typing replaces it. Blanks a picture pads an
  // empty value with would show as a selected strip with nothing in it: they stay unselected,
  // the cursor where the typing goes, and the first character typed replaces them instead.
  connect(this, &QLineEdit::selectionChanged, this, [this] {
    if (hasSelectedText() && isBlank()) {
      deselect();
      setCursorPosition(alignment() & Qt::AlignRight ? text().size() : 0);
    }
  });
}

bool EntryField::isBlank() const { return !text().isEmpty() && text().trimmed().isEmpty(); }

void EntryField::showText(const QString& text) {
  // A field being typed into keeps the user's text; the program's copy arrives after the commit.
  if (edited_ && hasFocus()) return;
  setText(text);
  edited_ = false;
  // A number padded to its picture's width stands against the right edge: that end is in view.
  setCursorPosition(alignment() & Qt::AlignRight ? int(text.size()) : 0);
}

void EntryField::commit(int leftBy) {
  if (!edited_) return;
  edited_ = false;
  emit committed(text(), leftBy);
}

void EntryField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  commit(event->reason() == Qt::TabFocusReason       ? key::Tab
         : event->reason() == Qt::BacktabFocusReason ? key::Tab + key::Shift
                                                     : 0);
}

void EntryField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    commit(key::Enter);
    event->ignore();  // Enter goes on to the window's default button
    return;
  }
  const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (typed && !edited_ && !isReadOnly() && isBlank()) clear();
  QLineEdit::keyPressEvent(event);
}

bool CellEditor::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (k->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
      case Qt::Key_Up:
      case Qt::Key_Down:
        if (!plain) break;
        commit(0);  // the text first, then the key's step
        emit keyed(KeyCodes::fromEvent(k));
        k->accept();
        return true;
      default: break;
    }
  }
  return EntryField::event(e);
}

}  // namespace trev
