#include "runtime/browse/EditInPlaceManager.h"

#include <algorithm>

#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/RecordChanged.h"

namespace trev {

namespace {

// The keys an open row takes for itself while it is open.
constexpr int rowKeys[] = {key::Tab, key::Tab + key::Shift, key::Enter, key::Esc, key::Up, key::Down};

}  // namespace

int EditInPlaceManager::editorControl(int column) const {
  return column >= 1 && column <= columns() ? editors_[static_cast<std::size_t>(column - 1)] : 0;
}

int EditInPlaceManager::editorColumn(int control) const {
  if (!control) return 0;
  for (std::size_t i = 0; i < editors_.size(); ++i)
    if (editors_[i] == control) return static_cast<int>(i) + 1;
  return 0;
}

// One entry per column, made the first time a row opens and kept (hidden) between rows.
void EditInPlaceManager::makeEditors() {
  BrowseManager& b = *browse_;
  Window& w = b.windowManager().window;
  if (!editors_.empty()) return;
  // A copy: each control made below may move the window's controls, the list's among them.
  const std::vector<ColumnDef> cols = w.columns(b.listControl());
  KeyedFile& f = b.file();
  for (std::size_t i = 0; i < b.columns_.size(); ++i) {
    const int field = b.columns_[i].field;
    ControlDef d;
    d.kind = ControlKind::Entry;
    d.varName = f.fieldName(field + 1);
    d.equate = "?" + d.varName;
    d.var = f.field(field + 1);
    d.picture = i < cols.size() ? cols[i].picture : std::string();
    d.parent = b.listControl();
    d.hidden = true;
    d.layout.column = static_cast<int>(i);  // the list column it lies over
    d.layout.row = -1;
    editors_.push_back(w.create(d));
  }
}

void EditInPlaceManager::showEditors() {
  Window& w = browse_->windowManager().window;
  for (int e : editors_) {
    w.unhide(e);
    w.display(e);
  }
}

bool EditInPlaceManager::Begin(BrowseManager& b, int request, int column) {
  if (editing()) return false;
  browse_ = &b;
  if (request != request::Insert && request != request::Change) return false;
  if (b.columns_.empty()) return false;
  Window& w = b.windowManager().window;
  FileManager& fm = b.primary_->Me;
  if (request == request::Change) {
    if (!b.RecordAvailable() || b.UpdateBuffer()) return false;
  } else {
    if (fm.PrimeRecord() != LevelBenign) return false;
    b.view().PrimeRange();
    PrimeRecord();
    b.insertBlankRow();
  }
  original_ = b.file().saveBuffer();
  request_ = request;
  makeEditors();
  showEditors();
  addedAlerts_.clear();
  for (int k : rowKeys)
    if (!w.isAlert(k)) {
      w.alert(k);
      addedAlerts_.push_back(k);
    }
  column_ = 0;
  EditColumn(std::clamp(column, 1, columns()));
  return true;
}

void EditInPlaceManager::EditColumn(int column) {
  if (!editing() || column < 1 || column > columns()) return;
  column_ = column;
  browse_->windowManager().window.select(editorControl(column));
}

bool EditInPlaceManager::RowChanged() const {
  if (!editing() || original_.empty()) return false;
  const KeyedFile& f = browse_->file();
  return !sameRecord(f.decl().layout, f.record(), original_.data());
}

void EditInPlaceManager::close() {
  BrowseManager& b = *browse_;
  Window& w = b.windowManager().window;
  for (int e : editors_) w.hide(e);
  for (int k : addedAlerts_) w.clearAlert(k);
  addedAlerts_.clear();
  request_ = 0;
  column_ = 0;
  original_ = RecordCopy();
  w.select(b.listControl());
}

void EditInPlaceManager::abandon() {
  BrowseManager& b = *browse_;
  const bool inserted = request_ == request::Insert;
  if (inserted) b.primary_->Me.CancelAutoInc();
  close();
  if (inserted)
    b.dropBlankRow();
  else
    b.Refill();  // the row shows its record as stored
}

// Writes the open row when it holds changes; on a failure the row stays open.
bool EditInPlaceManager::save() {
  BrowseManager& b = *browse_;
  if (!RowChanged()) return true;
  if (!CompleteRow()) return false;
  FileManager& fm = b.primary_->Me;
  int l = request_ == request::Insert ? fm.Insert() : b.primary_->Update(false);
  if (l == LevelBenign) return true;
  if (request_ == request::Change && fm.file().error() == RecordChangedErr) {
    // The row shows the record as stored now, its editors and the list's row under them alike,
    // and stays open for the change to be made again.
    original_ = b.file().saveBuffer();
    b.showStoredRow();
    showEditors();
    message(recordChangedText(b.windowManager().language), {}, icon::Exclamation, button::Ok);
  } else if (request_ == request::Change && fm.file().error() == RecordNotFoundErr) {
    // Deleted meanwhile: told, and the row goes from the list.
    fm.errors().setError(RecordNotFoundErr, fm.file().errorText());
    fm.errors().setFile(fm.FILENAMEVALUE);
    fm.errors().throwMessage(Msg::PutFailed);
    abandon();
  }
  return false;
}

bool EditInPlaceManager::Finish(Leave how) {
  if (!editing()) return true;
  BrowseManager& b = *browse_;
  if (how == Leave::Ask && RowChanged()) {
    int answer = message("Do you want to save the changes to this record?", "Save Record", icon::Question,
                         button::Yes | button::No | button::Cancel, button::Yes);
    if (answer == button::Cancel) {
      EditColumn(column_);
      return false;
    }
    how = answer == button::Yes ? Leave::Save : Leave::Abandon;
  }
  if (how == Leave::Abandon || !RowChanged()) {
    abandon();
    return true;
  }
  if (!save()) {
    if (!editing()) return true;  // its record went meanwhile: the row is gone
    EditColumn(column_);
    return false;
  }
  close();
  b.refreshOnBuffer();
  return true;
}

// Up or Down: the row is saved and the editing goes on one row up or down, same column.
void EditInPlaceManager::moveRow(bool down) {
  BrowseManager& b = *browse_;
  Window& w = b.windowManager().window;
  const int col = column_;
  const bool inserted = request_ == request::Insert;
  const bool blank = inserted && !RowChanged();
  if (!Finish(Leave::Save)) return;
  auto usable = [&](LONG c) { return c && !w.isDisabled(c) && !w.isHidden(c); };
  if (down && inserted && !blank) {
    Begin(b, request::Insert, col);
    return;
  }
  // Onto another stored row only where the browse changes rows.
  if (!usable(b.CHANGECONTROL)) return;
  const std::int64_t was = b.currentPosition();
  if (down)
    b.ScrollDown();
  else if (!blank)
    b.ScrollUp();  // a blank new row went: the row above it is the highlighted one
  if (b.currentPosition() == was && !(blank && !down)) return;
  Begin(b, request::Change, col);
}

int EditInPlaceManager::takeKey(int code) {
  switch (code) {
    case key::Tab:
      if (column_ < columns())
        EditColumn(column_ + 1);
      else
        Finish(Leave::Ask);
      return level::Notify;
    case key::Tab + key::Shift:
      if (column_ > 1)
        EditColumn(column_ - 1);
      else
        EditColumn(column_);
      return level::Notify;
    case key::Enter: Finish(Leave::Save); return level::Notify;
    case key::Esc: Finish(Leave::Abandon); return level::Notify;
    case key::Up: moveRow(false); return level::Notify;
    case key::Down: moveRow(true); return level::Notify;
    default:
      // Every other key of the open row belongs to its editor (the browse's locator and
      // editing keys are not for it).
      return level::Notify;
  }
}

int EditInPlaceManager::TakeEvent() {
  if (!browse_ || (!editing() && !refusedMove_)) return level::Benign;
  BrowseManager& b = *browse_;
  Window& w = b.windowManager().window;
  const int e = w.event(), c = w.field(), code = w.keycode();
  const int col = editorColumn(c);
  if (refusedMove_) {
    if (c == refusedMove_ && e == ev::Accepted) {
      refusedMove_ = 0;
      return level::Notify;
    }
    // What the row did on its refusal (an editor selected, the row ended) comes in between.
    if (!(col && e == ev::Selected)) refusedMove_ = 0;
  }
  if (!editing()) return level::Benign;
  if (col) {
    if (col != column_ && (e == ev::Selected || e == ev::Accepted)) column_ = col;  // clicked into another cell
    if (TakeEditorEvent(col, e, code) == level::Notify) return level::Notify;
    int l = level::Notify;
    if (e == ev::AlertKey) {
      l = takeKey(code);
    } else if (e == ev::Accepted) {
      // Left with a key after typing: the text is in the field; the key does its step.
      if (code == key::Tab || code == key::Tab + key::Shift || code == key::Enter) takeKey(code);
    }
    AfterEditorEvent(col, e, code);
    return l;
  }
  // The open row's keys wherever the focus is.
  if (e == ev::AlertKey && std::find(std::begin(rowKeys), std::end(rowKeys), code) != std::end(rowKeys))
    return takeKey(code);
  if (e == ev::AlertKey) return level::Notify;
  // The focus went elsewhere (another control, the list, the window closing): the row is
  // saved without asking; when that fails it stays open and the event goes no further.
  const bool away = (c && (e == ev::Selected || ev::isFieldEvent(e))) || e == ev::CloseWindow || e == ev::CloseDown;
  if (!away) return level::Benign;
  if (Finish(Leave::Save)) return level::Benign;
  if (e == ev::Selected) refusedMove_ = c;
  if (e == ev::CloseWindow) w.keepOpen();
  if (e == ev::CloseDown) {
    Finish(Leave::Abandon);
    return level::Benign;
  }
  return level::Notify;
}

}  // namespace trev
