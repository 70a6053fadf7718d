#include "desktop/ImageControl.h"

#include <QPainter>

namespace trev {

ImageControl::ImageControl(QWidget* parent) : RegionControl(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ImageControl::setPixmap(const QPixmap& pixmap) {
  pixmap_ = pixmap;
  updateGeometry();
  update();
}

QSize ImageControl::sizeHint() const {
  return pixmap_.isNull() ? QSize(32, 32) : pixmap_.deviceIndependentSize().toSize();
}

void ImageControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (autoFillBackground()) painter.fillRect(rect(), palette().window());
  if (pixmap_.isNull()) return;
  const QSize size = pixmap_.deviceIndependentSize().toSize().scaled(this->size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(target, pixmap_);
}

}  // namespace trev
