#pragma once
#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "desktop/RegionControl.h"
#include "runtime/window/GraphScale.h"

class QPainter;
class QPrinter;

namespace trev {

// What a graph control shows: its pairs and its zoom.
struct GraphData {
  std::vector<GraphPoint> points;
  int zoom = kGraphZoomDefault;
};

// The graph control: the pairs as markers on two axes, painted with QPainter from the one
// layout that the image and the printout use too. Clicks go to the program like a region's;
// the outputs the program asks for (prop::GraphOutput) are made here, each once.
class GraphWidget : public RegionControl {
  Q_OBJECT
 public:
  explicit GraphWidget(QWidget* parent = nullptr);

  // The control's rows, text (the zoom) and output request. The first call is the state the
  // window opened with: an output in it was made before and is not made again.
  void setState(const std::vector<std::vector<std::string>>& rows, const std::string& zoom, const std::string& output);
  const GraphData& data() const { return data_; }

  // The graph drawn into `area` of any paint device; returns where everything went.
  static GraphLayout paint(QPainter& p, const QRect& area, const GraphData& data);
  // The label font (8 points) and the layout paint() uses for it.
  static QFont labelFont();
  static GraphLayout layoutFor(const QRect& area, const GraphData& data, QPaintDevice* device);
  // The frame drawn around the axes: a marker's width away from them, so that a pair at the
  // end of an axis shows whole inside it.
  static QRect frameOf(const GraphLayout& g);
  static QImage image(const GraphData& data, QSize size);
  // Writes a PNG: first under a temporary name beside it, then put in place, so a failed
  // write leaves a file that was there untouched. False with a reason on failure.
  static bool savePng(const GraphData& data, QSize size, const QString& path, QString* why = nullptr);
  // One page on the printer (or its output file).
  static bool print(const GraphData& data, QPrinter& printer);

  static constexpr QRgb kMarkerColour = 0xff0000c0;  // blue markers on white

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void makeOutput(const std::string& request);
  GraphData data_;
  bool seen_ = false;
  long lastOutput_ = 0;
};

}  // namespace trev
