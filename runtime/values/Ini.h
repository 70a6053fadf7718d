#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trev {

// An INI file with profile semantics: sections and keys without regard to case, a default
// for what is missing, every other line (comments, unknown keys, blank lines) kept as it
// stands, and a write that replaces the file atomically (temporary file, then rename).
class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string file);  // reads it when it exists

  bool load();        // false when it cannot be read (the content is then empty)
  bool save() const;  // atomic; false when it cannot be written
  const std::string& file() const { return file_; }

  bool has(std::string_view section, std::string_view key) const;
  std::string get(std::string_view section, std::string_view key, std::string_view deflt = {}) const;
  // false (nothing changed) for what the file could not give back: a line break anywhere, a
  // section name with "]", a key with "=" or one that would read as a comment or section.
  // A value with blanks around it, or in quotes itself, is written in quotes: get gives it back.
  bool put(std::string_view section, std::string_view key, std::string_view value);
  void remove(std::string_view section, std::string_view key);
  std::vector<std::string> sections() const;
  std::vector<std::string> keys(std::string_view section) const;
  std::string content() const;

 private:
  std::string file_;
  std::vector<std::string> lines_;
  std::string eol_ = "\n";
  bool bom_ = false;  // a UTF-8 byte-order mark before the first line, kept on save
};

// A file name as the program writes it ("\" separators, any case) to the existing file it
// means on this system: separators made "/", each part matched without regard to case
// when the exact name does not exist. A name that matches nothing comes back with "/" only.
std::string resolveFileName(std::string_view name);

// The runtime's profile calls: each reads the file anew; PUTINI writes it at once and
// returns false when it could not, or when GETINI could not give the value back (see put).
std::string GETINI(std::string_view section, std::string_view key, std::string_view deflt, const std::string& file);
bool PUTINI(std::string_view section, std::string_view key, std::string_view value, const std::string& file);

// Every write of a settings file: loads it, lets `change` change it (false: refused, nothing
// written) and replaces it, all under a lock that holds across processes, so that two programs
// writing at once never lose each other's keys. False when it could not be read or written.
bool changeIni(const std::string& file, const std::function<bool(IniFile&)>& change);

// At a start: removes the temporaries that writes of settings files in `folder` left when they
// were killed ("NAME.ini.XXXXXX", plain files only), never one of a write under way in another
// process. Returns how many went.
int removeStaleIniTemporaries(const std::string& folder);

}  // namespace trev
