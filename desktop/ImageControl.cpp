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
  });
}

ImageControl::~ImageControl() = default;

void ImageControl::setPage(const QString& path, QSize picture, int scroll) {
  if (path != pagePath_) {
    pagePath_ = path;
    std::optional<std::string> bytes = readPageBytes(path.toStdString());
    page_ = std::make_unique<QSvgRenderer>(bytes ? QByteArray::fromStdString(*bytes) : QByteArray());
    if (!page_->isValid()) page_.reset();
  }
  picture_ = picture;
  scroll_ = std::clamp(scroll, 0, 255);
  placeBar();
  update();
}

// Shown while the page is taller than the control, its thumb as long as the part in view.
void ImageControl::placeBar() {
  const bool tall = page_ && !picture_.isEmpty() && picture_.height() > height();
  bar_->setVisible(tall);
  if (!tall) return;
  const int w = bar_->sizeHint().width();
  bar_->setGeometry(width() - w, 0, w, height());
  const QSignalBlocker quiet(bar_);
  const int spare = picture_.height() - height();
  bar_->setPageStep(std::max(1, 255 * height() / std::max(1, spare)));
  bar_->setValue(scroll_);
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
    // The page as white paper at its picture size, centred across, scrolled down.
    QSizeF size = picture_.isEmpty() ? page_->defaultSize().toSizeF().scaled(QSizeF(this->size()), Qt::KeepAspectRatio)
                                     : QSizeF(picture_);
    const double spare = std::max(0.0, size.height() - height());
    const QRectF target(std::max(0.0, (width() - size.width()) / 2), -spare * scroll_ / 255.0, size.width(),
                        size.height());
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
  const int notches = event->angleDelta().y() / 120;
  scroll_ = std::clamp(scroll_ - notches * 25, 0, 255);
  if (bar_->isVisible()) {
    const QSignalBlocker quiet(bar_);
    bar_->setValue(scroll_);
  }
  update();
  event->accept();
}

}  // namespace trev
