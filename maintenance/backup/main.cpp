// trevback: backup and restore of the data files. The GUI thread draws; ProgramMain runs on a
// program thread.
#include <QApplication>
#include <QTimer>

#include "desktop/QtDesktop.h"
#include "desktop/Startup.h"
#include "maintenance/backup/TrevBack.h"
#include "runtime/window/Thread.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  trev::QtDesktop desk;
  trev::setDesktop(&desk);
  trev::startDesktop(desk, trev::backupStartup());
  trev::START(trev::back::ProgramMain, 25000);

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
