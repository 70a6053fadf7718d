// trev-screens OUT_FOLDER LANGUAGE [TOOL]: runs the main program on the Qt desktop in the current
// directory (a data directory), fills in the first account or the login as a user would,
// and saves pictures of the screen: the first-account dialog (when it comes) or the login,
// and the frame with a tool open from its menu item (TOOL, a tool's procedure; Loans unless
// named). LANGUAGE 2 starts the program in Afrikaans.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "core/frame/ProgramMain.h"
#include "desktop/QtDesktop.h"
#include "desktop/WindowView.h"
#include "program/Startup.h"
#include "runtime/values/Ini.h"
#include "runtime/window/Thread.h"
#include "runtime/window/ToolRegistry.h"

using namespace trev;

namespace {

constexpr const char* kUser = "boer";
constexpr const char* kPassword = "Skerm-Skoot-2025";

void shoot(const QString& file) {
  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  std::fprintf(stderr, shot.save(file) ? "saved %s\n" : "could not save %s\n", qPrintable(file));
}

void type(WindowView* v, const char* equate, const std::string& text) {
  int n = v->def().number(equate);
  if (!n) return;
  UserInput in;
  in.kind = InputKind::Text;
  in.control = n;
  in.text = text;
  in.code = key::Tab;
  ProgramPort::input(v->id(), in);
}

void press(WindowView* v, const char* equate) {
  UserInput in;
  in.kind = InputKind::Press;
  in.control = v->def().number(equate);
  ProgramPort::input(v->id(), in);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const ToolRecord* tool = findTool(argc == 4 ? argv[3] : "Loans");
  if ((argc != 3 && argc != 4) || !tool) {
    std::fprintf(stderr, "usage: trev-screens OUT_FOLDER LANGUAGE [TOOL]\nTOOL is one of:");
    for (const ToolRecord& t : registeredTools()) std::fprintf(stderr, " %s", t.procedure.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const std::string language = argv[2];
  const QString suffix = language == "2" ? "af" : "en";
  {
    // The language asked for, whatever an earlier run left for this computer and user.
    IniFile ini("Marov.ini");
    for (const auto& k : ini.keys("Language"))
      if (k.rfind("No_", 0) == 0) ini.remove("Language", k);
    ini.put("Language", "No", language);
    ini.save();
  }
  PUTINI("SPECS", "Version", "1.0b", "Marov.ini");

  QtDesktop desk;
  setDesktop(&desk);
  startDesktop(desk, mainProgramStartup());

  QObject::connect(&desk, &QtDesktop::windowOpened, &app, [&](quint64 id) {
    WindowView* v = desk.view(id);
    if (!v) return;
    if (v->def().type == WindowType::Frame) {
      const WindowId frame = id;
      QTimer::singleShot(800, [v, tool] { press(v, tool->equate.c_str()); });
      QTimer::singleShot(2600, [&, frame] {
        shoot(out.filePath("frame-" + suffix + ".png"));
        UserInput close;
        close.kind = InputKind::CloseBox;
        ProgramPort::input(frame, close);
      });
    } else if (v->def().number("?REPEAT")) {
      QTimer::singleShot(900, [&, v] { type(v, "?USERNAME", kUser); });
      QTimer::singleShot(1300, [&, v] {
        shoot(out.filePath("first-account-" + suffix + ".png"));
        type(v, "?PASSWORD", kPassword);
        type(v, "?REPEAT", kPassword);
        press(v, "?OK");
      });
    } else if (v->def().number("?PASSWORD")) {
      QTimer::singleShot(600, [&, v] {
        shoot(out.filePath("login-" + suffix + ".png"));
        type(v, "?USERNAME", kUser);
        type(v, "?PASSWORD", kPassword);
        press(v, "?OK");
      });
    }
  });

  START(ProgramMain, 25000);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &app, [&app] {
    if (programThreads() == 0) app.quit();
  });
  poll.start(100);
  QTimer::singleShot(30000, &app, [&app] {
    std::fprintf(stderr, "trev-screens: the program did not end in time\n");
    app.exit(1);
  });
  const int rc = app.exec();
  ProgramPort::closeDown();
  joinAll(3000);
  setDesktop(nullptr);
  return rc;
}
