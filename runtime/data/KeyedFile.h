#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/data/FileDecl.h"
#include "runtime/data/FileError.h"

struct sqlite3_stmt;

namespace trev {

// Access modes of open(): 0 read only, 2 read/write; plus 16 others get no access,
// 32 others may only read, 64 others may read and write.
enum AccessMode : int { ReadOnly = 0, ReadWrite = 2, DenyAll = 16, DenyWrite = 32, DenyNone = 64 };

// A copy of a record buffer (save/restore around a check or a form).
class RecordCopy {
 public:
  RecordCopy() = default;
  RecordCopy(const RecordLayout& l, const void* from);
  RecordCopy(const RecordCopy&);
  RecordCopy& operator=(const RecordCopy&);
  // A moved-from copy is empty.
  RecordCopy(RecordCopy&&) noexcept;
  RecordCopy& operator=(RecordCopy&&) noexcept;
  ~RecordCopy();
  void restoreTo(void* to) const;
  const void* data() const { return data_.get(); }
  void* data() { return data_.get(); }
  bool empty() const { return !data_; }

 private:
  const RecordLayout* layout_ = nullptr;
  std::unique_ptr<unsigned char[]> data_;
};

// One thread's instance of a keyed data file: its own SQLite connection to the file
// "<physical name>.tps" in the current directory, a record buffer and a position.
// Operations return the error code (0 ok) and also leave it in error() and ERRORCODE(); one
// that worked leaves 0 and an empty text in both. One that failed always leaves a text as well,
// in errorText() and ERROR(): failure() hands on both, and no caller makes up a text of its own.
// What another program does to the file (truncates, replaces, damages or locks it) gives an
// error, never a crash; a damaged file is refused before anything is written to it. A file
// this process did not create is refused (36, untouched) when it holds a trigger or a view:
// the layer never makes one, and a copied-in file must not run SQL of its own on our writes.
// Never share an instance between threads; each thread declares its own.
class KeyedFile {
 public:
  KeyedFile(const FileDecl& decl, void* record);
  virtual ~KeyedFile();
  KeyedFile(const KeyedFile&) = delete;
  KeyedFile& operator=(const KeyedFile&) = delete;

  const FileDecl& decl() const { return decl_; }
  void* record() { return record_; }
  const void* record() const { return record_; }

  int open(int mode = ReadWrite | DenyNone);
  int create();  // a missing file; an existing file of ours is kept as it is
  int close();
  int remove();  // deletes the file from disk (closing this instance first)
  // One table of a file of several: dropped (its records, keys and description) or given
  // another name, the file's other tables untouched. Inside a transaction that holds this
  // file the change is part of it and the instance closes when it ends; otherwise the
  // instance is closed first and the change is a transaction of its own.
  // Errors: 2 no such table, 36 not this table, 40 the new name is taken.
  int dropTable();
  int renameTable(std::string_view newName);
  bool isOpen() const;
  std::string path() const;  // the file as found on disk, or where it would be created

  // Reading. Keys are indexes into decl().keys.
  int get(int key);                           // the first record whose key equals the buffer's key fields
  int getPosition(std::int64_t position);     // the record at a position (reget)
  int set(int key);                           // key order, from the start (next) or the end (previous)
  int setFromBuffer(int key);                 // key order, at the buffer's key value: next reads >=, previous <=
  int setPhysical();                          // stored order
  int reset(int key, std::int64_t position);  // next (or previous) reads the record at position
  // As reset, from a record's key values and position as read before, without reading it
  // again: next reads the first record at or after them, previous the last at or before,
  // whether that record is still stored or not.
  int resetTo(int key, const void* values, std::int64_t position);
  // Rows read at once after a new position (a list reads its page): 4 to 512, 4 by default.
  void setReadAhead(int rows);
  int readAhead() const;
  int next();
  int previous();

  // Writing.
  int add();
  // Writes the buffer back to the current record. A record this instance read (or wrote) is
  // written only if the stored record still equals it, field by field, compared under the
  // same write lock as the write: otherwise nothing is written and put returns 89 with the
  // stored record in the buffer (it becomes the record read, so the caller may show it and
  // put again), or 35 when the record was deleted meanwhile (no current record then).
  int put();
  // Writes only the named fields of the buffer over the record at `position`, which becomes the
  // current record; its other fields stay as stored. For a pass that read the records in the
  // same transaction and changes a few computed fields of many.
  int putFields(std::int64_t position, std::initializer_list<std::string_view> fields);
  // Deletes the current record; one this instance read only while the stored record still equals
  // it, as put: otherwise nothing is deleted and del returns 89 with the stored record in the
  // buffer (now the record read), or 35 when it is gone already.
  int del();
  int empty();   // deletes every record
  int stream();  // starts a batch: writes until flush() go in one transaction
  int flush();
  int build() { return 0; }  // keys are always kept up to date
  // Adds the buffer with the first part of key set to the highest stored value plus one,
  // atomically against other threads and processes.
  int addAutoNumbered(int key);

  std::int64_t records();                             // -1 on error
  std::int64_t position() const { return current_; }  // 0: no current record
  bool hasCurrent() const { return current_ != 0; }
  void clearBuffer();  // blank buffer; the current record is kept
  // The current record as this instance last read or wrote it (what put compares with);
  // null when it has none, e.g. after putFields.
  const void* recordAsRead() const;
  // A form shows the current record as `read` when it opened, while this instance may have read
  // it again since (a list behind the form refilling): put compares with what the user saw.
  void takeAsRead(const RecordCopy& read);
  RecordCopy saveBuffer() const { return RecordCopy(decl_.layout, record_); }
  void restoreBuffer(const RecordCopy& c) { c.restoreTo(record_); }

  // Reflection: "DBA:AmortNumber" or "AmortNumber"; numbers count from 1.
  int fieldCount() const { return static_cast<int>(decl_.layout.fields.size()); }
  int fieldNumber(std::string_view name) const { return decl_.layout.find(name) + 1; }
  std::string fieldName(int number) const;  // with the prefix, "DBA:AmortNumber"
  Var field(std::string_view name);         // unbound Var when there is no such field
  Var field(int number);

  // How long an operation waits for another thread's or program's lock (the driver's
  // lock recovery becomes this wait; a live lock is never broken).
  void setLockWait(int milliseconds);

  int error() const { return error_; }
  const std::string& errorText() const { return errorText_; }
  FileFailure failure() const { return {error_, errorText_}; }

  struct Impl;

 private:
  friend class FileTransaction;
  friend class FileUpgrade;
  // Every public operation ends through one of these. fail sets this instance's error and the
  // thread's last error (text empty: the code's short text) and returns code; file empty: the
  // file's path, or its label before it was ever found.
  int fail(int code, std::string text = {}, std::string file = {});
  // Ends a put of the record at `position`: the error, or gone meanwhile (33), or done.
  int updated(sqlite3_stmt* s, std::int64_t position);
  // Ends a delete: the error, or done with no current record.
  int removed(sqlite3_stmt* s, const char* what);
  int refuse(int code) { return fail(code); }  // no current record, not found, already open
  // Runs act (a write or delete of the current record) only while the stored record still
  // equals the one read, both under one write lock; else 89, or 35 when it is gone.
  int whileUnchanged(const std::function<int()>& act);
  // Clears the last error after an operation that worked; always 0.
  int succeed();
  const FileDecl& decl_;
  void* record_;
  std::int64_t current_ = 0;
  int error_ = 0;
  std::string errorText_;
  std::unique_ptr<Impl> impl_;
};

// A file instance with its typed record buffer: `rec` is the record the fields live in.
template <class Rec>
class TypedFile : public KeyedFile {
 public:
  explicit TypedFile(const FileDecl& decl) : KeyedFile(decl, &rec) {}
  Rec rec{};
};

}  // namespace trev
