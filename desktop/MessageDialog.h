#pragma once
#include <QList>
#include <QMessageBox>
#include <utility>

namespace trev {

// A message box that blocks only its program thread: shown without Qt modality, answered
// through answered(). The thread's other windows are disabled by ThreadModality instead.
class MessageDialog : public QMessageBox {
  Q_OBJECT
 public:
  // One button: the program's code for it and the standard button that draws it.
  using Button = std::pair<int, QMessageBox::StandardButton>;

  MessageDialog(const QString& text, const QString& caption, QMessageBox::Icon icon, const QList<Button>& buttons,
                int defaultCode, QWidget* parent = nullptr);

  // "|" starts a new line ("||" leaves an empty one).
  static QString lines(const QString& text);
  // Clicks the button with the program's code, as the user would (used by tests and the driver).
  bool press(int code);
  QAbstractButton* buttonFor(int code) const;  // null when the box has no such button

 signals:
  void answered(int code);

 private:
  QList<std::pair<int, QAbstractButton*>> codes_;
  bool done_ = false;
};

}  // namespace trev
