/*
 * Turns a graph control's rows and zoom into pixel positions. Rows are parsed into pairs. niceAxis
 * widens each axis to whole 1, 2 or 5 x 10^n steps, and zoomedAxis narrows it around its middle.
 * layoutGraph then reserves margins from the measured labels and maps the ticks and pairs into the
 * plot rectangle.
 */
#include "runtime/window/GraphScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace trev {

namespace {

constexpr int kTargetSteps = 5;

// The smallest step of 1, 2 or 5 x 10^n not below `raw`.
double niceStep(double raw) {
  // Zero, negative, NaN or infinite input falls back to a step of 1.
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  // For a raw of 0.37 the magnitude is 0.1, so 0.1 and 0.2 are too small and 0.5 is taken; the
  // tiny tolerance keeps a raw that is 2 x 10^n up to rounding from jumping to 5.
  for (double f : {1.0, 2.0, 5.0, 10.0})
    if (f * magnitude >= raw * (1 - 1e-12)) return f * magnitude;
  return 10 * magnitude;
}

int placesOf(double step) {
  int places = 0;
  // Counts decimals until step x 10^places is whole, to at most 10: 0.25 gives 2, 5 gives 0.
  while (places < 10 && std::fabs(step * std::pow(10.0, places) - std::round(step * std::pow(10.0, places))) >
                            1e-9 * std::pow(10.0, places))
    ++places;
  return places;
}

void fillTicks(GraphAxis& a) {
  a.ticks.clear();
  a.labels.clear();
  const int places = placesOf(a.step);
  const double eps = a.step * 1e-9;
  // Ticks run from the first step multiple at or above low to the last at or below high; eps lets
  // a bound lying on a multiple count despite rounding. Low 5, high 15 and step 2 give 6, 8, 10,
  // 12, 14.
  for (double k = std::ceil((a.low - eps) / a.step); k * a.step <= a.high + eps; k += 1) {
    double v = k * a.step;
    if (std::fabs(v) < eps) v = 0;  // no "-0"
    a.ticks.push_back(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
    a.labels.emplace_back(buf);
    if (a.ticks.size() > 1000) break;
  }
}

}  // namespace

std::vector<GraphPoint> graphPoints(const std::vector<std::vector<std::string>>& rows) {
  std::vector<GraphPoint> out;
  out.reserve(rows.size());
  for (const auto& r : rows) {
    if (r.size() < 2) continue;
    char* end = nullptr;
    GraphPoint p;
    p.x = std::strtod(r[0].c_str(), &end);
    // strtod needs only a leading number, so "3 kg" reads as 3; a column with none drops the row.
    if (end == r[0].c_str()) continue;
    p.y = std::strtod(r[1].c_str(), &end);
    if (end == r[1].c_str()) continue;
    out.push_back(p);
  }
  return out;
}

int graphZoom(const std::string& text) {
  char* end = nullptr;
  long z = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return kGraphZoomDefault;
  // "150" gives 150, "1000" gives 400, and text without a leading number gives 100.
  return static_cast<int>(std::clamp<long>(z, kGraphZoomMin, kGraphZoomMax));
}

GraphAxis niceAxis(double smallest, double largest) {
  if (largest < smallest) std::swap(smallest, largest);
  if (largest == smallest) {
    // Equal ends get half the value's size on each side (10 gives 5..15), or 1 on each side for 0.
    const double half = smallest == 0 ? 1 : std::fabs(smallest) / 2;
    smallest -= half;
    largest += half;
  }
  GraphAxis a;
  a.step = niceStep((largest - smallest) / kTargetSteps);
  // For 3..17, (17-3)/5 = 2.8 gives step 5, low 0 and high 20; the 1e-9 keeps an end already on a
  // step from moving out a whole step.
  a.low = std::floor(smallest / a.step + 1e-9) * a.step;
  a.high = std::ceil(largest / a.step - 1e-9) * a.step;
  fillTicks(a);
  return a;
}

GraphAxis zoomedAxis(const GraphAxis& full, int zoom) {
  if (zoom == kGraphZoomDefault) return full;
  GraphAxis a;
  // Zoom 200 on 0..20 keeps 5..15 around the middle 10; zoom 50 widens it to -10..30.
  const double middle = (full.low + full.high) / 2, half = (full.high - full.low) / 2 * 100.0 / zoom;
  a.low = middle - half;
  a.high = middle + half;
  a.step = niceStep((a.high - a.low) / kTargetSteps);
  fillTicks(a);
  return a;
}

GraphLayout layoutGraph(const std::vector<GraphPoint>& points, int zoom, GraphBox area, const GraphMetrics& m) {
  GraphLayout g;
  if (points.empty()) {
    g.x = niceAxis(0, 1);
    g.y = niceAxis(0, 1);
  } else {
    auto [xMin, xMax] = std::minmax_element(points.begin(), points.end(),
                                            [](const GraphPoint& a, const GraphPoint& b) { return a.x < b.x; });
    auto [yMin, yMax] = std::minmax_element(points.begin(), points.end(),
                                            [](const GraphPoint& a, const GraphPoint& b) { return a.y < b.y; });
    g.x = niceAxis(xMin->x, xMax->x);
    g.y = niceAxis(yMin->y, yMax->y);
  }
  zoom = std::clamp(zoom, kGraphZoomMin, kGraphZoomMax);
  g.x = zoomedAxis(g.x, zoom);
  g.y = zoomedAxis(g.y, zoom);

  auto width = [&](const std::string& s) { return m.textWidth ? m.textWidth(s) : static_cast<int>(s.size()) * 6; };
  int widestY = 0;
  for (const auto& l : g.y.labels) widestY = std::max(widestY, width(l));
  const int lastX = g.x.labels.empty() ? 0 : width(g.x.labels.back());
  // With a 12-pixel line, tick is 4: left is the widest Y label + 8, bottom 20, top 14 and right
  // half the last X label + 8, so the end labels fit outside the plot.
  const int tick = std::max(3, m.lineHeight / 3);
  const int left = widestY + 2 * tick, bottom = m.lineHeight + 2 * tick;
  const int top = m.lineHeight / 2 + 2 * tick, right = lastX / 2 + 2 * tick;
  g.plot = {area.x + left, area.y + top, std::max(1, area.width - left - right),
            std::max(1, area.height - top - bottom)};

  auto px = [&](double v) {
    return g.plot.x + static_cast<int>(std::lround((v - g.x.low) / (g.x.high - g.x.low) * g.plot.width));
  };
  auto py = [&](double v) {
    // Screen y grows downward, so the axis's low value maps to the plot's bottom edge.
    return g.plot.y + g.plot.height -
           static_cast<int>(std::lround((v - g.y.low) / (g.y.high - g.y.low) * g.plot.height));
  };
  for (double t : g.x.ticks) g.xTicks.push_back(px(t));
  for (double t : g.y.ticks) g.yTicks.push_back(py(t));
  g.markerRadius = std::max(2, m.lineHeight / 4);
  g.markers.reserve(points.size());
  for (const GraphPoint& p : points) {
    GraphMarker mk{px(p.x), py(p.y), true};
    // Zoomed in, pairs outside the kept range map beyond the plot and are marked as not inside.
    mk.inside =
        mk.x >= g.plot.x && mk.x <= g.plot.x + g.plot.width && mk.y >= g.plot.y && mk.y <= g.plot.y + g.plot.height;
    g.markers.push_back(mk);
  }
  return g;
}

}  // namespace trev
