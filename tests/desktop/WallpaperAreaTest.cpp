#include "desktop/WallpaperArea.h"

#include <gtest/gtest.h>
#include <QImage>

#include "DesktopTestApp.h"

namespace trev {
namespace {

// The picture fills the whole area at any size: left half red, right half blue stay so.
TEST(WallpaperAreaTest, PictureIsScaledToTheArea) {
  test::app();
  QImage picture(4, 2, QImage::Format_RGB32);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) picture.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  WallpaperArea area;
  area.setWallpaper(picture);
  for (QSize size : {QSize(300, 200), QSize(640, 120)}) {
    area.resize(size);
    area.show();
    const QImage shot = area.viewport()->grab().toImage();
    const int w = shot.width(), h = shot.height();
    EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(2, h - 3)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(w - 3, 2)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(shot.pixel(w - 3, h - 3)), QColor(0, 0, 255));
  }
  EXPECT_FALSE(area.setWallpaper(QString("/no/such/Trev.bmp")));
}

}  // namespace
}  // namespace trev
