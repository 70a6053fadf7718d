/*
 * Runs each procedure on its own detached POSIX thread; all of them take turns under one program
 * lock, which a thread gives up only while it waits for mail or inside an Unlocked scope. A second
 * mutex, gMail, guards the thread table, each thread's inbox and waiting flag, and the routes from
 * window and request ids to threads. The desktop and driver post mail through ProgramPort, and the
 * receiving thread sorts it after taking the program lock again. settle and joinAll wait on gIdle,
 * which is signalled when a thread starts waiting or ends.
 */
#include "runtime/window/Thread.h"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include "runtime/window/ProgramThread.h"

extern char** environ;

namespace trev {

// Each program thread starts with these at 0.
thread_local BYTE ThreadRequest = 0;
thread_local BYTE ThreadResponse = 0;
thread_local LONG ThreadVcrRequest = 0;

namespace {

std::mutex gProgramLock;  // the program lock
// Lets Unlocked tell whether this thread holds the program lock.
thread_local bool tHeld = false;
thread_local ThreadRec* tSelf = nullptr;

// Mailboxes, thread table and routing. Never destroyed: detached program threads may still be
// on their way out when the process ends.
std::mutex& gMail = *new std::mutex;
std::condition_variable& gIdle = *new std::condition_variable;  // a thread started waiting or ended
// A thread is listed from START until the end of threadMain; settle counts it busy while it is not
// waiting.
std::map<int, ThreadRec*> gThreads;
std::map<WindowId, ThreadRec*> gRoutes;
std::map<RequestId, ThreadRec*> gRequests;
int gNextThread = 1;
std::atomic<WindowId> gNextWindow{1};
std::atomic<RequestId> gNextRequest{1};

std::function<void()> gOnStart, gOnEnd;

// 1u << 20 is 1,048,576 bytes; a smaller stack request is raised to it.
constexpr std::size_t kStackFloor = 1u << 20;

void lockProgram() {
  gProgramLock.lock();
  tHeld = true;
}
void unlockProgram() {
  tHeld = false;
  gProgramLock.unlock();
}

struct StartArgs {
  Procedure proc;
  ThreadRec* rec;
};

void* threadMain(void* p) {
  // Takes ownership of the arguments START allocated; they are freed when this function returns.
  std::unique_ptr<StartArgs> args(static_cast<StartArgs*>(p));
  ThreadRec* rec = args->rec;
  tSelf = rec;
  // The procedure and both hooks run only with the program lock held.
  lockProgram();
  ThreadRequest = 0;
  ThreadResponse = 0;
  ThreadVcrRequest = 0;
  try {
    if (gOnStart) gOnStart();
    args->proc();
    if (gOnEnd) gOnEnd();
  } catch (const std::exception& e) {
    // A procedure that throws ends its thread, not the process; say why on stderr.
    std::fprintf(stderr, "trev: thread %d ended by an error: %s\n", rec->number, e.what());
    // The end hook also runs after a thrown std::exception.
    if (gOnEnd) gOnEnd();
  }
  if (Desktop* d = desktop()) d->threadEnded(rec->number);
  unlockProgram();
  {
    // Once the program lock is let go, the thread leaves the table and every window and request
    // route to it is removed, so no mail is posted to the record deleted below.
    std::lock_guard l(gMail);
    gThreads.erase(rec->number);
    for (auto it = gRoutes.begin(); it != gRoutes.end();) it = it->second == rec ? gRoutes.erase(it) : std::next(it);
    for (auto it = gRequests.begin(); it != gRequests.end();)
      it = it->second == rec ? gRequests.erase(it) : std::next(it);
    gIdle.notify_all();  // inside the lock: after it, this thread touches nothing shared
  }
  tSelf = nullptr;
  delete rec;
  return nullptr;
}

}  // namespace

int START(Procedure proc, std::size_t stack) {
  auto* rec = new ThreadRec;
  {
    std::lock_guard l(gMail);
    rec->number = gNextThread++;
    gThreads[rec->number] = rec;  // counts as busy until it first waits
  }
  int number = rec->number;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // A request of 64 KiB gets 1 MiB.
  pthread_attr_setstacksize(&attr, stack < kStackFloor ? kStackFloor : stack);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t t;
  auto* args = new StartArgs{std::move(proc), rec};
  int rc = pthread_create(&t, &attr, threadMain, args);
  pthread_attr_destroy(&attr);
  // The thread never ran: its arguments and record are freed, its table entry removed, and idle
  // waiters woken because the table changed.
  if (rc != 0) {
    delete args;
    {
      std::lock_guard l(gMail);
      gThreads.erase(number);
    }
    delete rec;
    gIdle.notify_all();
    throw std::runtime_error("START: cannot create a thread");
  }
  return number;
}

// 0 outside a program thread.
int THREAD() { return tSelf ? tSelf->number : 0; }

void setThreadHooks(std::function<void()> onStart, std::function<void()> onEnd) {
  gOnStart = std::move(onStart);
  gOnEnd = std::move(onEnd);
}

// Releases the lock only if this thread held it, and the destructor takes it back only then.
Unlocked::Unlocked() : held_(tHeld) {
  if (held_) unlockProgram();
}
Unlocked::~Unlocked() {
  if (held_) lockProgram();
}

int RUN(const std::vector<std::string>& argv, bool wait) {
  // -4 stands for empty arguments, a failed spawn, exit code 127 or a status that is neither exit
  // nor signal.
  if (argv.empty()) return -4;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -4;
  if (!wait) {
    // Nobody waits for it: a small reaper keeps it from lingering as a zombie.
    std::thread([pid] {
      int st;
      waitpid(pid, &st, 0);
    }).detach();
    return 0;
  }
  int status = 0;
  {
    // Other program threads run while this one waits; waitpid is retried when a signal interrupts
    // it.
    Unlocked u;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (WIFEXITED(status)) {
    int code = WEXITSTATUS(status);
    // posix_spawnp reports a missing program through the child's exit code 127
    return code == 127 ? -4 : code;
  }
  // A child killed by a signal gives 128 plus its number: SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -4;
}

int RUN(const std::vector<std::string>& argv, const std::string& folder) {
  if (argv.empty()) return -4;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t parent = getpid();
  // Only async-signal-safe calls between fork and exec: this process has other threads.
  pid_t pid = fork();
  if (pid < 0) return -4;
  if (pid == 0) {
    // The child is killed if this process dies.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the caller died before the line above
    // A folder that cannot be entered ends the child with 127, which the caller sees as -4.
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  {
    Unlocked u;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (WIFEXITED(status)) {
    int code = WEXITSTATUS(status);
    return code == 127 ? -4 : code;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -4;
}

// True once every listed thread waits with an empty inbox within the time; the condition is
// rechecked at each gIdle signal, and an empty table counts as idle.
bool settle(int timeoutMs) {
  std::unique_lock l(gMail);
  auto idle = [] {
    for (auto& [n, t] : gThreads)
      if (!t->waiting || !t->inbox.empty()) return false;
    return true;
  };
  return gIdle.wait_for(l, std::chrono::milliseconds(timeoutMs), idle);
}

int programThreads() {
  std::lock_guard l(gMail);
  return static_cast<int>(gThreads.size());
}

// True once every program thread has ended within the time.
bool joinAll(int timeoutMs) {
  std::unique_lock l(gMail);
  return gIdle.wait_for(l, std::chrono::milliseconds(timeoutMs), [] { return gThreads.empty(); });
}

namespace runtime {

ThreadRec* self() { return tSelf; }
ThreadRec& requireSelf(const char* what) {
  if (!tSelf) throw std::logic_error(std::string(what) + " outside a program thread");
  return *tSelf;
}

void waitForMail(ThreadRec& t, std::optional<Clock::time_point> deadline) {
  std::deque<Mail> mail;
  // The program lock is let go before gMail is taken, so senders never need it.
  unlockProgram();
  {
    std::unique_lock l(gMail);
    t.waiting = true;
    // gIdle is signalled only when nothing is queued, so settle does not see this thread idle
    // while mail waits for it.
    if (t.inbox.empty()) gIdle.notify_all();
    auto ready = [&] { return !t.inbox.empty(); };
    if (deadline)
      t.cv.wait_until(l, *deadline, ready);
    else
      t.cv.wait(l, ready);
    t.waiting = false;
    // The whole inbox is swapped out, so the mail is sorted after gMail is released and the
    // program lock retaken.
    mail.swap(t.inbox);
  }
  lockProgram();
  for (auto& m : mail) {
    switch (m.kind) {
      case Mail::Input: deliverInput(t, m.window, m.input); break;
      // An answer is kept only if its request is still pending; any other is dropped.
      case Mail::Answer:
        for (auto it = t.pending.begin(); it != t.pending.end(); ++it)
          if (*it == m.request) {
            t.pending.erase(it);
            t.answers[m.request] = m.answer;
            break;
          }
        break;
      case Mail::CloseDown: deliverCloseDown(t); break;
    }
  }
}

// Written under gMail, since ProgramPort reads the routes from other threads.
void routeWindow(WindowId id, ThreadRec* t) {
  std::lock_guard l(gMail);
  gRoutes[id] = t;
}
void unrouteWindow(WindowId id) {
  std::lock_guard l(gMail);
  gRoutes.erase(id);
}
void routeRequest(RequestId id, ThreadRec* t) {
  std::lock_guard l(gMail);
  gRequests[id] = t;
}
// Atomic counters starting at 1; an id is never handed out twice.
WindowId newWindowId() { return gNextWindow++; }
RequestId newRequestId() { return gNextRequest++; }

// Posting mail: the receiving thread is woken; the sender never touches program state.
void post(ThreadRec* t, Mail m) {
  // Callers hold gMail, as each caller in this file does.
  t->inbox.push_back(std::move(m));
  t->cv.notify_one();
}

}  // namespace runtime

namespace ProgramPort {

void input(WindowId window, const UserInput& in) {
  std::lock_guard l(gMail);
  auto it = gRoutes.find(window);
  // Input for a window without a route is dropped.
  if (it == gRoutes.end()) return;
  Mail m;
  m.kind = Mail::Input;
  m.window = window;
  m.input = in;
  runtime::post(it->second, std::move(m));
}

void answer(RequestId request, const ModalAnswer& a) {
  std::lock_guard l(gMail);
  auto it = gRequests.find(request);
  if (it == gRequests.end()) return;
  Mail m;
  m.kind = Mail::Answer;
  m.request = request;
  m.answer = a;
  runtime::post(it->second, std::move(m));
  // The route goes once answered, so a second answer to the same request is dropped.
  gRequests.erase(it);
}

void closeDown() {
  std::lock_guard l(gMail);
  // Every listed program thread gets a CloseDown mail.
  for (auto& [n, t] : gThreads) {
    Mail m;
    m.kind = Mail::CloseDown;
    runtime::post(t, std::move(m));
  }
}

}  // namespace ProgramPort

}  // namespace trev
