#pragma once
#include <QButtonGroup>
#include <QGroupBox>
#include <QList>

class QRadioButton;

namespace trev {

// An option: a framed box of radio buttons, placed by the window's layout like everything else
// it holds (a radio's letter). The chosen radio is reported by its index (0-based, in definition
// order); the program maps it to the value.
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

 private:
  QButtonGroup group_;
  QList<QRadioButton*> radios_;
};

}  // namespace trev
