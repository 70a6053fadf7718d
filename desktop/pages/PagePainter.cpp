/*
 * Draws a page's items (text runs, lines, boxes, fills, embedded images) with a QPainter scaled
 * from page units into a target rectangle, or renders a stored page file through QSvgRenderer.
 * PageDrawer::draw sets up the transform and visits each item with ItemPainter. ItemPainter takes
 * its fonts from the drawer's cache, keyed by name, size and style, and remembers the painter's
 * current font and text pen so that runs sharing them do not set them again. The cache is emptied
 * whenever the device or its vertical logical DPI changes, because point sizes are worked out from
 * that DPI.
 */
#include "desktop/pages/PagePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

#include "runtime/report/PageStore.h"

namespace trev {
namespace {

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x102030 becomes (16, 32,
// 48).
QColor toColour(Rgb c) {
  return QColor(static_cast<int>((c >> 16) & 0xff), static_cast<int>((c >> 8) & 0xff), static_cast<int>(c & 0xff));
}

}  // namespace

struct ItemPainter {
  QPainter& p;
  PageDrawer& drawer;
  // Compared by address, which holds within one draw call because the cache is only cleared before
  // the ItemPainter is made.
  const PageDrawer::Font* current = nullptr;  // the painter's font
  Rgb pen = 0;
  bool textPen = false;  // the painter's pen is pen, a text's

  void operator()(const TextRun& t) {
    PageDrawer::Font& f = drawer.font(t);
    if (current != &f) {
      p.setFont(f.font);
      current = &f;
    }
    // Lines and boxes set their own pens and clear textPen, so the next run sets its pen again
    // even when its colour matches the last run's.
    if (!textPen || pen != t.colour) {
      p.setPen(toColour(t.colour));
      pen = t.colour;
      textPen = true;
    }
    QString text = QString::fromStdString(t.text);
    double x = t.x;
    if (t.align != TextAlign::Left) {
      // Metrics are only made for centred or right-aligned runs, against the painter's device, and
      // kept in the cached Font for later runs.
      if (!f.metrics) f.metrics.emplace(f.font, p.device());
      double w = f.metrics->horizontalAdvance(text);
      // A right-aligned run at x 5000 that is 800 wide starts at 4200; a centred one starts at
      // 4600.
      x -= t.align == TextAlign::Right ? w : w / 2;
    }
    p.drawText(QPointF(x, t.y), text);
  }
  void operator()(const PageLine& l) {
    p.setPen(QPen(toColour(l.colour), l.width, Qt::SolidLine, Qt::FlatCap));
    textPen = false;
    p.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
  }
  void operator()(const PageBox& b) {
    p.setPen(QPen(toColour(b.colour), b.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    textPen = false;
    // The box is drawn as an outline only; PageFill uses fillRect, which ignores the brush.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(b.x, b.y, b.width, b.height));
  }
  void operator()(const PageFill& f) { p.fillRect(QRectF(f.x, f.y, f.width, f.height), toColour(f.colour)); }
  void operator()(const PageImage& i) {
    // The bytes are decoded each time the item is drawn, and data that does not decode draws
    // nothing.
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(i.data.data()), static_cast<int>(i.data.size()));
    if (!image.isNull()) p.drawImage(QRectF(i.x, i.y, i.width, i.height), image);
  }
};

PageDrawer::Font& PageDrawer::font(const TextRun& t) {
  Key key{t.font, t.size, t.style.bold, t.style.italic, t.style.underline};
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  QFont font(QString::fromStdString(t.font));
  // In mil coordinates a font of s points is s*1000/72 units high; QFont turns points
  // into units with the device's resolution, so ask for the size that gives that height.
  font.setPointSizeF(t.size * 1000.0 / dpi_);
  font.setBold(t.style.bold);
  font.setItalic(t.style.italic);
  font.setUnderline(t.style.underline);
  font.setHintingPreference(QFont::PreferNoHinting);
  // A std::map node does not move, so the returned reference stays valid until the cache is
  // cleared.
  return fonts_.emplace(std::move(key), Font{font, std::nullopt}).first->second;
}

void PageDrawer::draw(QPainter& painter, const Page& page, const QRectF& target) {
  if (page.width <= 0 || page.height <= 0) return;
  const double dpi = painter.device()->logicalDpiY();
  // The cached fonts were sized for dpi_, so a new device or resolution makes them all again.
  if (painter.device() != device_ || dpi != dpi_) {
    fonts_.clear();
    device_ = painter.device();
    dpi_ = dpi;
  }
  painter.save();
  painter.translate(target.topLeft());
  // The scale can differ per axis: an 8500-unit-wide page in an 850-pixel-wide target scales x by
  // 0.1, whatever its height.
  painter.scale(target.width() / page.width, target.height() / page.height);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  ItemPainter ip{painter, *this};
  for (const PageItem& item : page.items) std::visit(ip, item);
  painter.restore();
}

// Uses a fresh drawer, so no fonts are kept from one call to the next.
void drawPage(QPainter& painter, const Page& page, const QRectF& target) {
  PageDrawer drawer;
  drawer.draw(painter, page, target);
}

// False when the file cannot be read or is not valid SVG; the renderer maps the SVG's view box
// into target.
bool drawPageFile(QPainter& painter, const QString& path, const QRectF& target) {
  std::optional<std::string> bytes = readPageBytes(path.toStdString());
  if (!bytes) return false;
  QSvgRenderer renderer(QByteArray::fromStdString(*bytes));
  if (!renderer.isValid()) return false;
  renderer.render(&painter, target);
  return true;
}

}  // namespace trev
