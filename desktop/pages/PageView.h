#pragma once
// One page on screen (a stored page or a page file): drawn by QSvgRenderer at the size its
// owner asks for (the previewer's zoom), scrolling when that is larger than the view. Clicks are reported in page
// units (thousandths of an inch from the page's top-left corner); Up and Down scroll.
#include <QAbstractScrollArea>
#include <QColor>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

class QSvgRenderer;

namespace trev {

class PageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // The vertical scroll position runs over 0 to kScrollRange whatever the page's size;
  // Up and Down move it by kKeyStep.
  static constexpr int kScrollRange = 255;
  static constexpr int kKeyStep = 25;

  explicit PageView(QWidget* parent = nullptr);
  ~PageView() override;

  // An empty name shows no page. False (and no page shown) when the file cannot be drawn.
  bool setFile(const QString& path);
  const QString& file() const { return file_; }
  bool hasPage() const;
  // The page's own size in thousandths of an inch; empty without a page.
  QSizeF pageSize() const;

  // The page is drawn at this size in pixels; an empty size fits the view's width.
  void setPictureSize(const QSize& size);
  QSize pictureSize() const;  // as drawn now
  // What shows around the page (the view's highlight); the page itself is white paper.
  void setBackground(const QColor& colour);
  QColor background() const { return background_; }

  int scrollPosition() const;
  void setScrollPosition(int position);
  // Where a point of the view lies on the page, in page units.
  QPointF toPage(const QPoint& viewPoint) const;

 signals:
  // onPage: the point lies on the page (false on the background around it or with no page).
  void clicked(QPointF pagePos, Qt::MouseButton button, bool onPage);
  void doubleClicked(QPointF pagePos, bool onPage);
  void scrolled(int position);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void updateScrollBars();
  bool onPage(const QPoint& viewPoint) const;

  QString file_;
  std::unique_ptr<QSvgRenderer> renderer_;
  QSize asked_;
  QColor background_ = Qt::white;
};

}  // namespace trev
