// A long list report from the engine shown in page views, as the previewer shows it:
// start to page 1 painted, then 200 random jumps with one view and with six, each jump timed
// against QSvgRenderer alone drawing the same files at the same size into an image.
// Usage: trev_page_view_bench [pages]   (QT_QPA_PLATFORM=offscreen; 32 names a page)
#include "desktop/pages/PageView.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/ReportEngine.h"
#include "runtime/values/FString.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using namespace trev;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

struct Figures {
  double worst = 0, total = 0;
  int n = 0;
  void add(double v) {
    worst = std::max(worst, v);
    total += v;
    ++n;
  }
  double mean() const { return n ? total / n : 0; }
};

// Shows `views` consecutive pages from each start page; returns the time of each jump.
Figures jumps(std::vector<PageView*>& views, QWidget& window, const std::vector<std::string>& files,
              const std::vector<int>& starts) {
  Figures f;
  for (int start : starts) {
    auto t = Clock::now();
    for (std::size_t v = 0; v < views.size(); ++v) {
      std::size_t page = std::size_t(start) + v;
      views[v]->setFile(page < files.size() ? QString::fromStdString(files[page]) : QString());
    }
    window.repaint();
    f.add(ms(t));
  }
  return f;
}

// The same files drawn by QSvgRenderer alone at each view's size.
Figures alone(const std::vector<PageView*>& views, const std::vector<std::string>& files,
              const std::vector<int>& starts) {
  Figures f;
  for (int start : starts) {
    auto t = Clock::now();
    for (std::size_t v = 0; v < views.size(); ++v) {
      std::size_t page = std::size_t(start) + v;
      if (page >= files.size()) continue;
      QImage image(views[v]->pictureSize(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::white);
      QPainter p(&image);
      QSvgRenderer r(QString::fromStdString(files[page]));
      r.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    f.add(ms(t));
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  QApplication app(argc, argv);

  FString<25> name;
  FString<20> monthDay;
  ReportDef def("PrintDates");
  def.body(1000, 2050, 6000, 6458);
  def.pageHeader(1000, 1000, 6000, 1033);
  def.label("Name").at(73, 771);
  def.label("Month & Day").at(2050, 775);
  int detail = def.detail();
  def.field("DBB:Name", name, "@s25").at(52, 0);
  def.field("LOC:MONTHDAY", monthDay, "@s20").at(2050, 0);
  def.pageFooter(1000, 9000, 6000, 217);
  def.pageNumber("@pPage <<<#p").at(5250, 0);

  auto start = Clock::now();
  PageFolder folder;
  ReportEngine engine(def, folder);
  bool ok = engine.begin();
  for (int i = 0; ok && i < pages * 32; ++i) {
    name = "Name number " + std::to_string(i + 1);
    monthDay = "March, " + std::to_string(i % 28 + 1);
    ok = engine.detail(detail);
  }
  ok = ok && engine.end();
  double engineMs = ms(start);
  if (!ok) {
    std::printf("FAILED: %s\n", engine.error().c_str());
    return 1;
  }
  const std::vector<std::string>& files = engine.pageFiles();

  // One view at page width in an 800 x 1000 window.
  QWidget one;
  one.resize(800, 1000);
  auto* grid1 = new QGridLayout(&one);
  std::vector<PageView*> view1{new PageView};
  grid1->addWidget(view1[0]);
  one.show();
  app.processEvents();
  view1[0]->setFile(QString::fromStdString(files[0]));
  one.repaint();
  double firstPaint = ms(start);

  QWidget six;
  six.resize(1200, 1000);
  auto* grid6 = new QGridLayout(&six);
  std::vector<PageView*> views6;
  for (int i = 0; i < 6; ++i) {
    views6.push_back(new PageView);
    grid6->addWidget(views6.back(), i / 3, i % 3);
  }
  six.show();
  app.processEvents();
  // Sizes as the previewer gives them: a third of the width for six, the page width for one.
  for (PageView* v : views6) v->setPictureSize(QSize(380, 492));
  view1[0]->setPictureSize(QSize(760, 983));

  std::mt19937 random(7);
  std::vector<int> starts;
  for (int i = 0; i < 200; ++i) starts.push_back(int(random() % unsigned(files.size())));

  Figures j1 = jumps(view1, one, files, starts), a1 = alone(view1, files, starts);
  Figures j6 = jumps(views6, six, files, starts), a6 = alone(views6, files, starts);

  std::printf("page view: %d pages (engine %.0f ms)\n", int(files.size()), engineMs);
  std::printf("%-34s %8.1f ms (goal: under 2,000)\n", "start to page 1 painted", firstPaint);
  std::printf("%-34s worst %6.1f ms  mean %6.1f ms  (QSvgRenderer alone: worst %6.1f mean %6.1f)\n",
              "200 jumps, 1 view", j1.worst, j1.mean(), a1.worst, a1.mean());
  std::printf("%-34s worst %6.1f ms  mean %6.1f ms  (QSvgRenderer alone: worst %6.1f mean %6.1f)\n",
              "200 jumps, 6 views", j6.worst, j6.mean(), a6.worst, a6.mean());
  const double r1 = a1.mean() > 0 ? j1.mean() / a1.mean() : 0.0, r6 = a6.mean() > 0 ? j6.mean() / a6.mean() : 0.0;
  const bool met = firstPaint < 2000 && r1 <= 2 && r6 <= 2 && j1.worst < 100 && j6.worst < 100;
  std::printf("mean against QSvgRenderer alone: 1 view %.2f, 6 views %.2f (goal: at most 2; each jump under 100 ms)\n",
              r1, r6);
  std::printf("goals: %s\n", met ? "met" : "MISSED");
  return met ? 0 : 1;
}
