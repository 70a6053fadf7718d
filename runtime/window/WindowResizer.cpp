/*
 * Moves and stretches a window's top-level, position-placed controls as the window changes size.
 * Init records the window's designed size and each qualifying control's designed rectangle.
 * SetStrategy stores anchor bits per control number. Resize reads growth() and writes new
 * positions and sizes back through the window's properties. Init must run first, since growth()
 * and Resize do nothing while no window is held.
 */
#include "runtime/window/WindowResizer.h"

#include <algorithm>

#include "runtime/window/Events.h"
#include "runtime/window/Window.h"

namespace trev {

void WindowResizer::Init(Window& w, int strategy, bool keepMinimum) {
  (void)strategy;  // the one strategy: keep to the nearer edges
  w_ = &w;
  keepMinimum_ = keepMinimum;
  designWidth_ = w.def().width;
  designHeight_ = w.def().height;
  anchors_.clear();
  designed_.clear();
  // Only controls with a positive number, no parent, a negative row and a positive width and
  // height are recorded. Any other control is never touched by Resize.
  for (const ControlDef& d : w.def().controls())
    if (d.number > 0 && d.parent == 0 && d.layout.row < 0 && d.layout.width > 0 && d.layout.height > 0)
      designed_[d.number] = {d.layout.x, d.layout.y, d.layout.width, d.layout.height};
}

void WindowResizer::SetStrategy(int control, unsigned anchors) { anchors_[control] = anchors; }

void WindowResizer::SetStrategy(int control, int positionCode, int sizeCode) {
  SetStrategy(control, anchorsOf(positionCode, sizeCode));
}

unsigned WindowResizer::anchorsOf(int positionCode, int sizeCode) {
  // Any position code other than these two gives Nearest, and size codes other than 12 and 9 add
  // no growth bits. So (516, 9) gives Bottom | GrowHeight, and (1026, 3) gives Nearest alone.
  unsigned a = positionCode == 1028 ? Stay : positionCode == 516 ? Bottom : Nearest;
  if (sizeCode == 12) a |= GrowWidth | GrowHeight;
  if (sizeCode == 9) a |= GrowHeight;
  return a;
}

std::pair<int, int> WindowResizer::growth() const {
  if (!w_) return {0, 0};
  const WindowGeometry g = w_->geometry();
  // A current width or height of zero or less counts as no growth on that axis.
  int dw = g.width > 0 ? g.width - designWidth_ : 0;
  int dh = g.height > 0 ? g.height - designHeight_ : 0;
  // With keepMinimum, a window smaller than designed leaves controls at their designed places and
  // sizes instead of shifting them left or up.
  if (keepMinimum_) dw = std::max(dw, 0), dh = std::max(dh, 0);
  return {dw, dh};
}

void WindowResizer::Resize() {
  if (!w_) return;
  const auto [dw, dh] = growth();
  for (const auto& [number, l] : designed_) {
    auto it = anchors_.find(number);
    unsigned a = it == anchors_.end() ? Nearest : it->second;
    bool right = a & Right, bottom = a & Bottom;
    if (a & Nearest) {
      // Nearest overrides any Right or Bottom bits and decides by the control's centre. With a
      // design width of 200, a control at x 120 and width 40 gives 280 > 200, so it keeps its
      // right-edge distance.
      right = 2 * l.x + l.width > designWidth_;
      bottom = 2 * l.y + l.height > designHeight_;
    }
    const long x = l.x + (right ? dw : 0), y = l.y + (bottom ? dh : 0);
    const long width = l.width + (a & GrowWidth ? dw : 0), height = l.height + (a & GrowHeight ? dh : 0);
    w_->setProp(number, prop::XPos, x);
    w_->setProp(number, prop::YPos, y);
    w_->setProp(number, prop::Width, width);
    w_->setProp(number, prop::Height, height);
  }
}

}  // namespace trev
