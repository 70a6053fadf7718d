/*
 * Builds a non-modal message box that deletes itself when closed and reports one answer code
 * through answered(). Each button is paired in codes_ with the program's code for it. A click
 * reports that code; a finish with no recorded answer, such as the close box, falls back to the
 * clicked or escape button, or else the last button's code. done_ keeps the click handler and the
 * finished handler from both reporting.
 */
#include "desktop/MessageDialog.h"

#include "desktop/LayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace trev {

MessageDialog::MessageDialog(const QString& text, const QString& caption, QMessageBox::Icon icon,
                             const QList<Button>& buttons, int defaultCode, QWidget* parent)
    : QMessageBox(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::NonModal);
  setTextFormat(Qt::PlainText);
  setText(lines(text));
  setWindowTitle(caption);
  setIcon(icon);
  // A message box sizes itself by its text only: a long caption would be cut in its title bar.
  if (!caption.isEmpty())
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
      // The spacer spans every column on a new bottom row, so the box cannot be narrower than the
      // caption measures.
      const int width = captionWidth(caption);
      grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                    grid->columnCount());
    }
  // With no buttons given, the box shows one OK button with code 1.
  QList<Button> list = buttons.isEmpty() ? QList<Button>{{1, QMessageBox::Ok}} : buttons;
  for (const auto& [code, standard] : list) {
    QAbstractButton* b = addButton(standard);
    codes_.append({code, b});
    if (code == defaultCode) setDefaultButton(qobject_cast<QPushButton*>(b));
  }
  connect(this, &QMessageBox::buttonClicked, this, [this](QAbstractButton* clicked) {
    for (const auto& [code, b] : codes_)
      if (b == clicked && !done_) {
        done_ = true;
        emit answered(code);
      }
  });
  // The close box answers with the escape button without a click; the program still needs an answer.
  connect(this, &QDialog::finished, this, [this] {
    if (done_) return;
    done_ = true;
    QAbstractButton* b = clickedButton() ? clickedButton() : escapeButton();
    for (const auto& [code, button] : codes_)
      if (button == b) {
        emit answered(code);
        return;
      }
    // When no pair matches, for instance with no escape button set, the last button's code is
    // reported; 0 only if codes_ is empty.
    emit answered(codes_.isEmpty() ? 0 : codes_.last().first);
  });
}

QString MessageDialog::lines(const QString& text) {
  QString out = text;
  // Each '|' becomes a newline, so "a||b" gives "a", an empty line, then "b".
  out.replace(QLatin1Char('|'), QLatin1Char('\n'));
  return out;
}

QAbstractButton* MessageDialog::buttonFor(int code) const {
  for (const auto& [c, b] : codes_)
    if (c == code) return b;
  return nullptr;
}

bool MessageDialog::press(int code) {
  for (const auto& [c, b] : codes_)
    if (c == code) {
      b->click();
      return true;
    }
  return false;
}

}  // namespace trev
