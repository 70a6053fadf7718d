#include "program/RunProgram.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTimer>
#include <thread>

#include "desktop/QtDesktop.h"
#include "runtime/window/Thread.h"

namespace trev {

int runProgram(int argc, char** argv, const StartupOptions& options, ProgramEntry entry) {
  QApplication app(argc, argv);
  // The font database (fontconfig), first needed by the login window, is read while the rest
  // is set up.
  std::thread fonts;
  if (options.programLook) fonts = std::thread([] { QFontDatabase::families(); });
  QtDesktop desk;
  setDesktop(&desk);
  startDesktop(desk, options);
  START(entry.programMain, 25000);

  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &app, [&app] {
    if (programThreads() == 0) app.quit();
  });
  poll.start(100);
  const int rc = app.exec();
  if (fonts.joinable()) fonts.join();
  ProgramPort::closeDown();
  joinAll(3000);
  setDesktop(nullptr);
  return entry.exitCode ? entry.exitCode() : rc;
}

}  // namespace trev
