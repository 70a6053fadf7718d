/*
 * Provides one QApplication for the desktop tests, made on first use, and a wait that pumps its
 * events until a condition holds or a timeout passes.
 */
#include "DesktopTestApp.h"

#include <QElapsedTimer>
#include <functional>

namespace trev::test {

QApplication& app() {
  static int argc = 1;
  static char name[] = "trev_desktop_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* a = [] {
    // A platform already set in the environment is kept; only an unset or empty one becomes
    // offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    return new QApplication(argc, argv);
  }();
  return *a;
}

bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
  app();
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace trev::test
