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
#include "runtime/data/WholeFile.h"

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
// Never destroyed: a program thread's files close as the thread ends, which may be while the
// process exits.
std::mutex& heldMutex = *new std::mutex;
std::map<std::string, Held>& held = *new std::map<std::string, Held>;

std::string keyOf(const std::string& dir) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  return p.empty() ? dir : p.string();
}

std::mutex noticesMutex;
std::vector<RestoreNotice> notices;

void tell(RestoreNotice n) {
  std::lock_guard l(noticesMutex);
  // A swap that cannot be put back is met by every start until it can: told once a process.
  for (const RestoreNotice& o : notices)
    if (o == n) return;
  notices.push_back(std::move(n));
}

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
  if (!fs::exists(fs::symlink_status(work, ec))) return;
  file_io::note(file_io::Event::Remove, work);
  fs::remove_all(work, ec);  // a link in its place goes, never what it names
}

using wholefile::Kind;
using wholefile::kindOf;

bool present(const std::string& p) { return kindOf(p) != Kind::Absent; }

bool renameNoted(const std::string& from, const std::string& to, std::string* why) {
  file_io::note(file_io::Event::Rename, to);
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  if (why->empty()) *why = to + ": " + std::strerror(errno);
  return false;
}

// The places of one entry: the staged file; where the file it replaces is kept until the swap
// is done, or a mark that there was none; the target. Each rename of the swap and of its
// undoing moves one file between them, so what has been done is read from which exist. A
// target is moved back only when the kept file or the mark shows that the swap put it there.
struct Places {
  std::string staged, kept, none, target;
};
Places placesOf(const std::string& dir, const SwapEntry& e) {
  const std::string work = join(dir, kRestoreWork);
  return {join(work, e.staged), join(work, keptName(e.staged)), join(work, "n" + e.staged.substr(1)),
          join(dir, e.target)};
}

// Why the swap cannot go on, or "": an entry still to move needs a target that is absent or a
// plain file (absent once its old file is kept aside) and a name the file system takes.
std::string swapFault(const std::string& dir, const std::vector<SwapEntry>& entries) {
  for (const SwapEntry& e : entries) {
    const Places p = placesOf(dir, e);
    if (!present(p.staged)) continue;
    if (std::string why = wholefile::fits(p.target); !why.empty()) return why;
    const Kind k = kindOf(p.target);
    if (present(p.kept) ? k != Kind::Absent : k != Kind::Absent && k != Kind::Plain) {
      const std::string why = wholefile::replaceable(p.target);
      return why.empty() ? p.target + ": something new stands under this name" : why;
    }
  }
  return {};
}

// Moves every staged file into place, the file it replaces kept aside first; "" when all moved.
std::string swapIn(const std::string& dir, const std::vector<SwapEntry>& entries) {
  std::string why;
  for (const SwapEntry& e : entries) {
    const Places p = placesOf(dir, e);
    if (!present(p.staged)) continue;  // moved before an interruption
    if (present(p.target) && !present(p.kept)) {
      // A rollback journal of the old file must never meet the restored one.
      const std::string hot = p.target + "-journal";
      if (present(hot)) {
        file_io::note(file_io::Event::Remove, hot);
        ::unlink(hot.c_str());
      }
      if (!renameNoted(p.target, p.kept, &why)) return why;
    } else if (!present(p.target) && !present(p.kept) && !present(p.none)) {
      if (std::string fault = wholefile::writeWhole(p.none, {}); !fault.empty()) return fault;
      syncDirectory(join(dir, kRestoreWork));
    }
    if (!renameNoted(p.staged, p.target, &why)) return why;
  }
  return {};
}

// Puts every file back, the last moved first; "" when all are back, else what stays in place.
std::string swapOut(const std::string& dir, const std::vector<SwapEntry>& entries) {
  std::string why;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const Places p = placesOf(dir, *it);
    const bool ours = present(p.kept) || present(p.none);
    if (ours && !present(p.staged) && present(p.target) && !renameNoted(p.target, p.staged, &why)) continue;
    if (present(p.kept)) {
      if (present(p.target)) {
        if (why.empty()) why = p.target + ": something stands where the old file goes back";
        continue;
      }
      renameNoted(p.kept, p.target, &why);
    }
  }
  return why;
}

// The journal rewritten in place (whole or not at all).
std::string writeJournal(const std::string& dir, const std::string& body) {
  const std::string journal = join(dir, kRestoreJournal), temp = journal + ".new";
  if (std::string why = wholefile::writeWhole(temp, body); !why.empty()) {
    wholefile::remove(temp);
    return why;
  }
  if (std::string why = wholefile::replace(temp, journal); !why.empty()) {
    wholefile::remove(temp);
    return why;
  }
  return {};
}

// The end of a restore, done or undone: nothing of it is left. The journal goes first, so one
// that stays always finds every file it names.
void clearRestore(const std::string& dir) {
  wholefile::remove(join(dir, kRestoreJournal));
  syncDirectory(dir);
  removeWork(dir);
}

struct Finished {
  bool done = false;
  bool replaced = false;  // not done, and files of the restore still in place
  std::string why;
};

Finished finishSwap(const std::string& dir) {
  const std::string journal = join(dir, kRestoreJournal), work = join(dir, kRestoreWork);
  wholefile::remove(journal + ".new");
  if (!present(journal)) {
    removeWork(dir);
    return {true, false, {}};
  }
  std::string text, why;
  RestoreJournalRead j;
  if (readWhole(journal, &text, &why)) {
    j = parseRestoreJournal(text);
    if (!j.ok) why = journal + ": refused: " + j.why;
  }
  // Every file still to move must be a plain file the restore made or moved: a link would put
  // whatever it points at in place of a data file.
  for (const SwapEntry& e : j.entries) {
    const Places p = placesOf(dir, e);
    for (const std::string& f : {p.staged, p.kept, p.none}) {
      const Kind k = kindOf(f);
      if (k != Kind::Absent && k != Kind::Plain) {
        j.ok = false;
        why = journal + ": refused: " + f.substr(work.size() + 1) + " in the work folder is not a plain file";
      }
    }
  }
  if (!j.ok) {
    // Nothing replaced: the old files stay; what the restore left is kept for inspection.
    keepAside(journal);
    keepAside(work);
    syncDirectory(dir);
    return {false, false, why};
  }
  if (!j.undo) {
    why = swapFault(dir, j.entries);
    if (why.empty()) why = swapIn(dir, j.entries);
    if (why.empty()) {
      syncDirectory(dir);
      clearRestore(dir);
      return {true, false, {}};
    }
    // It cannot finish: from here it is undone, whoever comes next. A journal that cannot be
    // rewritten leaves the swap to be tried again from the start, which is as whole.
    writeJournal(dir, restoreJournalText(j.entries, true));
  } else {
    why = journal + ": the swap of the last restore could not finish";
  }
  if (std::string stuck = swapOut(dir, j.entries); !stuck.empty()) {
    syncDirectory(dir);
    return {false, true, why + "; " + stuck};
  }
  syncDirectory(dir);
  syncDirectory(work);
  clearRestore(dir);
  return {false, false, why};
}

}  // namespace

bool isDataFileName(std::string_view name) {
  if (!endsWithNoCase(name, ".tps")) return false;
  return startsWithNoCase(name, "db") || startsWithNoCase(name, "tab") || startsWithNoCase(name, "stats");
}

bool isSetName(std::string_view name) { return isDataFileName(name) || endsWithNoCase(name, ".ini"); }

void syncDirectory(const std::string& dir) { wholefile::syncFolder(dir); }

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
  // Every target checked before the journal makes the restore count.
  for (const SwapEntry& e : entries) {
    if (std::string why = wholefile::replaceable(join(dir, e.target)); !why.empty()) {
      removeWork(dir);
      return why + "; no data file was replaced";
    }
  }
  if (std::string why = writeJournal(dir, body); !why.empty()) {
    removeWork(dir);
    return why + "; no data file was replaced";
  }
  // The restore counts from here.
  const Finished f = finishSwap(dir);
  if (f.done) return {};
  if (f.replaced) return f.why + "; not every data file could be put back as it was: the next start tries again";
  return f.why + "; every file was put back as it was, no data file was replaced";
}

bool finishInterruptedRestore(const std::string& dir, std::string* whyOut, bool* replacedOut) {
  const Finished f = finishSwap(dir);
  if (whyOut) *whyOut = f.why;
  if (replacedOut) *replacedOut = f.replaced;
  if (!f.done) tell({f.why, f.replaced});
  return f.done;
}

std::vector<RestoreNotice> takeRestoreNotices() {
  std::lock_guard l(noticesMutex);
  std::vector<RestoreNotice> out;
  out.swap(notices);
  return out;
}

}  // namespace trev::dataset
