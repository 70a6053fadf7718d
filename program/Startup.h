#pragma once
// One start-up for every program that draws the runtime's windows on Qt and for every check of
// them (the driver on Qt and through X, the layout check, the screenshot program): what a
// check sees is what the user gets.
//
// What a check does differently is said here and nowhere else:
// - `check`: the run ends when the script or the check says so, not when its last window
//   closes;
// - the driver's printer is a folder of PDF files (`printFolder`);
// - the driver on Qt draws offscreen on a 1920x1080 screen, and the layout check offscreen on
//   Qt's default one: both pick their platform before the application exists, which is not
//   part of the look.
#include <QString>
#include <string>

namespace trev {

class QtDesktop;

struct StartupOptions {
  QString application;  // the application's name
  QString icon;         // its window icon ("" none)
  // The main program's look beside the program file: the skin named by its settings file, the
  // font override (AnyFont) and the translator, with the program's INI file. TrevBack and
  // TrevConv have none of these.
  bool programLook = false;
  bool help = true;    // the help window for the help commands
  bool check = false;  // see above
  // Print jobs that name no file go to job1.pdf, job2.pdf, ... here instead of to a printer.
  std::string printFolder;
};

// trev's: "Trevalo", its picture, its look and help.
StartupOptions mainProgramStartup();
// TrevBack's and TrevConv's: their names, TrevBack's picture and help.
StartupOptions backupStartup();
StartupOptions convertStartup();

// What runs of the program that were killed left: temporaries of settings writes in the data
// folder (the current one) and report page folders in $TMPDIR; never what a live run, of this
// instance or another, still uses. Part of the main program's start-up (startDesktop).
void removeLeftoversOfKilledRuns();

// Sets up the desktop `desk` draws on, and the page output (printers and PDF files) of reports. Call on the GUI thread
// once the QApplication exists and before the first program thread starts.
void startDesktop(QtDesktop& desk, const StartupOptions& options);

}  // namespace trev
