#include "desktop/OptionGroup.h"

#include <QGridLayout>
#include <QRadioButton>

namespace trev {

OptionGroup::OptionGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent), grid_(new QGridLayout(this)) {
  group_.setExclusive(true);
  connect(&group_, &QButtonGroup::idClicked, this, [this](int id) { emit chosenByUser(id); });
}

QRadioButton* OptionGroup::addRadio(const QString& text) {
  auto* r = new QRadioButton(text, this);
  group_.addButton(r, int(radios_.size()));
  radios_ << r;
  flowing_ << r;
  relayout();
  return r;
}

QRadioButton* OptionGroup::addRadioAt(const QString& text, int row, int column) {
  auto* r = new QRadioButton(text, this);
  group_.addButton(r, int(radios_.size()));
  radios_ << r;
  grid_->addWidget(r, row, column);
  return r;
}

void OptionGroup::placeAt(QWidget* w, int row, int column) {
  w->setParent(this);
  grid_->addWidget(w, row, column);
}

void OptionGroup::setColumns(int columns) {
  columns_ = qMax(1, columns);
  relayout();
}

void OptionGroup::relayout() {
  for (auto* r : flowing_) grid_->removeWidget(r);
  const int rows = (int(flowing_.size()) + columns_ - 1) / columns_;
  for (int i = 0; i < flowing_.size(); ++i) grid_->addWidget(flowing_[i], i % qMax(1, rows), i / qMax(1, rows));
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
