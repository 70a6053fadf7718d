#include "desktop/pages/PageView.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageSvg.h"
#include "runtime/report/ReportFont.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <fstream>

namespace trev {
namespace {

// A letter page in a run's page store: its top-left quarter red, its last inch blue, white elsewhere.
struct PageFile {
  PageFolder folder;
  QString path;
  PageFile() {
    Page p(8500, 11000, Orientation::Portrait);
    p.add(PageFill{0, 0, 4250, 5500, 0xff0000});
    p.add(PageFill{0, 10000, 8500, 1000, 0x0000ff});
    std::string why;
    path = QString::fromStdString(folder.addPage(pageToSvg(p), why));
    EXPECT_FALSE(path.isEmpty()) << why;
  }
};

QImage shot(PageView& v) { return v.viewport()->grab().toImage(); }

QColor at(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

// Sizes that leave no scroll bars are asked with the view a little larger than the picture.
void show(PageView& v, QSize view, QSize picture) {
  v.resize(view);
  v.setPictureSize(picture);
  v.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
}

TEST(PageView, DrawsThePageAtItsSizeOnItsBackground) {
  PageFile f;
  PageView v;
  ASSERT_TRUE(v.setFile(f.path));
  EXPECT_EQ(v.pageSize(), QSizeF(8500, 11000));
  v.setBackground(QColor(0, 160, 0));
  show(v, {500, 700}, {425, 550});
  ASSERT_EQ(v.verticalScrollBar()->maximum(), 0);
  QImage img = shot(v);
  struct Case {
    const char* where;
    int x, y;
    QColor colour;
  };
  const Case cases[] = {
      {"red quarter", 100, 100, Qt::red},
      {"white paper right of it", 320, 100, Qt::white},
      {"white paper below it", 100, 400, Qt::white},
      {"blue last inch", 100, 540, Qt::blue},
      {"background right of the page", 460, 100, QColor(0, 160, 0)},
      {"background below the page", 100, 620, QColor(0, 160, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(at(img, c.x, c.y), c.colour) << c.where;

  // Twice the size: the red quarter now reaches x 425.
  v.setPictureSize({850, 1100});
  img = shot(v);
  EXPECT_EQ(at(img, 400, 100), QColor(Qt::red));
  EXPECT_EQ(at(img, 440, 100), QColor(Qt::white));

  // No size asked: the page fits the view's width.
  v.setPictureSize({});
  EXPECT_EQ(v.pictureSize().width(), v.viewport()->width());
  EXPECT_EQ(v.pictureSize().height(), qRound(v.viewport()->width() * 11000.0 / 8500));
}

TEST(PageView, ScrollsWhenThePictureIsLarger) {
  PageFile f;
  PageView v;
  ASSERT_TRUE(v.setFile(f.path));
  show(v, {400, 400}, {850, 1100});
  EXPECT_GT(v.verticalScrollBar()->maximum(), 0);
  EXPECT_GT(v.horizontalScrollBar()->maximum(), 0);
  int bottom = v.viewport()->height() - 5;
  EXPECT_EQ(v.scrollPosition(), 0);
  EXPECT_EQ(at(shot(v), 100, bottom), QColor(Qt::red));

  QSignalSpy scrolled(&v, &PageView::scrolled);
  v.setScrollPosition(PageView::kScrollRange);
  EXPECT_EQ(v.verticalScrollBar()->value(), v.verticalScrollBar()->maximum());
  EXPECT_EQ(at(shot(v), 100, bottom), QColor(Qt::blue));  // the page's foot
  ASSERT_EQ(scrolled.count(), 1);
  EXPECT_EQ(scrolled.at(0).at(0).toInt(), PageView::kScrollRange);

  v.setScrollPosition(999);  // clamped
  EXPECT_EQ(v.scrollPosition(), PageView::kScrollRange);
  v.setScrollPosition(-5);
  EXPECT_EQ(v.scrollPosition(), 0);

  // Back to a picture that fits: nothing to scroll, the position stays 0.
  v.setPictureSize({200, 260});
  EXPECT_EQ(v.verticalScrollBar()->maximum(), 0);
  v.setScrollPosition(100);
  EXPECT_EQ(v.scrollPosition(), 0);
}

TEST(PageView, UpAndDownKeys) {
  PageFile f;
  PageView v;
  ASSERT_TRUE(v.setFile(f.path));
  show(v, {400, 400}, {850, 1100});
  struct Case {
    Qt::Key key;
    int times;
    int position;
  };
  const Case cases[] = {
      {Qt::Key_Up, 1, 0},                                                                          // already at the top
      {Qt::Key_Down, 1, 25}, {Qt::Key_Down, 2, 75}, {Qt::Key_Up, 1, 50}, {Qt::Key_Down, 20, 255},  // stops at the foot
      {Qt::Key_Up, 1, 230},
  };
  // A click on the page gives the view the keys.
  QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(v.hasFocus());
  for (const Case& c : cases) {
    for (int i = 0; i < c.times; ++i) QTest::keyClick(QApplication::focusWidget(), c.key);
    EXPECT_EQ(v.scrollPosition(), c.position) << c.key << " x" << c.times;
  }
}

TEST(PageView, ClicksInPageUnits) {
  PageFile f;
  PageView v;
  ASSERT_TRUE(v.setFile(f.path));
  show(v, {400, 400}, {850, 1100});  // ten page units a pixel
  QSignalSpy clicks(&v, &PageView::clicked);
  QSignalSpy doubles(&v, &PageView::doubleClicked);

  QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(100, 50));
  v.verticalScrollBar()->setValue(100);
  QTest::mouseClick(v.viewport(), Qt::RightButton, {}, QPoint(100, 50));
  QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, QPoint(30, 20));
  ASSERT_GE(clicks.count(), 2);
  EXPECT_EQ(clicks.at(0).at(0).toPointF(), QPointF(1000, 500));
  EXPECT_EQ(clicks.at(0).at(1).value<Qt::MouseButton>(), Qt::LeftButton);
  EXPECT_TRUE(clicks.at(0).at(2).toBool());
  EXPECT_EQ(clicks.at(1).at(0).toPointF(), QPointF(1000, 1500));  // scrolled 100 pixels down
  EXPECT_EQ(clicks.at(1).at(1).value<Qt::MouseButton>(), Qt::RightButton);
  ASSERT_EQ(doubles.count(), 1);
  EXPECT_EQ(doubles.at(0).at(0).toPointF(), QPointF(300, 1200));
  EXPECT_TRUE(doubles.at(0).at(1).toBool());

  // Beside a small page: reported, but not on the page; likewise with no page at all.
  v.verticalScrollBar()->setValue(0);
  v.setPictureSize({85, 110});
  clicks.clear();
  QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(200, 50));
  ASSERT_TRUE(v.setFile(""));
  QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(clicks.count(), 2);
  EXPECT_EQ(clicks.at(0).at(0).toPointF(), QPointF(20000, 5000));  // a hundred units a pixel now
  EXPECT_FALSE(clicks.at(0).at(2).toBool());
  EXPECT_FALSE(clicks.at(1).at(2).toBool());
}

TEST(PageView, FilesThatCannotBeDrawnShowNoPage) {
  PageFolder folder;
  std::string garbage = folder.path() + "/garbage.svg";
  std::ofstream(garbage) << "not a picture";
  struct Case {
    QString path;
    bool ok;
  };
  const Case cases[] = {
      {"", true},  // no page asked
      {QString::fromStdString(folder.path() + "/missing.svg"), false},
      {QString::fromStdString(garbage), false},
  };
  for (const Case& c : cases) {
    PageView v;
    v.setBackground(QColor(192, 192, 192));
    EXPECT_EQ(v.setFile(c.path), c.ok) << c.path.toStdString();
    EXPECT_FALSE(v.hasPage());
    EXPECT_TRUE(v.pageSize().isEmpty());
    show(v, {200, 200}, {425, 550});
    EXPECT_EQ(v.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(at(shot(v), 50, 50), QColor(192, 192, 192));
  }
}

TEST(PageView, ReportFontsAreDrawnWithTheirMeasures) {
  // The engine places text with these measures; the fonts that stand in for the named ones
  // must have them, or right-aligned columns and baselines drift.
  for (const char* family : {"Arial", "Times New Roman", "Courier New"}) {
    SCOPED_TRACE(family);
    QFont font(family);
    font.setPixelSize(1000);
    QFontMetricsF m(font);
    FontMeasures want = fontMeasures(family);
    EXPECT_NEAR(m.horizontalAdvance(QStringLiteral("0123456789")) / 10, want.digitWidth * 1000, 2);
    EXPECT_NEAR(m.ascent(), want.ascent * 1000, 10);
  }
}

}  // namespace
}  // namespace trev
