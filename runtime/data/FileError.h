#pragma once
#include <string>
#include <string_view>

namespace trev {

// Error codes of the data-file layer, as the runtime numbers them.
enum FileErrorCode : int {
  NoError = 0,
  NoFileErr = 2,           // the file does not exist (the caller creates it)
  NoAccessErr = 5,         // locked by another user longer than the wait, or read only
  RecordNotAvailErr = 33,  // no current record, or end of file reached
  RecordNotFoundErr = 35,  // no record with that key value
  BadFileErr = 36,         // damaged, not a data file of ours, or newer than this program
  FileNotOpenErr = 37,
  DupKeyErr = 40,         // a unique key already holds that value
  InvalidRecordErr = 47,  // stored layout is older than the declared one (conversion needed)
  IsOpenErr = 52,         // already open (callers take it as opened)
  LogoutActiveErr = 56,   // a transaction is already running on this thread
  RecordChangedErr = 89,  // the stored record is no longer the one read: nothing was written
  FileSystemErr = 90,     // disk full, I/O failure and the like
};

// How a data-file operation ended: code 0 when it worked, else its error and the text the layer
// left with it. A call that fails always leaves a text (the code's short text when nothing more
// is known), so a failure never needs one made up by its caller. A caller may put a text of its
// own (what the user is told) with a code, or a negative code of its own (see kNotDerived).
struct FileFailure {
  int code = 0;
  std::string text;
  bool ok() const { return code == 0; }
};

// The last error of a data-file operation on this thread (ERRORCODE/ERROR/ERRORFILE).
int ERRORCODE();
std::string ERROR();
std::string ERRORFILE();
// Both at once: take it before anything else runs (a ROLLBACK that works clears it).
FileFailure lastFileFailure();

// Short text of a code, as ERROR() shows it when nothing more is known.
std::string_view fileErrorText(int code);

// What a message box shows of a failed file operation: the code's own text and number. The
// detail (a path, SQLite's words) is for whoever reads standard error, not for the user.
std::string userFileErrorText(int code, std::string_view detail);
inline std::string userFileErrorText(const FileFailure& f) { return userFileErrorText(f.code, f.text); }

// The one table from SQLite's result codes (primary or extended) to the numbers above: a lock
// held by another connection is 5, which callers wait on and retry, never 36.
int fileErrorOfSqlite(int rc);

namespace file_error_detail {
void set(int code, std::string text, std::string file);
void clear();  // set(0, "", ""), cheap when nothing is set: called on every step of a walk
}  // namespace file_error_detail

}  // namespace trev
