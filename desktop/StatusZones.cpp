#include "desktop/StatusZones.h"

namespace trev {

StatusZones::StatusZones(QWidget* parent) : QStatusBar(parent) { setZones({0}); }

void StatusZones::setZones(const QList<int>& widths) {
  QStringList texts;
  for (QLabel* z : zones_) texts << z->text();
  qDeleteAll(zones_);
  zones_.clear();
  for (int i = 0; i < widths.size(); ++i) {
    auto* label = new QLabel(i < texts.size() ? texts[i] : QString(), this);
    label->setObjectName(QString("zone%1").arg(i + 1));
    if (widths[i] > 0) label->setFixedWidth(widths[i]);
    if (i == 0)
      addWidget(label, widths[i] > 0 ? 0 : 1);
    else
      addPermanentWidget(label, widths[i] > 0 ? 0 : 1);
    zones_ << label;
  }
}

void StatusZones::setZoneText(int zone, const QString& text) {
  if (zone >= 1 && zone <= zones_.size()) zones_[zone - 1]->setText(text);
}

QString StatusZones::zoneText(int zone) const {
  return zone >= 1 && zone <= zones_.size() ? zones_[zone - 1]->text() : QString();
}

}  // namespace trev
