/*
 * The upgrade program's start-up and frame, run on a program thread. ProgramMain sets up error
 * display, fuzzy matching, the INI file and the dictionary, registers upgrading, and then calls
 * Main on the same thread. Main builds the frame and calls its Init; only when Init returns Benign
 * does it run the event loop. Any other result sets the exit code to 1. The frame's file hooks
 * open and close the converted files through ConvertFiles and report any restore that was left
 * unfinished. After Main returns, ProgramMain shuts down the INI manager and the matcher.
 */
#include "maintenance/convert/TrevConv.h"

#include <atomic>

#include "core/model/Dictionary.h"
#include "maintenance/convert/ConvertFiles.h"
#include "runtime/browse/FuzzyMatcher.h"
#include "runtime/data/DataSet.h"
#include "runtime/data/ErrorManager.h"
#include "runtime/data/FileUpgrade.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/Window.h"
#include "runtime/window/WindowManager.h"

namespace trev::conv {

namespace {

// The program thread writes this value, and exitCode reads it. runProgram calls exitCode on the
// GUI thread after the event loop, so the value is atomic.
std::atomic<int> exitCode_{0};

WindowDef frameDef() {
  WindowDef d("Vesk File Integrity Checker");
  d.type = WindowType::Frame;
  d.resizable = true;
  d.width = 240;
  d.height = 80;
  return d;
}

class ConvFrame : public WindowManager {
 public:
  explicit ConvFrame(Window& w) : WindowManager(w, {.procedure = "Main", .label = "AppFrame", .kind = skin::Frame}) {}

  int OpenFiles() override {
    const int l = OpenConvertedFiles();
    // The first open finishes an interrupted restore; one whose journal was refused is told.
    for (const dataset::RestoreNotice& n : dataset::takeRestoreNotices())
      message(std::string(n.replaced ? "The last restore could not be completed, and not every data file could be put "
                                       "back as it was; the next start tries again."
                                     : "The last restore did not finish and could not be completed; no data file was "
                                       "replaced.") +
                  "|" + n.why,
              "Vesk File Integrity Checker", icon::None, button::Ok);
    return l;
  }
  int CloseFiles() override {
    CloseConvertedFiles();
    return level::Benign;
  }
};

void OnThreadStart() {
  // Every thread except number 1 gets the dictionary here. ProgramMain calls DictionaryInit on its
  // own thread after it sets these hooks.
  if (THREAD() != 1) DictionaryInit();
}
void OnThreadEnd() { DictionaryKill(); }

}  // namespace

int exitCode() { return exitCode_.load(); }

void Main() {
  Window window(frameDef(), "Main");
  ConvFrame frame(window);
  const int l = frame.Init();
  if (l == level::Benign) {
    // The FrameReady property is set only once Init has succeeded, just before the frame starts
    // taking events.
    window.setProp(0, prop::FrameReady, 0L);
    while (window.accept())
      if (frame.TakeEvent() == level::Fatal) break;
  } else {
    // A file that will not open or convert ends the program; the caller sees it in the code.
    exitCode_ = 1;
  }
  frame.Kill();
  // A RESPONSE of zero is reported as Cancelled.
  ThreadResponse = frame.RESPONSE ? frame.RESPONSE : response::Cancelled;
}

void ProgramMain() {
  // Reset on each run, so a failure from an earlier run does not carry over.
  exitCode_ = 0;
  // The hooks are set before any other set-up, so threads that start from here on get the
  // dictionary.
  setThreadHooks(OnThreadStart, OnThreadEnd);
  ErrorManager::instance().SetThreadInstance();
  installErrorDisplay();
  fuzzyMatcher().Init();
  fuzzyMatcher().SetOption(FuzzyMatcher::IgnoreCase, true);
  fuzzyMatcher().SetOption(FuzzyMatcher::WholeWords, false);
  iniManager().Init(".\\TrevConv.INI");
  DictionaryInit();
  RegisterForUpgrading();
  Main();
  // Shut down after Main returns, in the reverse order of their Init calls.
  iniManager().Kill();
  fuzzyMatcher().Kill();
}

TREV_PROCEDURE_AS("ProgramMain", ProgramMain);
TREV_PROCEDURE_AS("Main", Main);

}  // namespace trev::conv
