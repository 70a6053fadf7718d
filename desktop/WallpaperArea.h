#pragma once
#include <QImage>
#include <QMdiArea>

namespace trev {

// The frame's central area: holds the tool windows and shows the wallpaper scaled to fill it.
class WallpaperArea : public QMdiArea {
  Q_OBJECT
 public:
  explicit WallpaperArea(QWidget* parent = nullptr);
  // False when the file cannot be read; the area then keeps a plain background.
  bool setWallpaper(const QString& path);
  void setWallpaper(const QImage& image);
  const QImage& wallpaper() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  QImage scaled_;  // cache: rescaling on every repaint makes moving a child window stutter
};

}  // namespace trev
