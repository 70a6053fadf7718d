#pragma once
// One user action that writes a record and the records derived from it (an entry and the
// balances, figures or totals its recalculation rewrites) commits as one transaction: a kill or
// an error midway leaves every file as it was before the action, never the entry without what
// follows from it.
#include <functional>
#include <string>
#include <vector>

#include "runtime/browse/UpdateFormManager.h"
#include "runtime/data/KeyedFile.h"

namespace trev {

// How an action ended: code 0 when it committed, else the file layer's failure.
using SaveOutcome = FileFailure;

// A derived value that could not be computed (one too large for its field): nothing is stored
// and the text says why.
constexpr int kNotDerived = -1;

// Runs body inside one transaction over files, begun here (waiting up to lockSeconds for the
// locks of others): committed when body succeeds, else everything is rolled back. When this
// thread already runs a transaction that holds every one of files, body joins it instead and
// its caller commits or rolls back.
SaveOutcome saveAsOne(const std::vector<KeyedFile*>& files, const std::function<SaveOutcome()>& body,
                      int lockSeconds = 2);

// The insert, change or delete (request) of fm's current record and derive() after it, as one
// transaction over fm's file and derivedFiles; nothing is told. fm's buffer holds the record as
// stored afterwards, or as it was before when nothing was stored.
SaveOutcome storeWithDerived(FileManager& fm, int request, const std::vector<KeyedFile*>& derivedFiles,
                             const std::function<SaveOutcome()>& derive);

// An update form whose record is stored together with what its recalculation rewrites: the
// insert, change or delete of the form's record and derive() run as one transaction over the
// form's file and derivedFiles(). A message comes only once everything is rolled back and
// unlocked. A duplicate key keeps the form open for the user to correct; any other failure (a
// record another user changed meanwhile included) is told and the form closes without storing
// anything, so the list shows the records as they are stored.
class DerivedSaveForm : public UpdateFormManager {
 public:
  using UpdateFormManager::UpdateFormManager;

  int SaveInsert() override;
  int SaveChange() override;
  int ConfirmDelete() override;

 protected:
  // The files derive() writes besides the form's own.
  virtual std::vector<KeyedFile*> derivedFiles() = 0;
  // The recalculation the stored record causes, inside the transaction.
  virtual SaveOutcome derive() = 0;
  // The form's file manager (the one given to AddFileToUpdate).
  virtual FileManager& updated() = 0;

 private:
  int store(int request);
};

}  // namespace trev
