/*
 * Wraps one KeyedFile with open counting, record priming, validation and error reporting. Most
 * operations first call UseFile, which does the one-time key setup and opens the file when needed.
 * They then map the KeyedFile's error codes to levels: LevelBenign when done, LevelNotify for
 * expected misses, or whatever report returns after a message. PrimeRecord may reserve an
 * auto-numbered record in reserved_; doInsert writes the buffer over it, and CancelAutoInc deletes
 * it.
 */
#include "runtime/data/FileManager.h"

#include <strings.h>

#include "runtime/data/FileUpgrade.h"

namespace trev {

FileManager::FileManager(KeyedFile& file, ErrorManager& errors)
    : FILENAMEVALUE(file.decl().label), file_(file), errors_(errors) {}

// Closes the file even while Open calls are still counted, and also when only UseFile opened it.
FileManager::~FileManager() {
  if (file_.isOpen()) file_.close();
}

void FileManager::AddKey(int key, std::string_view description, bool autoNumber) {
  keys_.push_back({key, std::string(description), autoNumber});
}

std::string FileManager::keyDescription(int key) const {
  for (const KeyEntry& k : keys_)
    if (k.key == key) return k.description;
  // A key not given through AddKey falls back to its declared name; a key past the declared ones
  // makes at() throw std::out_of_range.
  return file_.decl().keys.at(key).name;
}

int FileManager::report(int msg) { return errors_.throwFile(msg, FILENAMEVALUE); }

int FileManager::OpenOnFirstUse(int useType) {
  if (!setUp_) {
    setUp_ = true;
    if (keys_.empty())
      for (std::size_t i = 0; i < file_.decl().keys.size(); ++i) {
        const KeyDecl& k = file_.decl().keys[i];
        AddKey(static_cast<int>(i), k.description.empty() ? k.name : k.description, k.autoNumber);
      }
  }
  // Only use type 5 opens here; any other value just does the setup and returns 0.
  if (useType != 5) return 0;
  return Open();
}

int FileManager::Open() {
  // The count is raised before opening and taken back if the open fails, so a failed Open needs no
  // Close.
  ++opens_;
  if (int l = UseFile()) {
    --opens_;
    return l;
  }
  return LevelBenign;
}

int FileManager::UseFile() {
  if (!setUp_) OpenOnFirstUse(0);
  if (file_.isOpen()) return LevelBenign;
  // A lock held by another is waited for (never broken), then the open is tried once more.
  file_.setLockWait(LOCKRECOVER * 1000);
  int e = ds_FileOpen(file_, openMode);
  if (e == NoFileErr && CREATE) {
    if (file_.create() != 0) return report(Msg::CreateFailed);
    e = ds_FileOpen(file_, openMode);
  }
  if (e == NoAccessErr) e = ds_FileOpen(file_, openMode);
  if (e == 0 || e == IsOpenErr) return LevelBenign;
  return report(Msg::OpenFailed);
}

int FileManager::Close() {
  // A Close with nothing counted returns LevelNotify and leaves open a file that UseFile opened.
  if (opens_ == 0) return LevelNotify;
  if (--opens_ == 0 && file_.isOpen()) file_.close();
  return LevelBenign;
}

int FileManager::PrimeRecord() {
  if (int l = UseFile()) return l;
  file_.clearBuffer();
  PrimeNewRecord();
  for (const KeyEntry& k : keys_) {
    // Only the first auto-numbered key is reserved. Its record is added now, and its position is
    // kept so the insert can overwrite it.
    if (!k.autoNumber) continue;
    if (file_.addAutoNumbered(k.key) != 0) return report(Msg::AddFailed);
    reserved_ = file_.position();
    break;
  }
  return LevelBenign;
}

int FileManager::CancelAutoInc() {
  if (!reserved_) return LevelBenign;
  if (int l = UseFile()) return l;
  // The buffer is saved and restored around the positioning and delete, so the record being edited
  // survives. A reserved record that is already gone counts as done.
  RecordCopy keep = file_.saveBuffer();
  int e = file_.getPosition(reserved_);
  if (e == 0) e = file_.del();
  file_.restoreBuffer(keep);
  reserved_ = 0;
  return e == 0 || e == RecordNotFoundErr ? LevelBenign : report(Msg::DeleteFailed);
}

int FileManager::CheckField(int, bool) { return LevelBenign; }

int FileManager::ValidateRecord(bool report) {
  for (int i = 1; i <= file_.fieldCount(); ++i)
    if (int l = CheckField(i, report)) return l;
  return LevelBenign;
}

int FileManager::clashingKey() const {
  const FileDecl& d = file_.decl();
  // "UNIQUE constraint failed: data.A, data.B": the key with exactly these parts; a file with
  // one unique key clashes on that one.
  const std::string& t = file_.errorText();
  // Example: for "UNIQUE constraint failed: data.A, data.B", rest becomes "data.A, data.B" and
  // cols becomes A and B. The result is the first unique key whose parts, in this order, have
  // exactly these field names, compared without case.
  std::size_t at = t.find("failed: ");
  if (at == std::string::npos) {
    // Without that text, only becomes -2 when a second unique key is found, so the result is a key
    // only when exactly one key is unique, and -1 otherwise.
    int only = -1;
    for (std::size_t k = 0; k < d.keys.size(); ++k)
      if (d.keys[k].unique) only = only == -1 ? static_cast<int>(k) : -2;
    return only >= 0 ? only : -1;
  }
  std::vector<std::string> cols;
  std::string rest = t.substr(at + 8);
  rest = rest.substr(0, rest.find(')'));
  for (std::size_t p = 0; p != std::string::npos;) {
    std::size_t comma = rest.find(", ", p);
    std::string c = rest.substr(p, comma == std::string::npos ? std::string::npos : comma - p);
    cols.push_back(c.substr(c.find('.') + 1));
    p = comma == std::string::npos ? comma : comma + 2;
  }
  for (std::size_t k = 0; k < d.keys.size(); ++k) {
    if (!d.keys[k].unique || d.keys[k].parts.size() != cols.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < cols.size(); ++i)
      same = same && strcasecmp(d.layout.fields[d.keys[k].parts[i].field].name, cols[i].c_str()) == 0;
    if (same) return static_cast<int>(k);
  }
  return -1;
}

std::string FileManager::duplicateKeyDescription() const {
  int k = clashingKey();
  return k >= 0 ? keyDescription(k) : std::string();
}

int FileManager::doInsert(bool reportIt) {
  if (int l = UseFile()) return l;
  int level = ValidateRecord(reportIt);
  if (level == LevelBenign) {
    int e;
    if (reserved_) {
      // The reserved record is already there: the insert writes it back.
      RecordCopy keep = file_.saveBuffer();
      // Positioning on the reserved record overwrites the buffer, so the buffer is restored before
      // put. If the reserved record is gone, the buffer is added as a new record.
      e = file_.getPosition(reserved_);
      file_.restoreBuffer(keep);
      e = e == 0 ? file_.put() : file_.add();
    } else {
      e = file_.add();
    }
    if (e == 0) {
      reserved_ = 0;
    } else if (e == DupKeyErr) {
      level = reportIt ? errors_.throwMessage(Msg::DuplicateKey, duplicateKeyDescription()) : LevelNotify;
    } else {
      level = reportIt ? report(Msg::AddFailed) : LevelNotify;
    }
  }
  return level;
}

int FileManager::Insert() { return doInsert(true); }
int FileManager::TryInsert() { return doInsert(false); }

int FileManager::doUpdate(bool reportIt, bool reportChanged) {
  if (int l = UseFile()) return l;
  int level = ValidateRecord(reportIt);
  if (level == LevelBenign) {
    int e = file_.put();
    if (e == DupKeyErr) {
      level = reportIt ? errors_.throwMessage(Msg::DuplicateKey, duplicateKeyDescription()) : LevelNotify;
    } else if ((e == RecordChangedErr || e == RecordNotFoundErr) && !reportChanged) {
      level = LevelNotify;
    } else if (e) {
      level = reportIt ? report(Msg::PutFailed) : LevelNotify;
    }
  }
  return level;
}

int FileManager::Update(bool reportChanged) { return doUpdate(true, reportChanged); }
int FileManager::TryUpdate() { return doUpdate(false, false); }

int FileManager::Delete(bool reportChanged) {
  if (int l = UseFile()) return l;
  int e = file_.del();
  if ((e == RecordChangedErr || e == RecordNotFoundErr) && !reportChanged) return LevelNotify;
  return e ? report(Msg::DeleteFailed) : LevelBenign;
}

int FileManager::TryFetch(int key) {
  if (int l = UseFile()) return l;
  int e = file_.get(key);
  return e ? LevelNotify : LevelBenign;
}

int FileManager::Fetch(int key) {
  // Only a missing record is reported here; any other failed fetch returns its level without a
  // message.
  if (int l = TryFetch(key)) return file_.error() == RecordNotFoundErr ? report(Msg::ReadFailed) : l;
  return LevelBenign;
}

int FileManager::Next() {
  if (int l = UseFile()) return l;
  int e = file_.next();
  if (e == 0) return LevelBenign;
  // Running off the end gives LevelNotify with no message.
  if (e == RecordNotAvailErr) return LevelNotify;
  return report(Msg::ReadFailed);
}

int FileManager::Previous() {
  if (int l = UseFile()) return l;
  int e = file_.previous();
  if (e == 0) return LevelBenign;
  if (e == RecordNotAvailErr) return LevelNotify;
  return report(Msg::ReadFailed);
}

}  // namespace trev
