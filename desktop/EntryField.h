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

 signals:
  // leftBy: the key code that left the field (Tab, Shift+Tab, Enter), 0 for the mouse.
  void committed(const QString& text, int leftBy);

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void commit(int leftBy);
  bool edited_ = false;
};

}  // namespace trev
