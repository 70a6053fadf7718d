#pragma once
#include <QPlainTextEdit>

namespace trev {

// A multi-line entry: like EntryField, its text goes back when the user leaves it after a change.
class TextField : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TextField(QWidget* parent = nullptr);
  void showText(const QString& text);

 signals:
  void committed(const QString& text, int leftBy);

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool edited_ = false;
  bool showing_ = false;
};

}  // namespace trev
