#pragma once
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <type_traits>
#include <utility>

namespace trev {

// How calls cross to the GUI thread from a program thread (or the driver's script thread).
// Qt's queued calls carry them, but the lock that orders a post before its delivery lives
// inside Qt, which ThreadSanitizer does not see: every post is made under this mutex of ours
// and every delivery passes it first, so the order is visible to it. Uncontended but for the
// moment of a post: it costs next to nothing.
class GuiHandOff {
 public:
  // Queues `f` to run on `to`'s thread and returns at once.
  template <class F>
  static void post(QObject* to, F&& f) {
    // The queued copy of f is made, and posted, under the lock.
    std::lock_guard hold(lock());
    QMetaObject::invokeMethod(
        to,
        [f = std::forward<F>(f)]() mutable {
          { std::lock_guard seen(lock()); }
          f();
        },
        Qt::QueuedConnection);
  }

  // Runs `f` on `to`'s thread, waits for it and gives its result.
  template <class F>
  static auto call(QObject* to, F&& f) -> decltype(f()) {
    using R = decltype(f());
    if (QThread::currentThread() == to->thread()) return f();
    bool done = false;
    std::condition_variable ended;
    std::conditional_t<std::is_void_v<R>, bool, R> result{};
    post(to, [&] {
      if constexpr (std::is_void_v<R>)
        f();
      else
        result = f();
      // Told under the lock: the waiter cannot see `done` and leave before the notice.
      std::lock_guard told(lock());
      done = true;
      ended.notify_one();
    });
    std::unique_lock wait(lock());
    ended.wait(wait, [&] { return done; });
    if constexpr (!std::is_void_v<R>) return result;
  }

 private:
  // One for the whole program (an inline function's static is one object across every file).
  static std::mutex& lock() {
    static std::mutex m;
    return m;
  }
};

}  // namespace trev
