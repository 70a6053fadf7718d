// The start-up benchmark's references: a bare Qt main window, built with the same flags as the
// program; then, in the running program, a second main window with a menu bar, a tool bar and
// a status bar, made and painted. Prints the steady clock (ns) when the first was painted, when
// main() began, and how long the second took from its making to its first paint; then ends.
// With --text the first window draws a line of text, so its paint waits for a font as a login
// window's does.
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <cstring>
#include <memory>

#include "FirstPaint.h"

int main(int argc, char** argv) {
  const long long mainAt = steadyNs();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  FirstPaintApp app(argc, argv);
  QMainWindow window;
  if (argc > 1 && std::strcmp(argv[1], "--text") == 0) window.setCentralWidget(new QLabel("User name and password"));
  std::unique_ptr<QMainWindow> second;
  long long at = 0, secondMade = 0, secondAt = 0;
  app.painted = [&](QWindow* w, long long t) {
    if (w == window.windowHandle() && !at) {
      at = t;
      // The second window once the first is on the screen, as a program's frame after its login.
      QTimer::singleShot(0, [&] {
        secondMade = steadyNs();
        second = std::make_unique<QMainWindow>();
        for (const char* title : {"&File", "&Edit", "&View", "&Window", "&Help"}) {
          QMenu* menu = second->menuBar()->addMenu(title);
          for (const char* item : {"&New", "&Open", "&Save", "&Print", "E&xit"}) menu->addAction(item);
        }
        QToolBar* tools = second->addToolBar("Tools");
        for (const char* item : {"New", "Open", "Save", "Print", "Help"}) tools->addAction(item);
        second->statusBar()->showMessage("Ready");
        second->resize(800, 600);
        second->show();
      });
    } else if (second && w == second->windowHandle() && !secondAt) {
      secondAt = t;
      QApplication::quit();
    }
  };
  window.show();
  app.exec();
  std::printf("%lld %lld %lld\n", at, mainAt, secondAt - secondMade);
  return at && secondAt ? 0 : 1;
}
