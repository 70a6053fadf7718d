// trev_preview_run_bench [DATES]: the list of important dates run as the program runs it (progress
// window, record loop on its timer, pages, previewer) on the headless desktop, with page 1 then
// painted at the preview's size. Without DATES it runs 1,000 and 10,000 pages (32 dates a page),
// each in a process of its own, prints the time from start to page 1 painted against its goal
// and the resident memory of both, and exits with 1 when a goal is missed; the pages must all be
// gone after each run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "bench/report/ChildRun.h"
#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "runtime/report/PageStore.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/Thread.h"

namespace trev {
void PrintDates();
}

using namespace trev;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Pages on disk under the folder: those of each page store, and page files of their own.
std::size_t pagesUnder(const fs::path& dir) {
  std::size_t pages = 0;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::size_t stored = storedPageNames(e.path().string()).size();
    pages += stored ? stored : e.path().extension() == ".svg";
  }
  return pages;
}

int runOnce(int count, int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  char tmpl[] = "/tmp/trev-preview-bench-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  fs::create_directories(dir / "tmp");
  fs::current_path(dir);
  setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  iniManager().Init(".\\Trev.INI");
  HeadlessDesktop desk;
  setDesktop(&desk);

  AccessDbBirth().Open();
  DbBirth().stream();
  for (int i = 1; i <= count; ++i) {
    char name[20];
    std::snprintf(name, sizeof name, "Name %06d", i);
    DbBirth().clearBuffer();
    DbBirth().rec.BirthdayNumber = ULONG(i);
    DbBirth().rec.Name = name;
    DbBirth().rec.Month = "March";
    DbBirth().rec.Day = BYTE(i % 28 + 1);
    DbBirth().add();
  }
  DbBirth().flush();
  AccessDbBirth().Close();
  DictionaryKill();

  auto start = Clock::now();
  START(PrintDates, 25000);
  std::optional<ShownWindow> preview;
  while (!(preview = desk.byCaption("Report Preview")) && seconds(start) < 120) {
    settle(100);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  double open = seconds(start);
  if (!preview) {
    std::printf("FAILED: no preview\n");
    return 1;
  }
  const ControlState* image = preview->control(preview->number("?VIEWIMAGE1"));
  int pictureWidth = std::atoi(image->extra.at(prop::NoWidth).c_str());
  int pictureHeight = std::atoi(image->extra.at(prop::NoHeight).c_str());
  // Dialog units to pixels as a 96-dpi screen shows them: about 1.5 a unit.
  QImage page(QSize(pictureWidth * 3 / 2, pictureHeight * 3 / 2), QImage::Format_ARGB32_Premultiplied);
  page.fill(Qt::white);
  QPainter painter(&page);
  QSvgRenderer renderer(QByteArray::fromStdString(readPageBytes(image->text).value_or(std::string())));
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(page.size())));
  painter.end();
  if (!renderer.isValid()) {
    std::printf("FAILED: page 1 (%s) cannot be drawn\n", image->text.c_str());
    return 1;
  }
  double painted = seconds(start);
  double resident = bench::residentMb();
  std::size_t pages = pagesUnder(dir / "tmp");

  ProgramPort::input(preview->snap.id, {.kind = InputKind::CloseBox});
  joinAll(60000);
  std::size_t left = 0;
  for (auto& e : fs::recursive_directory_iterator(dir / "tmp")) left += e.is_regular_file();
  std::printf("%d dates, %zu pages: preview open %.2f s, page 1 painted %.2f s, resident %.1f MB; %zu files left\n",
              count, pages, open, painted, resident, left);
  std::printf("figures: %.3f %.2f %zu %zu\n", painted, resident, pages, left);
  setDesktop(nullptr);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return runOnce(std::atoi(argv[1]), argc, argv);
  struct Size {
    int pages;
    double goal;  // seconds to page 1 painted
    double painted = 0, resident = 0;
    std::size_t shown = 0, left = 0;
  } sizes[] = {{1000, 0.5}, {10000, 2.0}};
  bool ok = true;
  for (Size& s : sizes) {
    auto figures = bench::runChild(std::to_string(s.pages * 32));
    if (!figures || std::sscanf(figures->c_str(), "%lf %lf %zu %zu", &s.painted, &s.resident, &s.shown, &s.left) != 4) {
      std::printf("FAILED: the run of %d pages\n", s.pages);
      return 1;
    }
  }
  std::printf("\npreview run, start to page 1 painted:\n");
  for (const Size& s : sizes) {
    bool met = s.painted <= s.goal && s.shown == std::size_t(s.pages) && s.left == 0;
    ok = ok && met;
    std::printf("  %6d pages  %6.2f s (goal: at most %.1f s)  resident %5.1f MB  %zu files left%s\n", s.pages,
                s.painted, s.goal, s.resident, s.left, met ? "" : "  MISSED");
  }
  double growth = sizes[1].resident - sizes[0].resident;
  bool memory = growth <= 5.0;
  ok = ok && memory;
  std::printf("  resident at 10,000 pages against 1,000: %+.1f MB (goal: at most +5 MB)%s\n", growth,
              memory ? "" : "  MISSED");
  return ok ? 0 : 1;
}
