#pragma once
// Where a graph of X/Y pairs puts its axes and markers: one answer for the screen, the saved
// image and the printout. Plain arithmetic; the caller measures texts in its own font.
#include <functional>
#include <string>
#include <vector>

namespace trev {

struct GraphPoint {
  double x = 0, y = 0;
};

// The pairs of a graph control's rows ("X|Y" columns of plain decimal text); a row that
// does not read as two numbers is left out.
std::vector<GraphPoint> graphPoints(const std::vector<std::vector<std::string>>& rows);

// The code the desktop sends as a mouse event on the graph when an output the program asked
// for (the PNG, the page) could not be made, so that the program can say so.
inline constexpr int kGraphOutputFailed = 4096;

// Zoom in percent: 100 shows every pair; each step is 25, within 25 to 400.
inline constexpr int kGraphZoomMin = 25, kGraphZoomMax = 400, kGraphZoomStep = 25, kGraphZoomDefault = 100;
// The zoom a graph control's text gives (100 when it holds none), kept within its limits.
int graphZoom(const std::string& text);

struct GraphAxis {
  double low = 0, high = 1;
  double step = 1;                  // between ticks: 1, 2 or 5 x 10^n
  std::vector<double> ticks;        // within low..high
  std::vector<std::string> labels;  // one per tick, with the places the step needs
};

// From the smallest to the largest value, rounded out to whole steps of 1, 2 or 5 x 10^n
// (about five of them). A single value gets a range around it.
GraphAxis niceAxis(double smallest, double largest);
// The middle 100/zoom of the axis's range; ticks at the steps that fall inside it.
GraphAxis zoomedAxis(const GraphAxis& full, int zoom);

struct GraphBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// Text sizes in the caller's font (the 8-point label font), in the caller's pixels.
struct GraphMetrics {
  int lineHeight = 12;
  std::function<int(const std::string&)> textWidth;
};

struct GraphMarker {
  int x = 0, y = 0;    // centre, in the area's pixels
  bool inside = true;  // false: zoomed out of the plot, not drawn
};

struct GraphLayout {
  GraphBox plot;  // the axes' rectangle
  GraphAxis x, y;
  std::vector<int> xTicks, yTicks;   // pixel positions of the ticks
  std::vector<GraphMarker> markers;  // one per pair, in the pairs' order
  int markerRadius = 3;
};

// The whole graph in `area`: room for the labels left and below, the zoomed axes, the
// tick positions and each pair's marker.
GraphLayout layoutGraph(const std::vector<GraphPoint>& points, int zoom, GraphBox area, const GraphMetrics& m);

}  // namespace trev
