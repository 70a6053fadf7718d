#pragma once
// Internal to the window runtime: the record of each program thread, its mailbox and the
// program lock. Procedure code uses Thread.h instead.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/window/Desktop.h"

namespace trev {

struct WindowState;

// One item of a thread's mailbox, filled by other threads (desktop, driver).
struct Mail {
  enum Kind { Input, Answer, CloseDown } kind = Input;
  WindowId window = 0;
  UserInput input;
  RequestId request = 0;
  ModalAnswer answer;
};

struct ThreadRec {
  int number = 0;
  // Guarded by the mail mutex
  std::deque<Mail> inbox;
  bool waiting = false;
  std::condition_variable cv;
  // Owner thread only (under the program lock)
  std::vector<WindowState*> windows;  // open windows, innermost last
  std::vector<WindowState*> touched;  // windows changed since the last flush
  std::map<RequestId, ModalAnswer> answers;
  std::vector<RequestId> pending;  // modal requests sent, not yet answered
};

namespace runtime {
using Clock = std::chrono::steady_clock;

ThreadRec* self();  // the calling program thread's record, nullptr elsewhere
ThreadRec& requireSelf(const char* what);

// Lets go of the program lock, waits until mail arrives (or the deadline passes), takes the
// lock again and sorts the mail: inputs to their windows, answers to `answers`.
void waitForMail(ThreadRec& t, std::optional<Clock::time_point> deadline);

// Window routing (any thread, under the mail mutex inside)
void routeWindow(WindowId id, ThreadRec* t);
void unrouteWindow(WindowId id);
void routeRequest(RequestId id, ThreadRec* t);
WindowId newWindowId();
RequestId newRequestId();

// Sends the changes of every window of the thread to the desktop.
void flushThread(ThreadRec& t);

// The model's side of mail sorting (Window.cpp)
void deliverInput(ThreadRec& t, WindowId id, const UserInput& in);
void deliverCloseDown(ThreadRec& t);
}  // namespace runtime

}  // namespace trev
