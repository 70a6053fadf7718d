/*
 * Tests RUN_WAIT and RUN_NOWAIT, which split a command line into quoted or bare words and start
 * the program. Each gives -1 once the program has started and 0 when nothing could start. RUN_WAIT
 * returns only after the program ends. RUN_NOWAIT must leave no child of this process, running or
 * zombie, which noChildren checks through waitpid.
 */
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "TempDir.h"
#include "fileutil/Fenlu32.h"

namespace {

class RunProgramTest : public TempDirTest {};

// True when this process has no child at all, running or zombie.
bool noChildren() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// Polls for the file for up to ten seconds, 200 tries 50 ms apart, because programs started
// without waiting finish later.
bool appears(const TempDirTest& t, const std::string& name) {
  for (int i = 0; i < 200; ++i) {
    if (std::filesystem::exists(t.path(name))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST_F(RunProgramTest, RunWaitReturnsAfterTheProgramEnded) {
  EXPECT_EQ(RUN_WAIT("sh -c \"sleep 0.2; echo done > out\"", 1), -1);
  EXPECT_EQ(read("out"), "done\n");
  EXPECT_TRUE(noChildren());
}

TEST_F(RunProgramTest, QuotedArgumentsStayWhole) {
  EXPECT_EQ(RUN_WAIT("touch \"a b\" 'c d' e", 0), -1);
  EXPECT_TRUE(exists("a b"));
  EXPECT_TRUE(exists("c d"));
  EXPECT_TRUE(exists("e"));
}

// false exits with status 1, yet the call still reports that the program ran.
TEST_F(RunProgramTest, ExitCodeIsNotPassedBack) { EXPECT_EQ(RUN_WAIT("false", 1), -1); }

TEST_F(RunProgramTest, ProgramsThatCannotStartGiveFalse) {
  write("notexec", "#!/bin/sh\n");
  for (auto run : {RUN_WAIT, RUN_NOWAIT}) {
    EXPECT_EQ(run("trev-no-such-program-here --x", 1), 0);
    EXPECT_EQ(run("./notexec", 1), 0);
    EXPECT_EQ(run("", 1), 0);
    EXPECT_EQ(run("   ", 1), 0);
    EXPECT_EQ(run(nullptr, 1), 0);
  }
  EXPECT_TRUE(noChildren());
}

TEST_F(RunProgramTest, RunNoWaitLeavesNoZombie) {
  ASSERT_TRUE(noChildren());
  // The program sleeps 0.3 s before touching the file, so started cannot exist yet when the call
  // returns.
  EXPECT_EQ(RUN_NOWAIT("sh -c \"sleep 0.3; touch started\"", 1), -1);
  // The program still runs, yet it is no child of ours.
  EXPECT_TRUE(noChildren());
  EXPECT_FALSE(exists("started"));
  EXPECT_TRUE(appears(*this, "started"));
  EXPECT_TRUE(noChildren());
}

TEST_F(RunProgramTest, RunNoWaitReportsAStartWhenTheCallerIgnoresChildren) {
  // With SIGCHLD ignored, the kernel reaps children itself, and the start must still be told apart
  // from a failed start. The old handler is put back afterwards.
  const auto handler = signal(SIGCHLD, SIG_IGN);
  EXPECT_EQ(RUN_NOWAIT("touch started", 1), -1);
  EXPECT_EQ(RUN_NOWAIT("trev-no-such-program-here", 1), 0);
  signal(SIGCHLD, handler);
  EXPECT_TRUE(appears(*this, "started"));
}

}  // namespace
