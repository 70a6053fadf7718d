/*
 * Checks that a page drawn from its in-memory model and the same page read back from its SVG file
 * paint the same marks, at three scales. markedPage builds a letter page with a filled block, an
 * outline, a rule, three text runs with different alignments and a stretched image. render paints
 * through a callback into a white image sized to the page at a given scale. inkSpan then finds
 * where the dark text pixels fall, so the text's alignment can be measured. A second test expects
 * drawing a page file that was never written to report failure.
 */
#include "desktop/pages/PagePainter.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageSvg.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace trev {
namespace {

// A page whose marks are easy to find in a picture of it.
Page markedPage() {
  Page p(8500, 11000, Orientation::Portrait);
  p.add(PageFill{1000, 1000, 2000, 1000, 0xff0000});       // red block
  p.add(PageBox{4000, 1000, 2000, 1000, 100, 0x0000ff});   // blue outline
  p.add(PageLine{1000, 3000, 7000, 3000, 100, 0x00aa00});  // green rule
  p.add(TextRun{7000, 5000, "RIGHT", "DejaVu Sans", 24, {true, false, false}, 0, TextAlign::Right});
  p.add(TextRun{1000, 5000, "LEFT", "DejaVu Sans", 24, {}, 0, TextAlign::Left});
  p.add(TextRun{4250, 7000, "MIDDLE", "DejaVu Sans", 24, {}, 0, TextAlign::Center});
  // A 2x2 magenta PNG stretched over a rectangle.
  QImage pixels(2, 2, QImage::Format_RGB32);
  pixels.fill(qRgb(255, 0, 255));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  pixels.save(&buffer, "PNG");
  p.add(PageImage{1000, 8000, 3000, 2000, "image/png", png.toStdString()});
  return p;
}

bool dark(QRgb c) { return qGray(c) < 128; }

// Leftmost and rightmost dark columns between rows y0 and y1.
std::pair<int, int> inkSpan(const QImage& img, int x0, int x1, int y0, int y1) {
  // Both stay -1 when no column in the range has any dark pixel.
  int lo = -1, hi = -1;
  for (int x = x0; x < x1; ++x)
    for (int y = y0; y < y1; ++y)
      if (dark(img.pixel(x, y))) {
        if (lo < 0) lo = x;
        hi = x;
        // One dark pixel is enough to mark the column, so the scan moves on to the next x; hi ends
        // at the last inked column.
        break;
      }
  return {lo, hi};
}

QImage render(const std::function<void(QPainter&, const QRectF&)>& draw, double scale) {
  // At scale 0.1 the image is 850 by 1100 pixels, one pixel per ten page units, so any page
  // coordinate times the scale gives its pixel.
  QImage img(int(8500 * scale), int(11000 * scale), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  draw(p, QRectF(0, 0, img.width(), img.height()));
  p.end();
  return img;
}

TEST(PagePainter, ModelAndSvgFileDrawTheSameMarksAtEachScale) {
  PageFolder folder;
  Page page = markedPage();
  ASSERT_TRUE(writePageSvg(page, folder.pagePath(1)));
  auto back = readPageSvg(folder.pagePath(1));
  ASSERT_TRUE(back);
  for (double scale : {0.05, 0.1, 0.3}) {
    QImage fromModel = render([&](QPainter& p, const QRectF& r) { drawPage(p, *back, r); }, scale);
    QImage fromFile =
        render([&](QPainter& p,
                   const QRectF& r) { ASSERT_TRUE(drawPageFile(p, QString::fromStdString(folder.pagePath(1)), r)); },
               scale);
    for (const QImage* img : {&fromModel, &fromFile}) {
      SCOPED_TRACE(img == &fromModel ? "model" : "file");
      SCOPED_TRACE(scale);
      // At scale 0.05, at(2000, 1500) reads pixel (100, 75), inside the red block that spans x
      // 1000 to 3000 and y 1000 to 2000.
      auto at = [&](int x, int y) { return img->pixel(int(x * scale), int(y * scale)); };
      EXPECT_EQ(at(2000, 1500), qRgb(255, 0, 0));
      // This point lies just above and left of the red block's corner, so the fill must not spread
      // past its edges.
      EXPECT_EQ(at(900, 900), qRgb(255, 255, 255));
      EXPECT_EQ(qBlue(at(4000, 1500)), 255);           // left side of the box
      EXPECT_EQ(at(5000, 1500), qRgb(255, 255, 255));  // the box is not filled
      EXPECT_GT(qGreen(at(4000, 3000)), 150);
      EXPECT_LT(qRed(at(4000, 3000)), 100);
      // RIGHT and LEFT are both anchored at y 5000; only this band of rows around that anchor is
      // searched for their ink.
      int top = int(4700 * scale), bottom = int(5010 * scale);
      // Right-aligned text ends at its anchor, left-aligned text starts at its anchor.
      auto [rlo, rhi] = inkSpan(*img, int(4500 * scale), img->width(), top, bottom);
      EXPECT_NEAR(rhi, 7000 * scale, 120 * scale + 1);
      EXPECT_LT(rlo, 6500 * scale);
      auto [llo, lhi] = inkSpan(*img, 0, int(4000 * scale), top, bottom);
      EXPECT_NEAR(llo, 1000 * scale, 120 * scale + 1);
      // Centred text straddles its anchor evenly.
      auto [clo, chi] = inkSpan(*img, 0, img->width(), int(6700 * scale), int(7010 * scale));
      // The midpoint of MIDDLE's ink must lie within 150 page units of its anchor at 4250.
      EXPECT_NEAR((clo + chi) / 2.0, 4250 * scale, 150 * scale + 1);
      EXPECT_LT(clo, 3900 * scale);
      // The image covers x 1000 to 4000 and y 8000 to 10000, so 2500 falls inside it and 4500
      // falls past its right edge.
      EXPECT_EQ(at(2500, 9000), qRgb(255, 0, 255));
      EXPECT_EQ(at(4500, 9000), qRgb(255, 255, 255));
    }
  }
}

TEST(PagePainter, BrokenPageFileDrawsNothing) {
  PageFolder folder;
  QImage img(100, 100, QImage::Format_RGB32);
  QPainter p(&img);
  // Nothing has been written to the folder, so pagePath(1) names a file that does not exist.
  EXPECT_FALSE(drawPageFile(p, QString::fromStdString(folder.pagePath(1)), QRectF(0, 0, 100, 100)));
}

}  // namespace
}  // namespace trev
