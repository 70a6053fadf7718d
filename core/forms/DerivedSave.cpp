/*
 * Stores a form's record and the records its recalculation rewrites in one file transaction. The
 * form's SaveInsert, SaveChange or ConfirmDelete goes to store. store validates the record and
 * checks that every derived file is open before anything is locked, then calls storeWithDerived.
 * storeWithDerived wraps the store of the record and derive() in saveAsOne, which begins, commits
 * or rolls back the transaction, or joins one already running. Only after that outcome is known
 * does store turn a failure into a message and decide whether the form stays open.
 */
#include "core/forms/DerivedSave.h"

#include "core/forms/Form.h"
#include "runtime/browse/RecordChanged.h"
#include "runtime/data/FileTransaction.h"

namespace trev {

namespace {

// The first unique key: the one a duplicate of a stored record clashes on.
int uniqueKey(const KeyedFile& f) {
  const FileDecl& d = f.decl();
  for (std::size_t k = 0; k < d.keys.size(); ++k)
    if (d.keys[k].unique) return static_cast<int>(k);
  // 0 when the file declares no unique key.
  return 0;
}

}  // namespace

SaveOutcome saveAsOne(const std::vector<KeyedFile*>& files, const std::function<SaveOutcome()>& body, int lockSeconds) {
  // Joins only when a transaction is active and holds every one of files; otherwise a new one is
  // begun here.
  bool joined = FileTransaction::active();
  for (KeyedFile* f : files) joined = joined && FileTransaction::holds(*f);
  if (joined) return body();
  if (FileTransaction::begin(lockSeconds, files)) return lastFileFailure();
  SaveOutcome r;
  try {
    r = body();
  } catch (...) {
    FileTransaction::rollback();
    throw;
  }
  if (!r.ok()) {
    FileTransaction::rollback();
    return r;
  }
  if (FileTransaction::commit()) return lastFileFailure();
  return r;
}

int DerivedSaveForm::SaveInsert() { return store(request::Insert); }
int DerivedSaveForm::SaveChange() { return store(request::Change); }

int DerivedSaveForm::ConfirmDelete() {
  FileManager& fm = updated();
  // Any answer but a benign level declines the delete.
  if (fm.errors().throwMessage(Msg::ConfirmDelete) != LevelBenign) return level::Cancel;
  return store(request::Delete);
}

SaveOutcome storeWithDerived(FileManager& fm, int request, const std::vector<KeyedFile*>& derivedFiles,
                             const std::function<SaveOutcome()>& derive) {
  if (fm.UseFile() != LevelBenign) return fm.file().failure();
  KeyedFile& f = fm.file();
  std::vector<KeyedFile*> files{&f};
  files.insert(files.end(), derivedFiles.begin(), derivedFiles.end());
  // The record as the user typed it, put back when nothing was stored.
  const RecordCopy typed = f.saveBuffer();
  SaveOutcome r = saveAsOne(files, [&]() -> SaveOutcome {
    int level = request == request::Insert   ? fm.TryInsert()
                : request == request::Change ? fm.TryUpdate()
                                             : (f.del() == 0 ? LevelBenign : LevelNotify);
    // Refused without a file error: the record failed its own checks.
    if (level != LevelBenign)
      return f.error() ? f.failure() : SaveOutcome{FileSystemErr, "the record failed its checks"};
    // The recalculation walks the files; the stored record is what the caller goes on with.
    const RecordCopy stored = f.saveBuffer();
    SaveOutcome d = derive();
    f.restoreBuffer(stored);
    return d;
  });
  if (!r.ok()) f.restoreBuffer(typed);
  return r;
}

int DerivedSaveForm::store(int request) {
  FileManager& fm = updated();
  if (int l = fm.UseFile()) return l;
  // Checked with its messages before anything is locked.
  if (request != request::Delete)
    if (int l = fm.ValidateRecord(true)) return l;
  for (KeyedFile* d : derivedFiles())
    if (!d->isOpen()) return fm.errors().throwFile(Msg::OpenFailed, d->decl().label);

  SaveOutcome r = storeWithDerived(fm, request, derivedFiles(), [this] { return derive(); });
  if (r.ok()) {
    CompleteHistoryEntry();
    return level::Benign;
  }
  KeyedFile& f = fm.file();
  // A duplicate key on insert or change keeps the form open; on a delete it falls through to the
  // general failure message.
  if (r.code == DupKeyErr && request != request::Delete) {
    fm.errors().throwMessage(Msg::DuplicateKey, fm.keyDescription(uniqueKey(f)));
    return level::Notify;
  }
  if (r.code == RecordChangedErr) {
    // recordChangedText(2) goes in as the Afrikaans text and recordChangedText(1) as the English,
    // and tell picks between them by language.
    tell(recordChangedText(2), recordChangedText(1));
  } else if (r.code == kNotDerived) {
    message(r.text, fm.FILENAMEVALUE, icon::Exclamation);
  } else {
    fm.errors().setError(r.code, r.text);
    fm.errors().setFile(fm.FILENAMEVALUE);
    fm.errors().throwMessage(request == request::Insert   ? Msg::AddFailed
                             : request == request::Change ? Msg::PutFailed
                                                          : Msg::DeleteFailed);
  }
  if (request == request::Delete) return level::Cancel;
  // Nothing was stored: the form closes and the list shows the records as they are.
  neverAsk = true;
  RESPONSE = response::Cancelled;
  window.post(ev::CloseWindow);
  return level::Notify;
}

}  // namespace trev
