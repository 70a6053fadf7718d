// trev: the main program. The GUI thread draws; the program runs on its own threads, the
// first of them ProgramMain, and the process ends when the last of them has ended.
#include <QApplication>
#include <QTimer>

#include "core/frame/ProgramMain.h"
#include "desktop/QtDesktop.h"
#include "desktop/Startup.h"
#include "runtime/window/Thread.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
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
  trev::ProgramPort::closeDown();
  trev::joinAll(3000);
  trev::setDesktop(nullptr);
  return rc;
}
