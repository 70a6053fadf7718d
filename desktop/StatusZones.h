#pragma once
#include <QLabel>
#include <QList>
#include <QStatusBar>

namespace trev {

// A status bar split into numbered zones. Zone 1 is an ordinary item, so menu and control
// status messages cover it while the other zones (date, time) stay visible.
class StatusZones : public QStatusBar {
  Q_OBJECT
 public:
  explicit StatusZones(QWidget* parent = nullptr);
  // Widths in pixels; 0 or less stretches.
  void setZones(const QList<int>& widths);
  void setZoneText(int zone, const QString& text);  // zones count from 1
  QString zoneText(int zone) const;

 private:
  QList<QLabel*> zones_;
};

}  // namespace trev
