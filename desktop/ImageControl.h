#pragma once
#include <QPixmap>
#include <QString>
#include <memory>

class QScrollBar;
class QSvgRenderer;

#include "desktop/RegionControl.h"

namespace trev {

// A picture that fills its area keeping its proportions, and reports the mouse like a region.
class ImageControl : public RegionControl {
  Q_OBJECT
 public:
  explicit ImageControl(QWidget* parent = nullptr);
  ~ImageControl() override;
  void setPixmap(const QPixmap& pixmap);
  const QPixmap& pixmap() const { return pixmap_; }
  // A report page file (SVG) drawn by the renderer at `picture` pixels (an empty size fits the
  // control), scrolled down by `scroll` of 255 when taller than the control and across by
  // `across` of 255 when wider.
  void setPage(const QString& path, QSize picture, int scroll, int across = 0);
  bool showsPage() const { return bool(page_); }
  // The bar beside a page taller than the control: its thumb shows and moves the part in view.
  QScrollBar* pageBar() const { return bar_; }
  // The bar under a page wider than the control, likewise.
  QScrollBar* pageAcrossBar() const { return across_bar_; }
  // Where the page is scrolled to now, 0..255 down and across.
  int scrolledDown() const { return scroll_; }
  int scrolledAcross() const { return across_; }
  QSize sizeHint() const override;

 signals:
  // The user moved the page with a bar or the wheel: where it is now, 0..255 down and across.
  void scrolled(int down, int across);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPixmap pixmap_;
  QString pagePath_;
  std::unique_ptr<QSvgRenderer> page_;
  QSize picture_;
  int scroll_ = 0;
  int across_ = 0;
  QScrollBar* bar_ = nullptr;
  QScrollBar* across_bar_ = nullptr;
  void placeBar();
  QSize view() const;  // the part of the control the page shows in, the bars left out
};

}  // namespace trev
