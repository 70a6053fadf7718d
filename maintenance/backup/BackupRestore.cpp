#include "maintenance/backup/BackupRestore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "kits/zip/EntryCheck.h"
#include "kits/zip/ZipCommands.h"
#include "maintenance/backup/ArchiveCheck.h"
#include "maintenance/backup/BackupJournal.h"
#include "maintenance/backup/ReadyDataFiles.h"
#include "runtime/data/DataSet.h"
#include "runtime/data/FileIoHook.h"
#include "runtime/data/RestoreJournal.h"
#include "runtime/data/WholeFile.h"
#include "runtime/values/Date.h"
#include "runtime/values/Ini.h"
#include "runtime/values/PrintableName.h"
#include "runtime/window/Thread.h"

namespace fs = std::filesystem;

namespace trev::backup {

namespace {

constexpr const char* kWork = ".TrevBack";        // the backup's private folder in D
constexpr const char* kJournal = "TrevBack.jnl";  // the backup's journal in D
constexpr const char* kRunLock = "TrevBack.lck";  // one backup or restore at a time
const std::vector<std::string> kPatterns = {"db*.tps", "tab*.tps", "stats*.tps", "*.ini"};

std::string join(const std::string& dir, const std::string& name) { return (fs::path(dir) / name).string(); }
bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}
std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

void removeFile(const std::string& p) { wholefile::remove(p); }
void removeTree(const std::string& p) {
  if (!exists(p)) return;
  file_io::note(file_io::Event::Remove, p);
  std::error_code ec;
  fs::remove_all(p, ec);  // a link in its place goes, never what it names
}
bool renameFile(const std::string& from, const std::string& to) {
  file_io::note(file_io::Event::Rename, to);
  return ::rename(from.c_str(), to.c_str()) == 0;
}
// A private folder, made new: one that stands already (or a link in its place) is not used.
bool makeFolder(const std::string& p) {
  file_io::note(file_io::Event::Create, p);
  return ::mkdir(p.c_str(), 0700) == 0;
}
bool syncFile(const std::string& p) { return wholefile::sync(p).empty(); }
std::string folderOf(const std::string& p) { return wholefile::folderOf(p); }

// An advisory lock held for one run, across processes.
class RunLock {
 public:
  bool take(const std::string& dir) {
    fd_ = ::open(join(dir, kRunLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return true;  // a folder nobody may write: nothing to back up into or restore
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  ~RunLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The lock file (in the data directory, never on the archives' media) keeps the chosen
  // location of the last backup: the one place beside the archives' folder where a journal
  // left by a killed run may name its copy.
  void remember(const std::string& location) {
    if (fd_ < 0) return;
    if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, location.data(), location.size(), 0) > 0) ::fsync(fd_);
  }
  std::string remembered() const {
    std::string text;
    if (fd_ < 0) return text;
    char buf[4096];
    ssize_t n = ::pread(fd_, buf, sizeof buf, 0);
    if (n > 0) text.assign(buf, static_cast<std::size_t>(n));
    return isPrintableUtf8(text) ? text : std::string();
  }

 private:
  int fd_ = -1;
};

// ------------------------------------------------------------------ the snapshot

// Copies every data file of the set through SQLite's backup interface while a read
// transaction holds each of them at once (a transaction across files is in the copy whole or
// not at all; a file a crash left with a hot journal is rolled back first), and every *.ini by
// content. A file another program keeps locked makes it let go of all and try again.
std::string snapshot(const std::string& dataDir, const std::string& into) {
  std::vector<std::string> data, ini;
  std::error_code ec;
  for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!dataset::isSetName(name)) continue;
    if (!fs::is_regular_file(it->path(), ec)) continue;  // a link to a file counts, a folder not
    (dataset::isDataFileName(name) ? data : ini).push_back(name);
  }
  if (ec) return errnoText(dataDir);
  // No restore of this directory may swap files while they are read.
  if (dataset::enterShared(dataDir, 30000) != 0) return dataDir + ": the data files are being restored";
  struct Leave {
    std::string d;
    ~Leave() { dataset::leaveShared(d); }
  } leave{dataDir};

  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    std::vector<sqlite3*> from(data.size(), nullptr);
    auto closeAll = [&] {
      for (sqlite3* db : from) {
        if (!db) continue;
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
      }
    };
    std::string failed;
    bool busy = false;
    for (std::size_t i = 0; i < data.size() && failed.empty() && !busy; ++i) {
      const std::string path = join(dataDir, data[i]);
      int rc = sqlite3_open_v2(path.c_str(), &from[i], SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(from[i], 200);
        rc = sqlite3_exec(from[i], "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
      }
      if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        busy = true;
      else if (rc != SQLITE_OK)
        failed = path + ": " + (from[i] ? sqlite3_errmsg(from[i]) : sqlite3_errstr(rc));
    }
    for (std::size_t i = 0; i < data.size() && failed.empty() && !busy; ++i) {
      const std::string to = join(into, data[i]);
      file_io::note(file_io::Event::Create, to);
      sqlite3* dst = nullptr;
      int rc =
          sqlite3_open_v2(to.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", from[i], "main");
        if (!b) {
          rc = sqlite3_errcode(dst);
        } else {
          rc = sqlite3_backup_step(b, -1);
          rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
          int fin = sqlite3_backup_finish(b);
          if (rc == SQLITE_OK) rc = fin;
        }
      }
      if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
        busy = true;
      } else if (rc != SQLITE_OK) {
        // A damaged data file is the user's to hear of; anything else (a full disk, a folder
        // that cannot be written) is the snapshot copy's.
        const bool source = (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB;
        failed = (source ? join(dataDir, data[i]) : to) + ": " + (dst ? sqlite3_errmsg(dst) : sqlite3_errstr(rc));
      }
      sqlite3_close_v2(dst);
    }
    closeAll();
    if (!failed.empty()) return failed;
    if (!busy) break;
    if (std::chrono::steady_clock::now() >= until) return dataDir + ": the data files stayed locked by another program";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (const std::string& name : ini)
    if (std::string why = wholefile::copyWhole(join(dataDir, name), join(into, name)); !why.empty()) return why;
  if (data.empty()) return dataDir + ": no data file to back up";
  return {};
}

// ------------------------------------------------------------------ the backup journal

constexpr std::size_t kJournalLimit = 1 << 16;  // far above any journal a backup writes

// A journal's text, or "" with why set.
std::string readJournalText(const std::string& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = errnoText(path);
    return {};
  }
  std::string all;
  char buf[4096];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    all.append(buf, static_cast<std::size_t>(in.gcount()));
    if (all.size() > kJournalLimit) {
      *why = "far too long for a backup journal";
      return {};
    }
  }
  return all;
}

// A free name beside p for a file kept for inspection.
std::string keepAside(const std::string& p) {
  std::string to;
  for (int n = 1; n < 1000; ++n) {
    to = p + ".refused" + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (!exists(to)) break;
  }
  renameFile(p, to);
  return to;
}

// Written aside, synced, then renamed into place: a journal is whole or absent.
std::string writeJournal(const std::string& drive, const BackupJournal& j) {
  const std::string path = join(drive, kJournal), temp = path + ".new";
  if (std::string why = wholefile::writeWhole(temp, backupJournalText(j)); !why.empty()) {
    removeFile(temp);
    return why;
  }
  if (std::string why = wholefile::replace(temp, path); !why.empty()) {
    removeFile(temp);
    return why;
  }
  return {};
}

std::string gen(const std::string& drive, const std::string& prefix, int k) {
  return join(drive, prefix + "0" + std::to_string(k) + ".Zip");
}

// Completes a decided run, whatever part of it was done: each rename is made only while its
// source is still there and its target free, so running it again changes nothing.
void rollForward(const std::string& drive, const BackupJournal& j) {
  if (!j.copyTemp.empty() && wholefile::kindOf(j.copyTemp) == wholefile::Kind::Plain)
    wholefile::replace(j.copyTemp, j.copy);  // over the old copy, never removed first
  const std::string fresh = join(join(drive, kWork), "new.Zip");
  const std::string g1 = gen(drive, j.prefix, 1), g2 = gen(drive, j.prefix, 2), g3 = gen(drive, j.prefix, 3);
  const std::string old3 = join(drive, j.prefix + "03.Old");
  if (exists(fresh)) {
    auto move = [&](bool had, const std::string& from, const std::string& to) {
      if (had && exists(from) && !exists(to)) {
        renameFile(from, to);
        dataset::syncDirectory(drive);
      }
    };
    move(j.had[3], g3, old3);
    move(j.had[2], g2, g3);
    move(j.had[1], g1, g2);
    move(true, fresh, g1);
  }
  removeFile(old3);
  dataset::syncDirectory(drive);
}

// Completes or undoes what a run left in drive. A journal that names anything but what a
// backup with this prefix writes in drive or at one of the locations is not obeyed: it is
// kept aside, nothing it names is touched, and a message for the user is added.
void finishBackup(const std::string& drive, const std::string& prefix, const std::vector<std::string>& locations,
                  std::vector<std::string>* messages) {
  const std::string path = join(drive, kJournal);
  removeFile(path + ".new");
  if (exists(path)) {
    std::string why;
    const std::string text = readJournalText(path, &why);
    BackupJournal j = parseBackupJournal(text);
    if (why.empty()) why = backupJournalFault(j, drive, prefix, locations);
    if (!why.empty()) {
      const std::string aside = keepAside(path);
      dataset::syncDirectory(drive);
      if (messages)
        messages->push_back("The backup journal " + path + " was not obeyed: " + why + ". It was kept as " + aside +
                            "; no archive was changed.");
    } else if (j.decided) {
      rollForward(drive, j);
    } else if (!j.copyTemp.empty()) {
      removeFile(j.copyTemp);
    }
  }
  removeTree(join(drive, kWork));
  if (exists(path)) {
    removeFile(path);
    dataset::syncDirectory(drive);
  }
}

// The installation's own settings, which a restore keeps: where the settings are, where the
// backups go and their prefix. An archive may come from another installation, or be made to
// send every later backup (and the rotation's removals) elsewhere.
constexpr std::pair<const char*, const char*> kOwnSettings[] = {
    {"Specs", "Path"}, {"USER", "Datadrive"}, {"USER", "Prog"}};
constexpr const char* kSettingsFile = "Marov.Ini";

// Writes the installation's own values, or their absence, into the staged settings file;
// "" or why not.
std::string keepOwnSettings(const std::string& current, const std::string& staged) {
  IniFile own(current), restored(staged);
  if (wholefile::kindOf(current) != wholefile::Kind::Absent && !own.load())
    return errnoText(current) + ": the settings this installation keeps cannot be read";
  if (!restored.load()) return errnoText(staged);
  const std::string before = restored.content();
  for (const auto& [section, key] : kOwnSettings) {
    if (own.has(section, key)) {
      restored.put(section, key, own.get(section, key));
    } else {
      // Every line of the key: the reader takes the first that is left.
      while (restored.has(section, key)) restored.remove(section, key);
    }
    if (restored.has(section, key) != own.has(section, key) || restored.get(section, key) != own.get(section, key))
      return staged + ": [" + section + "] " + key + " cannot be kept as it was";
  }
  if (restored.content() == before) return {};
  return restored.save() ? std::string() : errnoText(staged);
}

int run(const ZipRun& zip, std::vector<std::string> args, const std::string& folder) { return zip(args, folder); }

// Why the zip program's test of an archive this run wrote failed, in the test's own words (the
// same test, run here once more): a damaged entry, a name it refuses, not "the hard disk".
std::string testFailure(const std::string& archive, int rc) {
  try {
    zip::testArchive(archive, zip::ArchiveLimits::ownArchive());
  } catch (const zip::ZipFailure& e) {
    return e.what();
  }
  return archive + ": the zip program's test ended with " + std::to_string(rc);
}

// "" when the copy holds the archive's bytes, else why not, naming the copy. The archive passed
// its test; a copy equal to it byte for byte passes it as well. The copy's pages, written and
// synced, are dropped from the cache first, so what is compared is what the disk gives back.
std::string copyMatches(const std::string& archive, const std::string& copy) {
  const int a = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  if (a < 0) return errnoText(archive);
  const int c = ::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (c < 0) {
    std::string why = errnoText(copy);
    ::close(a);
    return why;
  }
  ::posix_fadvise(c, 0, 0, POSIX_FADV_DONTNEED);
  ::posix_fadvise(c, 0, 0, POSIX_FADV_SEQUENTIAL);
  // Reads up to size bytes, fewer only at the end.
  auto readFull = [](int fd, char* to, std::size_t size) -> ssize_t {
    std::size_t got = 0;
    while (got < size) {
      ssize_t n = ::read(fd, to + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
  };
  constexpr std::size_t kPiece = 1 << 20;
  std::vector<char> want(kPiece), have(kPiece);
  std::string why;
  for (std::uint64_t at = 0;;) {
    const ssize_t n = readFull(a, want.data(), kPiece);
    if (n < 0) {
      why = errnoText(archive);
      break;
    }
    const ssize_t m = readFull(c, have.data(), kPiece);
    if (m < 0) {
      why = errnoText(copy);
      break;
    }
    const std::size_t same = static_cast<std::size_t>(std::min(n, m));
    const auto diff = std::mismatch(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(same), have.begin());
    if (diff.first != want.begin() + static_cast<std::ptrdiff_t>(same)) {
      why = copy + ": differs from the archive it was copied from at byte " +
            std::to_string(at + static_cast<std::uint64_t>(diff.first - want.begin()));
      break;
    }
    if (n != m) {
      why = copy + ": " + (m < n ? "shorter" : "longer") + " than the archive it was copied from";
      break;
    }
    if (n == 0) break;
    at += static_cast<std::uint64_t>(n);
  }
  ::close(c);
  ::close(a);
  return why;
}

std::string absolute(const std::string& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  return ec ? p : a.lexically_normal().string();
}

}  // namespace

std::string generation(const Names& n, int k) { return gen(n.drive, n.prefix, k); }

std::string copyAt(const Names& n) {
  std::string l = n.location;
  while (l.size() > 1 && l.back() == '/') l.pop_back();
  return l == "/" ? "/" + n.prefix + ".Zip" : l + "/" + n.prefix + ".Zip";
}

std::string copyFailedMessage(const std::string& location) { return "Error with ZIP file on disk " + location; }

std::string zipProgramBesideMe() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("trevzip") : (self.parent_path() / "trevzip").string();
}

ZipRun runZipProgram(std::string program) {
  return [program](const std::vector<std::string>& args, const std::string& folder) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return RUN(argv, folder);
  };
}

Outcome makeBackup(const Names& names, const ZipRun& zip) {
  Names n = names;
  n.drive = absolute(n.drive);
  n.dataDir = absolute(n.dataDir);
  const std::string copy = absolute(copyAt(names));
  RunLock lock;
  if (!lock.take(n.dataDir)) return {false, kBusy, {}};
  std::vector<std::string> notices;
  finishBackup(n.drive, n.prefix, {lock.remembered(), folderOf(copy)}, &notices);
  // The location may be anyone's disk: a copy there that is not a plain file (a link, a folder)
  // is never written through or replaced.
  if (std::string why = wholefile::replaceable(copy); !why.empty())
    return {false, copyFailedMessage(names.location), why, notices};
  // Before the journal can name it.
  lock.remember(folderOf(copy));

  BackupJournal j;
  j.prefix = n.prefix;
  j.copy = copy;
  j.copyTemp = copy + ".new";
  const std::string work = join(n.drive, kWork), snap = join(work, "snap"), fresh = join(work, "new.Zip");
  auto fail = [&](std::string message, std::string detail) {
    removeFile(j.copyTemp);
    removeTree(work);
    removeFile(join(n.drive, kJournal));
    dataset::syncDirectory(n.drive);
    return Outcome{false, std::move(message), std::move(detail), notices};
  };
  // The journal names the temporaries before any exists, so a kill leaves nothing behind.
  if (std::string why = writeJournal(n.drive, j); !why.empty()) return {false, kLocalFailed, why, notices};
  if (!makeFolder(work) || !makeFolder(snap)) return fail(kLocalFailed, errnoText(work));
  if (std::string why = snapshot(n.dataDir, snap); !why.empty()) return fail(kLocalFailed, why);

  std::vector<std::string> add{"-add", fresh};
  add.insert(add.end(), kPatterns.begin(), kPatterns.end());
  if (int rc = run(zip, add, snap); rc != 0)
    return fail(kLocalFailed, fresh + ": the zip program ended with " + std::to_string(rc));
  if (int rc = run(zip, {"-test", "-own", fresh}, work); rc != 0) return fail(kLocalFailed, testFailure(fresh, rc));
  if (!syncFile(fresh)) return fail(kLocalFailed, errnoText(fresh));

  // A stale temporary, or a link put there under its name, is removed and the copy made new.
  if (std::string why = wholefile::copyWhole(fresh, j.copyTemp); !why.empty())
    return fail(copyFailedMessage(names.location), why);
  if (std::string why = copyMatches(fresh, j.copyTemp); !why.empty())
    return fail(copyFailedMessage(names.location), why);

  // Decided: from here the run completes, now or at the next start.
  for (int k = 1; k <= 3; ++k) j.had[k] = exists(gen(n.drive, n.prefix, k));
  removeFile(join(n.drive, n.prefix + "03.Old"));
  j.decided = true;
  if (std::string why = writeJournal(n.drive, j); !why.empty()) return fail(kLocalFailed, why);
  finishBackup(n.drive, n.prefix, {folderOf(copy)}, &notices);
  return {true, {}, {}, notices};
}

Outcome restoreArchive(const std::string& dataDirIn, const std::string& archiveIn, const ZipRun& zip) {
  const std::string dataDir = absolute(dataDirIn), archive = absolute(archiveIn);
  RunLock lock;
  if (!lock.take(dataDir)) return {false, kBusy, {}};
  dataset::ExclusiveHold hold;
  if (!hold.acquire(dataDir)) return {false, kTrevOpen, {}};
  // What an earlier restore left is finished first; one that cannot be is told, not passed over.
  if (std::string why; !dataset::finishInterruptedRestore(dataDir, &why)) return {false, kRestoreFailed, why};

  const std::string work = join(dataDir, dataset::kRestoreWork);
  auto fail = [&](std::string detail) {
    removeTree(work);
    return Outcome{false, kRestoreFailed, std::move(detail)};
  };
  // Every name is looked at before anything is extracted: a control character in one would
  // put lines into the journal that lists it.
  try {
    for (const std::string& name : zip::entryNames(archive))
      if (!isPrintableName(name))
        return fail(archive + ": the name \"" + escapedText(name) +
                    "\" holds a control character or is not valid UTF-8");
  } catch (const zip::ZipFailure& e) {
    return fail(archive + ": not readable as an archive: " + e.what());
  }
  // No separate test pass: the extraction checks every entry and its CRC, and refuses as it.
  if (!makeFolder(work)) return fail(errnoText(work));
  const std::string unpacked = join(work, "unpacked");
  if (!makeFolder(unpacked)) return fail(errnoText(unpacked));
  if (int rc = run(zip, {"-ext", "-over=all", archive}, unpacked); rc != 0)
    return fail(archive + ": the extraction ended with " + std::to_string(rc));

  // Only top-level ordinary files of the set; the existing spelling of a name is kept.
  std::map<std::string, std::string> present;  // upper-cased name -> name in the data directory
  std::error_code ec;
  for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string(), up = name;
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    present.emplace(up, name);
  }
  std::vector<dataset::SwapEntry> entries;
  std::map<std::string, bool> taken;
  bool anyData = false;
  int staged = 0;
  std::vector<fs::directory_entry> found;
  for (fs::directory_iterator it(unpacked, ec), end; !ec && it != end; it.increment(ec)) found.push_back(*it);
  std::sort(found.begin(), found.end());
  struct Chosen {
    std::string path, name, up;
  };
  std::vector<Chosen> chosen;
  std::vector<std::pair<std::string, std::string>> dataFiles;
  for (const auto& e : found) {
    const std::string name = e.path().filename().string();
    if (!dataset::isRestoreTarget(name) || !e.is_regular_file(ec) || e.is_symlink(ec)) continue;
    // A data file the model does not know is never opened by the program: left out, as it
    // cannot be checked.
    if (dataset::isDataFileName(name) && !modelFileFor(name)) continue;
    std::string up = name;
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (taken[up]) continue;
    taken[up] = true;
    chosen.push_back({e.path().string(), name, up});
    if (dataset::isDataFileName(name)) dataFiles.emplace_back(e.path().string(), name);
  }
  // Every data file checked at once, on shared threads, an older one converted; the first
  // refused, in name order, told.
  const std::vector<std::string> verdicts = readyDataFiles(dataFiles);
  std::size_t checked = 0;
  for (const Chosen& c : chosen) {
    if (dataset::isDataFileName(c.name)) {
      if (const std::string& why = verdicts[checked++]; !why.empty()) return fail(c.name + ": " + why);
      anyData = true;
    }
    // Staged under a plain name in the work folder, the swap's source.
    const std::string stagedName = dataset::stagedName(++staged);
    if (!renameFile(c.path, join(work, stagedName))) return fail(errnoText(c.name));
    auto p = present.find(c.up);
    // The existing spelling only when it is a name a restore may replace.
    const bool keepSpelling = p != present.end() && dataset::isRestoreTarget(p->second);
    entries.push_back({stagedName, keepSpelling ? p->second : c.name});
  }
  if (!anyData) return fail(archive + ": the archive holds no data file");
  removeTree(unpacked);
  for (const auto& e : entries)
    if (strcasecmp(e.target.c_str(), kSettingsFile) == 0)
      if (std::string why = keepOwnSettings(join(dataDir, e.target), join(work, e.staged)); !why.empty())
        return fail(why);
  for (const auto& e : entries)
    if (!syncFile(join(work, e.staged))) return fail(errnoText(e.staged));

  // A crash may have left a file of the set half written: rolled back now, against the old
  // file it belongs to, before the swap removes its journal.
  for (const auto& [up, name] : present) {
    if (!dataset::isDataFileName(name) || !exists(join(dataDir, name + "-journal"))) continue;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(join(dataDir, name).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK)
      sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
  }
  if (std::string why = dataset::commitRestore(dataDir, entries); !why.empty()) return {false, kRestoreFailed, why};
  return {true, {}, {}};
}

std::vector<std::string> finishInterrupted(const Names& n) {
  const std::string dataDir = absolute(n.dataDir);
  std::vector<std::string> messages;
  RunLock lock;
  if (!lock.take(dataDir)) return messages;
  finishBackup(absolute(n.drive), n.prefix, {lock.remembered()}, &messages);
  dataset::ExclusiveHold hold;
  std::string why;
  bool replaced = false;
  if (hold.acquire(dataDir) && !dataset::finishInterruptedRestore(dataDir, &why, &replaced))
    messages.push_back(std::string(replaced ? kRestoreNotUndone : kRestoreNotFinished) + "|" + why);
  return messages;
}

std::vector<ArchiveEntry> listArchives(const std::string& drive) {
  std::vector<ArchiveEntry> out;
  std::error_code ec;
  for (fs::directory_iterator it(drive, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".zip") != 0) continue;
    struct stat st;
    if (::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    ArchiveEntry a;
    a.name = name;
    a.size = st.st_size;
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    a.date = DATE(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    a.time = (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 100L + 1;
    out.push_back(a);
  }
  std::sort(out.begin(), out.end(), [](const ArchiveEntry& a, const ArchiveEntry& b) {
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  return out;
}

}  // namespace trev::backup
