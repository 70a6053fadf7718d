// trev-drive SCRIPT [--data DIR] [--keep] [--desktop headless|qt] [--display DISPLAY]: runs window
// procedures from a script, headless or on the Qt desktop with real mouse and key input.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <QGuiApplication>

#include "desktop/pages/PagePrinter.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/Thread.h"
#include "tools/drive/QtRun.h"
#include "tools/drive/Script.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::string script, data, desktop = "headless", display;
  bool keep = false;
  const char* usage = "usage: trev-drive SCRIPT [--data DIR] [--keep] [--desktop headless|qt] [--display DISPLAY]\n";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data" && i + 1 < argc)
      data = argv[++i];
    else if (a == "--desktop" && i + 1 < argc)
      desktop = argv[++i];
    else if (a == "--display" && i + 1 < argc)
      display = argv[++i];
    else if (a == "--keep")
      keep = true;
    else if (script.empty())
      script = a;
    else {
      std::cerr << usage;
      return 2;
    }
  }
  if (script.empty() || (desktop != "headless" && desktop != "qt") || (!display.empty() && desktop != "qt")) {
    std::cerr << usage;
    return 2;
  }
  fs::path scriptPath = fs::absolute(script);
  std::ifstream in(scriptPath);
  if (!in) {
    std::cerr << "trev-drive: cannot read " << script << "\n";
    return 2;
  }
  bool fresh = data.empty();
  if (fresh) {
    std::string tmpl = (fs::temp_directory_path() / "trev-drive-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      std::cerr << "trev-drive: cannot make a data directory\n";
      return 2;
    }
    data = tmpl;
  }
  fs::current_path(data);  // the data directory is the current directory, as for the program

  trev::iniManager().Init(".\\Trev.INI");
  // The run's temporary files (a report's pages) and printed jobs stay in its data directory.
  fs::create_directories("tmp");
  setenv("TMPDIR", (fs::current_path() / "tmp").c_str(), 1);
  // Qt's runtime folder too, made private as Qt wants it, unless the session has one.
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    fs::path runtime = fs::current_path() / "tmp" / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  trev::setPrintSink((fs::current_path() / "printed").string());
  trev::ScriptResult r;
  if (desktop == "qt") {
    r = trev::runOnQt(argc, argv, {display, scriptPath.filename().string(), scriptPath.parent_path()}, in, std::cout);
  } else {
    // Pages are still painted (previews, exports, prints): Qt's painter without any window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* painting = new QGuiApplication(argc, argv);
    (void)painting;
    static trev::HeadlessDesktop desk;  // outlives threads that would not end
    trev::setDesktop(&desk);
    trev::Script s(desk, scriptPath.filename().string(), scriptPath.parent_path(), std::cout);
    r = s.run(in);
  }
  std::cout << r.passed << " passed, " << r.failed << " failed" << std::endl;
  bool stuck = trev::programThreads() > 0;
  if (stuck) std::cout << "trev-drive: program threads did not end" << std::endl;
  if (fresh && !keep) {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(data, ec);
  } else if (keep) {
    std::cout << "data directory: " << data << std::endl;
  }
  std::fflush(stdout);
  // Threads that would not end must not run on into static destruction.
  if (stuck) _exit(r.failed ? 1 : 3);
  return r.failed ? 1 : 0;
}
