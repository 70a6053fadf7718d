/*
 * Turns mouse presses and double clicks into the runtime's mouse codes with the position in the
 * widget's own pixels; the right button gives the right codes, every other button the left ones.
 */
#include "desktop/RegionControl.h"

#include <QMouseEvent>

#include "runtime/window/Events.h"

namespace trev {

RegionControl::RegionControl(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }

void RegionControl::mousePressEvent(QMouseEvent* event) {
  const int code = event->button() == Qt::RightButton ? key::MouseRight : key::MouseLeft;
  emit mouse(code, event->position().toPoint());
}

void RegionControl::mouseDoubleClickEvent(QMouseEvent* event) {
  const int code = event->button() == Qt::RightButton ? key::MouseRight2 : key::MouseLeft2;
  emit mouse(code, event->position().toPoint());
}

}  // namespace trev
