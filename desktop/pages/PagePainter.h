#pragma once
// Draws a page with QPainter onto any device (screen image, printer, PDF) at any scale.
#include "runtime/report/Page.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <tuple>

class QPainter;
class QPaintDevice;

namespace trev {

// Draws the page scaled into target (device coordinates); text stays text on PDF devices.
void drawPage(QPainter& painter, const Page& page, const QRectF& target);

// Draws page after page as drawPage does, keeping one font and its measures per (name, size,
// style) from page to page: a long report's PDF or print job makes each font once, not once a run.
class PageDrawer {
 public:
  void draw(QPainter& painter, const Page& page, const QRectF& target);

  struct Font {
    QFont font;
    std::optional<QFontMetricsF> metrics;  // made when a run is first aligned by its width
  };

 private:
  using Key = std::tuple<std::string, double, bool, bool, bool>;
  const QPaintDevice* device_ = nullptr;  // the fonts' sizes and measures are the device's
  double dpi_ = 0;
  std::map<Key, Font> fonts_;
  friend struct ItemPainter;
  Font& font(const TextRun& run);
};

// Draws a page (a stored page or a page file) through QSvgRenderer; false when it cannot be rendered.
bool drawPageFile(QPainter& painter, const QString& path, const QRectF& target);

}  // namespace trev
