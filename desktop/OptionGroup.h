#pragma once
#include <QButtonGroup>
#include <QGroupBox>
#include <QList>

class QGridLayout;
class QRadioButton;

namespace trev {

// Where a control lies in an option box's grid.
struct OptionCell {
  int row = -1, column = -1;  // -1: in flow
  int rowSpan = 1, columnSpan = 1;
};

// An option: a framed box of radio buttons. Radios with a cell of their own (a definition's
// row and column inside the option) go there; the others flow top to bottom, then into the
// next column. Other controls inside the box (a radio's letter) sit at their cells too. The
// chosen radio is reported by its index (0-based, in definition order); the program maps it
// to the value.
class OptionGroup : public QGroupBox {
  Q_OBJECT
 public:
  using Cell = OptionCell;

  explicit OptionGroup(const QString& title, QWidget* parent = nullptr);
  QRadioButton* addRadio(const QString& text, Cell cell = {});
  void addOther(QWidget* widget, Cell cell);
  // Its owner puts the radios and what else it holds where they go: the box lays out nothing.
  void placedByOwner();
  // Radios in flow fill this many columns.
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
  QList<Cell> radioCells_;
  QList<QPair<QWidget*, Cell>> others_;
  QGridLayout* grid_;
  int columns_ = 1;
};

}  // namespace trev
