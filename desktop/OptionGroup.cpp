#include "desktop/OptionGroup.h"

#include <QGridLayout>
#include <QRadioButton>

namespace trev {

OptionGroup::OptionGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), grid_(new QGridLayout(this)) {
  group_.setExclusive(true);
  connect(&group_, &QButtonGroup::idClicked, this, [this](int id) { emit chosenByUser(id); });
}

QRadioButton* OptionGroup::addRadio(const QString& text, Cell cell) {
  auto* r = new QRadioButton(text, this);
  group_.addButton(r, static_cast<int>(radios_.size()));
  radios_ << r;
  radioCells_ << cell;
  relayout();
  return r;
}

void OptionGroup::addOther(QWidget* widget, Cell cell) {
  widget->setParent(this);
  others_.append({widget, cell});
  relayout();
}

void OptionGroup::setColumns(int columns) {
  columns_ = qMax(1, columns);
  relayout();
}

void OptionGroup::placedByOwner() {
  delete grid_;
  grid_ = nullptr;
}

void OptionGroup::relayout() {
  if (!grid_) return;
  for (auto* r : radios_) grid_->removeWidget(r);
  for (const auto& [w, cell] : others_) grid_->removeWidget(w);
  auto put = [this](QWidget* w, const Cell& c) {
    grid_->addWidget(w, c.row, qMax(0, c.column), qMax(1, c.rowSpan), c.columnSpan);
  };
  QList<QRadioButton*> flow;
  for (int i = 0; i < radios_.size(); ++i) {
    if (radioCells_[i].row >= 0)
      put(radios_[i], radioCells_[i]);
    else
      flow << radios_[i];
  }
  // Flowing radios start below any placed by cell.
  int first = 0;
  for (int i = 0; i < radios_.size(); ++i)
    if (radioCells_[i].row >= 0) first = qMax(first, radioCells_[i].row + qMax(1, radioCells_[i].rowSpan));
  const int rows = (static_cast<int>(flow.size()) + columns_ - 1) / columns_;
  for (int i = 0; i < flow.size(); ++i) grid_->addWidget(flow[i], first + i % qMax(1, rows), i / qMax(1, rows));
  int next = grid_->rowCount();
  for (const auto& [w, cell] : others_) {
    if (cell.row >= 0)
      put(w, cell);
    else
      grid_->addWidget(w, next++, 0, 1, -1);
  }
  // A radio's letter is as wide as it is: the radios' column takes the room.
  for (const auto& [w, cell] : others_) w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void OptionGroup::setChosen(int index) {
  if (index >= 0 && index < radios_.size()) {
    radios_[index]->setChecked(true);
    return;
  }
  // An exclusive group cannot uncheck its checked radio by itself.
  group_.setExclusive(false);
  for (auto* r : radios_) r->setChecked(false);
  group_.setExclusive(true);
}

int OptionGroup::chosen() const { return group_.checkedId(); }

QRadioButton* OptionGroup::radio(int index) const {
  return index >= 0 && index < radios_.size() ? radios_[index] : nullptr;
}

}  // namespace trev
