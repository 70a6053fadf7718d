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
  void committed(const QString& text, bool byTab);

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void commit(bool byTab);
  bool edited_ = false;
};

}  // namespace trev
