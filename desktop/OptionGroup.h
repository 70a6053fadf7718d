#pragma once
#include <QButtonGroup>
#include <QGroupBox>
#include <QList>
#include <QSet>

class QGridLayout;
class QRadioButton;

namespace trev {

// An option: a framed box of radio buttons laid out down the columns. The chosen radio is
// reported by its index (0-based, in definition order); the program maps it to the value.
class OptionGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit OptionGroup(const QString& title, QWidget* parent = nullptr);
  // A radio flows into the columns, unless the definition gives it a cell (row >= 0).
  QRadioButton* addRadio(const QString& text, int row = -1, int column = -1);
  // A text inside the box at its cell (a radio's letter beside it).
  void addAt(QWidget* w, int row, int column);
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
  QSet<QWidget*> placed_;  // at the definition's cells
  QGridLayout* grid_;
  int columns_ = 1;
};

}  // namespace trev
