#pragma once
// The driver on the Qt desktop: the script runs on a thread of its own and reaches the widgets
// only through calls queued to the GUI thread. Clicks and keys are real input events.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "program/Startup.h"
#include "tools/drive/Script.h"

namespace trev {

struct QtRunOptions {
  std::string display;  // an X display; empty: the offscreen platform (X: the environment's)
  bool x11 = false;     // input through the X server (XTest), not put into Qt
  std::string name;     // the script's name for failure lines
  std::filesystem::path folder;
  std::function<void(Script&)> setUp;  // the run's settings of the script
  StartupOptions startup;              // the program's own start-up
};

// Runs on the calling (main) thread, which becomes the GUI thread.
ScriptResult runOnQt(int& argc, char** argv, const QtRunOptions& options, std::istream& in, std::ostream& out);

}  // namespace trev
