/*
 * Runs the backup and restore program. ProgramMain binds FILE_EXISTS from libfenlu32.so, installs
 * the thread hooks, error display and ini file, registers the data files and runs the frame. When
 * the frame opens, readSettings fills SettingsFolder, ProgramPrefix and DataDrive from Marov.Ini,
 * and any killed run is finished. The frame then starts MakeBackups or RestoreBackups. Both
 * windows call the BackupRestore functions with those globals and with a ZipRun that runs the zip
 * program inside the busy window through fcBackupRestore.
 */
#include "maintenance/backup/TrevBack.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "core/frame/HelpFile.h"
#include "core/frame/ProgramGlobals.h"
#include "core/model/Dictionary.h"
#include "maintenance/backup/BackupRestore.h"
#include "maintenance/backup/MvSy01.h"
#include "runtime/data/ErrorManager.h"
#include "runtime/values/Date.h"
#include "runtime/values/Ini.h"
#include "runtime/values/Number.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Strings.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/Window.h"
#include "runtime/window/WindowManager.h"

namespace trev::back {

// readSettings fills these when the frame opens; the backup and restore windows read DataDrive and
// ProgramPrefix, so they must not start before that.
std::string SettingsFolder, ProgramPrefix, DataDrive;

namespace {

using FileExistsFn = int32_t (*)(const char*);
// Resolved by ProgramMain; while it is null the program does not start.
FileExistsFn FILE_EXISTS = nullptr;

// The prefix names files: it must stay a plain name (no folder, at most 7 characters).
std::string safePrefix(std::string p) {
  // The cut comes before the checks, so "Backupset" becomes "Backups". An empty name, one with a
  // path separator, "." or ".." falls back to "MvSys".
  p = CLIP(p).substr(0, 7);
  if (p.empty() || p.find('/') != std::string::npos || p.find('\\') != std::string::npos || p == "." || p == "..")
    return "MvSys";
  return p;
}

void readSettings() {
  const std::string here = CurrentDirectory();
  // The current directory's Marov.Ini names the settings folder, and the Marov.Ini in that folder
  // holds the prefix and the data drive.
  SettingsFolder = CLIP(GETINI("Specs", "Path", "1", JoinPath(here, "Marov.Ini")));
  const std::string shared = JoinPath(SettingsFolder, "Marov.Ini");
  ProgramPrefix = safePrefix(GETINI("USER", "Prog", "MvSys", shared));
  (void)GETINI("USER", "Language", "1", shared);
  DataDrive = CLIP(GETINI("USER", "Datadrive", here, shared));
  // An empty Datadrive entry falls back to the current directory, as a missing one does.
  if (DataDrive.empty()) DataDrive = here;
}

backup::ZipRun zipThroughBusyWindow() {
  const std::string program = backup::zipProgramBesideMe();
  // The program path is captured by value, so the ZipRun stays usable after this call returns;
  // each call puts the path first in argv and runs the zip program inside the busy window.
  return [program](const std::vector<std::string>& args, const std::string& folder) -> int {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return fcBackupRestore(argv, folder);
  };
}

std::string chooseFolder() {
  FileDialogArgs a;
  a.title = "Select a drive or folder";
  a.kind = ModalKind::Folder;
  return fileDialog(a);
}

void OnThreadStart() {}
// Closes the work table that a RestoreBackups thread opened, when that thread ends.
void OnThreadEnd() { releaseMvSy01(); }

// ------------------------------------------------------------------ the frame

WindowDef frameDef() {
  WindowDef d("Marovane Backup / Restore");
  d.type = WindowType::Frame;
  d.icon = "Backup.ico";
  d.resizable = true;
  d.width = 300;
  d.height = 120;
  d.statusWidths = {-1};
  d.menubar();
  d.menu("&File").equate("?FILEMENU");
  d.item("&Backup /Rugsteun").equate("?FILEBACKUP");
  d.item("&Restore /Herstel").equate("?FILERESTORE");
  d.item();
  d.item("P&rint Setup...").equate("?PRINTSETUP").msg("Setup Printer").standard("printsetup");
  d.item("E&xit").equate("?EXIT").msg("Exit this application").standard("close");
  d.end();
  d.menu("&Help").equate("?HELPMENU").msg("Windows Help");
  d.item("&Contents").equate("?HELPINDEX").msg("View the contents of the help file").standard("help");
  d.item("&Search for Help On...").equate("?HELPSEARCH").msg("Search for help on a subject").standard("helpsearch");
  d.item("&How to Use Help").equate("?HELPONHELP").msg("How to use Windows Help").standard("helpusage");
  d.end();
  d.end();
  d.toolbar();
  d.toolButton("&Backup").equate("?TBBACKUP").icon("Backup.ico").tip("Backup");
  d.toolButton("&Restore").equate("?TBRESTORE").icon("Restore.ico").tip("Restore");
  d.end();
  return d;
}

class BackFrame : public WindowManager {
 public:
  explicit BackFrame(Window& w) : WindowManager(w, {.procedure = "Main", .label = "AppFrame", .kind = skin::Frame}) {}

  bool Opening() override {
    readSettings();
    // A run killed last time is finished (or undone) before anything else; a journal that
    // was not obeyed is told.
    for (const std::string& m : backup::finishInterrupted({CurrentDirectory(), DataDrive, ProgramPrefix, ""}))
      message(m, "Marovane Backup / Restore", icon::None, button::Ok);
    return true;
  }

  int OnAccepted(int control) override {
    // A control without a definition gets an empty equate and matches no branch below.
    const std::string eq = window.def().find(control) ? window.def().find(control)->equate : "";
    if (eq == "?FILEBACKUP" || eq == "?TBBACKUP") {
      // The windows are started rather than called, so this handler returns at once.
      START(MakeBackups, 25000);
      return level::Benign;
    }
    if (eq == "?FILERESTORE" || eq == "?TBRESTORE") {
      START(RestoreBackups, 25000);
      return level::Benign;
    }
    // The remaining controls go to the base handler first; the print and help actions run after
    // it.
    int l = WindowManager::OnAccepted(control);
    if (eq == "?PRINTSETUP") printerDialog("Print Setup");
    if (eq == "?HELPINDEX") ShowHelp(HelpCommand::Contents);
    if (eq == "?HELPSEARCH") ShowHelp(HelpCommand::Search);
    if (eq == "?HELPONHELP") ShowHelp(HelpCommand::HowToUse);
    return l;
  }
};

// ------------------------------------------------------------------ MakeBackups

struct BackupVars {
  // Datadrive is only shown; the backup itself uses the global DataDrive.
  std::string Datadrive, Location;
};

WindowDef makeBackupsDef(BackupVars& v) {
  WindowDef d("Make a Backup");
  d.icon = "Backup.ico";
  d.prompt("Backup Data .:").equate("?DATADRIVE:PROMPT").at(0, 0);
  d.string("DATADRIVE", Var(v.Datadrive), "@s60").at(0, 1, 1, 3);
  d.prompt("Backup To ? .:").equate("?LOCATION:PROMPT").at(1, 0);
  d.string("LOCATION", Var(v.Location), "@s50").at(1, 1, 1, 3);
  d.button("Drive").equate("?BUTTON1").at(2, 1);
  d.button("&Backup").equate("?BUTTON2").icon("Backup.ico").defaultButton().at(2, 2);
  d.button("Cancel").equate("?BUTTON3").icon("Cancel.ico").at(2, 3);
  return d;
}

class MakeBackupsWindow : public WindowManager {
 public:
  MakeBackupsWindow(Window& w, BackupVars& v)
      : WindowManager(w, {.procedure = "MakeBackups", .label = "MakeBackups", .kind = 0}), v_(v) {}

  int OnAccepted(int control) override {
    const std::string eq = window.def().find(control) ? window.def().find(control)->equate : "";
    if (eq == "?BUTTON1") {
      // The dialog never changes the current directory.
      std::string chosen = chooseFolder();
      // Cancelling the dialog keeps the previous location.
      if (!chosen.empty()) v_.Location = chosen;
      window.display();
      return level::Benign;
    }
    if (eq == "?BUTTON3") {
      window.post(ev::CloseWindow);
      return level::Benign;
    }
    if (eq == "?BUTTON2") {
      // With no location, focus moves to the Drive button and nothing is run.
      if (CLIP(v_.Location).empty()) {
        window.select(window.number("?BUTTON1"));
        return level::Benign;
      }
      setCursor(Cursor::Wait);
      const std::string L = CLIP(v_.Location);
      // The message blocks until it is confirmed, so the user can insert the disk before anything
      // is written.
      message("If not internal drive, insert disk/CD in drive " + L + " ...", "Backup", icon::None, button::Ok);
      // The data directory is the current directory; the generations go to DataDrive and the copy
      // goes to L.
      backup::Outcome o = backup::makeBackup({CurrentDirectory(), DataDrive, ProgramPrefix, L}, zipThroughBusyWindow());
      setCursor(Cursor::Normal);
      // Notices about a killed earlier run are shown before the result. On failure, the detail
      // follows "|" as a second line.
      for (const std::string& m : o.notices) message(m, "Backup", icon::None, button::Ok);
      if (o.ok)
        message("Data backup was successful", "Backup", icon::None, button::Ok);
      else
        message(o.detail.empty() ? o.message : o.message + "|" + o.detail, "Backup", icon::None, button::Ok);
      // The window closes after any outcome.
      window.post(ev::CloseWindow);
      return level::Benign;
    }
    return WindowManager::OnAccepted(control);
  }

 private:
  BackupVars& v_;
};

// ------------------------------------------------------------------ RestoreBackups

struct RestoreVars {
  std::string Location;
};

WindowDef restoreBackupsDef(RestoreVars& v) {
  WindowDef d("Restore a Backup");
  d.icon = "Restore.ico";
  d.width = 260;
  d.height = 150;
  d.label("Select which file to restore from please").equate("?STRING1").at(0, 0, 1, 4);
  d.list("?LIST")
      .column({"#", 16, 'R', "@n3"})
      .column({"Backup File", 70, 'L', "@s13"})
      .column({"Date", 44, 'R', "@d6b"})
      .column({"Time", 28, 'R', "@t4b"})
      .column({"Size", 50, 'R', "@n13b"})
      .at(1, 0, 1, 4);
  d.prompt("Restore From ? .:").equate("?LOCATION:PROMPT").at(2, 0);
  d.string("LOCATION", Var(v.Location), "@s50").at(2, 1, 1, 3);
  d.button("Drive").equate("?BUTTON1").at(3, 1);
  d.button("&Restore").equate("?BUTTON2").icon("Restore.ico").defaultButton().at(3, 2);
  d.button("Cancel").equate("?BUTTON3").icon("Cancel.ico").at(3, 3);
  return d;
}

// Used for every column, including the external row's zero date, time and size.
std::string shown(const char* picture, long long value) { return CLIP(Picture(picture).format(Number(value))); }

class RestoreBackupsWindow : public WindowManager {
 public:
  RestoreBackupsWindow(Window& w, RestoreVars& v)
      : WindowManager(w, {.procedure = "RestoreBackups", .label = "RestoreBackups", .kind = 0}), v_(v) {}

  bool Opening() override {
    fill();
    follow();
    return true;
  }

  int OnNewSelection(int control) override {
    follow();
    return WindowManager::OnNewSelection(control);
  }

  int OnAccepted(int control) override {
    const std::string eq = window.def().find(control) ? window.def().find(control)->equate : "";
    if (eq == "?LIST") {
      follow();
      return level::Benign;
    }
    if (eq == "?BUTTON1") {
      std::string chosen = chooseFolder();
      if (!chosen.empty()) v_.Location = chosen;
      window.display();
      return level::Benign;
    }
    if (eq == "?BUTTON3") {
      window.post(ev::CloseWindow);
      return level::Benign;
    }
    if (eq == "?BUTTON2") return restore();
    return WindowManager::OnAccepted(control);
  }

 private:
  // The list choice is 1-based; an out-of-range value such as 0 gives null.
  const MvSy01Record* selected() {
    int row = window.choice(window.number("?LIST"));
    if (row < 1 || row > static_cast<int>(rows_.size())) return nullptr;
    return &rows_[row - 1];
  }

  // Drive serves only the "Ext drive" row.
  void follow() {
    const MvSy01Record* r = selected();
    // A zero date marks the "Ext drive" row as fillMvSy01 writes it, so Drive is enabled only for
    // that row.
    if (r && r->BACKUPDATE == 0)
      window.enable(window.number("?BUTTON1"));
    else
      window.disable(window.number("?BUTTON1"));
  }

  void fill() {
    rows_ = fillMvSy01(backup::listArchives(DataDrive));
    std::vector<std::vector<std::string>> texts;
    for (const MvSy01Record& r : rows_) {
      // SIZE is a decimal field; its text is parsed back into a 64-bit count for formatting.
      const long long size = std::atoll(r.SIZE.text().c_str());
      texts.push_back({shown("@n3", r.BACKUPNUMBER), CLIP(r.BACKUPNAME.view()), shown("@d6b", r.BACKUPDATE),
                       shown("@t4b", r.BACKUPTIME), shown("@n13b", size)});
    }
    const int list = window.number("?LIST");
    window.setRows(list, std::move(texts));
    // Selecting the first row gives follow a row to act on when the window opens.
    window.select(list, 1);
  }

  int restore() {
    const MvSy01Record* r = selected();
    if (!r) return level::Benign;
    const bool ext = r->BACKUPDATE == 0;
    const std::string L = CLIP(v_.Location);
    // The external row needs a chosen location; without one, focus moves to Drive.
    if (ext && L.empty()) {
      window.select(window.number("?BUTTON1"));
      return level::Benign;
    }
    const std::string name = CLIP(r->BACKUPNAME.view());
    // copyAt uses only the prefix and location, so the drive and data directory are left empty. A
    // listed archive is read from DataDrive under its full name.
    const std::string archive = ext ? backup::copyAt({"", "", ProgramPrefix, L}) : JoinPath(DataDrive, name);
    // No is the default, so pressing Enter replaces nothing.
    if (message("Replace the data files with the backup " + (ext ? archive : name) + "?", "Restore", icon::Question,
                button::Yes | button::No, button::No) != button::Yes)
      return level::Benign;
    if (ext) message("If not internal drive, insert disk/CD in drive " + L, "Restore", icon::None, button::Ok);
    setCursor(Cursor::Wait);
    backup::Outcome o = backup::restoreArchive(CurrentDirectory(), archive, zipThroughBusyWindow());
    setCursor(Cursor::Normal);
    // These two outcomes leave the window open, so the restore can be tried again; every other
    // outcome closes it.
    if (!o.ok && (o.message == backup::kTrevOpen || o.message == backup::kBusy)) {
      // Nothing was done: the user may close Trev's windows and try again from here.
      message(o.message, "Restore", icon::None, button::Ok);
      return level::Benign;
    }
    if (o.ok)
      message("Restore was successful", "Restore", icon::None, button::Ok);
    else
      message(o.message + "|" + o.detail, "Restore", icon::None, button::Ok);
    window.post(ev::CloseWindow);
    return level::Benign;
  }

  RestoreVars& v_;
  std::vector<MvSy01Record> rows_;
};

// ------------------------------------------------------------------ fcBackupRestore

WindowDef busyDef() {
  WindowDef d("Backup / Restore");
  d.icon = "Backup.ico";
  d.label("System busy ...... please wait").equate("?STRING1").at(0, 0);
  return d;
}

class BusyWindow : public WindowManager {
 public:
  BusyWindow(Window& w, const std::vector<std::string>& argv, const std::string& folder)
      : WindowManager(w, {.procedure = "fcBackupRestore", .label = "fcBackupRestore", .kind = 0}),
        argv_(argv),
        folder_(folder) {}

  int OnWindowEvent(int event) override {
    int l = WindowManager::OnWindowEvent(event);
    // ran_ keeps the zip program to a single run even if the open event comes again. The run is
    // synchronous and the window closes after it.
    if (event == ev::OpenWindow && !ran_) {
      ran_ = true;
      code = static_cast<SHORT>(RUN(argv_, folder_));
      window.post(ev::CloseWindow);
    }
    return l;
  }
  // Stays -4 when the zip program was never run.
  SHORT code = -4;

 private:
  std::vector<std::string> argv_;
  std::string folder_;
  bool ran_ = false;
};

}  // namespace

// Blocks until the busy window closes, then returns RUN's exit code, where 0 means success for
// ZipRun.
SHORT fcBackupRestore(const std::vector<std::string>& argv, const std::string& folder) {
  Window window(busyDef(), "fcBackupRestore");
  BusyWindow w(window, argv, folder);
  w.Run();
  return w.code;
}

void MakeBackups() {
  BackupVars v;
  // Copied only for display in the window.
  v.Datadrive = DataDrive;
  Window window(makeBackupsDef(v), "MakeBackups");
  MakeBackupsWindow w(window, v);
  w.Run();
}

void RestoreBackups() {
  RestoreVars v;
  Window window(restoreBackupsDef(v), "RestoreBackups");
  RestoreBackupsWindow w(window, v);
  w.Run();
}

void Main() {
  Window window(frameDef(), "Main");
  BackFrame frame(window);
  frame.Run();
  // A zero response is reported as Cancelled.
  ThreadResponse = frame.RESPONSE ? frame.RESPONSE : response::Cancelled;
  // Exit waits for the backup and restore windows' threads.
  ProgramPort::closeDown();
}

void ProgramMain() {
  // Bound by name when the program loads; without the library the program does not start.
  if (!FILE_EXISTS) {
    // Beside the program first, then wherever the loader looks.
    void* lib = dlopen((ProgramFolder() + "libfenlu32.so").c_str(), RTLD_NOW);
    // The folder beside the program is tried first; otherwise the loader's usual search is used.
    if (!lib) lib = dlopen("libfenlu32.so", RTLD_NOW);
    FILE_EXISTS = lib ? reinterpret_cast<FileExistsFn>(dlsym(lib, "FILE_EXISTS")) : nullptr;
    if (!FILE_EXISTS) {
      // dlerror reports the latest failure, whether from dlopen or from dlsym.
      std::fprintf(stderr, "trevback: libfenlu32.so: %s\n", dlerror());
      return;
    }
  }
  setThreadHooks(OnThreadStart, OnThreadEnd);
  ErrorManager::instance().SetThreadInstance();
  installErrorDisplay();
  iniManager().Init(".\\TrevBack.INI");
  // A restore checks each file against the structure versions of this program's files.
  static bool registered = false;
  // Registers once per process, even if ProgramMain runs again.
  if (!registered) {
    registered = true;
    RegisterDataFiles();
  }
  // The help file is looked up beside the program, not in the current directory.
  HELP(ProgramFolder() + "Treve.html");
  Main();
  iniManager().Kill();
}

// Registered by name so the procedure registry can start them.
TREV_PROCEDURE_AS("ProgramMain", ProgramMain);
TREV_PROCEDURE_AS("MakeBackups", MakeBackups);
TREV_PROCEDURE_AS("RestoreBackups", RestoreBackups);

}  // namespace trev::back
