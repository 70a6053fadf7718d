// A long list report from the engine shown in page views, as the previewer shows it:
// start to page 1 painted, then 200 random jumps with one view and with six, each jump timed
// against QSvgRenderer alone drawing the same pages at the same size into an image (from their
// bytes in memory: reading them from the page store counts against the views).
// Usage: trev_page_view_bench [pages]   (QT_QPA_PLATFORM=offscreen; 32 names a page)
// Without pages it runs 1,000 and 10,000, each in a process of its own, and exits with 1 when
// a goal is missed.
#include "bench/report/ChildRun.h"
#include "desktop/pages/PageView.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageStore.h"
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

// The same pages drawn by QSvgRenderer alone at each view's size, from their bytes.
Figures alone(const std::vector<PageView*>& views, const std::vector<std::string>& files,
              const std::vector<int>& starts) {
  Figures f;
  for (int start : starts) {
    std::vector<QByteArray> bytes;
    for (std::size_t v = 0; v < views.size() && std::size_t(start) + v < files.size(); ++v)
      bytes.push_back(QByteArray::fromStdString(readPageBytes(files[std::size_t(start) + v]).value_or("")));
    auto t = Clock::now();
    for (std::size_t v = 0; v < bytes.size(); ++v) {
      QImage image(views[v]->pictureSize(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::white);
      QPainter p(&image);
      QSvgRenderer r(bytes[v]);
      r.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    f.add(ms(t));
  }
  return f;
}

int runOnce(int pages, int argc, char** argv) {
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
  double resident = bench::residentMb();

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
  std::printf("%-34s %8.1f ms, resident %.1f MB\n", "start to page 1 painted", firstPaint, resident);
  std::printf("%-34s worst %6.1f ms  mean %6.1f ms  (QSvgRenderer alone: worst %6.1f mean %6.1f)\n",
              "200 jumps, 1 view", j1.worst, j1.mean(), a1.worst, a1.mean());
  std::printf("%-34s worst %6.1f ms  mean %6.1f ms  (QSvgRenderer alone: worst %6.1f mean %6.1f)\n",
              "200 jumps, 6 views", j6.worst, j6.mean(), a6.worst, a6.mean());
  // The worst jump is judged against the worst of QSvgRenderer alone in the same run and with as
  // many views: a shared machine's stalls fall on both.
  const double worstRatio =
      std::max(a1.worst > 0 ? j1.worst / a1.worst : 0.0, a6.worst > 0 ? j6.worst / a6.worst : 0.0);
  std::printf("figures: %.3f %.2f %.3f %.3f %.1f %.3f %d\n", firstPaint / 1000, resident,
              a1.mean() > 0 ? j1.mean() / a1.mean() : 0.0, a6.mean() > 0 ? j6.mean() / a6.mean() : 0.0,
              std::max(j1.worst, j6.worst), worstRatio, int(files.size()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return runOnce(std::atoi(argv[1]), argc, argv);
  struct Size {
    int pages;
    double goal;  // seconds to page 1 painted
    double painted = 0, resident = 0, ratio1 = 0, ratio6 = 0, worst = 0, worstRatio = 0;
    int shown = 0;
  } sizes[] = {{1000, 0.5}, {10000, 2.0}};
  for (Size& s : sizes) {
    auto f = bench::runChild(std::to_string(s.pages));
    if (!f || std::sscanf(f->c_str(), "%lf %lf %lf %lf %lf %lf %d", &s.painted, &s.resident, &s.ratio1, &s.ratio6,
                          &s.worst, &s.worstRatio, &s.shown) != 7) {
      std::printf("FAILED: the run of %d pages\n", s.pages);
      return 1;
    }
  }
  bool ok = true;
  std::printf(
      "\npage views (goals: page 1 painted within the time given; jumps within 2x QSvgRenderer alone\n"
      "on the mean, and the worst jump within 2x alone's worst in the same run; resident at 10,000 pages\n"
      "within 5 MB of that at 1,000):\n");
  for (const Size& s : sizes) {
    bool met = s.shown == s.pages && s.painted <= s.goal && s.ratio1 <= 2 && s.ratio6 <= 2 && s.worstRatio <= 2;
    ok = ok && met;
    std::printf(
        "  %6d pages  page 1 %5.2f s (at most %.1f)  jumps %.2fx (1 view) %.2fx (6 views)  worst %.0f ms, "
        "%.2fx alone's worst  resident %.1f MB%s\n",
        s.pages, s.painted, s.goal, s.ratio1, s.ratio6, s.worst, s.worstRatio, s.resident, met ? "" : "  MISSED");
  }
  double growth = sizes[1].resident - sizes[0].resident;
  ok = ok && growth <= 5.0;
  std::printf("  resident at 10,000 pages against 1,000: %+.1f MB%s\n", growth, growth <= 5.0 ? "" : "  MISSED");
  return ok ? 0 : 1;
}
