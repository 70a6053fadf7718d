// trev-drive SCRIPT [--data DIR] [--keep] [--desktop headless|qt|x11] [--display DISPLAY]: runs
// window procedures from a script, headless, on the Qt desktop with mouse and key events put into
// Qt, or on an X display with input through the X server. trev-drive --commands prints the
// README's command table.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <QGuiApplication>

// The main program's driver (not TrevBack's or TrevConv's) also knows its data files, reference
// tables, font override and printer.
#ifdef TREV_DRIVE_MAIN_PROGRAM
#include "core/frame/FontOverride.h"
#include "core/frame/LanguageSetup.h"
#include "core/frame/ProgramGlobals.h"
#include "core/model/DataModel.h"
#include "core/model/ShippedTables.h"
#include "desktop/pages/QtPageOutput.h"
#include "program/Startup.h"
#endif
#include "runtime/window/IniManager.h"
#include "runtime/window/Thread.h"
#include "tools/drive/CommandTable.h"
#include "tools/drive/QtRun.h"
#include "tools/drive/Script.h"

namespace fs = std::filesystem;

namespace {

#ifdef TREV_DRIVE_MAIN_PROGRAM
// The program's data files by label or physical name, any case, for `add`.
const trev::FileDecl* modelFile(std::string_view name) {
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
  };
#define TREV_MODEL_FILE(Label, member, conversion)                                                       \
  {                                                                                                      \
    const trev::FileDecl& d = trev::Label##File::declaration();                                          \
    if (same(name, d.label) || same(name, fs::path(d.physicalNameNow()).filename().string())) return &d; \
  }
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
  return nullptr;
}

// What the Language menu changes beside the translator: the reference tables' names.
void followLanguage(int language) {
  trev::LanguageNumber = static_cast<trev::SHORT>(language);
  if (trev::ProgramPath.empty()) trev::ProgramPath = trev::CurrentDirectory();
  trev::LanguageSetup();
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::string script, data, desktop = "headless", display;
  bool keep = false;
  const char* usage =
      "usage: trev-drive SCRIPT [--data DIR] [--keep] [--desktop headless|qt|x11] [--display DISPLAY]\n";
  if (argc == 2 && std::string_view(argv[1]) == "--commands") {
    std::cout << trev::commandTable(trev::Script::commands());
    return 0;
  }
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
  if (script.empty() || (desktop != "headless" && desktop != "qt" && desktop != "x11") ||
      (!display.empty() && desktop == "headless")) {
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
  const fs::path tmp = fs::temp_directory_path();  // before TMPDIR points into the data
  if (fresh) {
    std::string tmpl = (fs::temp_directory_path() / "trev-drive-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      std::cerr << "trev-drive: cannot make a data directory\n";
      return 2;
    }
    data = tmpl;
  }
  {
    // The data directory is the current directory, as for the program.
    std::error_code ec;
    fs::current_path(data, ec);
    if (ec) {
      std::cerr << "trev-drive: cannot use the data directory " << data << ": " << ec.message() << "\n";
      return 2;
    }
  }
  // The shipped reference tables, as the program's start copies them into a new data directory.
#ifdef TREV_DRIVE_MAIN_PROGRAM
  if (fresh) trev::CopyShippedTables(trev::ProgramFolder(), fs::current_path().string());
#endif
  // Temporary files of the run (exports, pages, the programs it runs) stay in its data folder.
  {
    std::error_code ec;
    fs::create_directories("tmp", ec);
    setenv("TMPDIR", (fs::current_path() / "tmp").c_str(), 1);
  }

  // As the program's start-up: what killed runs left in a data directory given (--data).
  trev::removeLeftoversOfKilledRuns();
  trev::iniManager().Init(".\\Trev.INI");
#ifdef TREV_DRIVE_MAIN_PROGRAM
  trev::startFontOverride();  // as the program does: a script's Trev.INI may change the fonts
#endif
  std::error_code selfError;
  const fs::path self = fs::read_symlink("/proc/self/exe", selfError).parent_path();
  // The program's own start-up on the Qt desktop; headless the installs below stand for it.
#ifdef TREV_DRIVE_MAIN_PROGRAM
  trev::StartupOptions startup = trev::mainProgramStartup();
#elif defined(TREV_STARTUP)
  const trev::StartupOptions startup = trev::TREV_STARTUP();
#endif
  auto setUp = [&self](trev::Script& s) {
#ifdef TREV_DRIVE_MAIN_PROGRAM
    s.setFiles(modelFile);
    s.setLanguageFollower(followLanguage);
#endif
    s.setProgramFolder(self);
  };
  // Qt's runtime folder too, made private as Qt wants it, unless the session has one.
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    fs::path runtime = fs::current_path() / "tmp" / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
#ifdef TREV_DRIVE_MAIN_PROGRAM
  // The printer is a folder of job files that a script looks at.
  startup.printFolder = (fs::current_path() / "printed").string();
#endif
  trev::ScriptResult r;
  if (desktop == "qt" || desktop == "x11") {
    trev::QtRunOptions o{display, desktop == "x11", scriptPath.filename().string(), scriptPath.parent_path(),
                         setUp,   startup};
    if (o.x11 && o.display.empty()) {
      const char* env = std::getenv("DISPLAY");
      if (!env || !*env) {
        std::cerr << "trev-drive: --desktop x11 needs an X display (--display or DISPLAY)\n";
        return 2;
      }
      o.display = env;
    }
    r = trev::runOnQt(argc, argv, o, in, std::cout);
  } else {
    // Pages are still painted (previews, exports, prints): Qt's painter without any window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* painting = new QGuiApplication(argc, argv);
    (void)painting;
    static trev::HeadlessDesktop desk;  // outlives threads that would not end
    trev::setDesktop(&desk);
#ifdef TREV_DRIVE_MAIN_PROGRAM
    static trev::QtPageOutput printed(startup.printFolder);
    trev::setPageOutput(&printed);
#endif
    trev::Script s(desk, scriptPath.filename().string(), scriptPath.parent_path(), std::cout);
    setUp(s);
    r = s.run(in);
  }
  std::cout << r.passed << " passed, " << r.failed << " failed" << std::endl;
  bool stuck = trev::programThreads() > 0;
  if (stuck) std::cout << "trev-drive: program threads did not end" << std::endl;
  if (fresh && !keep) {
    std::error_code ec;
    fs::current_path(tmp, ec);
    fs::remove_all(data, ec);
  } else if (keep) {
    std::cout << "data directory: " << data << std::endl;
  }
  std::fflush(stdout);
  // Threads that would not end must not run on into static destruction.
  if (stuck) _exit(r.failed ? 1 : 3);
  return r.failed ? 1 : 0;
}
