/*
 * Shows one SVG page through a QSvgRenderer at either the size its owner asks for or the
 * viewport's width, with scroll bars covering whatever overflows. Scroll values are mapped between
 * pixels and a fixed 0 to kScrollRange scale, and view points are mapped to page units through the
 * current picture size. setFile and setPictureSize both recompute the scroll ranges before
 * repainting, because pictureSize depends on both.
 */
#include "desktop/pages/PageView.h"

#include "runtime/report/PageStore.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace trev {

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setSingleStep(20);
  // The viewport paints every pixel itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

PageView::~PageView() = default;

bool PageView::setFile(const QString& path) {
  file_ = path;
  // The old page goes first, so a file that fails leaves no page shown rather than the previous
  // one.
  renderer_.reset();
  bool ok = true;
  if (!path.isEmpty()) {
    std::optional<std::string> bytes = readPageBytes(path.toStdString());
    auto r = std::make_unique<QSvgRenderer>(bytes ? QByteArray::fromStdString(*bytes) : QByteArray());
    // An empty view box is refused because pictureSize and toPage divide by the page's width and
    // height.
    if (r->isValid() && !r->viewBoxF().isEmpty())
      renderer_ = std::move(r);
    else
      ok = false;
  }
  updateScrollBars();
  viewport()->update();
  return ok;
}

bool PageView::hasPage() const { return renderer_ != nullptr; }

QSizeF PageView::pageSize() const { return renderer_ ? renderer_->viewBoxF().size() : QSizeF(); }

void PageView::setPictureSize(const QSize& size) {
  if (size == asked_) return;
  asked_ = size;
  updateScrollBars();
  viewport()->update();
}

QSize PageView::pictureSize() const {
  if (!renderer_) return QSize();
  if (!asked_.isEmpty()) return asked_;
  QSizeF page = pageSize();
  int w = viewport()->width();
  // Fitting the width: an 8500 by 11000 page in an 850-pixel-wide viewport is drawn at 850 by
  // 1100.
  return QSize(w, static_cast<int>(std::lround(w * page.height() / page.width())));
}

void PageView::setBackground(const QColor& colour) {
  if (colour == background_) return;
  background_ = colour;
  viewport()->update();
}

void PageView::updateScrollBars() {
  QSize picture = pictureSize();
  QSize view = viewport()->size();
  // Each range is the overflow, never below 0, and a page step is one viewport's extent.
  horizontalScrollBar()->setRange(0, std::max(0, picture.width() - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
  verticalScrollBar()->setRange(0, std::max(0, picture.height() - view.height()));
  verticalScrollBar()->setPageStep(view.height());
}

int PageView::scrollPosition() const {
  const QScrollBar* bar = verticalScrollBar();
  // With nothing to scroll the position is 0, which also avoids dividing by a zero maximum.
  if (bar->maximum() <= 0) return 0;
  // A bar at 400 of 800 gives 127.5, which lround makes 128.
  return static_cast<int>(std::lround(static_cast<double>(bar->value()) * kScrollRange / bar->maximum()));
}

void PageView::setScrollPosition(int position) {
  position = std::clamp(position, 0, kScrollRange);
  QScrollBar* bar = verticalScrollBar();
  // Going back, 128 gives 401.57, rounded to 402, so a round trip can land a pixel off.
  bar->setValue(static_cast<int>(std::lround(static_cast<double>(position) * bar->maximum() / kScrollRange)));
}

QPointF PageView::toPage(const QPoint& viewPoint) const {
  QSize picture = pictureSize();
  if (picture.isEmpty()) return QPointF();
  QSizeF page = pageSize();
  double x = viewPoint.x() + horizontalScrollBar()->value();
  double y = viewPoint.y() + verticalScrollBar()->value();
  // With a 1100-pixel picture of an 11000-unit page, view y 50 scrolled by 200 maps to page y
  // 2500.
  return QPointF(x * page.width() / picture.width(), y * page.height() / picture.height());
}

bool PageView::onPage(const QPoint& viewPoint) const {
  if (!renderer_) return false;
  QPointF p = toPage(viewPoint);
  QSizeF page = pageSize();
  // Half-open bounds: the right and bottom edges themselves lie off the page.
  return p.x() >= 0 && p.y() >= 0 && p.x() < page.width() && p.y() < page.height();
}

void PageView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), background_);
  if (!renderer_) return;
  // Offsetting the target by the scroll values is what scrolls the page; the white fill beneath is
  // the paper behind the SVG.
  QRectF target(QPointF(-horizontalScrollBar()->value(), -verticalScrollBar()->value()), QSizeF(pictureSize()));
  p.fillRect(target, Qt::white);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  renderer_->render(&p, target);
}

void PageView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // A new viewport width changes the fitted picture size, and with it the scroll ranges.
  updateScrollBars();
}

void PageView::mousePressEvent(QMouseEvent* e) {
  QPoint at = e->position().toPoint();
  // Accepted, so the press does not reach the parent widget.
  emit clicked(toPage(at), e->button(), onPage(at));
  e->accept();
}

void PageView::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

void PageView::mouseDoubleClickEvent(QMouseEvent* e) {
  QPoint at = e->position().toPoint();
  emit doubleClicked(toPage(at), onPage(at));
  e->accept();
}

void PageView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
    // Moves the 0 to 255 position by 25, clamped at the ends; other keys, Page Up included, go to
    // the base class.
    setScrollPosition(scrollPosition() + (e->key() == Qt::Key_Up ? -kKeyStep : kKeyStep));
    e->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

// Repaints the whole viewport instead of shifting pixels, since paintEvent places the page from
// the scroll values. A value set through setScrollPosition also arrives here and emits scrolled.
void PageView::scrollContentsBy(int, int dy) {
  viewport()->update();
  if (dy) emit scrolled(scrollPosition());
}

}  // namespace trev
