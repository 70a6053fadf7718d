/*
 * Paints the viewport with the image stretched to its size, aspect ratio ignored, keeping the
 * scaled copy until the viewport's device-pixel size changes; without an image the MDI area paints
 * its default background.
 */
#include "desktop/WallpaperArea.h"

#include <QPaintEvent>
#include <QPainter>

namespace trev {

WallpaperArea::WallpaperArea(QWidget* parent) : QMdiArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

bool WallpaperArea::setWallpaper(const QString& path) {
  QImage image(path);
  if (image.isNull()) return false;
  setWallpaper(image);
  return true;
}

void WallpaperArea::setWallpaper(const QImage& image) {
  image_ = image;
  // Cleared so the next paint scales anew.
  scaled_ = QImage();
  viewport()->update();
}

void WallpaperArea::paintEvent(QPaintEvent* event) {
  if (image_.isNull()) {
    QMdiArea::paintEvent(event);
    return;
  }
  const QSize size = viewport()->size();
  const qreal dpr = viewport()->devicePixelRatioF();
  // E.g. 800x600 at ratio 1.5 scales to 1200x900, drawn back over 800x600 logical pixels.
  const QSize device = size * dpr;
  if (scaled_.size() != device) {
    scaled_ = image_.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled_.setDevicePixelRatio(dpr);
  }
  QPainter painter(viewport());
  painter.drawImage(QPoint(0, 0), scaled_);
}

}  // namespace trev
