// The start-up benchmark's reference: a bare Qt main window, built with the same flags as the
// program. Prints the steady clock (ns) when it was first painted and when main() began, then
// ends.
#include <QMainWindow>
#include <cstdio>

#include "FirstPaint.h"

int main(int argc, char** argv) {
  const long long mainAt = steadyNs();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  FirstPaintApp app(argc, argv);
  QMainWindow window;
  long long at = 0;
  app.painted = [&](QWindow* w, long long t) {
    if (w != window.windowHandle() || at) return;
    at = t;
    QApplication::quit();
  };
  window.show();
  app.exec();
  std::printf("%lld %lld\n", at, mainAt);
  return at ? 0 : 1;
}
