#pragma once

namespace trev {

// The main program's life on its first thread: settings, translator, kits, the frame, and
// the shutdown that writes the language number back.
void ProgramMain();

// Run on every program thread at its start and end: each thread's own data-file managers.
void OnThreadStart();
void OnThreadEnd();

}  // namespace trev
