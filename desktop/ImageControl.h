#pragma once
#include <QPixmap>

#include "desktop/RegionControl.h"

namespace trev {

// A picture that fills its area keeping its proportions, and reports the mouse like a region.
class ImageControl : public RegionControl {
  Q_OBJECT
 public:
  explicit ImageControl(QWidget* parent = nullptr);
  void setPixmap(const QPixmap& pixmap);
  const QPixmap& pixmap() const { return pixmap_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap pixmap_;
};

}  // namespace trev
