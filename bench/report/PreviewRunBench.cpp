// trev_preview_run_bench [DATES]: the list of important dates run as the program runs it (progress
// window, record loop on its timer, pages, previewer) on the headless desktop, with page 1 then
// painted at the preview's size. Prints the time from start to the preview open, to page 1
// painted, and the resident memory with the preview open; the pages must all be gone after it.
// Goal: page 1 painted within 0.5 s up to 1,000 pages (32,000 dates), within 2 s beyond (10,000
// pages); ends with status 1 when it is missed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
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

double residentMb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  long kb = 0;
  while (in >> key) {
    if (key == "VmRSS:") {
      in >> kb;
      break;
    }
    in.ignore(1 << 12, '\n');
  }
  return kb / 1024.0;
}

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

}  // namespace

int main(int argc, char** argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 32000;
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
  QSvgRenderer(QString::fromStdString(image->text)).render(&painter, QRectF(QPointF(0, 0), QSizeF(page.size())));
  painter.end();
  double painted = seconds(start);
  double resident = residentMb();
  std::size_t pages = 0;
  for (auto& e : fs::recursive_directory_iterator(dir / "tmp")) pages += e.is_regular_file();

  ProgramPort::input(preview->snap.id, {.kind = InputKind::CloseBox});
  joinAll(60000);
  std::size_t left = 0;
  for (auto& e : fs::recursive_directory_iterator(dir / "tmp")) left += e.is_regular_file();
  std::printf(
      "%d dates, %zu pages: preview open %.2f s, page 1 painted %.2f s, resident %.1f MB; %zu page files left\n", count,
      pages, open, painted, resident, left);
  const double goal = count <= 32000 ? 0.5 : 2.0;
  std::printf("page 1 painted in %.2f s (goal: within %.1f s) %s\n", painted, goal, painted <= goal ? "met" : "MISSED");
  setDesktop(nullptr);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return left == 0 && painted <= goal ? 0 : 1;
}
