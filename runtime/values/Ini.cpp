#include "runtime/values/Ini.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>

#include "runtime/data/WholeFile.h"
#include "runtime/values/Strings.h"

namespace trev {

namespace {

std::mutex iniMutex;  // one reader or writer of INI files at a time within the process

std::string_view trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool sameName(std::string_view a, std::string_view b) { return equalNoCase(trim(a), trim(b)); }

// The section name of a "[name]" line.
std::optional<std::string_view> sectionOf(std::string_view line) {
  std::string_view t = trim(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  std::size_t e = t.find(']');
  if (e == std::string_view::npos) return std::nullopt;
  return trim(t.substr(1, e - 1));
}

// The key of a "key=value" line (comments and other lines have none).
std::optional<std::string_view> keyOf(std::string_view line) {
  std::string_view t = trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return std::nullopt;
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return trim(t.substr(0, eq));
}

std::string valueOf(std::string_view line) {
  std::string_view v = trim(line.substr(line.find('=') + 1));
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// [first, end) line range of the section's body; nullopt when there is no such section.
std::optional<std::pair<std::size_t, std::size_t>> findSection(const std::vector<std::string>& lines,
                                                               std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto s = sectionOf(lines[i]);
    if (s && sameName(*s, section)) {
      std::size_t e = i + 1;
      while (e < lines.size() && !sectionOf(lines[e])) ++e;
      return std::make_pair(i + 1, e);
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<std::string>& lines, std::string_view section,
                                   std::string_view key) {
  auto r = findSection(lines, section);
  if (!r) return std::nullopt;
  for (std::size_t i = r->first; i < r->second; ++i) {
    auto k = keyOf(lines[i]);
    if (k && sameName(*k, key)) return i;
  }
  return std::nullopt;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A value the reader would change (blanks around it trimmed, one pair of quotes taken off)
// is written in quotes, so that it reads back as it was put.
std::string storedValue(std::string_view value) {
  bool quote =
      !value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t' ||
                         (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
  return quote ? "\"" + std::string(value) + "\"" : std::string(value);
}

bool existsPath(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// The lock every write of a settings file holds from its load to its rename: an flock on
// "NAME.lck" beside it, so that it holds across processes (the program, TrevBack, a second
// user's program on the same folder). The lock file stays: removing it would let two writers
// lock two different files.
class IniWriteLock {
 public:
  IniWriteLock(const std::string& file, bool wait) {
    fd_ = ::open((file + ".lck").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) return;
    int rc;
    while ((rc = ::flock(fd_, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~IniWriteLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  IniWriteLock(const IniWriteLock&) = delete;
  IniWriteLock& operator=(const IniWriteLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// "NAME.XXXXXX" as save() makes it beside NAME: mkstemp's six letters and digits.
constexpr std::size_t kTempSuffix = 7;
bool isSaveTemporaryOf(std::string_view entry, std::string_view& ini) {
  if (entry.size() <= kTempSuffix + 4 || entry[entry.size() - kTempSuffix] != '.') return false;
  for (char c : entry.substr(entry.size() - kTempSuffix + 1))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  ini = entry.substr(0, entry.size() - kTempSuffix);
  return equalNoCase(ini.substr(ini.size() - 4), ".ini");
}

}  // namespace

std::string resolveFileName(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty() || existsPath(path)) return path;
  // Walk the parts, matching each without regard to case where the exact one is missing.
  std::string done = path[0] == '/' ? "/" : "";
  std::size_t i = path[0] == '/' ? 1 : 0;
  while (i <= path.size()) {
    std::size_t e = path.find('/', i);
    if (e == std::string::npos) e = path.size();
    std::string part = path.substr(i, e - i);
    if (!part.empty()) {
      std::string candidate = done + part;
      if (!existsPath(candidate)) {
        std::string dir = done.empty() ? "." : done;
        bool found = false;
        if (DIR* d = ::opendir(dir.c_str())) {
          while (dirent* ent = ::readdir(d)) {
            if (equalNoCase(ent->d_name, part) && LEN(ent->d_name) == LEN(part)) {
              candidate = done + ent->d_name;
              found = true;
              break;
            }
          }
          ::closedir(d);
        }
        if (!found) return path;  // nothing matches: the name as given
      }
      done = candidate;
      if (e < path.size()) done += '/';
    }
    i = e + 1;
  }
  return done;
}

IniFile::IniFile(std::string file) : file_(std::move(file)) { load(); }

bool IniFile::load() {
  lines_.clear();
  eol_ = "\n";
  bom_ = false;
  // A read that fails midway (a directory, a device error) is a failure, not an empty file:
  // PUTINI would otherwise replace the file with one holding a single key.
  int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string all;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    all.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Editors on other systems start the file with a byte-order mark; it is not part of the
  // first section's name.
  if (all.starts_with("\xEF\xBB\xBF")) {
    bom_ = true;
    all.erase(0, 3);
  }
  if (all.find("\r\n") != std::string::npos) eol_ = "\r\n";
  std::size_t i = 0;
  while (i < all.size()) {
    std::size_t e = all.find('\n', i);
    if (e == std::string::npos) e = all.size();
    std::string line = all.substr(i, e - i);
    // All of them: one left would make "\r\n" with the line end written after it.
    while (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    i = e + 1;
  }
  return true;
}

std::string IniFile::content() const {
  std::string out = bom_ ? "\xEF\xBB\xBF" : "";
  for (const auto& l : lines_) out += l + eol_;
  return out;
}

bool IniFile::save() const {
  // Write beside the file, then rename over it: a reader never sees half a file. A link or a
  // folder under the file's name is never written through or replaced.
  struct stat st;
  mode_t mode = 0;
  if (::stat(file_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  wholefile::NewFile tmp;
  if (!tmp.createUnique(file_ + ".XXXXXX", mode).empty()) return false;
  if (!tmp.write(content()).empty() || !tmp.finish().empty()) return false;
  if (wholefile::replace(tmp.path(), file_).empty()) return true;
  wholefile::remove(tmp.path());
  return false;
}

bool IniFile::has(std::string_view section, std::string_view key) const {
  return findKey(lines_, section, key).has_value();
}

std::string IniFile::get(std::string_view section, std::string_view key, std::string_view deflt) const {
  auto i = findKey(lines_, section, key);
  return i ? valueOf(lines_[*i]) : std::string(deflt);
}

bool IniFile::put(std::string_view section, std::string_view key, std::string_view value) {
  // A line break would start a line of its own (a value "x\n[Other]" makes a section).
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return false;
  if (section.find(']') != std::string_view::npos) return false;
  std::string_view k = trim(key);
  if (key.find('=') != std::string_view::npos ||
      (!k.empty() && (k.front() == ';' || k.front() == '#' || k.front() == '[')))
    return false;
  const std::string stored = storedValue(value);
  if (auto i = findKey(lines_, section, key)) {
    // keep the key as the file spells it
    std::string_view spelled = *keyOf(lines_[*i]);
    lines_[*i] = std::string(spelled) + "=" + stored;
    return true;
  }
  std::string line = std::string(key) + "=" + stored;
  if (auto r = findSection(lines_, section)) {
    std::size_t at = r->second;
    while (at > r->first && trim(lines_[at - 1]).empty()) --at;  // before the blank lines that part sections
    lines_.insert(lines_.begin() + static_cast<long>(at), line);
    return true;
  }
  if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
  lines_.push_back("[" + std::string(section) + "]");
  lines_.push_back(line);
  return true;
}

void IniFile::remove(std::string_view section, std::string_view key) {
  if (auto i = findKey(lines_, section, key)) lines_.erase(lines_.begin() + static_cast<long>(*i));
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (auto s = sectionOf(l)) out.emplace_back(*s);
  return out;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
  std::vector<std::string> out;
  if (auto r = findSection(lines_, section))
    for (std::size_t i = r->first; i < r->second; ++i)
      if (auto k = keyOf(lines_[i])) out.emplace_back(*k);
  return out;
}

std::string GETINI(std::string_view section, std::string_view key, std::string_view deflt, const std::string& file) {
  std::lock_guard lock(iniMutex);
  IniFile f(resolveFileName(file));
  return f.get(section, key, deflt);
}

bool changeIni(const std::string& name, const std::function<bool(IniFile&)>& change) {
  std::lock_guard lock(iniMutex);
  IniWriteLock across(name, true);
  if (!across.held()) return false;
  IniFile f(name);
  // A file that exists but cannot be read is never replaced by one holding a single key.
  const bool existed = existsPath(name);
  if (existed && !f.load()) return false;
  // The values it holds already: nothing is written (a write is a synced file, and the start
  // of the program writes the same few values each time).
  const std::string before = existed ? f.content() : std::string();
  if (!change(f)) return false;
  return (existed && f.content() == before) || f.save();
}

bool PUTINI(std::string_view section, std::string_view key, std::string_view value, const std::string& file) {
  return changeIni(resolveFileName(file), [&](IniFile& f) { return f.put(section, key, value); });
}

int removeStaleIniTemporaries(const std::string& folder) {
  int removed = 0;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  std::vector<std::string> names;
  while (dirent* ent = ::readdir(d)) names.emplace_back(ent->d_name);
  ::closedir(d);
  const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const std::string& name : names) {
    std::string_view ini;
    if (!isSaveTemporaryOf(name, ini)) continue;
    const std::string path = dir + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A write of NAME makes its temporary and renames or removes it under NAME's lock: with
    // the lock held here, none is under way and the temporary is a killed write's.
    IniWriteLock owner(dir + std::string(ini), false);
    if (!owner.held()) continue;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace trev
