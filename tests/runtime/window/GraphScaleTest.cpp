#include "runtime/window/GraphScale.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

TEST(GraphScale, AxesRoundOutToStepsOfOneTwoOrFive) {
  struct Case {
    double smallest, largest;
    double low, high, step;
    const char* firstLabel;
    const char* lastLabel;
  } cases[] = {
      {1, 3, 1, 3, 0.5, "1.0", "3.0"},
      {2, 6, 2, 6, 1, "2", "6"},
      {0.3, 9.7, 0, 10, 2, "0", "10"},
      {13, 87, 0, 100, 20, "0", "100"},
      {-3.2, 4.1, -4, 6, 2, "-4", "6"},
      {40000, 40000, 20000, 60000, 10000, "20000", "60000"},  // one value: a range around it
      {0, 0, -1, 1, 0.5, "-1.0", "1.0"},
      {0.01, 0.04, 0.01, 0.04, 0.01, "0.01", "0.04"},
      {-99999.99, 99999.99, -100000, 100000, 50000, "-100000", "100000"},
  };
  for (const Case& c : cases) {
    GraphAxis a = niceAxis(c.smallest, c.largest);
    SCOPED_TRACE(std::to_string(c.smallest) + ".." + std::to_string(c.largest));
    EXPECT_DOUBLE_EQ(a.low, c.low);
    EXPECT_DOUBLE_EQ(a.high, c.high);
    EXPECT_DOUBLE_EQ(a.step, c.step);
    ASSERT_FALSE(a.labels.empty());
    EXPECT_EQ(a.labels.front(), c.firstLabel);
    EXPECT_EQ(a.labels.back(), c.lastLabel);
    EXPECT_EQ(a.ticks.size(), a.labels.size());
  }
}

TEST(GraphScale, ZoomShowsTheMiddleOfEachRange) {
  GraphAxis full = niceAxis(0, 100);
  struct Case {
    int zoom;
    double low, high;
  } cases[] = {{100, 0, 100}, {125, 10, 90}, {200, 25, 75}, {400, 37.5, 62.5}, {50, -50, 150}, {25, -150, 250}};
  for (const Case& c : cases) {
    GraphAxis z = zoomedAxis(full, c.zoom);
    EXPECT_DOUBLE_EQ(z.low, c.low) << c.zoom;
    EXPECT_DOUBLE_EQ(z.high, c.high) << c.zoom;
    for (double t : z.ticks) {
      EXPECT_GE(t, z.low) << c.zoom;
      EXPECT_LE(t, z.high) << c.zoom;
    }
  }
  EXPECT_EQ(graphZoom(""), 100);
  EXPECT_EQ(graphZoom("125"), 125);
  EXPECT_EQ(graphZoom("1000"), 400);
  EXPECT_EQ(graphZoom("0"), 25);
}

TEST(GraphScale, MarkersSitOnTheirValues) {
  auto points = graphPoints({{"1.00", "2.00"}, {"2.00", "4.00"}, {"3.00", "6.00"}, {"x", "1"}, {"5"}});
  ASSERT_EQ(points.size(), 3u);
  GraphMetrics m{10, [](const std::string& s) { return static_cast<int>(s.size()) * 5; }};
  GraphLayout g = layoutGraph(points, 100, {0, 0, 400, 300}, m);
  ASSERT_EQ(g.markers.size(), 3u);
  // The first pair at the axes' low corner, the last at the high one, the middle halfway.
  EXPECT_EQ(g.markers[0].x, g.plot.x);
  EXPECT_EQ(g.markers[0].y, g.plot.y + g.plot.height);
  EXPECT_EQ(g.markers[2].x, g.plot.x + g.plot.width);
  EXPECT_EQ(g.markers[2].y, g.plot.y);
  EXPECT_NEAR(g.markers[1].x, g.plot.x + g.plot.width / 2.0, 1);
  EXPECT_NEAR(g.markers[1].y, g.plot.y + g.plot.height / 2.0, 1);
  // Room for the widest Y label on the left and a line of X labels below, inside the area.
  EXPECT_GT(g.plot.x, 5);  // the Y labels are one character
  EXPECT_LE(g.plot.y + g.plot.height, 300 - 10);
  EXPECT_EQ(g.xTicks.front(), g.plot.x);
  EXPECT_EQ(g.yTicks.front(), g.plot.y + g.plot.height);

  // Zoomed in, the corner pairs leave the plot; the middle one stays in its middle.
  GraphLayout z = layoutGraph(points, 200, {0, 0, 400, 300}, m);
  EXPECT_FALSE(z.markers[0].inside);
  EXPECT_FALSE(z.markers[2].inside);
  EXPECT_TRUE(z.markers[1].inside);
  EXPECT_NEAR(z.markers[1].x, z.plot.x + z.plot.width / 2.0, 1);

  // No pairs: axes all the same, no markers.
  GraphLayout empty = layoutGraph({}, 100, {0, 0, 400, 300}, m);
  EXPECT_TRUE(empty.markers.empty());
  EXPECT_FALSE(empty.xTicks.empty());
}

}  // namespace
}  // namespace trev
