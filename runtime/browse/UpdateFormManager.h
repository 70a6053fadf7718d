#pragma once
// The window manager of an update form: one record of its primary file, inserted, changed or
// deleted by the request the browse passed (ThreadRequest).
//
//   insert: the record is primed with the file's defaults and its auto-number is reserved
//           (released again when the form is cancelled); OK adds it and closes with 1;
//   change: the record as read is kept to compare and restore; OK writes it back (on a
//           failure the user may try again);
//   delete: the user confirms, then the record and its children go; the form never opens;
//   view:   nothing is written.
// Cancel (or the close box) on a changed record asks whether to save it, unless neverAsk.
#include <map>
#include <string>
#include <string_view>

#include "runtime/data/FileManager.h"
#include "runtime/window/WindowManager.h"

namespace trev {

class UpdateFormManager : public WindowManager {
 public:
  using WindowManager::WindowManager;

  // The status text by request, shown in statusControl when the form has one.
  std::string ActionMessage;
  int statusControl = 0;
  bool neverAsk = false;  // Cancel never asks to save

  // The primary file's manager and the form's history record (module data, per thread).
  void AddFileToUpdate(FileManager& fm, RecordCopy* history = nullptr);
  // The history key in `control` puts back `field` from the history record.
  void AddHistoryEntry(int control, std::string_view field);
  void CompleteHistoryEntry();  // after a save: the record becomes the history

  int BeginUpdate() override;
  int SaveRecord() override;
  virtual int SaveInsert();
  virtual int SaveChange();
  virtual int ConfirmDelete();
  // After an insert is primed: the procedure's own fields (a child's link to its parent).
  virtual void PrimeFields() {}

  bool RecordChanged();  // the record differs from the one the form began with
  // Another user changed the record since it was read: tells so, then shows the record as the
  // buffer holds it now (as stored) and takes it as the form's starting point.
  void ShowChangedMeanwhile();
  // A change is saved over the record as the form showed it when it opened, never over one
  // read again behind the form since.
  void CompareWithOriginal();

  int Init() override;
  int OnWindowEvent(int event) override;
  int OnAlertKey(int control, int keycode) override;

 private:
  void discard();  // a cancelled form leaves the file and the buffer as they were
  FileManager* update_ = nullptr;
  RecordCopy* history_ = nullptr;
  std::map<int, std::string> historyFields_;
  RecordCopy original_;
  bool discarded_ = false;
};

}  // namespace trev
