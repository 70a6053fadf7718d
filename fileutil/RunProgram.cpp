#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "fileutil/CommandLine.h"
#include "fileutil/Fenlu32.h"

extern char** environ;

namespace {

struct Command {
  std::vector<std::string> args;
  std::vector<char*> argv;

  explicit Command(const char* line) {
    if (line != nullptr) args = trev::fenlu32::splitCommandLine(line);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
  }
  bool empty() const { return args.empty() || args[0].empty(); }
};

// posix_spawnp reports a program that cannot be found or executed as an error, so a
// missing program gives 0 at once.
bool spawn(const Command& cmd, pid_t* pid) {
  return posix_spawnp(pid, cmd.argv[0], nullptr, nullptr, cmd.argv.data(), environ) == 0;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

int32_t RUN_WAIT(const char* command_line, int16_t) {
  const Command cmd(command_line);
  pid_t pid;
  if (cmd.empty() || !spawn(cmd, &pid)) return 0;
  waitFor(pid);
  return -1;
}

int32_t RUN_NOWAIT(const char* command_line, int16_t) {
  const Command cmd(command_line);
  if (cmd.empty()) return 0;
  // Double fork: the program becomes a child of init, which reaps it, so the caller
  // never collects a zombie. The middle process only spawns and reports through a
  // pipe, which works even where the caller ignores SIGCHLD.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return 0;
  const pid_t middle = fork();
  if (middle < 0) {
    close(report[0]);
    close(report[1]);
    return 0;
  }
  if (middle == 0) {
    pid_t pid;
    const char started = spawn(cmd, &pid) ? 1 : 0;
    (void)!write(report[1], &started, 1);
    _exit(0);
  }
  close(report[1]);
  char started = 0;
  ssize_t n;
  while ((n = read(report[0], &started, 1)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  waitFor(middle);
  return n == 1 && started == 1 ? -1 : 0;
}
