#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/ErrorManager.h"
#include "runtime/data/KeyedFile.h"

namespace trev {

// The class library's file manager: one per data file and thread. Opens its file on first
// use (through the upgrade library, creating it when missing), primes new records with
// defaults and auto-numbers, validates fields before writes and reports failures through
// the error manager. Operations return levels: 0 done, 3 fatal, 4 cancelled, 5 not done.
class FileManager {
 public:
  FileManager(KeyedFile& file, ErrorManager& errors = ErrorManager::instance());
  virtual ~FileManager();
  FileManager(const FileManager&) = delete;
  FileManager& operator=(const FileManager&) = delete;

  KeyedFile& file() { return file_; }
  ErrorManager& errors() { return errors_; }

  std::string FILENAMEVALUE;              // the label shown in messages
  const std::string* FILENAME = nullptr;  // the per-language tables' name variable
  int CREATE = 1;                         // create a missing file on open
  int LOCKRECOVER = 10;                   // seconds to wait for another's lock, then retry once
  int openMode = ReadWrite | DenyNone;

  struct KeyEntry {
    int key = 0;
    std::string description;
    bool autoNumber = false;
  };
  void AddKey(int key, std::string_view description, bool autoNumber);
  const std::vector<KeyEntry>& keys() const { return keys_; }

  // Opening: the first use sets up (keys, creation, lock wait) and opens; the count follows Open/Close.
  virtual int OpenOnFirstUse(int useType = 5);
  int Open();     // counts, and opens the file when it is not open yet
  int Close();    // the last close closes the file
  int UseFile();  // opens the file when it is not open yet, without counting
  int openCount() const { return opens_; }

  // New records: clear, defaults (PrimeNewRecord), then the auto-number, reserved by adding the record.
  int PrimeRecord();
  virtual void PrimeNewRecord() {}
  int CancelAutoInc();  // removes the reserved record of a cancelled insert

  // Checks: every field in order; a failing one stops the write.
  virtual int CheckField(int field, bool report);
  int ValidateRecord(bool report);

  int Insert();     // with messages
  int TryInsert();  // without
  // Writes the buffer back (see KeyedFile::put). With reportChanged false, a write refused
  // because another changed (89) or deleted (35) the record since it was read is not
  // reported: the level is 5 and file().error() tells which; after 89 the buffer holds the
  // record as stored now.
  int Update(bool reportChanged = true);
  int TryUpdate();
  // The current record, no cascade (see RelationManager); only the record as read (see
  // KeyedFile::del), reportChanged as for Update.
  int Delete(bool reportChanged = true);
  int Fetch(int key);     // by the buffer's key fields; with a message when missing
  int TryFetch(int key);  // without; a miss clears the buffer
  int Next();             // errors other than the end are reported
  int Previous();

  std::string keyDescription(int key) const;
  // The description of the unique key the last failed write clashed on ("" when unknown).
  std::string duplicateKeyDescription() const;

 protected:
  // Shown for a failed operation; returns the level.
  int report(int msg);

 private:
  int doInsert(bool report);
  int doUpdate(bool report, bool reportChanged);
  int clashingKey() const;
  KeyedFile& file_;
  ErrorManager& errors_;
  std::vector<KeyEntry> keys_;
  int opens_ = 0;
  bool setUp_ = false;
  std::int64_t reserved_ = 0;
};

}  // namespace trev
