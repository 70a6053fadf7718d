/*
 * Shows an empty, base-coloured area with an always-visible vertical bar that is clamped to 0 to
 * kRange. User actions on the bar are emitted as moved or dropped, while setPosition moves it with
 * the bar's signals blocked.
 */
#include "desktop/pages/PageSlider.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace trev {

PageSlider::PageSlider(QWidget* parent) : QAbstractScrollArea(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, kRange);
  bar->setSingleStep(1);
  bar->setPageStep(10);
  // Only what the user does is reported: a position set by the program is already known there.
  connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int) { emit moved(bar->sliderPosition()); });
  // Sent once when the thumb is let go, with the value it came to rest at.
  connect(bar, &QScrollBar::sliderReleased, this, [this, bar] { emit dropped(bar->value()); });
}

int PageSlider::position() const { return verticalScrollBar()->value(); }

void PageSlider::setPosition(int position) {
  QScrollBar* bar = verticalScrollBar();
  // Blocks all of the bar's signals, so anything connected straight to the bar sees no change
  // either.
  QSignalBlocker quiet(bar);
  bar->setValue(std::clamp(position, 0, kRange));
  viewport()->update();
}

QSize PageSlider::sizeHint() const {
  // The bar's width plus the frame on both sides plus 4 pixels; the height of 200 is only a hint.
  return QSize(verticalScrollBar()->sizeHint().width() + 2 * frameWidth() + 4, 200);
}

void PageSlider::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), palette().base());
}

}  // namespace trev
