#include "runtime/data/DataSet.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "runtime/data/FileError.h"
#include "runtime/data/FileIoHook.h"
#include "runtime/data/RestoreJournal.h"

namespace fs = std::filesystem;

namespace trev::dataset {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view head) {
  return s.size() >= head.size() && strncasecmp(s.data(), head.data(), head.size()) == 0;
}
bool endsWithNoCase(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && strncasecmp(s.data() + s.size() - tail.size(), tail.data(), tail.size()) == 0;
}

std::string join(const std::string& dir, const std::string& name) { return (fs::path(dir) / name).string(); }

int openLockFile(const std::string& dir) {
  const std::string p = join(dir, kLockFile);
  int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A folder nobody may write: an existing lock file still locks when opened for reading.
  if (fd < 0) fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  return fd;
}

// flock, trying again until waitMs have passed (a lock is never broken).
bool lockWithin(int fd, int op, int waitMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd, op | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

struct Held {
  int fd = -1;
  int count = 0;
};
std::mutex heldMutex;
std::map<std::string, Held> held;

std::string keyOf(const std::string& dir) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  return p.empty() ? dir : p.string();
}

std::mutex refusedMutex;
std::vector<std::string> refused;

constexpr std::size_t kJournalLimit = 1 << 20;  // far above any set's journal

// The journal's text, or why it cannot be read.
bool readWhole(const std::string& path, std::string* text, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = path + ": " + std::strerror(errno);
    return false;
  }
  std::string all;
  char buf[4096];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    all.append(buf, static_cast<std::size_t>(in.gcount()));
    if (all.size() > kJournalLimit) {
      *why = path + ": far too long for a restore journal";
      return false;
    }
  }
  if (in.bad()) {
    *why = path + ": cannot be read";
    return false;
  }
  *text = std::move(all);
  return true;
}

// A free name beside p for a file kept for inspection.
std::string asideName(const std::string& p) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    std::string c = p + ".refused" + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (!fs::exists(fs::symlink_status(c, ec))) return c;
  }
  return p + ".refused-last";
}

void keepAside(const std::string& p) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(p, ec))) return;
  const std::string to = asideName(p);
  file_io::note(file_io::Event::Rename, to);
  ::rename(p.c_str(), to.c_str());
}

void removeWork(const std::string& dir) {
  const std::string work = join(dir, kRestoreWork);
  std::error_code ec;
  if (!fs::exists(work, ec)) return;
  file_io::note(file_io::Event::Remove, work);
  fs::remove_all(work, ec);
}

}  // namespace

bool isDataFileName(std::string_view name) {
  if (!endsWithNoCase(name, ".tps")) return false;
  return startsWithNoCase(name, "db") || startsWithNoCase(name, "tab") || startsWithNoCase(name, "stats");
}

bool isSetName(std::string_view name) { return isDataFileName(name) || endsWithNoCase(name, ".ini"); }

void syncDirectory(const std::string& dir) {
  file_io::note(file_io::Event::Sync, dir);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int enterShared(const std::string& dir, int waitMs) {
  const std::string key = keyOf(dir);
  {
    std::lock_guard l(heldMutex);
    auto it = held.find(key);
    if (it != held.end()) {
      ++it->second.count;
      return 0;
    }
  }
  int fd = openLockFile(key);
  if (fd >= 0) {
    std::error_code ec;
    const bool left = fs::exists(join(key, kRestoreJournal), ec) || fs::exists(join(key, kRestoreWork), ec);
    // A restore that was killed is finished (or undone) before any file of the set opens.
    if (left) {
      if (!lockWithin(fd, LOCK_EX, waitMs)) {
        ::close(fd);
        return NoAccessErr;
      }
      finishInterruptedRestore(key);
    }
    if (!lockWithin(fd, LOCK_SH, waitMs)) {
      ::close(fd);
      return NoAccessErr;
    }
  }
  std::lock_guard l(heldMutex);
  auto [it, fresh] = held.try_emplace(key, Held{fd, 0});
  if (!fresh && fd >= 0) ::close(fd);  // another thread of ours got there first
  ++it->second.count;
  return 0;
}

void leaveShared(const std::string& dir) {
  std::lock_guard l(heldMutex);
  auto it = held.find(keyOf(dir));
  if (it == held.end()) return;
  if (--it->second.count == 0) {
    if (it->second.fd >= 0) ::close(it->second.fd);
    held.erase(it);
  }
}

int enterForFile(const std::string& path, int waitMs, std::string* heldDir) {
  heldDir->clear();
  fs::path p(path);
  if (!isDataFileName(p.filename().string())) return 0;
  std::string dir = p.parent_path().string();
  if (dir.empty()) dir = ".";
  if (int e = enterShared(dir, waitMs)) return e;
  *heldDir = dir;
  return 0;
}

ExclusiveHold::~ExclusiveHold() { release(); }

bool ExclusiveHold::acquire(const std::string& dir) {
  release();
  int fd = openLockFile(dir);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void ExclusiveHold::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string commitRestore(const std::string& dir, const std::vector<SwapEntry>& entries) {
  const std::string body = restoreJournalText(entries);
  if (body.empty()) return dir + ": a restore may replace only files of the set by files it staged";
  const std::string journal = join(dir, kRestoreJournal), temp = journal + ".new";
  file_io::note(file_io::Event::JournalCreate, temp);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return temp + ": " + std::strerror(errno);
  file_io::note(file_io::Event::Write, temp);
  bool ok = ::write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
  file_io::note(file_io::Event::Sync, temp);
  ok = ok && ::fsync(fd) == 0;
  ::close(fd);
  if (ok) {
    file_io::note(file_io::Event::Rename, journal);
    ok = ::rename(temp.c_str(), journal.c_str()) == 0;
  }
  if (!ok) {
    std::string why = journal + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return why;
  }
  // The restore counts from here.
  syncDirectory(dir);
  std::string why;
  return finishInterruptedRestore(dir, &why) ? std::string() : why;
}

bool finishInterruptedRestore(const std::string& dir, std::string* whyOut) {
  const std::string journal = join(dir, kRestoreJournal), work = join(dir, kRestoreWork);
  std::error_code ec;
  if (fs::exists(journal + ".new", ec)) {
    file_io::note(file_io::Event::Remove, journal + ".new");
    ::unlink((journal + ".new").c_str());
  }
  if (!fs::exists(fs::symlink_status(journal, ec))) {
    removeWork(dir);
    return true;
  }
  std::string text, why;
  RestoreJournalRead j;
  if (readWhole(journal, &text, &why)) {
    j = parseRestoreJournal(text);
    if (!j.ok) why = journal + ": refused: " + j.why;
  }
  // Every staged file still to move must be a plain file the restore wrote: a link would
  // put whatever it points at in place of a data file.
  for (const SwapEntry& e : j.entries) {
    const fs::file_status st = fs::symlink_status(join(work, e.staged), ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
      j.ok = false;
      why = journal + ": refused: the staged file " + e.staged + " is not a plain file";
    }
  }
  if (!j.ok) {
    // Nothing replaced: the old files stay; what the restore left is kept for inspection.
    keepAside(journal);
    keepAside(work);
    syncDirectory(dir);
    if (whyOut) *whyOut = why;
    std::lock_guard l(refusedMutex);
    refused.push_back(why);
    return false;
  }
  bool done = true;
  for (const SwapEntry& e : j.entries) {
    const std::string from = join(work, e.staged), to = join(dir, e.target);
    if (!fs::exists(fs::symlink_status(from, ec))) continue;  // moved before the interruption
    // A rollback journal of the old file must never meet the restored one.
    file_io::note(file_io::Event::Remove, to + "-journal");
    ::unlink((to + "-journal").c_str());
    file_io::note(file_io::Event::Rename, to);
    if (::rename(from.c_str(), to.c_str()) != 0) done = false;
  }
  syncDirectory(dir);
  if (!done) {
    if (whyOut) *whyOut = journal + ": the swap did not finish";
    return false;
  }
  removeWork(dir);
  file_io::note(file_io::Event::Remove, journal);
  ::unlink(journal.c_str());
  syncDirectory(dir);
  return true;
}

std::vector<std::string> takeRefusedRestores() {
  std::lock_guard l(refusedMutex);
  std::vector<std::string> out;
  out.swap(refused);
  return out;
}

}  // namespace trev::dataset
