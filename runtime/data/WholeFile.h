#pragma once
// Every write of a whole file goes through here: the backup's archives, journals and copy, the
// restore's journal and staged settings, exports, settings files. Such files lie beside places a
// user chose (a removable disk, an export's folder) where anyone may have put a link or a folder
// under a name we use, so the rule lives in this one place: nothing is written through a link or
// onto a folder. A file is always made new (O_CREAT|O_EXCL|O_NOFOLLOW; a stale file or link of
// that name is removed first), and a rename replaces only a plain file. Each step is told to the
// data layer's hook (file_io::note), so a test can stop a run at any of them.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace trev::wholefile {

enum class Kind { Absent, Plain, Link, Folder, Other };
// What stands at path; a link is not followed. Other also when it cannot be looked at.
Kind kindOf(const std::string& path);

// "" when the last part of path fits its folder's file system (and path the system's limit),
// else why not.
std::string fits(const std::string& path);
// "" when a whole file may be made or replaced at path: nothing stands there, or a plain file,
// and the name fits; else why not, naming path.
std::string replaceable(const std::string& path);

// A file being made. Unless finished, it is removed when the object goes.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Makes path new: a plain file or link of that name (a stale temporary) is removed first, a
  // folder or anything else is refused. "" or why not.
  std::string create(const std::string& path, mode_t mode = 0644);
  // Makes a new file whose name is pattern with its last six characters ("XXXXXX") made unique.
  std::string createUnique(const std::string& pattern, mode_t mode = 0600);
  // Appends bytes, in pieces.
  std::string write(std::string_view bytes);
  // Appends the content of the file from (read through a link: a source is only read).
  std::string copyFrom(const std::string& from);
  // Closes the file and keeps it; synced first unless sync is false (a file others fill later).
  std::string finish(bool sync = true);
  // Closes and removes it.
  void discard();

  const std::string& path() const { return path_; }

 private:
  std::string opened(int fd, const std::string& path);
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

// A new file at path holding bytes, synced; "" or why not.
std::string writeWhole(const std::string& path, std::string_view bytes, mode_t mode = 0644);
// A new file at to with from's content, synced; a failure names the file that failed.
std::string copyWhole(const std::string& from, const std::string& to);
// Renames from over to, then syncs to's folder. Refused (nothing renamed) unless to is absent
// or a plain file.
std::string replace(const std::string& from, const std::string& to);
// Syncs a file we made (never opened through a link).
std::string sync(const std::string& path);
// Removes a file or a link (never what the link names); false for a folder, which stays.
bool remove(const std::string& path);
// Syncs a folder's entries (after renames and removals that must count).
void syncFolder(const std::string& dir);
// The folder path lies in ("." for a bare name).
std::string folderOf(const std::string& path);

}  // namespace trev::wholefile
