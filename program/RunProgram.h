#pragma once
// The one main() of the programs that draw the runtime's windows on Qt: the GUI thread draws,
// the program runs on its own threads, the first of them `programMain`, and the process ends
// when the last of them has ended.
#include "program/Startup.h"

namespace trev {

struct ProgramEntry {
  void (*programMain)();        // the first program thread
  int (*exitCode)() = nullptr;  // the process's exit code; null: the event loop's
};

int runProgram(int argc, char** argv, const StartupOptions& options, ProgramEntry entry);

}  // namespace trev
