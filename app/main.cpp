// trev: the main program. The GUI thread draws; the program runs on its own threads, the
// first of them ProgramMain, and the process ends when the last of them has ended.
#include <QApplication>
#include <QFontDatabase>
#include <QTimer>
#include <thread>

#include "core/frame/ProgramMain.h"
#include "desktop/QtDesktop.h"
#include "desktop/Startup.h"
#include "runtime/window/Thread.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The font database (fontconfig), first needed by the login window, is read while the rest
  // is set up.
  std::thread fonts([] { QFontDatabase::families(); });
  trev::QtDesktop desk;
  trev::setDesktop(&desk);
  trev::startDesktop(desk, trev::mainProgramStartup());
  trev::START(trev::ProgramMain, 25000);

  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &app, [&app] {
    if (trev::programThreads() == 0) app.quit();
  });
  poll.start(100);
  const int rc = app.exec();
  fonts.join();
  trev::ProgramPort::closeDown();
  trev::joinAll(3000);
  trev::setDesktop(nullptr);
  return rc;
}
