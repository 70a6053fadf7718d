/*
 * Shows a graph control's pairs and makes the outputs the program requests. setState turns rows
 * and zoom into data_ and, when the request's leading number rises, copies, saves or prints. paint
 * draws one layout from layoutFor onto any device, so the widget, image, savePng and print all
 * share it.
 */
#include "desktop/GraphWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <cstdio>

namespace trev {

GraphWidget::GraphWidget(QWidget* parent) : RegionControl(parent) {
  setAttribute(Qt::WA_NoSystemBackground, false);
  // paint fills its whole area white, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphWidget::setState(const std::vector<std::vector<std::string>>& rows, const std::string& zoom,
                           const std::string& output) {
  data_.points = graphPoints(rows);
  data_.zoom = graphZoom(zoom);
  // strtol reads the leading number, 0 when there is none. A first call only records it, and later
  // a strictly larger number makes the output. Opening with "3|copy" copies nothing, a later
  // "3|copy" nothing either, and "4|copy" copies once.
  const long number = std::strtol(output.c_str(), nullptr, 10);
  if (!seen_) {
    seen_ = true;
    lastOutput_ = number;
  } else if (number > lastOutput_) {
    lastOutput_ = number;
    makeOutput(output);
  }
  update();
}

QFont GraphWidget::labelFont() {
  QFont f = QApplication::font();
  f.setPointSize(8);
  return f;
}

GraphLayout GraphWidget::layoutFor(const QRect& area, const GraphData& data, QPaintDevice* device) {
  const QFontMetrics fm(labelFont(), device);
  GraphMetrics m;
  m.lineHeight = fm.height();
  m.textWidth = [fm](const std::string& s) { return fm.horizontalAdvance(QString::fromStdString(s)); };
  // The axes lie inside the frame by a marker's room on every side.
  const int pad = GraphLayout{}.markerRadius + 2;
  const QRect inner = area.adjusted(pad, pad, -pad, -pad);
  return layoutGraph(data.points, data.zoom, {inner.x(), inner.y(), inner.width(), inner.height()}, m);
}

QRect GraphWidget::frameOf(const GraphLayout& g) {
  // The same pad layoutFor took from the area, added back around the plot.
  const int pad = g.markerRadius + 2;
  return QRect(g.plot.x, g.plot.y, g.plot.width, g.plot.height).adjusted(-pad, -pad, pad, pad);
}

GraphLayout GraphWidget::paint(QPainter& p, const QRect& area, const GraphData& data) {
  const GraphLayout g = layoutFor(area, data, p.device());
  // save and restore leave the caller's painter with its own font, clip and hints.
  p.save();
  p.fillRect(area, Qt::white);
  p.setFont(labelFont());
  const QFontMetrics fm(p.font(), p.device());
  const QRect plot = frameOf(g);
  // A tick is a third of the label line height long, never under 3 pixels.
  const int tick = std::max(3, fm.height() / 3);

  // Grid and ticks with their labels.
  p.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 0));
  for (int x : g.xTicks) p.drawLine(x, plot.top(), x, plot.bottom());
  for (int y : g.yTicks) p.drawLine(plot.left(), y, plot.right(), y);
  p.setPen(QPen(Qt::black, 0));
  for (std::size_t i = 0; i < g.xTicks.size(); ++i) {
    const int x = g.xTicks[i];
    p.drawLine(x, plot.bottom(), x, plot.bottom() + tick);
    const QString label = QString::fromStdString(g.x.labels[i]);
    const int w = fm.horizontalAdvance(label);
    // Each x label is centred under its tick, one pixel of slack on either side.
    p.drawText(QRect(x - w / 2 - 1, plot.bottom() + tick, w + 2, fm.height()), Qt::AlignCenter, label);
  }
  for (std::size_t i = 0; i < g.yTicks.size(); ++i) {
    const int y = g.yTicks[i];
    p.drawLine(plot.left() - tick, y, plot.left(), y);
    const QString label = QString::fromStdString(g.y.labels[i]);
    // Y labels are right-aligned in the strip from the area's left edge to 2 pixels short of the
    // tick. A negative width becomes 0.
    p.drawText(QRect(area.left(), y - fm.height() / 2, std::max(0, plot.left() - tick - 2 - area.left()), fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, label);
  }
  p.drawRect(plot);

  // One marker a pair, whole inside the frame; one zoomed out of the axes not at all.
  const int r = g.markerRadius;
  // Markers are clipped to the frame, less its top and left lines. Antialiasing is off, so each
  // square of 2r+1 pixels, centred on its pair, has sharp edges.
  p.setClipRect(plot.adjusted(1, 1, 0, 0));
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgb(kMarkerColour));
  for (const GraphMarker& m : g.markers)
    if (m.inside) p.drawRect(m.x - r, m.y - r, 2 * r + 1, 2 * r + 1);
  p.restore();
  return g;
}

void GraphWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint(p, rect(), data_);
}

QImage GraphWidget::image(const GraphData& data, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  paint(p, img.rect(), data);
  return img;
}

bool GraphWidget::savePng(const GraphData& data, QSize size, const QString& path, QString* why) {
  // QSaveFile writes a temporary file beside the target and renames it over it on commit.
  QSaveFile f(path);
  // A failed open, encode or commit reports the file's error string, and an uncommitted QSaveFile
  // discards its temporary file.
  if (!f.open(QIODevice::WriteOnly) || !image(data, size).save(&f, "PNG") || !f.commit()) {
    if (why) *why = f.errorString();
    return false;
  }
  return true;
}

bool GraphWidget::print(const GraphData& data, QPrinter& printer) {
  QPainter p;
  if (!p.begin(&printer)) return false;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // The graph keeps its screen proportions (4:3) across the page's width.
  QRect area(0, 0, page.width(), std::min(page.height(), page.width() * 3 / 4));
  paint(p, area, data);
  return p.end();
}

void GraphWidget::makeOutput(const std::string& request) {
  const QStringList parts = QString::fromStdString(request).split('|');
  if (parts.size() < 2) return;
  const QString what = parts[1];
  // The argument rejoins every part after the second, so "5|save|a|b.png" saves to "a|b.png".
  const QString arg = parts.size() > 2 ? parts.mid(2).join('|') : QString();
  // A widget with an empty size renders at 480 by 360.
  const QSize size = this->size().isValid() && !this->size().isEmpty() ? this->size() : QSize(480, 360);
  if (what == "copy") {
    QApplication::clipboard()->setImage(image(data_, size));
  } else if (what == "save") {
    QString why;
    if (!savePng(data_, size, arg, &why)) {
      std::fprintf(stderr, "trev: the graph could not be saved as %s: %s\n", qPrintable(arg), qPrintable(why));
      // Failures reach the program through the mouse signal with kGraphOutputFailed.
      emit mouse(kGraphOutputFailed, {});
    }
  } else if (what == "print" || what == "printfile") {
    QPrinter printer(QPrinter::HighResolution);
    // printfile writes a PDF to the argument. print uses the named printer, or the default one
    // when no name is given.
    if (what == "printfile") {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(arg);
    } else if (!arg.isEmpty()) {
      printer.setPrinterName(arg);
    }
    if (!print(data_, printer)) emit mouse(kGraphOutputFailed, {});
  }
}

}  // namespace trev
