#include "program/Startup.h"

#include <QApplication>
#include <memory>

#include "core/frame/FontOverride.h"
#include "core/frame/ProgramGlobals.h"
#include "desktop/ImageFinder.h"
#include "desktop/QtDesktop.h"
#include "desktop/pages/QtPageOutput.h"
#include "kits/skin/QtSkin.h"
#include "kits/skin/SkinKit.h"
#include "program/HelpWindow.h"
#include "runtime/report/PageFolder.h"
#include "runtime/values/Ini.h"
#include "runtime/window/IniManager.h"

namespace trev {

StartupOptions mainProgramStartup() { return {"Trevalo", "picker.ico", true, true, false}; }
StartupOptions backupStartup() { return {"TrevBack", "Backup.ico", false, true, false}; }
StartupOptions convertStartup() { return {"TrevConv", "", false, false, false}; }

void removeLeftoversOfKilledRuns() {
  removeStaleIniTemporaries(".");
  removeStalePageFolders();
}

void startDesktop(QtDesktop& desk, const StartupOptions& options) {
  QApplication::setApplicationName(options.application);
  if (!options.icon.isEmpty()) QApplication::setWindowIcon(ImageFinder::icon(options.icon.toStdString()));
  if (options.check) QApplication::setQuitOnLastWindowClosed(false);
  if (options.help) installHelpWindow();
  // Kept for the life of the process: program threads may print until it ends.
  static std::unique_ptr<QtPageOutput> output;
  auto next = std::make_unique<QtPageOutput>(options.printFolder);
  setPageOutput(next.get());
  output = std::move(next);
  if (!options.programLook) return;
  removeLeftoversOfKilledRuns();
  // Window positions and the font override are read from the data directory's INI file.
  // (The translator's hooks come with its library, linked whole into every such program.)
  iniManager().Init(".\\Trev.INI");
  startFontOverride();
  // The skin asks the screen's depth: the Qt side first.
  installQtSkin(desk);
  startProgramSkin(ProgramFile());
}

}  // namespace trev
