#pragma once
#include <QButtonGroup>
#include <QGroupBox>
#include <QList>

class QGridLayout;
class QRadioButton;

namespace trev {

// An option: a framed box of radio buttons laid out down the columns. The chosen radio is
// reported by its index (0-based, in definition order); the program maps it to the value.
class OptionGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit OptionGroup(const QString& title, QWidget* parent = nullptr);
  QRadioButton* addRadio(const QString& text);
  // A radio, or a text inside the box (a radio's hot-key letter), at the cell its definition gives.
  QRadioButton* addRadioAt(const QString& text, int row, int column);
  void placeAt(QWidget* w, int row, int column);
  // Radios flow top to bottom, then into the next column.
  void setColumns(int columns);
  void setChosen(int index);  // -1 clears
  int chosen() const;
  QRadioButton* radio(int index) const;
  int count() const { return int(radios_.size()); }

 signals:
  void chosenByUser(int index);

 private:
  void relayout();
  QButtonGroup group_;
  QList<QRadioButton*> radios_;
  QList<QRadioButton*> flowing_;  // radios without a cell of their own
  QGridLayout* grid_;
  int columns_ = 1;
};

}  // namespace trev
