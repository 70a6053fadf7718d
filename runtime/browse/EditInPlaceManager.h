#pragma once
// Editing a browse's rows in the list itself (a browse without an update form). One plain
// entry per list column lies over the open row, with the column's picture, bound to the
// record buffer's field; only one row is open at a time.
//
//   Insert: a blank row below the highlighted one (the first row of an empty list), first
//           column; Change: the highlighted row (the clicked column after a double click).
//   Tab / Shift+Tab: next / previous column; Tab in the last column finishes the row and asks
//           "Save Record" only when the row holds changes (Yes saves, No abandons, Cancel stays).
//   Enter: saves without asking and ends. Up / Down: save without asking and go on in the row
//           above / below in the same column (Down after an inserted row opens another new
//           one; moving onto another stored row needs the browse's Change).
//   The focus leaving the row: saves without asking. Esc: abandons (an inserted row goes).
//   A row without changes is not written; a failed write shows the file manager's message
//   and the row stays open. After each write the list is read again around the record.
//
//   EditInPlaceManager eip;
//   brw.EIP = &eip;   // brw.ASKPROCEDURE stays 0
#include <string>
#include <vector>

#include "runtime/data/KeyedFile.h"

namespace trev {

class BrowseManager;

class EditInPlaceManager {
 public:
  virtual ~EditInPlaceManager() = default;

  // Opens a row: request::Insert or request::Change; column 1-based. False when none opened.
  bool Begin(BrowseManager& browse, int request, int column = 1);
  bool editing() const { return request_ != 0; }
  int request() const { return request_; }
  int column() const { return column_; }  // 1-based, 0 when not editing
  int columns() const { return static_cast<int>(editors_.size()); }
  int editorControl(int column) const;  // the column's entry (0 before the first edit)
  // Moves the editing to another column of the open row (1-based).
  void EditColumn(int column);
  // The open row differs from what it held when it opened.
  bool RowChanged() const;

  // The browse hands every event to the open row first; Notify: the event is finished.
  int TakeEvent();
  // A press still to be stopped after the row refused the focus moving to its control.
  bool awaitsPress() const { return refusedMove_ != 0; }

  // --- hooks ---
  // Every event of an editor (Accepted, AlertKey, ...) before the standard handling;
  // Notify finishes it there.
  virtual int TakeEditorEvent(int column, int event, int keycode) { return 0; }
  // After the standard handling of an editor's event (the row may have closed by then).
  virtual void AfterEditorEvent(int column, int event, int keycode) {}
  // Before a changed row is written: false refuses it (the hook tells the user why) and
  // the row stays open.
  virtual bool CompleteRow() { return true; }
  // A new row's record, after the file manager cleared it, gave it its defaults and its
  // auto-number and the browse's range its values.
  virtual void PrimeRecord() {}

  enum class Leave { Ask, Save, Abandon };
  // Ends the open row: asks, saves or abandons. True when the row closed.
  bool Finish(Leave how);

 private:
  int takeKey(int code);
  bool save();   // writes a changed row; true when written or nothing to write
  void close();  // editors hidden, list back in focus, alert keys as before
  void abandon();
  void makeEditors();
  void showEditors();
  int editorColumn(int control) const;  // 1-based, 0 when not an editor
  void moveRow(bool down);

  BrowseManager* browse_ = nullptr;
  int request_ = 0;
  int column_ = 0;
  std::vector<int> editors_;
  std::vector<int> addedAlerts_;
  RecordCopy original_;
  // The control the focus was refused to: a click moves the focus there and then presses it,
  // one attempt of the user's that is told and stopped once.
  int refusedMove_ = 0;
};

}  // namespace trev
