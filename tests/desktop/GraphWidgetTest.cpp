#include "desktop/GraphWidget.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QSignalSpy>
#include <cstdio>
#include <filesystem>

#include "DesktopTestApp.h"
#include "runtime/window/Events.h"

namespace trev {
namespace {

const std::vector<std::vector<std::string>> kRows = {
    {"1.00", "2.00"}, {"2.00", "4.00"}, {"3.00", "6.00"}, {"2.50", "3.00"}, {"10.00", "1.00"}};

class GraphWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    char tmpl[] = "/tmp/trev-graph-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  QString file(const char* name) const { return QString::fromStdString((dir_ / name).string()); }

  // Every marker the layout places inside the axes is drawn there, in the marker colour, and
  // nothing of that colour lies elsewhere at a marker's distance from them.
  static void expectMarkers(const QImage& img, const GraphLayout& g) {
    int inside = 0;
    for (const GraphMarker& m : g.markers) {
      if (!m.inside) continue;
      ++inside;
      EXPECT_EQ(img.pixel(m.x, m.y), GraphWidget::kMarkerColour) << m.x << "," << m.y;
    }
    EXPECT_GT(inside, 0);
    int painted = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == GraphWidget::kMarkerColour) {
          ++painted;
          bool near = false;
          for (const GraphMarker& m : g.markers)
            near |= m.inside && std::abs(m.x - x) <= g.markerRadius && std::abs(m.y - y) <= g.markerRadius;
          ASSERT_TRUE(near) << "marker colour at " << x << "," << y;
        }
    EXPECT_GT(painted, 0);
  }

  std::filesystem::path dir_;
};

TEST_F(GraphWidgetTest, MarkersAreDrawnWhereTheLayoutPutsThem) {
  GraphWidget w;
  w.resize(480, 360);
  for (const char* zoom : {"100", "125"}) {
    SCOPED_TRACE(zoom);
    w.setState(kRows, zoom, "");
    EXPECT_EQ(w.data().zoom, std::atoi(zoom));
    const QImage img = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), QSize(480, 360));
    const GraphLayout g = GraphWidget::layoutFor(w.rect(), w.data(), &w);
    ASSERT_EQ(g.markers.size(), kRows.size());
    expectMarkers(img, g);
  }
  // At 125 the outermost pair leaves the axes.
  EXPECT_FALSE(GraphWidget::layoutFor(w.rect(), w.data(), &w).markers[4].inside);
}

// The pairs at the ends of the axes (the least and greatest X and Y) show whole, inside the
// frame, not cut by it.
TEST_F(GraphWidgetTest, EndPointsShowWholeInsideTheFrame) {
  GraphWidget w;
  w.resize(480, 360);
  w.setState(kRows, "100", "");
  const QImage img = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const GraphLayout g = GraphWidget::layoutFor(w.rect(), w.data(), &w);
  const QRect frame = GraphWidget::frameOf(g);
  const int r = g.markerRadius;
  for (const GraphMarker& m : g.markers) {
    if (!m.inside) continue;
    const QRect square(m.x - r, m.y - r, 2 * r + 1, 2 * r + 1);
    EXPECT_TRUE(frame.adjusted(1, 1, -1, -1).contains(square)) << "marker at " << m.x << "," << m.y;
    int whole = 0;
    for (int y = square.top(); y <= square.bottom(); ++y)
      for (int x = square.left(); x <= square.right(); ++x) whole += img.pixel(x, y) == GraphWidget::kMarkerColour;
    EXPECT_EQ(whole, square.width() * square.height()) << "marker at " << m.x << "," << m.y;
  }
}

TEST_F(GraphWidgetTest, SavedImageReadsBackAsDrawn) {
  GraphData data{graphPoints(kRows), 100};
  const QString path = file("graph.png");
  ASSERT_TRUE(GraphWidget::savePng(data, QSize(400, 300), path));
  QImage back(path, "PNG");
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), QSize(400, 300));
  QImage ref(400, 300, QImage::Format_RGB32);
  expectMarkers(back.convertToFormat(QImage::Format_RGB32), GraphWidget::layoutFor(back.rect(), data, &ref));

  // An unwritable place fails with a reason and leaves nothing behind.
  QString why;
  EXPECT_FALSE(GraphWidget::savePng(data, QSize(400, 300), file("no-such-folder/graph.png"), &why));
  EXPECT_FALSE(why.isEmpty());
}

TEST_F(GraphWidgetTest, OutputsAskedByTheProgramAreMadeOnce) {
  GraphWidget w;
  w.resize(320, 240);
  const std::string save = "1|save|" + (dir_ / "asked.png").string();
  // An output already in the state the window opened with was made before: not again.
  w.setState(kRows, "100", save);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "asked.png"));
  w.setState(kRows, "100", "2|save|" + (dir_ / "asked.png").string());
  ASSERT_TRUE(std::filesystem::exists(dir_ / "asked.png"));
  EXPECT_EQ(QImage(file("asked.png")).size(), QSize(320, 240));
  std::filesystem::remove(dir_ / "asked.png");
  w.setState(kRows, "125", "2|save|" + (dir_ / "asked.png").string());  // a zoom change alone
  EXPECT_FALSE(std::filesystem::exists(dir_ / "asked.png"));

  // A file that cannot be written is reported back to the program as the failure code.
  QSignalSpy failed(&w, &RegionControl::mouse);
  w.setState(kRows, "100", "3|save|" + (dir_ / "no-such-folder" / "asked.png").string());
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed.at(0).at(0).toInt(), kGraphOutputFailed);

  QApplication::clipboard()->clear();
  w.setState(kRows, "100", "4|copy");
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), QSize(320, 240));
}

TEST_F(GraphWidgetTest, PrintsOnePage) {
  GraphData data{graphPoints(kRows), 100};
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = file("graph.pdf");
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(GraphWidget::print(data, printer));
  const std::string cmd = "pdfinfo '" + pdf.toStdString() + "'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  EXPECT_NE(out.find("Pages:           1\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace trev
