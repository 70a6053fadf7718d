#include "desktop/ImageControl.h"

#include "runtime/report/PageStore.h"

#include <QPainter>
#include <QScrollBar>

#include <QSvgRenderer>
#include <QWheelEvent>
#include <algorithm>

namespace trev {

ImageControl::ImageControl(QWidget* parent) : RegionControl(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->setRange(0, 255);
  bar_->setSingleStep(25);
  bar_->hide();
  connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
    scroll_ = v;
    update();
    emit scrolled(scroll_, across_);
  });
  across_bar_ = new QScrollBar(Qt::Horizontal, this);
  across_bar_->setRange(0, 255);
  across_bar_->setSingleStep(25);
  across_bar_->hide();
  connect(across_bar_, &QScrollBar::valueChanged, this, [this](int v) {
    across_ = v;
    update();
    emit scrolled(scroll_, across_);
  });
}

ImageControl::~ImageControl() = default;

void ImageControl::setPage(const QString& path, QSize picture, int scroll, int across) {
  if (path != pagePath_) {
    pagePath_ = path;
    std::optional<std::string> bytes = readPageBytes(path.toStdString());
    page_ = std::make_unique<QSvgRenderer>(bytes ? QByteArray::fromStdString(*bytes) : QByteArray());
    if (!page_->isValid()) page_.reset();
  }
  picture_ = picture;
  scroll_ = std::clamp(scroll, 0, 255);
  across_ = std::clamp(across, 0, 255);
  placeBar();
  update();
}

QSize ImageControl::view() const {
  return {width() - (bar_->isVisibleTo(this) ? bar_->width() : 0),
          height() - (across_bar_->isVisibleTo(this) ? across_bar_->height() : 0)};
}

// Each bar shown while the page is taller (wider) than the control, its thumb as long as the part
// in view.
void ImageControl::placeBar() {
  const bool page = page_ && !picture_.isEmpty();
  const int barWidth = bar_->sizeHint().width(), barHeight = across_bar_->sizeHint().height();
  // The bars lie over the page's edges: a page as wide as the control has no bar across.
  const bool tall = page && picture_.height() > height();
  const bool wide = page && picture_.width() > width();
  bar_->setVisible(tall);
  across_bar_->setVisible(wide);
  if (!wide) across_ = 0;
  const QSize seen(width() - (tall ? barWidth : 0), height() - (wide ? barHeight : 0));
  if (tall) {
    bar_->setGeometry(width() - barWidth, 0, barWidth, seen.height());
    const QSignalBlocker quiet(bar_);
    const int spare = picture_.height() - seen.height();
    bar_->setPageStep(std::max(1, 255 * seen.height() / std::max(1, spare)));
    bar_->setValue(scroll_);
  }
  if (wide) {
    across_bar_->setGeometry(0, height() - barHeight, seen.width(), barHeight);
    const QSignalBlocker quiet(across_bar_);
    const int spare = picture_.width() - seen.width();
    across_bar_->setPageStep(std::max(1, 255 * seen.width() / std::max(1, spare)));
    across_bar_->setValue(across_);
  }
}

void ImageControl::resizeEvent(QResizeEvent* event) {
  RegionControl::resizeEvent(event);
  placeBar();
}

void ImageControl::setPixmap(const QPixmap& pixmap) {
  page_.reset();
  pagePath_.clear();
  pixmap_ = pixmap;
  updateGeometry();
  update();
}

QSize ImageControl::sizeHint() const {
  return pixmap_.isNull() ? QSize(32, 32) : pixmap_.deviceIndependentSize().toSize();
}

void ImageControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (autoFillBackground()) painter.fillRect(rect(), palette().window());
  if (page_) {
    // The page as white paper at its picture size: centred across when it fits, else scrolled
    // across; scrolled down. The bars keep their strips.
    const QSize seen = view();
    QSizeF size = picture_.isEmpty() ? page_->defaultSize().toSizeF().scaled(QSizeF(this->size()), Qt::KeepAspectRatio)
                                     : QSizeF(picture_);
    const double spare = std::max(0.0, size.height() - seen.height());
    const double spareAcross = size.width() - seen.width();
    const double x = size.width() > width() ? -std::max(0.0, spareAcross) * across_ / 255.0
                                            : std::max(0.0, (width() - size.width()) / 2);
    const QRectF target(x, -spare * scroll_ / 255.0, size.width(), size.height());
    painter.fillRect(target, Qt::white);
    page_->render(&painter, target);
    return;
  }
  if (pixmap_.isNull()) return;
  const QSize size = pixmap_.deviceIndependentSize().toSize().scaled(this->size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(target, pixmap_);
}

}  // namespace trev

namespace trev {

// The wheel moves a page taller than its view as the Up and Down keys do, a notch at a time.
void ImageControl::wheelEvent(QWheelEvent* event) {
  if (!page_) {
    RegionControl::wheelEvent(event);
    return;
  }
  // A sideways wheel (or Shift with the wheel) moves a page wider than its view across.
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const QPoint delta = event->angleDelta();
  const int across = (delta.x() != 0 ? delta.x() : shift ? delta.y() : 0) / 120;
  const int down = delta.x() == 0 && !shift ? delta.y() / 120 : 0;
  const int wasDown = scroll_, wasAcross = across_;
  if (bar_->isVisible()) scroll_ = std::clamp(scroll_ - down * 25, 0, 255);
  if (across_bar_->isVisible()) across_ = std::clamp(across_ - across * 25, 0, 255);
  for (auto [bar, value] : {std::pair{bar_, scroll_}, std::pair{across_bar_, across_}})
    if (bar->isVisible()) {
      const QSignalBlocker quiet(bar);
      bar->setValue(value);
    }
  update();
  if (scroll_ != wasDown || across_ != wasAcross) emit scrolled(scroll_, across_);
  event->accept();
}

}  // namespace trev
