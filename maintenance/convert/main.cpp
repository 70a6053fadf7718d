// trevconv: brings the data files of the current directory to this program's structures.
// The GUI thread draws; ProgramMain runs on a program thread.
#include <QApplication>
#include <QTimer>

#include "desktop/QtDesktop.h"
#include "desktop/Startup.h"
#include "maintenance/convert/TrevConv.h"
#include "runtime/window/Thread.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  trev::QtDesktop desk;
  trev::setDesktop(&desk);
  trev::startDesktop(desk, trev::convertStartup());
  trev::START(trev::conv::ProgramMain, 25000);

  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &app, [&app] {
    if (trev::programThreads() == 0) app.quit();
  });
  poll.start(100);
  app.exec();
  trev::ProgramPort::closeDown();
  trev::joinAll(3000);
  trev::setDesktop(nullptr);
  return trev::conv::exitCode();
}
