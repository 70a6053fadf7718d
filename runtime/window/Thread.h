#pragma once
// Program threads and the program lock.
//
// Every tool runs on a real thread of its own. One process-wide program lock makes sure
// that only one thread runs program code at a time, so process-wide state needs no locks of
// its own. A program thread holds the lock whenever it runs; it lets go only where it waits:
// in accept() for its window's next event, for the answer to a modal request, for a child
// program (RUN with wait), or in a long stretch marked with Unlocked.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "runtime/values/Integers.h"

namespace trev {

using Procedure = std::function<void()>;

// Per-thread variables of the window-procedure frame, cleared when a thread starts.
// Reached through the general-dynamic model, which the linker then shortens: GCC 12's
// null check of an initial-exec address reads the flags of an add that the linker turns
// into a lea, so the sanitizer build took these variables for null.
#define TREV_FRAME_TLS __attribute__((tls_model("global-dynamic")))
extern thread_local BYTE ThreadRequest TREV_FRAME_TLS;
extern thread_local BYTE ThreadResponse TREV_FRAME_TLS;
extern thread_local LONG ThreadVcrRequest TREV_FRAME_TLS;
#undef TREV_FRAME_TLS

// Starts `proc` on a new program thread with at least `stack` bytes of stack (never below
// a 1 MiB floor). The starter does not wait. Returns the new thread's number (THREAD()).
// May be called from any thread, program thread or not.
int START(Procedure proc, std::size_t stack = 25000);

// The calling program thread's number (1, 2, ... in order of start); 0 outside them.
int THREAD();

// Hooks run on every program thread: start before the procedure (after the per-thread
// variables are cleared), end after it returns. Both run holding the program lock.
void setThreadHooks(std::function<void()> onStart, std::function<void()> onEnd);

// Runs a program (argument vector, never a shell string). With wait, the calling thread lets
// go of the program lock until the child ends and gets its exit code; without, 0 once it
// started. -4 when it cannot be started; 128 + signal when it was killed.
int RUN(const std::vector<std::string>& argv, bool wait);
// As RUN with wait, the child started in folder (this process's own folder never changes)
// and killed when the calling thread ends (so a helper never outlives a killed caller).
int RUN(const std::vector<std::string>& argv, const std::string& folder);

// Lets go of the program lock for a stretch that touches no shared state.
class Unlocked {
 public:
  Unlocked();
  ~Unlocked();
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;

 private:
  bool held_;
};

// Tests and the driver: returns true when every program thread waits (in accept or for an
// answer) with nothing queued for it, false when that did not happen within `timeoutMs`.
bool settle(int timeoutMs = 30000);
// Number of program threads still running.
int programThreads();
// Waits until every program thread ended; false on timeout.
bool joinAll(int timeoutMs = 30000);

}  // namespace trev
