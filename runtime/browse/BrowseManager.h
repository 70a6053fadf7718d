#pragma once
// The class library's browse: a list control showing a view of the primary file, with its
// buttons (Insert, Change, Delete, Select), sort orders with locators, and the update form.
//
// The list queue holds one entry per row (the column texts, a mark and the record position).
// A page-loaded browse (FILELOADED 0) holds only the rows in view and reads on by key from
// the first or last one shown; a file-loaded browse (FILELOADED 1) holds every row of the
// view, read whenever the list is filled. Either way the list control gets the rows in view
// only, and the list's scroll keys and thumb come to the browse.
//
//   BrowseManager brw;
//   brw.Init(LIST, view, RelateDbAmort(), wm);   // adds itself to the window manager
//   brw.AddSortOrder(DbAmortFile::KeyNumber);
//   brw.AddField("DBA:AmortNumber");  brw.AddField("DBA:Desciption");
//   brw.INSERTCONTROL = INSERT; ...
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/browse/Locator.h"
#include "runtime/browse/ViewManager.h"
#include "runtime/data/RelationManager.h"
#include "runtime/values/Picture.h"
#include "runtime/window/WindowManager.h"

namespace trev {

class EditInPlaceManager;

struct ListEntry {
  std::vector<std::string> texts;  // one per column, as shown
  BYTE mark = 0;
  std::int64_t position = 0;  // the record's position in its file
  RecordCopy record;          // page-loaded lists: the record, to read on from
};

class BrowseManager : public WindowComponent {
 public:
  BrowseManager() = default;
  ~BrowseManager() override = default;
  BrowseManager(const BrowseManager&) = delete;
  BrowseManager& operator=(const BrowseManager&) = delete;

  // Binds the browse to its list control, view, primary file and window manager.
  void Init(int listControl, ViewManager& view, RelationManager& primary, WindowManager& wm);

  // --- fields of the class library ---
  LONG SELECTCONTROL = 0, INSERTCONTROL = 0, CHANGECONTROL = 0, DELETECONTROL = 0;
  BYTE ASKPROCEDURE = 0;  // 1: an update form edits the records
  BYTE FILELOADED = 0;    // 1: every row held program-side
  BYTE USEPOPUP = 1, EDITVIAPOPUP = 1, USEWAITCURSOR = 0;
  BYTE DELETEACTION = 0;
  // Without an update form (ASKPROCEDURE 0) Insert and Change open the row in the list here;
  // Delete removes the highlighted record (DELETEACTION 1: without asking). The open row's
  // keys are the same in every browse (Up and Down save and move on, Enter saves, the focus
  // leaving saves): EditInPlaceManager has them, with no setting to choose others.
  EditInPlaceManager* EIP = nullptr;
  // Rows the list shows at once: what the desktop says its list has room for, once it has said
  // (a page-loaded list reads that many; it reads again when its room changes).
  int pageRows = 10;

  // --- set-up ---
  int AddSortOrder(int key);                              // ViewManager::NoKey: stored order
  void AddRangeLimit(std::string_view field, Var value);  // on the last order added
  void SetFilter(Filter f);                               // on the last order added
  void AddLocator(Locator& l);                            // on the last order added
  void AddField(std::string_view field);                  // the next list column shows it

  // --- overridable steps ---
  virtual void UpdateButtonStates();
  virtual int ChooseSortOrder() { return view_ ? view_->order() : 1; }
  virtual void AfterUpdateForm(int response);
  // Reads the view and fills the list, keeping the highlighted record when it is still there.
  virtual void Refill();
  // Called by Refill before the list is filled, under the wait cursor: a browse that shows
  // totals of the whole view reads it here once (ForEachInView).
  virtual void ResetFromView() {}
  // One queue entry from the record buffer: the paired fields through their columns' pictures.
  virtual void FillQueueEntry(ListEntry& e);
  // Insert, change or delete through the update form (ASKPROCEDURE 1), or in the list
  // (ASKPROCEDURE 0, with EIP); returns the response. column: where a change opens the row.
  virtual int Ask(int request, int column = 1);

  // --- what procedures and tests use ---
  void ForEachInView(const std::function<void()>& each);  // every record of the current order
  bool RecordAvailable() const;
  int UpdateBuffer();  // the highlighted record into the buffer; 0 done
  void Select();       // request 4: closes with the highlighted record
  void Locate();       // to the first row at or after the buffer's key fields
  void ScrollUp(), ScrollDown(), PageUp(), PageDown(), ScrollTop(), ScrollBottom();
  void ThumbTo(int percent);
  int currentRow() const;                // 1-based row of the highlight among the rows shown (0 none)
  std::int64_t currentPosition() const;  // the highlighted record's position (0 none)
  const std::deque<ListEntry>& queue() const { return q_; }
  ViewManager& view() { return *view_; }
  KeyedFile& file() { return view_->file(); }
  int listControl() const { return list_; }
  WindowManager& windowManager() { return *wm_; }

  // WindowComponent
  int TakeEvent() override;
  void Reset(bool force) override;

 private:
  friend class EditInPlaceManager;
  struct Column {
    int field = 0;  // 0-based
  };
  bool takeKey(int keycode);
  Locator* locator() const;  // the current order's
  void readAhead();
  void popupMenu();
  void fillFrom(bool fromStart, bool fromEnd, const RecordCopy* at, std::int64_t atPos, int screenRow);
  bool readEntry(ListEntry& e);  // from the buffer
  void readAll();
  void show();
  void fitRows();  // the list's room changed: as many rows as it shows now
  // Where the rows shown lie in the whole view, for the list's thumb ("TOP|SHOWN|TOTAL").
  std::string rowsAround();
  bool anyBeside(const ListEntry& from, bool forward);  // a row of the view before or after this one
  void loaded();                                        // after any move: buffer, buttons, list control
  int findPosition(std::int64_t pos) const;
  // The list read again around the record in the buffer (a record just saved), highlighted.
  void refreshOnBuffer();
  // A blank row below the highlighted one (the first of an empty list), highlighted; the
  // record buffer is left alone.
  void insertBlankRow();
  void dropBlankRow();  // the blank row goes; the row above it is highlighted again
  int deleteHighlighted();
  // The highlighted row as the record in the buffer (read as stored now) shows it.
  void showStoredRow();
  // The highlighted row's record into the buffer as stored now: 0 when it is the record the row
  // shows, 89 when another user changed it or put another in its place, else UpdateBuffer's error.
  int readHighlightedAsShown();
  void tellChangedMeanwhile();
  // After a delete refused without a message (level 5): why, as a change refused says it.
  void tellRefusedDelete();
  int columnAtX(int x) const;  // 1-based list column under a mouse x (dialog units), at least 1
  // The column's picture, read once while its text stays the same; null for none.
  const Picture* pictureOf(std::size_t column, const std::string& text);

  WindowManager* wm_ = nullptr;
  ViewManager* view_ = nullptr;
  RelationManager* primary_ = nullptr;
  int list_ = 0;
  std::vector<Column> columns_;
  std::vector<std::pair<std::string, std::optional<Picture>>> pictures_;  // per column: its text, as read
  std::vector<Locator*> locators_;                                        // per order, may be null
  std::deque<ListEntry> q_;
  std::size_t top_ = 0, sel_ = 0;  // first shown and highlighted entries of q_
  bool filled_ = false;
  std::ptrdiff_t blank_ = -1;  // the blank row's entry in q_ while a new row is open
  int thumb_ = 0;              // page-loaded: where the thumb was put last (approximate: ends and drops)
};

}  // namespace trev
