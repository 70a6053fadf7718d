// Program threads: START, per-thread variables, hooks, the program lock, RUN and settle.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/window/Thread.h"

namespace trev {
namespace {

TEST(Thread, StartGivesAFreshThreadWithAtLeastTheFloorStack) {
  static std::size_t stack = 0;
  static int request = -1, response = -1;
  static LONG vcr = -1;
  static int number = 0;
  ThreadRequest = 9;  // the starter's own copy must not leak into the new thread
  START(
      [] {
        pthread_attr_t a;
        pthread_getattr_np(pthread_self(), &a);
        pthread_attr_getstacksize(&a, &stack);
        pthread_attr_destroy(&a);
        request = ThreadRequest;
        response = ThreadResponse;
        vcr = ThreadVcrRequest;
        number = THREAD();
        ThreadRequest = 4;
      },
      25000);
  ASSERT_TRUE(joinAll(10000));
  EXPECT_GE(stack, 1u << 20);
  EXPECT_EQ(request, 0);
  EXPECT_EQ(response, 0);
  EXPECT_EQ(vcr, 0);
  EXPECT_GT(number, 0);
  EXPECT_EQ(ThreadRequest, 9);
  EXPECT_EQ(THREAD(), 0);
  ThreadRequest = 0;

  static std::size_t big = 0;
  START(
      [] {
        pthread_attr_t a;
        pthread_getattr_np(pthread_self(), &a);
        pthread_attr_getstacksize(&a, &big);
        pthread_attr_destroy(&a);
      },
      8u << 20);
  ASSERT_TRUE(joinAll(10000));
  EXPECT_GE(big, 8u << 20);
}

TEST(Thread, HooksRunAroundTheProcedureEvenWhenItThrows) {
  static std::mutex m;
  static std::vector<std::string> log;
  setThreadHooks(
      [] {
        std::lock_guard l(m);
        log.push_back("start " + std::to_string(ThreadRequest));
      },
      [] {
        std::lock_guard l(m);
        log.push_back("end");
      });
  START([] {
    ThreadRequest = 1;
    log.push_back("proc");
  });
  ASSERT_TRUE(joinAll(10000));
  START([] { throw std::runtime_error("boom"); });
  ASSERT_TRUE(joinAll(10000));
  setThreadHooks(nullptr, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"start 0", "proc", "end", "start 0", "end"}));
}

// Program code on many threads: never two at once, so plain counters stay exact.
TEST(Thread, OnlyOneThreadRunsProgramCodeAtATime) {
  static int inside = 0, most = 0;
  static long total = 0;
  constexpr int threads = 8, rounds = 2000;
  for (int t = 0; t < threads; ++t)
    START([] {
      for (int i = 0; i < rounds; ++i) {
        ++inside;
        most = std::max(most, inside);
        ++total;
        --inside;
        if (i % 50 == 0) {
          Unlocked u;  // a stretch without shared state lets the others in
          std::this_thread::yield();
        }
      }
    });
  ASSERT_TRUE(joinAll(30000));
  EXPECT_EQ(most, 1);
  EXPECT_EQ(total, long{threads} * rounds);
}

TEST(Thread, RunReturnsTheExitCodeAndLetsOthersRunMeanwhile) {
  static int code = 0, missing = 0, nowait = 0;
  static std::atomic<bool> otherRan{false}, childDone{false};
  START([] {
    code = RUN({"sh", "-c", "sleep 0.3; exit 7"}, true);
    childDone = true;
    missing = RUN({"/nonexistent/program", "x"}, true);
    nowait = RUN({"true"}, false);
  });
  START([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // holds the program lock here: possible only because the first thread let go while waiting
    otherRan = !childDone;
  });
  ASSERT_TRUE(joinAll(10000));
  EXPECT_EQ(code, 7);
  EXPECT_EQ(missing, -4);
  EXPECT_EQ(nowait, 0);
  EXPECT_TRUE(otherRan);
}

TEST(Thread, SettleWaitsForBusyThreads) {
  static std::atomic<bool> go{false};
  START([] {
    while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // busy, holding the lock
  });
  EXPECT_FALSE(settle(100));
  go = true;
  EXPECT_TRUE(settle(10000));  // no threads left is rest too
  ASSERT_TRUE(joinAll(10000));
  EXPECT_EQ(programThreads(), 0);
}

}  // namespace
}  // namespace trev
