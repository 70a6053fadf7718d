/*
 * Reads code-import files line by line and turns their lines into postal and dialling-code
 * records, with the checks an import needs around them. ImportFile opens the file through a held
 * folder descriptor, refuses anything but a regular file and records a stamp of it. Its source()
 * feeds an ImportLineReader, whose next() splits lines at CR, LF or CR LF, strips a leading
 * byte-order mark and refuses overlong or non-text lines. The source captures the ImportFile, so
 * the file must outlive the reader. Afterwards unchanged() compares the stamp and the bytes read,
 * and renameTo() moves the file only while its name still leads to it.
 */
#include "reference/CodeImportText.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "runtime/values/FString.h"
#include "runtime/values/PrintableName.h"
#include "runtime/values/Utf8.h"

namespace trev {

namespace {

// Bytes asked of the source per fill. The reader's buffer keeps this size for its whole life, so
// memory does not grow with the file.
constexpr std::size_t kReadBuffer = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Valid UTF-8 without control characters (C0 but the tab, DEL, C1): what a line of text holds.
bool isText(std::string_view s) {
  // Each step decodes one character, and a decoded length of 0 marks invalid UTF-8. For example a
  // tab (9) passes, while 0x85 falls in the range 0x7F to 0x9F and refuses the line. An empty text
  // is text.
  for (std::size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    const char32_t cp = d.codePoint;
    if (d.length == 0 || (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp < 0xA0)) return false;
    i += d.length;
  }
  return true;
}

// Device and inode tell which file it is; size and both times tell whether it changed. The change
// time also moves when the modification time is set back, so comparing it catches that case too.
ImportFile::Stamp stampOf(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_size),         static_cast<long long>(st.st_mtim.tv_sec),
          static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ctim.tv_sec),
          static_cast<long long>(st.st_ctim.tv_nsec)};
}

// Six letters or digits, for a name no other file has.
std::string randomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6] = {};
  // getrandom may fail or give fewer bytes. Then the clock mixed with the process id fills the six
  // bytes, one byte of t per 8-bit shift. A clash is not fatal, as renameTo retries on EEXIST.
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const auto t = std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid();
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(t >> (8 * i));
  }
  std::string s;
  // Each byte picks one of the 62 characters by remainder; for example byte 70 gives 70 % 62 = 8,
  // the letter i.
  for (unsigned char b : bytes) s += kLetters[b % (sizeof kLetters - 1)];
  return s;
}

// Keeps the first `chars` characters rather than bytes, so a multi-byte character is not split. A
// shorter text comes back whole.
std::string cut(std::string_view s, std::size_t chars) {
  return std::string(s.substr(0, fstring_detail::bytesOfChars(s, chars)));
}

// Only spaces are dropped; a trailing tab stays.
std::string_view withoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

ImportLineReader::ImportLineReader(Source source) : source_(std::move(source)), buffer_(kReadBuffer) {}

// Setting ended_ makes every later next() return false at once, so a refused file yields no more
// lines while fault_ keeps the reason.
bool ImportLineReader::refuse(ImportFault f) {
  fault_ = f;
  ended_ = true;
  return false;
}

// A read error (negative n) is recorded, but like the end of the data it just empties the buffer
// and returns false. next() tells the two apart by fault_.
bool ImportLineReader::fill() {
  const long n = source_(buffer_.data(), buffer_.size());
  if (n < 0) fault_ = ImportFault::CannotRead;
  at_ = 0;
  end_ = n > 0 ? static_cast<std::size_t>(n) : 0;
  return n > 0;
}

bool ImportLineReader::next(std::string& line) {
  line.clear();
  if (ended_) return false;
  bool started = false;
  // The first line may carry a byte-order mark beyond the bound; it goes before the check.
  const std::size_t bound = MaxImportLine + (line_ == 0 ? kByteOrderMark.size() : 0);
  for (;;) {
    // When the source is exhausted, an error or a call with nothing begun returns false, so a file
    // ending in a line end gives no extra empty line. A begun line is returned as the last.
    if (at_ == end_ && !fill()) {
      ended_ = true;
      if (fault_ != ImportFault::None || !started) return false;
      break;  // the last line, without a line end
    }
    if (afterCr_) {  // the LF of a CR LF, perhaps in the next buffer
      afterCr_ = false;
      // If the next byte is not LF, the CR stood alone and that byte starts the next line;
      // "a\r\rb" gives a, an empty line, then b.
      if (buffer_[at_] == '\n') {
        ++at_;
        continue;
      }
    }
    // The line number counts up only once a line's first byte or its line end is seen, so line()
    // names the refused line.
    if (!started) {
      started = true;
      ++line_;
    }
    const char* from = buffer_.data() + at_;
    const char* to = buffer_.data() + end_;
    const char* stop = from;
    while (stop != to && *stop != '\r' && *stop != '\n') ++stop;
    const auto taken = static_cast<std::size_t>(stop - from);
    // Checked before appending, so no more than bound bytes are ever held. A 2,000,000-byte line
    // is refused at the first 64 KiB chunk that takes it past the bound, not read whole.
    if (line.size() + taken > bound) return refuse(ImportFault::LineTooLong);
    line.append(from, taken);
    at_ += taken;
    // A line end was found in this buffer, and at_ steps past it. Without one the loop refills and
    // keeps appending to the same line.
    if (stop != to) {
      afterCr_ = *stop == '\r';
      ++at_;
      break;
    }
  }
  // Only the first line loses its mark, and the real bound is applied after that. A first line of
  // the mark plus exactly 1,024,000 bytes therefore passes.
  if (line_ == 1 && line.starts_with(kByteOrderMark)) {
    line.erase(0, kByteOrderMark.size());
    if (line.empty() && ended_) return false;  // a file of the mark alone holds no line
  }
  if (line.size() > MaxImportLine) return refuse(ImportFault::LineTooLong);
  // Text is checked only once the whole line is held, so a character split across two buffers is
  // decoded whole.
  if (!isText(line)) return refuse(ImportFault::NotText);
  return true;
}

// Worked split: "data/pos.txt" gives folder "data" and name "pos.txt"; "/pos.txt" gives "/" and
// "pos.txt"; "pos.txt" gives "." and itself; "data/" gives "data/" and ".", which opens as a
// folder and is refused.
ImportFile::ImportFile(const std::string& path) {
  if (!isPrintableName(path)) {
    fault_ = ImportFault::NameNotPrintable;
    return;
  }
  // The folder and the name in it; a path that ends in "/" names a folder, refused below.
  const std::size_t slash = path.find_last_of('/');
  std::string folder = ".";
  name_ = path;
  if (slash == path.size() - 1) {
    folder = path;
    name_ = ".";
  } else if (slash != std::string::npos) {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name_ = path.substr(slash + 1);
  }
  // O_PATH opens the folder only as an anchor for the *at calls. It stays open until destruction,
  // so later lookups use this folder.
  folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    fault_ = ImportFault::CannotRead;
    return;
  }
  // O_NONBLOCK: opening a fifo returns at once instead of waiting for a writer.
  fd_ = ::openat(folder_, name_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st {};
  if (fd_ < 0) {
    // A socket cannot be opened at all; it is still no regular file.
    fault_ = ::fstatat(folder_, name_.c_str(), &st, 0) == 0 && !S_ISREG(st.st_mode) ? ImportFault::NotRegularFile
                                                                                    : ImportFault::CannotRead;
    return;
  }
  // The type is read from the open descriptor rather than the name, so the file checked is the
  // file read. The stamp is kept only for a regular file, and the fault then stays None.
  if (::fstat(fd_, &st) != 0)
    fault_ = ImportFault::CannotRead;
  else if (!S_ISREG(st.st_mode))
    fault_ = ImportFault::NotRegularFile;
  else
    stamp_ = stampOf(st);
}

ImportFile::~ImportFile() {
  if (fd_ >= 0) ::close(fd_);
  if (folder_ >= 0) ::close(folder_);
}

// The lambda captures this, so the ImportFile must outlive any reader given this source. A faulted
// file reads as an error. A read interrupted by a signal is retried, and read_ counts every byte
// delivered, for unchanged(true).
ImportLineReader::Source ImportFile::source() {
  return [this](char* buffer, std::size_t size) -> long {
    if (fault_ != ImportFault::None) return -1;
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n > 0) read_ += n;
      if (n >= 0 || errno != EINTR) return n;
    }
  };
}

// Looks the name up again in the held folder and compares only device and inode with those taken
// at open. True means the name still leads to the same file, whatever its content now.
bool ImportFile::namesTheFile(const std::string& name) const {
  struct stat st {};
  return ::fstatat(folder_, name.c_str(), &st, 0) == 0 && st.st_dev == stamp_.device && st.st_ino == stamp_.inode;
}

// Fails on any fault, then needs the open descriptor's stamp to match field for field. After a
// full read the bytes counted must equal the size at open, so 500 read of a 520-byte file fails.
// Last, the name must still lead to the file.
bool ImportFile::unchanged(bool readToEnd) const {
  if (fault_ != ImportFault::None) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !(stampOf(st) == stamp_)) return false;
  if (readToEnd && read_ != stamp_.size) return false;
  return namesTheFile(name_);
}

bool ImportFile::renameTo(const std::string& newName) {
  if (fault_ != ImportFault::None) return false;
  // There is no "rename if it is still this file": the name is first moved aside under a fresh
  // name of our own (never over anything), whatever it names then is looked at, and only the
  // file read goes on to the new name; anything else goes back.
  std::string aside;
  // At most 20 fresh names are tried, and each EEXIST means the suffix was already taken.
  for (int attempt = 0;; ++attempt) {
    if (attempt == 20) return false;
    aside = newName + "." + randomSuffix();
    if (::renameat2(folder_, name_.c_str(), folder_, aside.c_str(), RENAME_NOREPLACE) == 0) break;
    if (errno == EEXIST) continue;
    if (errno == EINVAL || errno == ENOSYS || errno == ENAMETOOLONG) {
      // A file system without that rename, or no room for the longer name: look just before.
      return namesTheFile(name_) && ::renameat(folder_, name_.c_str(), folder_, newName.c_str()) == 0;
    }
    return false;
  }
  // The aside name is ours alone, so it now names whatever the original name named at the moment
  // of the move. Only if that is the file read does it go on to newName, replacing any file there.
  if (namesTheFile(aside)) {
    if (::renameat(folder_, aside.c_str(), folder_, newName.c_str()) == 0) return true;
  }
  // Back to its name, unless yet another file has taken it meanwhile: then it stays aside.
  ::renameat2(folder_, aside.c_str(), folder_, name_.c_str(), RENAME_NOREPLACE);
  return false;
}

// Constructed on first call and shared by every caller for the program's life.
ImportHooks& importHooks() {
  static ImportHooks hooks;
  return hooks;
}

// Language 2 chooses Afrikaans and any other value English. The line number appears only in the
// NotText and LineTooLong texts. Only NameNotPrintable passes the name through escapedText, since
// that name may hold unprintable characters. None gives an empty text.
std::string ImportRefusal(ImportFault fault, const std::string& name, std::size_t line, int language) {
  const bool af = language == 2;
  const std::string n = std::to_string(line);
  switch (fault) {
    case ImportFault::None: return {};
    case ImportFault::NotRegularFile:
      return af ? "Die lêer " + name + " kan nie ingevoer word nie: dit is nie 'n gewone lêer nie."
                : "The file " + name + " cannot be imported: it is not a regular file.";
    case ImportFault::NotText:
      return af ? "Die lêer " + name + " kan nie ingevoer word nie: reël " + n + " is nie geldige teks nie."
                : "The file " + name + " cannot be imported: line " + n + " is not valid text.";
    case ImportFault::LineTooLong:
      return af ? "Die lêer " + name + " kan nie ingevoer word nie: reël " + n + " is langer as 1 024 000 grepe."
                : "The file " + name + " cannot be imported: line " + n + " is longer than 1,024,000 bytes.";
    case ImportFault::ChangedWhileRead:
      return af ? "Die lêer " + name + " het verander terwyl dit gelees is; niks is ingevoer nie."
                : "The file " + name + " changed while it was read; nothing was imported.";
    case ImportFault::NoCodes:
      return af ? "Geen kodes in " + name + " gevind nie. Niks is ingevoer nie."
                : "No codes found in " + name + ". Nothing was imported.";
    case ImportFault::NameNotPrintable:
      return af ? "Die lêer " + escapedText(name) +
                      " kan nie ingevoer word nie: sy naam is nie UTF-8 nie of bevat 'n beheer-, formaat- of "
                      "skeidingskarakter."
                : "The file " + escapedText(name) +
                      " cannot be imported: its name is not UTF-8 or holds a control, format or separator character.";
    // CannotRead leaves the switch for the message after it.
    case ImportFault::CannotRead: break;
  }
  return af ? "Die lêer " + name + " kon nie gelees word nie. Niks is ingevoer nie."
            : "The file " + name + " could not be read. Nothing was imported.";
}

// Example: "a,,b,  " loses its spaces to "a,,b," and gives a, an empty field and b.
std::vector<std::string> SplitFields(std::string_view text, char separator) {
  std::vector<std::string> fields;
  text = withoutTrailingBlanks(text);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t p = text.find(separator, start);
    if (p == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      break;
    }
    fields.emplace_back(text.substr(start, p - start));
    start = p + 1;
  }
  return fields;
}

// Example: "\"0083\"  " loses its blanks; first is 1 and the closing quote is at 5, giving 0083.
std::string QuotedValue(std::string_view field) {
  field = withoutTrailingBlanks(field);
  const std::size_t first = fstring_detail::bytesOfChars(field, 1);
  const std::size_t close = field.find('"', first);
  if (close == std::string_view::npos) return {};
  return std::string(field.substr(first, close - first));
}

// Missing fields read as empty. The place is compared before cutting, so "-" or "- " copies the
// already cut post office; "Arcadia","0083","0007","-" gives Arcadia as the place.
PostalLine ReadPostalLine(std::string_view line) {
  const std::vector<std::string> f = SplitFields(withoutTrailingBlanks(line), ',');
  auto quoted = [&](std::size_t i) { return i < f.size() ? QuotedValue(f[i]) : std::string(); };
  PostalLine p;
  p.postOffice = cut(quoted(0), 40);
  p.posKode = cut(quoted(1), 6);
  p.straatKode = cut(quoted(2), 6);
  const std::string place = quoted(3);
  p.plekNaam = withoutTrailingBlanks(place) == "-" ? p.postOffice : cut(place, 40);
  return p;
}

namespace {
bool blankText(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }
}  // namespace

// An empty field counts as blank, so a line with no fields gives a blank PostalLine.
bool PostalLine::blank() const {
  return blankText(postOffice) && blankText(posKode) && blankText(straatKode) && blankText(plekNaam);
}

bool TelLine::blank() const { return blankText(code) && blankText(place); }

// Field 1 is cut raw, quotes included. The place needs at least seven fields and is otherwise left
// empty.
TelLine ReadTelLine(std::string_view line) {
  const std::vector<std::string> f = SplitFields(withoutTrailingBlanks(line), ',');
  TelLine t;
  if (!f.empty()) t.code = cut(f[0], 10);
  if (f.size() >= 7) t.place = cut(!f[6].empty() && f[6][0] == '"' ? QuotedValue(f[6]) : f[6], 30);
  return t;
}

// Example: "data/pos.txt" gives "data/pos.his", ".profile" gives ".profile.his", and "a.b.c" gives
// "a.his". Searching from base + 1 skips a dot that opens the name, and a dot in a folder before
// the last slash is never seen.
std::string HistoryName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find('.', base + 1);  // a leading "." is part of the name
  if (dot == std::string::npos) return path + ".his";
  return path.substr(0, dot) + ".his";
}

}  // namespace trev
