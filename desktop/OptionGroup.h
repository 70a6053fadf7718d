#pragma once
#include <QButtonGroup>
#include <QGroupBox>
#include <QList>

class QRadioButton;

namespace trev {

// An option: a framed box of radio buttons, placed by the window's layout like everything else
// it holds (a radio's letter). The chosen radio is reported by its index (0-based, in definition
// order); the program maps it to the value. Tab treats the group as one control: it comes in
// on the chosen radio and goes on past the last (the arrow keys move between the radios).
class OptionGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit OptionGroup(const QString& title, QWidget* parent = nullptr);
  QRadioButton* addRadio(const QString& text);
  void setChosen(int index);  // -1 clears
  int chosen() const;
  QRadioButton* radio(int index) const;
  int count() const { return int(radios_.size()); }

 signals:
  void chosenByUser(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void leave(bool forward);
  QButtonGroup group_;
  QList<QRadioButton*> radios_;
};

}  // namespace trev
