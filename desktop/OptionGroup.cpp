#include "desktop/OptionGroup.h"

#include <QRadioButton>

namespace trev {

OptionGroup::OptionGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
  group_.setExclusive(true);
  connect(&group_, &QButtonGroup::idClicked, this, [this](int id) { emit chosenByUser(id); });
}

QRadioButton* OptionGroup::addRadio(const QString& text) {
  auto* r = new QRadioButton(text, this);
  group_.addButton(r, static_cast<int>(radios_.size()));
  radios_ << r;
  return r;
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
