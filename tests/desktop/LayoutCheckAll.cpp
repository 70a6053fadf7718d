// trev-layout-check [--shots FOLDER] [--only NAME] [--font-size N]: runs the main program on the Qt desktop
// (offscreen) in a fresh data directory and opens every registered window in language 1 and
// then in language 2, switched through the frame's Language menu; a tool through its item in
// the frame's menus. Each window is checked as
// drawn (desktop/LayoutCheck.h) after it opens, while each control it hides at first is
// shown and hidden again, and with the message box its Calculate or OK gives on empty input.
// Prints one line per problem and a last line "N windows, N problems"; exit status 1 when
// there is a problem. With --shots it also saves a picture of every window, box and the
// frame, a window after its fixture's steps, the calculator after a calculation, and an
// index page showing them side by side. With --font-size the user's font override gives every
// window that size ([AnyFont] FontSize in the data directory's Trev.INI), as the user's would;
// --placement-only prints only windows and dialogs that do not lie inside the screen's available
// area (a tool: the frame's area).
#include <unistd.h>

#include <fstream>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "core/frame/AppFrameDef.h"
#include "desktop/LayoutCheck.h"
#include "desktop/MessageDialog.h"
#include "desktop/QtDesktop.h"
#include "desktop/QtMeasure.h"
#include "desktop/WindowView.h"
#include "program/Startup.h"
#include "runtime/window/LayoutFixture.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/ToolRegistry.h"

using namespace trev;
namespace fs = std::filesystem;

namespace {

// The program's own start-up (TrevBack's and TrevConv's checks are built with theirs).
StartupOptions layoutCheckStartup() {
#ifdef TREV_STARTUP
  StartupOptions o = TREV_STARTUP();
#else
  StartupOptions o = mainProgramStartup();
#endif
  o.check = true;
  return o;
}

struct Run {
  QtDesktop& desk;
  QString shots;  // empty: no pictures
  int problems = 0;
  int windows = 0;
  int language = 1;
  // How near the layout model in a fresh window's measures comes to the windows as drawn.
  bool modelFigures = false;
  bool modelDiff = false;
  int modelControls = 0, modelNear = 0, modelWindows = 0, modelSameSize = 0;
  WindowId frame = 0;
  std::map<QString, std::map<int, QStringList>> pictures;  // window -> language -> files
  QList<QPointer<QWidget>> boxesSeen;

  // Until every program thread waits and the desktop has drawn all it was sent.
  bool pump(int timeoutMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (settle(20)) {
        for (int i = 0; i < 3; ++i) {
          QCoreApplication::processEvents();
          QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        if (settle(0)) return true;
      }
    }
    return false;
  }

  void fail(const QString& what) {
    ++problems;
    std::printf("%s\n", qPrintable(what));
  }

  // Only where windows lie on the screen (a run under a font override's sizes).
  bool placementOnly = false;

  void report(const std::vector<std::string>& found, const QString& context = {}) {
    for (const auto& p : found)
      if (!placementOnly || p.find("available area") != std::string::npos ||
          p.find("frame's area") != std::string::npos)
        fail(QString::fromStdString(p) + context);
  }

  QList<MessageDialog*> boxes() const {
    QList<MessageDialog*> out;
    // A tool's message box lies inside the frame, above its own tool; others are top-level.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<MessageDialog*>(top); box && box->isVisible()) out << box;
      for (MessageDialog* box : top->findChildren<MessageDialog*>())
        if (box->isVisible()) out << box;
    }
    return out;
  }

  void shoot(QWidget* w, const QString& window, const QString& what) {
    if (shots.isEmpty() || !w) return;
    QString base = window + (what.isEmpty() ? "" : "-" + what);
    base.replace(QRegularExpression("[^A-Za-z0-9_-]"), "_");
    const QString suffix = language == 2 ? "-af.png" : "-en.png";
    // A procedure that opens several windows (the start-up) numbers the later ones.
    QString name = base + suffix;
    for (int n = 2; pictures[window][language].contains(name); ++n) name = base + "-" + QString::number(n) + suffix;
    if (w->grab().save(QDir(shots).filePath(name))) pictures[window][language] << name;
  }

  void press(WindowId id, int control) {
    UserInput in;
    in.kind = InputKind::Press;
    in.control = control;
    ProgramPort::input(id, in);
  }

  bool step(const LayoutStep& s) {
    for (WindowId id : desk.windows()) {
      WindowView* v = desk.view(id);
      const int n = v ? v->number(QString::fromStdString(s.equate)) : 0;
      if (!n) continue;
      if (s.text.empty()) {
        press(id, n);
      } else {
        UserInput in;
        in.kind = InputKind::Text;
        in.control = n;
        in.text = s.text;
        in.code = key::Tab;
        ProgramPort::input(id, in);
      }
      return pump();
    }
    fail(QString("no open window has %1").arg(QString::fromStdString(s.equate)));
    return false;
  }

  // Each control hidden at first is shown and hidden again: the window keeps its width, and
  // its height comes back when the control goes.
  void showHidden(WindowId id, const QString& name) {
    WindowView* v = desk.view(id);
    QWidget* host = desk.host(id);
    if (!v || !host) return;
    std::vector<int> hidden;
    // Single controls in a shown container, as a tool shows a result line; hidden groups are
    // alternatives to what shows in their place and stay as they are.
    for (const ControlDef* control : v->controls()) {
      const ControlDef& d = *control;
      const ControlState* s = v->state(d.number);
      QWidget* w = v->widget(d.number);
      if (!s || !s->hidden || !w || isMenuKind(d.kind) || !w->parentWidget() || !w->parentWidget()->isVisible())
        continue;
      if (d.kind == ControlKind::Group || d.kind == ControlKind::Option || d.kind == ControlKind::Sheet ||
          d.kind == ControlKind::Tab || d.kind == ControlKind::Panel || d.kind == ControlKind::Box)
        continue;
      hidden.push_back(d.number);
    }
    if (hidden.empty()) return;
    const QSize before = host->size();
    WindowChanges show;
    show.id = id;
    for (int n : hidden) {
      ControlState s = *v->state(n);
      s.hidden = false;
      show.controls.push_back(s);
    }
    desk.changed(show);
    pump();
    if (!desk.view(id)) return;
    report(layoutProblems(*host, language), " (its hidden controls shown)");
    if (host->width() != before.width() && !placementOnly)
      fail(QString("\"%1\" language %2: the window is %3 wide with its hidden controls shown, %4 without")
               .arg(name)
               .arg(language)
               .arg(host->width())
               .arg(before.width()));
    WindowChanges hide = show;
    for (auto& s : hide.controls) s.hidden = true;
    desk.changed(hide);
    pump();
    if (!desk.view(id)) return;
    if (host->size() != before && !placementOnly)
      fail(QString("\"%1\" language %2: the window is %3x%4 after its controls hid again, %5x%6 before")
               .arg(name)
               .arg(language)
               .arg(host->width())
               .arg(host->height())
               .arg(before.width())
               .arg(before.height()));
  }

  void compareModel(WindowId id) {
    WindowView* v = desk.view(id);
    if (!v || v->def().type == WindowType::Frame) return;
    const std::vector<ControlState> states = v->modelStates();
    const WindowDef def = v->modelDef();
    const QtMeasure measure(QApplication::font(), v->window()->styleSheet());
    const WindowLayout l = layOut(def, states, measure);
    ++modelWindows;
    if (l.client.width == v->width() && l.client.height == v->height()) ++modelSameSize;
    const QPoint body = v->body()->mapTo(v, QPoint(0, 0)) - QPoint(l.body.x, l.body.y);
    for (const auto& [n, p] : l.placed) {
      QWidget* w = v->widget(n);
      if (!p.shown || !w || !w->isVisible()) continue;
      const QRect drawn(w->mapTo(v, QPoint(0, 0)) - body, w->size());
      ++modelControls;
      const int off = std::max({std::abs(drawn.x() - p.rect.x), std::abs(drawn.y() - p.rect.y),
                                std::abs(drawn.width() - p.rect.width), std::abs(drawn.height() - p.rect.height)});
      if (off <= 2)
        ++modelNear;
      else if (modelDiff)
        std::printf("  %s #%d %s: drawn %d,%d %dx%d model %d,%d %dx%d\n", qPrintable(v->window()->windowTitle()), n,
                    v->state(n) ? "" : "?", drawn.x(), drawn.y(), drawn.width(), drawn.height(), p.rect.x, p.rect.y,
                    p.rect.width, p.rect.height);
    }
    if (modelDiff)
      std::printf("%s: drawn %dx%d model %dx%d\n", qPrintable(v->window()->windowTitle()), v->width(), v->height(),
                  l.client.width, l.client.height);
  }

  void checkWindow(WindowId id, const QString& procedure) {
    QWidget* host = desk.host(id);
    if (!host) return;
    ++windows;
    report(layoutProblems(*host, language));
    if (modelFigures) compareModel(id);
    shoot(host, procedure, {});
  }

  void answerBoxes() {
    for (MessageDialog* box : boxes())
      if (!box->press(button::Ok) && !box->press(button::Yes) && !box->buttons().isEmpty())
        box->buttons().first()->click();
    // A file dialog a window opens by itself (an importer's) is cancelled.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* files = qobject_cast<QFileDialog*>(top); files && files->isVisible()) files->reject();
    pump();
  }

  void checkBoxes(const QString& procedure) {
    for (MessageDialog* box : boxes()) {
      if (boxesSeen.contains(box)) continue;  // still open from an earlier look
      boxesSeen << box;
      ++windows;
      report(layoutProblems(*box, language), QString(" (a message of %1)").arg(procedure));
      shoot(box, procedure, "message");
    }
  }

  // Closes what the procedure opened, answering what it asks on the way.
  void closeAll(const std::set<WindowId>& keep) {
    for (int round = 0; round < 30; ++round) {
      answerBoxes();
      WindowId last = 0;
      for (WindowId id : desk.windows())
        if (!keep.count(id)) last = std::max(last, id);
      if (!last) return;
      UserInput in;
      in.kind = InputKind::CloseBox;
      ProgramPort::input(last, in);
      pump();
    }
    fail("windows stayed open after their close boxes were used");
  }

  void calculator(WindowId id) {
    WindowView* v = desk.view(id);
    if (!v || shots.isEmpty()) return;
    for (const char* key : {"?ONE", "?TWO", "?DECIMAL", "?FIVE", "?MULTIPLY", "?FOUR", "?EQUAL"})
      if (int n = v->number(key)) {
        press(id, n);
        pump();
      }
    shoot(desk.host(id), "Calculator", "calculated");
  }

  // steps: in place of the fixture's (the start-up's login instead of its first account).
  void check(const std::string& name, const std::set<WindowId>& keep,
             const std::optional<std::vector<LayoutStep>>& steps = std::nullopt) {
    const QString qname = QString::fromStdString(name);
    const std::optional<LayoutFixture> fixture = findLayoutFixture(name);
    const Procedure* proc = findProcedure(name);
    switch (layoutOpen(name)) {
      case LayoutOpen::OpenedBy: return;  // checked with the run that opens it
      case LayoutOpen::Missing:
        fail(QString("\"%1\": a registered window without a layout fixture: it cannot be opened").arg(qname));
        return;
      default: break;
    }
    if (fixture && fixture->data) fixture->data();
    std::set<WindowId> before(keep);
    for (WindowId id : desk.windows()) before.insert(id);
    // A tool opens as the user opens it, from its item in the frame's menus.
    const ToolRecord* tool = fixture && fixture->open ? nullptr : findTool(name);
    WindowView* frameView = tool && frame ? desk.view(frame) : nullptr;
    const int item = frameView ? frameView->number(QString::fromStdString(tool->equate)) : 0;
    if (tool && !item) fail(QString("\"%1\": the tool has no item in the frame").arg(qname));
    if (item)
      press(frame, item);
    else
      START(fixture && fixture->open ? fixture->open : *proc, 25000);
    if (!pump()) fail(QString("\"%1\" language %2: the procedure did not settle").arg(qname).arg(language));
    std::set<WindowId> seen;
    auto fresh = [&] {
      std::vector<WindowId> out;
      for (WindowId id : desk.windows())
        if (!before.count(id) && !seen.count(id)) out.push_back(id);
      return out;
    };
    auto checkFresh = [&] {
      for (WindowId id : fresh()) {
        seen.insert(id);
        checkWindow(id, qname);
      }
      checkBoxes(qname);
    };
    checkFresh();
    if (seen.empty() && boxes().isEmpty())
      fail(QString("\"%1\" language %2: no window opened").arg(qname).arg(language));
    const std::vector<LayoutStep>& todo = steps ? *steps : fixture ? fixture->steps : std::vector<LayoutStep>{};
    for (const LayoutStep& s : todo) {
      if (!step(s)) break;
      checkFresh();
    }
    // A tool's own steps (a row being added) are checked and pictured as they leave it.
    if (!steps && !todo.empty())
      for (WindowId id : std::set<WindowId>(seen))
        if (desk.view(id) && id != frame) {
          report(layoutProblems(*desk.host(id), language), " (after its fixture's steps)");
          shoot(desk.host(id), qname, "steps");
        }
    for (WindowId id : std::set<WindowId>(seen)) {
      if (!desk.view(id)) continue;
      showHidden(id, desk.host(id) ? desk.host(id)->windowTitle() : qname);
      if (desk.view(id)->number("?EQUAL")) calculator(id);
    }
    // The message a Calculate or OK on empty input gives, in this language too.
    for (WindowId id : std::set<WindowId>(seen)) {
      WindowView* v = desk.view(id);
      if (!v || id == frame) continue;
      if (const int ok = v->number("?OK"); ok && boxes().isEmpty()) {
        press(id, ok);
        pump();
        checkFresh();
        break;
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Offscreen, a screen of the size the screenshots are taken on: the platform's default one
  // (800 x 800) is smaller than the previewer.
  std::string screenDir, screenFile;
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    screenDir = (fs::temp_directory_path() / "trev-layout-screen-XXXXXX").string();
    if (mkdtemp(screenDir.data())) {
      screenFile = screenDir + "/screen.json";
      std::ofstream(screenFile) << R"({"screens":[{"name":"screen","x":0,"y":0,"width":1280,"height":860,)"
                                << R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    } else {
      screenDir.clear();
    }
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(screenFile.empty() ? std::string("offscreen")
                                                                            : "offscreen:configfile=" + screenFile));
  }
  QApplication app(argc, argv);
  if (!screenDir.empty()) {  // read while the platform started
    fs::remove(screenFile);
    fs::remove(screenDir);
  }
  QString shots, only;
  long fontSize = -1;
  bool placementOnly = false;
  bool modelFigures = false, modelDiff = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--shots" && i + 1 < argc)
      shots = QDir(QString::fromLocal8Bit(argv[++i])).absolutePath();
    else if (a == "--model-figures")
      modelFigures = true;
    else if (a == "--model-diff")
      modelFigures = modelDiff = true;
    else if (a == "--only" && i + 1 < argc)
      only = QString::fromLocal8Bit(argv[++i]);
    else if (a == "--font-size" && i + 1 < argc)
      fontSize = std::atol(argv[++i]);
    else if (a == "--placement-only")
      placementOnly = true;
    else {
      std::fprintf(stderr,
                   "usage: trev-layout-check [--shots FOLDER] [--only NAME] [--model-figures] [--font-size N] "
                   "[--placement-only]\n");
      return 2;
    }
  }
  if (!shots.isEmpty()) QDir().mkpath(shots);
  std::string folder = (fs::temp_directory_path() / "trev-layout-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "trev-layout-check: cannot make a data directory\n");
    return 2;
  }
  fs::current_path(folder);
  // The user's font override, read by the start-up from the data directory's INI file.
  if (fontSize > 0) std::ofstream(fs::path(folder) / "Trev.INI") << "[AnyFont]\nFontSize=" << fontSize << "\n";

  int rc = 0;
  {
    QtDesktop desk;
    setDesktop(&desk);
    startDesktop(desk, layoutCheckStartup());
    Run run{desk, shots};
    run.modelFigures = modelFigures;
    run.placementOnly = placementOnly;
    run.modelDiff = modelDiff;

    // Everything a user can open: procedures started by name and windows known by definition.
    std::set<std::string> names;
    for (const std::string& n : procedureNames()) names.insert(n);
    for (const RegisteredWindow& w : windowDefinitions()) names.insert(w.procedure);
#ifndef TREV_STARTUP  // the maintenance programs have no tools, and no frame of the main program's
    for (const std::string& p : toolProblems(registeredTools())) run.fail(QString::fromStdString(p));
#endif
    // The start-up comes first: its frame holds every tool after it.
    run.check("ProgramMain", {});
    for (WindowId id : desk.windows())
      if (desk.view(id) && desk.view(id)->def().type == WindowType::Frame) run.frame = id;
    if (!run.frame) run.fail("the start-up opened no frame");
    const std::set<WindowId> keep = run.frame ? std::set<WindowId>{run.frame} : std::set<WindowId>{};
    // The maintenance programs' windows are English only (their checks are built with this set).
#ifdef TREV_LAYOUT_ENGLISH_ONLY
    const int languages[] = {1};
#else
    const int languages[] = {1, 2};
#endif
    for (int language : languages) {
      run.language = language;
      if (language == 2) {
        WindowView* frame = desk.view(run.frame);
        const int item = frame ? frame->number("?LANGUAGEITEM2") : 0;
        if (!item) {
          run.fail("the frame has no Language menu item 2");
          break;
        }
        run.press(run.frame, item);
        run.pump();
        run.checkWindow(run.frame, "Main");
      }
      if (run.frame && language == 1) run.shoot(desk.host(run.frame), "Main", {});
      for (const std::string& name : names) {
        if (name == "ProgramMain") continue;
        if (!only.isEmpty() && QString::fromStdString(name).compare(only, Qt::CaseInsensitive) != 0) continue;
        run.check(name, keep);
        run.closeAll(keep);
      }
    }
    // The frame closes and the program starts again in the language it ended with: the login
    // this time, in Afrikaans, then the frame once more.
    run.closeAll({});
    if (!joinAll(10000)) run.fail("the program did not end when its frame closed");
#ifdef TREV_LAYOUT_ENGLISH_ONLY
    const bool secondStart = false;
#else
    const bool secondStart = only.isEmpty();
#endif
    if (secondStart) {
      run.language = 2;
      run.check("ProgramMain", {},
                std::vector<LayoutStep>{{"?USERNAME", "boer"}, {"?PASSWORD", "Skerm-Skoot-2025"}, {"?OK", ""}});
      run.closeAll({});
    }
    ProgramPort::closeDown();
    joinAll(5000);
    if (!shots.isEmpty()) {
      QFile index(QDir(shots).filePath("index.html"));
      if (index.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream out(&index);
        out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Trevalo windows</title>\n"
            << "<style>body{font-family:sans-serif} td{vertical-align:top;padding:8px} img{border:1px solid "
               "#ccc}</style>"
            << "</head><body>\n<h1>Every window, English and Afrikaans</h1>\n<table>\n"
            << "<tr><th>Window</th><th>English</th><th>Afrikaans</th></tr>\n";
        for (const auto& [window, byLanguage] : run.pictures) {
          out << "<tr><td>" << window.toHtmlEscaped() << "</td>";
          for (int l : {1, 2}) {
            out << "<td>";
            auto it = byLanguage.find(l);
            if (it != byLanguage.end())
              for (const QString& f : it->second)
                out << "<img src=\"" << f.toHtmlEscaped() << "\" alt=\"" << f << "\"><br>\n";
            out << "</td>";
          }
          out << "</tr>\n";
        }
        // Pictures of the running program under a window manager, when the script made them.
        QStringList others = QDir(shots).entryList({"first-account-*.png", "login-*.png", "frame-*.png"});
        if (!others.isEmpty()) {
          out << "<tr><td>Under a window manager</td><td colspan=\"2\">";
          for (const QString& f : others) out << "<img src=\"" << f << "\" alt=\"" << f << "\"><br>\n";
          out << "</td></tr>\n";
        }
        out << "</table></body></html>\n";
      }
    }
    std::printf("%d windows, %d problems\n", run.windows, run.problems);
    if (run.modelFigures)
      std::printf(
          "layout model in a fresh window's measures against the windows drawn: %d of %d windows the same size, %d of "
          "%d controls within 2 px\n",
          run.modelSameSize, run.modelWindows, run.modelNear, run.modelControls);
    rc = run.problems ? 1 : 0;
    setDesktop(nullptr);
  }
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(folder, ec);
  std::fflush(stdout);
  if (programThreads() > 0) _exit(rc ? rc : 3);
  return rc;
}
