/*
 * Draws an antialiased ellipse outline in the palette's text colour, inset a pixel so the
 * 1.5-pixel pen stays inside, and lets the mouse pass through.
 */
#include "desktop/EllipseControl.h"

#include <QPainter>

namespace trev {

EllipseControl::EllipseControl(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void EllipseControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
  painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

}  // namespace trev
