#include "desktop/ImageControl.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QScrollBar>
#include <QWheelEvent>

#include "DesktopTestApp.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageSvg.h"

namespace trev {
namespace {

// A report page taller than its image control: its foot (a black band) shows once scrolled down,
// by the program's position, by the wheel or by the thumb of its scroll bar.
TEST(ImageControlTest, APageScrollsToItsFoot) {
  test::app();
  PageFolder folder;
  Page page;
  page.add(PageFill{0, 10000, 8500, 1000, 0x000000});
  std::string why;
  const QString path = QString::fromStdString(folder.addPage(pageToSvg(page), why));  // as a report run stores it
  ASSERT_FALSE(path.isEmpty()) << why;

  ImageControl image;
  image.resize(200, 200);
  image.show();
  auto bottom = [&] { return QColor(image.grab().toImage().pixel(100, 195)); };
  image.setPage(path, QSize(200, 259), 0);
  ASSERT_TRUE(image.showsPage());
  EXPECT_EQ(bottom(), QColor(Qt::white));
  image.setPage(path, QSize(200, 259), 255);
  EXPECT_EQ(bottom(), QColor(Qt::black));

  image.setPage(path, QSize(200, 259), 0);
  for (int notch = 0; notch < 11; ++notch) {
    QWheelEvent wheel(QPointF(100, 100), image.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&image, &wheel);
  }
  EXPECT_EQ(bottom(), QColor(Qt::black));

  image.setPage(path, QSize(200, 259), 0);
  QScrollBar* bar = image.pageBar();
  ASSERT_TRUE(bar->isVisible()) << "a page taller than its view has a scroll bar";
  EXPECT_LT(bar->pageStep(), bar->maximum() - bar->minimum() + bar->pageStep()) << "with a thumb to drag";
  EXPECT_GT(bar->maximum(), bar->minimum());
  bar->setValue(bar->maximum());
  EXPECT_EQ(bottom(), QColor(Qt::black)) << "dragged to its end";
  image.setPage(path, QSize(150, 194), 0);
  EXPECT_FALSE(bar->isVisible()) << "a page that fits has nothing to scroll";

  // A picture again: no page any more.
  image.setPixmap(QPixmap(10, 10));
  EXPECT_FALSE(image.showsPage());
}

// A page zoomed wider than its image control: its right edge (a black band) shows once scrolled
// across, by the program's position, by a sideways wheel, by Shift with the wheel or by the bar
// under it; a page as wide as the control has no bar across.
TEST(ImageControlTest, AWidePageScrollsAcrossToItsRightEdge) {
  test::app();
  PageFolder folder;
  Page page;
  page.add(PageFill{7500, 0, 1000, 11000, 0x000000});
  std::string why;
  const QString path = QString::fromStdString(folder.addPage(pageToSvg(page), why));
  ASSERT_FALSE(path.isEmpty()) << why;

  ImageControl image;
  image.resize(200, 200);
  image.show();
  auto right = [&] { return QColor(image.grab().toImage().pixel(185, 100)); };
  const QSize wide(400, 518);
  image.setPage(path, wide, 0, 0);
  EXPECT_EQ(right(), QColor(Qt::white));
  image.setPage(path, wide, 0, 255);
  EXPECT_EQ(right(), QColor(Qt::black));
  EXPECT_EQ(image.scrolledAcross(), 255);

  struct Wheel {
    const char* what;
    QPoint delta;
    Qt::KeyboardModifiers modifiers;
  };
  for (const Wheel& w : {Wheel{"a sideways wheel", QPoint(-120, 0), Qt::NoModifier},
                         Wheel{"Shift with the wheel", QPoint(0, -120), Qt::ShiftModifier}}) {
    image.setPage(path, wide, 0, 0);
    for (int notch = 0; notch < 11; ++notch) {
      QWheelEvent wheel(QPointF(100, 100), image.mapToGlobal(QPointF(100, 100)), QPoint(), w.delta, Qt::NoButton,
                        w.modifiers, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(&image, &wheel);
    }
    EXPECT_EQ(right(), QColor(Qt::black)) << w.what;
    EXPECT_EQ(image.scrolledDown(), 0) << w.what << " leaves the page's height alone";
  }

  image.setPage(path, wide, 0, 0);
  QScrollBar* bar = image.pageAcrossBar();
  ASSERT_TRUE(bar->isVisible()) << "a page wider than its view has a bar across";
  bar->setValue(bar->maximum());
  EXPECT_EQ(right(), QColor(Qt::black)) << "dragged to its end";
  image.setPage(path, QSize(200, 259), 0, 255);
  EXPECT_FALSE(bar->isVisible()) << "a page as wide as its view has nothing to scroll across";
  EXPECT_EQ(image.scrolledAcross(), 0);
}

}  // namespace
}  // namespace trev
