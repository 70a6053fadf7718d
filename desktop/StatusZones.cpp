#include "desktop/StatusZones.h"

namespace trev {

namespace {

// A zone asks for its width, and gives way when the window is narrower: zones a program sizes
// from the window's width never make the window wider.
class Zone : public QLabel {
 public:
  Zone(const QString& text, int width, QWidget* parent) : QLabel(text, parent), width_(width) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 private:
  int width_;
};

}  // namespace

StatusZones::StatusZones(QWidget* parent) : QStatusBar(parent) { setZones({0}); }

void StatusZones::setZones(const QList<int>& widths) {
  QStringList texts;
  for (QLabel* z : zones_) texts << z->text();
  qDeleteAll(zones_);
  zones_.clear();
  for (int i = 0; i < widths.size(); ++i) {
    QLabel* label = widths[i] > 0 ? new Zone(i < texts.size() ? texts[i] : QString(), widths[i], this)
                                  : new QLabel(i < texts.size() ? texts[i] : QString(), this);
    label->setObjectName(QString("zone%1").arg(i + 1));
    if (widths[i] > 0) label->setMaximumWidth(widths[i]);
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
