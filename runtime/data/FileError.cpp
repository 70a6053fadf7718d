/*
 * Keeps each thread's last data-file error, maps the codes to short texts, and maps SQLite's
 * result codes to these codes. The layer records failures through file_error_detail::set and
 * clear, and ERRORCODE, ERROR and ERRORFILE read them back, on the same thread only.
 */
#include "runtime/data/FileError.h"

#include <iostream>

namespace trev {

namespace {
struct LastError {
  int code = 0;
  std::string text, file;
};
thread_local LastError last;
}  // namespace

int ERRORCODE() { return last.code; }
// The text counts only with a nonzero code.
std::string ERROR() { return last.code ? last.text : std::string(); }
std::string ERRORFILE() { return last.file; }
FileFailure lastFileFailure() { return {last.code, ERROR()}; }

std::string_view fileErrorText(int code) {
  switch (code) {
    case NoError: return "";
    case NoFileErr: return "File Not Found";
    case NoAccessErr: return "Access Denied";
    case RecordNotAvailErr: return "Record Not Available";
    case RecordNotFoundErr: return "Record Not Found";
    case BadFileErr: return "Invalid Data File";
    case FileNotOpenErr: return "File Not Open";
    case DupKeyErr: return "Creates Duplicate Key";
    case InvalidRecordErr: return "Invalid Record Declaration";
    case IsOpenErr: return "File Already Open";
    case LogoutActiveErr: return "Transaction Already Active";
    case RecordChangedErr: return "Record Changed By Another Station";
    case FileSystemErr: return "File System Error";
  }
  // Any code not listed, a negative one included, gets this general text.
  return "Data File Error";
}

std::string userFileErrorText(int code, std::string_view detail) {
  if (!detail.empty()) std::cerr << "file error " << code << ": " << detail << "\n";
  return "Error: " + std::string(fileErrorText(code)) + " (" + std::to_string(code) + ").";
}

int fileErrorOfSqlite(int rc) {
  // Extended codes first, then primary ones (values as sqlite3.h numbers them, kept here so
  // this table needs no SQLite header).
  constexpr int kConstraintPrimaryKey = 19 | (6 << 8), kConstraintUnique = 19 | (8 << 8);
  // These two extended codes, 1555 and 2067, are the only ones told apart. Every other code is
  // reduced to the primary code in its low byte, so 5 | (1 << 8) = 261 is taken as 5.
  if (rc == kConstraintPrimaryKey || rc == kConstraintUnique) return DupKeyErr;
  switch (rc & 0xFF) {
    case 0: return NoError;
    case 3:   // PERM
    case 5:   // BUSY
    case 6:   // LOCKED
    case 8:   // READONLY
    case 23:  // AUTH
      return NoAccessErr;
    case 11:  // CORRUPT
    case 26:  // NOTADB
      return BadFileErr;
    default: return FileSystemErr;  // I/O, disk full, cannot open, other constraints
  }
}

namespace file_error_detail {
void set(int code, std::string text, std::string file) {
  last.code = code;
  // An empty text becomes the code's short text, so a recorded failure never leaves ERROR() empty.
  last.text = text.empty() ? std::string(fileErrorText(code)) : std::move(text);
  last.file = std::move(file);
}

void clear() {
  if (last.code == 0 && last.text.empty() && last.file.empty()) return;
  last.code = 0;
  last.text.clear();
  last.file.clear();
}
}  // namespace file_error_detail

}  // namespace trev
