#pragma once
#include <QLineEdit>

namespace trev {

// An entry: the user's text goes back to the program when the user leaves the field or
// presses Enter after changing it. The program parses it and may refuse it, so the field
// never interprets the text itself.
class EntryField : public QLineEdit {
  Q_OBJECT
 public:
  explicit EntryField(QWidget* parent = nullptr);
  // Text from the program (display): never reported back as typed.
  void showText(const QString& text);
  bool isEdited() const { return edited_; }
  // Hands typed text to the program now, as leaving the field would (a tab click or the
  // close box acts on the window without taking the focus).
  void commitTyped() { commit(0); }
  bool isBlank() const;  // nothing but the blanks a picture pads an empty value with

 signals:
  // leftBy: the key code that left the field (Tab, Shift+Tab, Enter), 0 for the mouse.
  void committed(const QString& text, int leftBy);

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void commit(int leftBy);

 private:
  bool edited_ = false;
};

// The entry over one cell of a list's open row. The program moves between the cells and
// rows itself: Tab, Shift+Tab, Enter, Esc, Up and Down go to it (after any typed text), never
// to Qt's focus chain or the window's default button.
class CellEditor : public EntryField {
  Q_OBJECT
 public:
  using EntryField::EntryField;

 signals:
  void keyed(int code);

 protected:
  bool event(QEvent* event) override;
};

}  // namespace trev
