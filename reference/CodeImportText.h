#pragma once
// How the postal- and dialling-code importers read their comma-separated lines, as plain
// functions over text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trev {

// The longest line an import takes, in bytes without its line end; a longer one refuses the file.
constexpr std::size_t MaxImportLine = 1024000;

// Why an import file is refused.
enum class ImportFault {
  None,
  CannotRead,        // missing, not permitted, or a read failed
  NotRegularFile,    // a folder, a fifo, a device: never read, so a fifo cannot hold the window
  NotText,           // a line that is not valid UTF-8 or holds a control character (tab aside)
  LineTooLong,       // a line of more than MaxImportLine bytes
  ChangedWhileRead,  // its size, times or identity changed, or its name names another file now
  NoCodes,           // no line gave a field: not a file of codes (the program's settings, say)
  NameNotPrintable,  // a name with a control, format or separator character, or not UTF-8
};

// The lines of an import file, one at a time, from a source that reads as read(2) does
// (bytes, 0 at the end, -1 on an error). CR, LF and CR LF each end a line; a leading UTF-8
// byte-order mark is skipped. At most one line and one buffer are held, whatever the file.
class ImportLineReader {
 public:
  using Source = std::function<long(char* buffer, std::size_t size)>;
  explicit ImportLineReader(Source source);
  // The next line without its line end; false at the end of the file or when it is refused
  // (fault() says why, line() on which line, counted from 1).
  bool next(std::string& line);
  ImportFault fault() const { return fault_; }
  std::size_t line() const { return line_; }

 private:
  bool fill();
  bool refuse(ImportFault f);
  Source source_;
  std::vector<char> buffer_;
  std::size_t at_ = 0, end_ = 0;
  std::size_t line_ = 0;
  bool ended_ = false, afterCr_ = false;
  ImportFault fault_ = ImportFault::None;
};

// An import file opened for reading, without waiting: anything but a regular file is refused
// before a byte is read. Its folder is held open, so that the name is looked up in the same
// folder after the read and at the rename, whatever happens to the path above it.
class ImportFile {
 public:
  explicit ImportFile(const std::string& path);
  ~ImportFile();
  ImportFile(const ImportFile&) = delete;
  ImportFile& operator=(const ImportFile&) = delete;
  ImportFault fault() const { return fault_; }
  ImportLineReader::Source source();
  // The file's last path component.
  const std::string& name() const { return name_; }
  // Whether the file is still as it was opened: the same size, modification and change time,
  // and its name names it still; after a read to the end, every byte of that size was read.
  bool unchanged(bool readToEnd) const;
  // Gives the file read the name `newName` in its folder (replacing a file of that name), only
  // while its own name still names it: false, with nothing renamed, when another file has
  // taken the name meanwhile (or the rename failed).
  bool renameTo(const std::string& newName);

  // What tells one state of a file from another.
  struct Stamp {
    unsigned long long device = 0, inode = 0;
    long long size = 0, mtimeS = 0, mtimeNs = 0, ctimeS = 0, ctimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };

 private:
  bool namesTheFile(const std::string& name) const;
  int folder_ = -1, fd_ = -1;
  std::string name_;
  long long read_ = 0;
  Stamp stamp_;
  ImportFault fault_ = ImportFault::None;
};

// Ways in for tests: called on the import's thread after each line is taken (its number) and
// just before the imported file is renamed. Empty (the default) calls nothing.
struct ImportHooks {
  std::function<void(std::size_t line)> afterLine;
  std::function<void()> beforeRename;
};
ImportHooks& importHooks();

// The message that tells why `name` was not imported, in English or (language 2) Afrikaans.
std::string ImportRefusal(ImportFault fault, const std::string& name, std::size_t line, int language);

// The fields between separators of the text without its trailing blanks: consecutive
// separators give empty fields, a leading separator an empty first field, a separator at the
// very end no field after it, and a blank text no fields at all.
std::vector<std::string> SplitFields(std::string_view text, char separator);

// A field's quoted value: from its second character (the first, a whole UTF-8 character, is
// taken as the opening quote, whatever it is) up to the next double quote; empty when there is
// none after the first character. Trailing blanks of the field are not searched.
std::string QuotedValue(std::string_view field);

struct PostalLine {
  std::string postOffice, posKode, straatKode, plekNaam;  // cut to 40, 6, 6, 40 characters
  // No field holds more than blanks: the line gives no code.
  bool blank() const;
};
// Fields 1 to 4, each its quoted value; a place of "-" is the line's post office.
PostalLine ReadPostalLine(std::string_view line);

struct TelLine {
  std::string code;   // field 1 unchanged (quotes kept), cut to 10 characters
  std::string place;  // field 7: its quoted value when it begins with a quote, else as it is; 30
  bool blank() const;
};
TelLine ReadTelLine(std::string_view line);

// The name an imported file is given: on its last path component, the text before its first
// "." (a leading "." not counted) followed by ".his"; a name without one gets ".his" added.
std::string HistoryName(const std::string& path);

}  // namespace trev
