#pragma once
// For the report benchmarks that compare a small run with a large one: each size runs in a
// process of its own (the same program with the size as its argument), so that one run's
// memory does not count in the other's, and prints a line the parent reads back.
#include <sys/wait.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace trev::bench {

// A figure of /proc/self/status in MB: VmRSS (resident now) or VmHWM (the peak so far).
inline double statusMb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string key;
  long kb = 0;
  while (in >> key) {
    if (key == field) {
      in >> kb;
      break;
    }
    in.ignore(1 << 12, '\n');
  }
  return kb / 1024.0;
}

inline double residentMb() { return statusMb("VmRSS:"); }
inline double peakResidentMb() { return statusMb("VmHWM:"); }

// Runs this program with `argument`, passing its output through; the text after the last
// "figures:" in it, or empty when the child failed.
inline std::optional<std::string> runChild(const std::string& argument) {
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return std::nullopt;
  self[n] = '\0';
  std::string command = "'";
  for (const char* c = self; *c; ++c) command += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
  command += "' " + argument;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[4096];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
  int status = ::pclose(p);
  std::fputs(out.c_str(), stdout);
  std::size_t at = out.rfind("figures:");
  if (status == -1 || !WIFEXITED(status) || at == std::string::npos) return std::nullopt;
  return out.substr(at + 8);
}

}  // namespace trev::bench
