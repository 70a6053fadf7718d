/*
 * Drives a browse list over a view of one file. The rows live in the deque `q_`, with `top_` as
 * the first row on screen and `sel_` as the highlighted row. In file-loaded mode the whole view is
 * read into `q_`. Otherwise `q_` holds one page, and each move reads past its first or last record
 * through `ResetAt`, `Next` and `Previous`. `Init` must run first, then the sort orders, locators
 * and fields. `Refill` fills the list, and `loaded` shows it, puts the highlighted record into the
 * file buffer and sets the buttons. `TakeEvent` routes the window's events, and `Ask` runs insert,
 * change and delete, after which the list is read again.
 */
#include "runtime/browse/BrowseManager.h"

#include <algorithm>
#include <string>

#include "runtime/browse/EditInPlaceManager.h"
#include "runtime/browse/RecordChanged.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Thread.h"

namespace trev {

namespace {

// The character a key code types, for locators; 0 when it types none.
char typedChar(int code) {
  // `base` is the code without its Shift bit. With Ctrl or Alt held, a key types nothing.
  int base = code & ~key::Shift;
  if (code & (key::Ctrl | key::Alt)) return 0;
  bool shift = code & key::Shift;
  // Unshifted letters become lower case ('A' 65 + 32 = 'a' 97); shifted letters stay upper case.
  if (base >= 'A' && base <= 'Z') return static_cast<char>(shift ? base : base + 32);
  if (base >= '0' && base <= '9' && !shift) return static_cast<char>(base);
  // Codes 96 to 105 give '0' to '9'; for example, 99 gives '3'.
  if (base >= 96 && base <= 105 && !shift) return static_cast<char>('0' + base - 96);
  switch (base) {
    case key::Space: return ' ';
    // Of these codes, only 189 types a character when shifted ('_'); the others give 0 with Shift.
    case 188: return shift ? 0 : ',';
    case 189: return shift ? '_' : '-';
    case 190: return shift ? 0 : '.';
    case 191: return shift ? 0 : '/';
    case key::Quote: return shift ? 0 : '\'';
    default: return 0;
  }
}

// Every key a browse's list takes: scrolling, the editing keys and what locators read.
std::vector<int> listKeys() {
  // Each code that `typedChar` can turn into a character is in this list, so the window alerts it
  // and a locator sees it. Backspace is here for the locator too.
  std::vector<int> k = {key::Up,
                        key::Down,
                        key::PgUp,
                        key::PgDn,
                        key::Home,
                        key::End,
                        key::Home + key::Ctrl,
                        key::End + key::Ctrl,
                        key::Insert,
                        key::Delete,
                        key::Enter + key::Ctrl,
                        key::Backspace,
                        key::Apps,
                        key::Space,
                        188,
                        189,
                        189 + key::Shift,
                        190,
                        191,
                        key::Quote};
  for (int c = 'A'; c <= 'Z'; ++c) k.push_back(c), k.push_back(c + key::Shift);
  for (int c = '0'; c <= '9'; ++c) k.push_back(c);
  for (int c = 96; c <= 105; ++c) k.push_back(c);
  return k;
}

}  // namespace

// Must come before every other member, because they all go through `wm_`, `view_` and `primary_`.
void BrowseManager::Init(int listControl, ViewManager& view, RelationManager& primary, WindowManager& wm) {
  wm_ = &wm;
  view_ = &view;
  primary_ = &primary;
  list_ = listControl;
  wm.AddItem(*this);
  for (int k : listKeys()) wm.window.alert(k);
  // The list shows the rows in view: the desktop sends its scroll keys here.
  wm.window.setProp(listControl, prop::Imm, 1L);
}

// Keeps one locator slot per sort order. Order n uses slot n-1, and new slots start empty.
int BrowseManager::AddSortOrder(int key) {
  int n = view_->AddSortOrder(key);
  locators_.resize(static_cast<std::size_t>(n), nullptr);
  return n;
}

void BrowseManager::AddRangeLimit(std::string_view field, Var value) { view_->AddRangeLimit(field, value); }
void BrowseManager::SetFilter(Filter f) { view_->SetFilter(std::move(f)); }

// A locator belongs to the order added last. When there is none yet, a NoKey order is added to
// give it a slot. A second call replaces the first locator.
void BrowseManager::AddLocator(Locator& l) {
  if (locators_.empty()) AddSortOrder(ViewManager::NoKey);
  locators_.back() = &l;
}

// A name that is not in the file's layout adds no column, so `columns_` can be shorter than the
// list's own columns.
void BrowseManager::AddField(std::string_view field) {
  int i = file().decl().layout.find(field);
  if (i >= 0) columns_.push_back({i});
}

// ---------------------------------------------------------------- reading

const Picture* BrowseManager::pictureOf(std::size_t column, const std::string& text) {
  // A column without a picture text shows the raw text. The parsed picture is cached and parsed
  // again only when the text differs.
  if (text.empty()) return nullptr;
  if (pictures_.size() <= column) pictures_.resize(column + 1);
  auto& [read, picture] = pictures_[column];
  // Read again only when the program gave the column another picture.
  if (!picture || read != text) {
    picture.emplace(text);
    read = text;
  }
  return &*picture;
}

// `texts` only grows, to at least one text per column. A column past the list's own columns gets
// no picture.
void BrowseManager::FillQueueEntry(ListEntry& e) {
  const auto& cols = wm_->window.columns(list_);
  const auto& fields = file().decl().layout.fields;
  void* rec = file().record();
  e.texts.resize(std::max(e.texts.size(), columns_.size()));
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const FieldDesc& d = fields[static_cast<std::size_t>(columns_[i].field)];
    const Picture* pic = i < cols.size() ? pictureOf(i, cols[i].picture) : nullptr;
    if (d.type == FieldType::String) {  // its text as the field holds it, without a copy on the way
      std::string_view text = d.getText(rec);
      e.texts[i] = pic ? pic->format(text) : std::string(text);
    } else {
      Var v = d.var(rec);
      e.texts[i] = pic ? format(v, *pic) : v.text();
    }
  }
}

// The position is always kept. A page-loaded row also keeps a copy of its record, because later
// reads start from that copy through `ResetAt`.
bool BrowseManager::readEntry(ListEntry& e) {
  e.position = file().position();
  if (!FILELOADED) e.record = file().saveBuffer();
  FillQueueEntry(e);
  return true;
}

void BrowseManager::ForEachInView(const std::function<void()>& each) {
  if (view_->Reset()) return;
  while (view_->Next() == 0) each();
}

// A failed `Reset` leaves the list empty.
void BrowseManager::readAll() {
  q_.clear();
  file().setReadAhead(512);  // the whole view in as few reads as the file allows
  if (view_->Reset()) return;
  while (view_->Next() == 0) {
    ListEntry e;
    readEntry(e);
    q_.push_back(std::move(e));
  }
}

// Position 0 marks no record, such as an unsaved blank row, and it never matches.
int BrowseManager::findPosition(std::int64_t pos) const {
  if (!pos) return -1;
  for (std::size_t i = 0; i < q_.size(); ++i)
    if (q_[i].position == pos) return static_cast<int>(i);
  return -1;
}

// Page-loaded: fills the page from a start already set in the view (fromStart: the view's
// first record; fromEnd: its last; at: a record shown before, which lands on screenRow).
void BrowseManager::fillFrom(bool fromStart, bool fromEnd, const RecordCopy* at, std::int64_t atPos, int screenRow) {
  const std::size_t page = static_cast<std::size_t>(std::max(1, pageRows));
  std::deque<ListEntry> ahead, behind;
  if (fromEnd) {
    view_->ResetToEnd();
    while (behind.size() < page && view_->Previous() == 0) {
      ListEntry e;
      readEntry(e);
      behind.push_front(std::move(e));
    }
    q_ = std::move(behind);
    top_ = 0;
    sel_ = q_.empty() ? 0 : q_.size() - 1;
    return;
  }
  if (fromStart)
    view_->Reset();
  else if (at)
    view_->ResetAt(*at, atPos);
  // (otherwise the caller set the view's start)
  while (ahead.size() < page && view_->Next() == 0) {
    ListEntry e;
    readEntry(e);
    ahead.push_back(std::move(e));
  }
  // Nothing lies at or after the start, so the view's last page is shown instead.
  if (ahead.empty()) {
    fillFrom(false, true, nullptr, 0, 0);
    return;
  }
  // Near the end of the view, fewer than a page are read ahead and the page fills from before. For
  // example, 4 read ahead of a page of 10 makes want 6.
  std::size_t want = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, screenRow)), page - 1);
  if (ahead.size() < page) want = std::max(want, page - ahead.size());
  if (want) {
    // The rows before the first one read: from that record back.
    view_->ResetAt(ahead.front().record, ahead.front().position);
    bool self = true;
    while (behind.size() < want && view_->Previous() == 0) {
      // The first `Previous` after `ResetAt` can return the start record itself, which is already
      // in `ahead`; it is skipped once.
      if (self && file().position() == ahead.front().position) {
        self = false;
        continue;
      }
      self = false;
      ListEntry e;
      readEntry(e);
      behind.push_front(std::move(e));
    }
  }
  // The rows that stay before the start record; their count becomes the highlight's index.
  std::size_t before = behind.size();
  while (ahead.size() + behind.size() > page && ahead.size() > 1) ahead.pop_back();
  while (ahead.size() + behind.size() > page) behind.pop_front(), --before;
  q_ = std::move(behind);
  for (auto& e : ahead) q_.push_back(std::move(e));
  top_ = 0;
  sel_ = before;
}

// Reads the list again and keeps the highlighted record on the same screen row. For example, with
// `sel_` 7 and `top_` 5 (row 2), if that record is now at index 20, `sel_` becomes 20 and `top_`
// 18. When the record has gone, the old index is kept, clamped to the list.
void BrowseManager::Refill() {
  blank_ = -1;
  // The first fill reads in the order the browse chooses, not the one its set-up added last.
  if (!filled_)
    if (int o = ChooseSortOrder(); o != view_->order()) view_->SetOrder(o);
  readAhead();
  if (USEWAITCURSOR) setCursor(Cursor::Wait);
  ResetFromView();
  // On the first fill, or with an empty list, the list starts at the view's first row.
  const bool had = filled_ && sel_ < q_.size();
  const int screenRow = had ? static_cast<int>(sel_ - top_) : 0;
  if (FILELOADED) {
    std::int64_t pos = had ? q_[sel_].position : 0;
    std::size_t oldSel = sel_;
    readAll();
    int at = findPosition(pos);
    sel_ = at >= 0 ? static_cast<std::size_t>(at) : std::min(oldSel, q_.empty() ? 0 : q_.size() - 1);
    top_ = sel_ >= static_cast<std::size_t>(screenRow) ? sel_ - screenRow : 0;
  } else if (had) {
    // Moved out first, because `fillFrom` replaces `q_`.
    ListEntry cur = std::move(q_[sel_]);
    fillFrom(false, false, &cur.record, cur.position, screenRow);
  } else {
    fillFrom(true, false, nullptr, 0, 0);
  }
  filled_ = true;
  if (USEWAITCURSOR) setCursor(Cursor::Normal);
  loaded();
}

// A page is read in one go (the row it starts from, then the page).
void BrowseManager::readAhead() {
  if (!FILELOADED) file().setReadAhead(std::max(1, pageRows) + 1);
}

// Reads only once unless forced.
void BrowseManager::Reset(bool force) {
  if (!filled_ || force) Refill();
}

// ---------------------------------------------------------------- showing

void BrowseManager::show() {
  // File-loaded mode scrolls `top_` so that `sel_` is on screen without empty rows at the end. For
  // example, with 25 rows, a page of 10 and `sel_` 24, `top_` is 15 and the scroll position is
  // 15*100/15 = 100. Page-loaded mode uses `thumb_` only when it has been set.
  const std::size_t page = static_cast<std::size_t>(std::max(1, pageRows));
  if (FILELOADED) {
    if (sel_ < top_) top_ = sel_;
    if (sel_ >= top_ + page) top_ = sel_ - page + 1;
    std::size_t maxTop = q_.size() > page ? q_.size() - page : 0;
    top_ = std::min(top_, maxTop);
  }
  std::vector<std::vector<std::string>> rows;
  rows.reserve(std::min(page, q_.size() - std::min(top_, q_.size())));
  for (std::size_t i = top_; i < q_.size() && i < top_ + page; ++i) rows.push_back(q_[i].texts);
  Window& w = wm_->window;
  w.setRows(list_, std::move(rows));
  // The on-screen row, counted from 1; 0 when the list is empty.
  w.setProp(list_, prop::Selected, q_.empty() ? 0L : static_cast<long>(sel_ - top_ + 1));
  if (FILELOADED)
    w.setProp(list_, prop::VScrollPos, q_.size() > page ? static_cast<long>(top_ * 100 / (q_.size() - page)) : 0L);
  else if (thumb_ >= 0)
    w.setProp(list_, prop::VScrollPos, static_cast<long>(thumb_));
  w.setProp(list_, prop::RowsAround, rowsAround());
}

// Tells whether the view holds any record before or after `from`, other than `from` itself.
bool BrowseManager::anyBeside(const ListEntry& from, bool forward) {
  view_->ResetAt(from.record, from.position);
  while ((forward ? view_->Next() : view_->Previous()) == 0)
    if (file().position() != from.position) return true;
  return false;
}

// Gives "top|shown|total". In file-loaded mode, 25 rows from 15 give "15|10|25", and a list that
// fits its page gives a total of 0.
std::string BrowseManager::rowsAround() {
  const std::size_t page = static_cast<std::size_t>(std::max(1, pageRows));
  auto text = [](std::size_t top, std::size_t shown, std::size_t total) {
    return std::to_string(top) + "|" + std::to_string(shown) + "|" + std::to_string(total);
  };
  if (FILELOADED) {
    const std::size_t shown = std::min(page, q_.size() - std::min(top_, q_.size()));
    return text(top_, shown, q_.size() > shown ? q_.size() : 0);
  }
  // Page-loaded: the rows beyond the page are read for, one each way; where the page lies in
  // between comes from its first record's place in the view.
  const ListEntry* first = nullptr;
  const ListEntry* last = nullptr;
  for (const ListEntry& e : q_)
    if (e.position && !e.record.empty()) {
      if (!first) first = &e;
      last = &e;
    }
  const std::size_t shown = q_.size();
  if (!first) return text(0, shown, 0);
  // The reads move the file: its buffer, its current record and what a put compares it with
  // (an open row's record as the user saw it) come back afterwards.
  const RecordCopy keep = file().saveBuffer();
  const std::int64_t current = file().position();
  RecordCopy asRead;
  if (const void* r = file().recordAsRead()) asRead = RecordCopy(file().decl().layout, r);
  const bool above = anyBeside(*first, false), below = anyBeside(*last, true);
  std::size_t top = 0, total = 0;
  if (above || below) {
    // For example, 100 records, 10 shown, rows both ways and `Where` 0.5 give `room` 90 and `top`
    // 45. The clamp to 1..89 keeps the box off both ends while rows lie both ways. With nothing
    // below, `top` is `room`; with nothing above, it is 0.
    const std::int64_t records = file().records();
    total = std::max<std::size_t>(records > 0 ? static_cast<std::size_t>(records) : 0,
                                  shown + (above ? 1 : 0) + (below ? 1 : 0));
    const std::size_t room = total - shown;  // rows not shown
    if (!below)
      top = room;
    else if (above)
      top = std::clamp<std::size_t>(
          static_cast<std::size_t>(view_->Where(first->record, first->position) * static_cast<double>(room) + 0.5), 1,
          room - 1);
  }
  // The current record is fetched again before its as-read copy is put back, then the buffer is
  // restored.
  if (current && file().getPosition(current) == 0 && !asRead.empty()) file().takeAsRead(asRead);
  file().restoreBuffer(keep);
  return text(top, shown, total);
}

// Runs when the window reports how many rows fit. The page is read again around the highlight,
// which keeps its screen row.
void BrowseManager::fitRows() {
  const int fit = wm_->window.rowsFit(list_);
  if (fit < 1 || fit == pageRows) return;
  pageRows = fit;
  readAhead();
  // An open row keeps the rows around it; the list reads again once it is saved.
  const bool editing = EIP && (EIP->editing() || blank_ >= 0);
  // In file-loaded mode all rows are already held, so `show` only needs to move `top_`.
  if (!filled_ || q_.empty() || editing || FILELOADED) {
    if (filled_) show();
    return;
  }
  const int screenRow = static_cast<int>(sel_ - top_);
  ListEntry cur = q_[sel_];
  fillFrom(false, false, &cur.record, cur.position, screenRow);
  loaded();
}

// The buffer is set after `show`, so the reads in `rowsAround` cannot leave another record there.
// In file-loaded mode the row has no record copy, so `UpdateBuffer` fetches it by position.
void BrowseManager::loaded() {
  show();  // first: telling where the rows lie reads the file
  // The highlighted record into the buffer: a page-loaded list has it at hand.
  if (RecordAvailable() && !FILELOADED && !q_[sel_].record.empty())
    file().restoreBuffer(q_[sel_].record);
  else
    UpdateBuffer();
  UpdateButtonStates();
}

// `sel_` is an index into `q_`; an empty list has no highlighted record.
bool BrowseManager::RecordAvailable() const { return sel_ < q_.size(); }
// The highlighted row on screen, counted from 1; 0 when there is none.
int BrowseManager::currentRow() const { return RecordAvailable() ? static_cast<int>(sel_ - top_ + 1) : 0; }
std::int64_t BrowseManager::currentPosition() const { return RecordAvailable() ? q_[sel_].position : 0; }

// Fetches the highlighted row's record by its position; 0 on success.
int BrowseManager::UpdateBuffer() {
  if (!RecordAvailable()) return RecordNotAvailErr;
  return file().getPosition(q_[sel_].position);
}

// Insert is always on; Change, Delete and Select need a highlighted row. Controls that are 0 or
// not in the window are skipped.
void BrowseManager::UpdateButtonStates() {
  Window& w = wm_->window;
  const bool avail = RecordAvailable();
  auto state = [&](LONG control, bool on) {
    if (!control || !w.def().find(control)) return;
    if (on)
      w.enable(control);
    else
      w.disable(control);
  };
  state(INSERTCONTROL, true);
  state(CHANGECONTROL, avail);
  state(DELETECONTROL, avail);
  state(SELECTCONTROL, avail);
  // The Select button's twin follows its hidden state.
  const int twin = SELECTCONTROL ? SELECTCONTROL + 1000 : 0;
  if (twin && w.def().find(twin) && w.isHidden(twin) != w.isHidden(SELECTCONTROL)) {
    if (w.isHidden(SELECTCONTROL))
      w.hide(twin);
    else
      w.unhide(twin);
  }
}

// ---------------------------------------------------------------- moving

void BrowseManager::ScrollDown() {
  // At the last row in page-loaded mode, the next record in the view is appended and the first row
  // dropped, so the highlight stays on the last row. When there is no next record, nothing moves.
  if (q_.empty()) return;
  if (sel_ + 1 < q_.size()) {
    ++sel_;
  } else if (!FILELOADED) {
    const ListEntry& last = q_.back();
    view_->ResetAt(last.record, last.position);
    bool found = false;
    while (view_->Next() == 0) {
      // Rows with the last row's own position are passed over until another record comes.
      if (file().position() == last.position) continue;
      found = true;
      break;
    }
    if (found) {
      ListEntry e;
      readEntry(e);
      q_.push_back(std::move(e));
      if (q_.size() > static_cast<std::size_t>(std::max(1, pageRows))) q_.pop_front();
      sel_ = q_.size() - 1;
    }
  }
  loaded();
}

void BrowseManager::ScrollUp() {
  if (q_.empty()) return;
  if (sel_ > 0) {
    --sel_;
  } else if (!FILELOADED) {
    const ListEntry& first = q_.front();
    view_->ResetAt(first.record, first.position);
    bool found = false;
    while (view_->Previous() == 0) {
      if (file().position() == first.position) continue;
      found = true;
      break;
    }
    if (found) {
      ListEntry e;
      readEntry(e);
      q_.push_front(std::move(e));
      if (q_.size() > static_cast<std::size_t>(std::max(1, pageRows))) q_.pop_back();
      sel_ = 0;
    }
  }
  loaded();
}

// For example, in file-loaded mode with 25 rows and a page of 10, `sel_` 3 and `top_` 0 become 13
// and 10. `top_` stops at 15.
void BrowseManager::PageDown() {
  if (q_.empty()) return;
  const std::size_t page = static_cast<std::size_t>(std::max(1, pageRows));
  if (FILELOADED) {
    sel_ = std::min(sel_ + page, q_.size() - 1);
    top_ = std::min(top_ + page, q_.size() > page ? q_.size() - page : 0);
    loaded();
    return;
  }
  // The page moves on by the rows read after the last one shown; the highlight keeps its row.
  const std::int64_t lastPos = q_.back().position;
  view_->ResetAt(q_.back().record, lastPos);
  std::size_t got = 0;
  bool self = true;
  while (got < page && view_->Next() == 0) {
    if (self && file().position() == lastPos) {
      self = false;
      continue;
    }
    self = false;
    ListEntry e;
    readEntry(e);
    q_.push_back(std::move(e));
    ++got;
  }
  while (q_.size() > page) q_.pop_front();
  // At the end of the view the highlight goes to the last row.
  if (got == 0) sel_ = q_.size() - 1;
  loaded();
}

void BrowseManager::PageUp() {
  if (q_.empty()) return;
  const std::size_t page = static_cast<std::size_t>(std::max(1, pageRows));
  if (FILELOADED) {
    sel_ = sel_ > page ? sel_ - page : 0;
    top_ = top_ > page ? top_ - page : 0;
    loaded();
    return;
  }
  const std::int64_t firstPos = q_.front().position;
  view_->ResetAt(q_.front().record, firstPos);
  std::size_t got = 0;
  bool self = true;
  while (got < page && view_->Previous() == 0) {
    if (self && file().position() == firstPos) {
      self = false;
      continue;
    }
    self = false;
    ListEntry e;
    readEntry(e);
    q_.push_front(std::move(e));
    ++got;
  }
  while (q_.size() > page) q_.pop_back();
  if (got == 0) sel_ = 0;
  loaded();
}

// In page-loaded mode, `fillFrom` sets `top_`.
void BrowseManager::ScrollTop() {
  thumb_ = 0;
  if (FILELOADED) {
    sel_ = top_ = 0;
  } else {
    fillFrom(true, false, nullptr, 0, 0);
    sel_ = 0;
  }
  loaded();
}

void BrowseManager::ScrollBottom() {
  thumb_ = 100;
  if (FILELOADED) {
    sel_ = q_.empty() ? 0 : q_.size() - 1;
  } else {
    fillFrom(false, true, nullptr, 0, 0);
  }
  loaded();
}

// In file-loaded mode, 51 rows at 40% give `sel_` 20; `show` then pulls `top_` back if needed. In
// page-loaded mode the view starts near the percentage and the page is read from there.
void BrowseManager::ThumbTo(int percent) {
  percent = std::clamp(percent, 0, 100);
  thumb_ = percent;
  if (FILELOADED) {
    if (q_.empty()) return;
    sel_ = (q_.size() - 1) * static_cast<std::size_t>(percent) / 100;
    top_ = sel_;
  } else {
    view_->ResetNear(percent);
    fillFrom(false, false, nullptr, 0, 0);
  }
  loaded();
}

// The view starts from the value in the buffer, as a locator leaves it. File-loaded mode
// highlights the first record read from there, or the last row when that record is not in the
// list.
void BrowseManager::Locate() {
  if (view_->ResetFromBuffer()) return;
  if (FILELOADED) {
    int at = view_->Next() == 0 ? findPosition(file().position()) : -1;
    if (at < 0 && !q_.empty()) at = static_cast<int>(q_.size()) - 1;
    if (at >= 0) sel_ = top_ = static_cast<std::size_t>(at);
  } else {
    fillFrom(false, false, nullptr, 0, 0);
  }
  loaded();
}

// ---------------------------------------------------------------- requests

int BrowseManager::Ask(int request, int column) {
  // A browse opened for viewing changes nothing.
  if (wm_->REQUEST == request::View) return response::Cancelled;
  // Without an update procedure, delete is handled here and insert or change go to the
  // edit-in-place manager. Without one of those, they are cancelled.
  if (!ASKPROCEDURE) {
    if (request == request::Delete) return deleteHighlighted();
    if (EIP && (request == request::Insert || request == request::Change))
      return EIP->Begin(*this, request, column) ? response::Completed : response::Cancelled;
    return response::Cancelled;
  }
  if (request == request::Insert) {
    // An insert starts from a cleared buffer.
    file().clearBuffer();
  } else if (!RecordAvailable()) {
    return response::Cancelled;
  } else if (int e = request == request::Delete ? readHighlightedAsShown() : UpdateBuffer()) {
    // The row's record went meanwhile: the list drops it. Another user changed it: a delete
    // is not made on a record the user has not seen.
    if (e == RecordChangedErr) tellChangedMeanwhile();
    Refill();
    return response::Cancelled;
  }
  // The form's response decides whether the list is read around the saved record.
  int response = wm_->RunUpdateProcedure(1, request);
  AfterUpdateForm(response);
  return response;
}

// Called after the update form returns, with its response.
void BrowseManager::AfterUpdateForm(int response) {
  // Nothing saved: the list is still read again, as others may have changed the file.
  if (response != response::Completed) {
    Refill();
    return;
  }
  // The form leaves its record in the buffer: the list is read again around it.
  refreshOnBuffer();
}

// Reads the list again around the record the form left in the buffer. A record outside the view
// gets position 0, so no row matches it. File-loaded mode then keeps the old index, and
// page-loaded mode reads the page from the saved record.
void BrowseManager::refreshOnBuffer() {
  blank_ = -1;
  RecordCopy changed = file().saveBuffer();
  std::int64_t pos = file().hasCurrent() ? file().position() : 0;
  if (!view_->InView()) pos = 0;
  const int screenRow = RecordAvailable() ? static_cast<int>(sel_ - top_) : 0;
  if (USEWAITCURSOR) setCursor(Cursor::Wait);
  ResetFromView();
  if (FILELOADED) {
    std::size_t oldSel = sel_;
    readAll();
    int at = findPosition(pos);
    sel_ = at >= 0 ? static_cast<std::size_t>(at) : std::min(oldSel, q_.empty() ? 0 : q_.size() - 1);
    top_ = sel_ >= static_cast<std::size_t>(screenRow) ? sel_ - screenRow : 0;
  } else {
    fillFrom(false, false, &changed, pos, screenRow);
    int at = findPosition(pos);
    if (at >= 0) sel_ = static_cast<std::size_t>(at);
  }
  if (USEWAITCURSOR) setCursor(Cursor::Normal);
  filled_ = true;
  loaded();
}

// Rebuilds the highlighted row from the file's current record and position, so that record must be
// the row's.
void BrowseManager::showStoredRow() {
  if (!RecordAvailable()) return;
  readEntry(q_[sel_]);
  show();
}

// Fetches the highlighted record and returns `RecordChangedErr` when it differs from the row. A
// file-loaded row compares only its texts, so only a change that shows in the columns counts.
int BrowseManager::readHighlightedAsShown() {
  if (int e = UpdateBuffer()) return e;
  const ListEntry& row = q_[sel_];
  KeyedFile& f = file();
  // A page-loaded row holds its record; a file-loaded one what it shows.
  if (!row.record.empty()) return sameRecord(f.decl().layout, f.record(), row.record.data()) ? 0 : RecordChangedErr;
  ListEntry now;
  FillQueueEntry(now);
  return now.texts == row.texts ? 0 : RecordChangedErr;
}

void BrowseManager::tellChangedMeanwhile() {
  message(recordChangedText(wm_->language), {}, icon::Exclamation, button::Ok);
}

// The delete runs only on a record that matches its row. In every case the list is read again
// afterwards.
int BrowseManager::deleteHighlighted() {
  if (!RecordAvailable()) return response::Cancelled;
  if (int e = readHighlightedAsShown()) {
    if (e == RecordChangedErr) tellChangedMeanwhile();
    Refill();  // the stored rows, the record as it is now among them
    return response::Cancelled;
  }
  // DELETEACTION 1 deletes at once; otherwise the relation manager asks first. Still only the
  // record read: another user may change it while the question is open.
  int l = primary_->Delete(DELETEACTION != 1, false);
  // Only a changed record or a missing one is reported here.
  if (l == level::Notify) tellRefusedDelete();
  Refill();
  return l == level::Benign ? response::Completed : response::Cancelled;
}

void BrowseManager::tellRefusedDelete() {
  KeyedFile& f = file();
  if (f.error() == RecordChangedErr) {
    tellChangedMeanwhile();
  } else if (f.error() == RecordNotFoundErr) {
    FileManager& fm = primary_->Me;
    fm.errors().setError(RecordNotFoundErr, f.errorText());
    fm.errors().setFile(fm.FILENAMEVALUE);
    fm.errors().throwMessage(Msg::DeleteFailed);
  }
}

// For example, with a page of 5 full and `sel_` 4, the blank row goes in at 5. The list is then
// over a page with the highlight at its end, so the first row drops and `sel_` is 4 again. With
// `sel_` 1, the last row drops instead.
void BrowseManager::insertBlankRow() {
  ListEntry e;
  e.texts.assign(columns_.size(), std::string());
  if (q_.empty()) {
    q_.push_back(std::move(e));
    sel_ = top_ = 0;
  } else {
    q_.insert(q_.begin() + static_cast<std::ptrdiff_t>(sel_ + 1), std::move(e));
    ++sel_;
    const std::size_t page = static_cast<std::size_t>(std::max(1, pageRows));
    // A page-loaded list holds one page: the row falling out is the one farthest away.
    if (!FILELOADED && q_.size() > page) {
      if (sel_ + 1 >= q_.size())
        q_.pop_front(), --sel_;
      else
        q_.pop_back();
    }
  }
  blank_ = static_cast<std::ptrdiff_t>(sel_);
  show();
}

// The row is dropped only while it still has no position, that is, while it is unsaved; the
// highlight goes to the row above. An empty list counts as unfilled, so `Refill` chooses the order
// again and starts at the top.
void BrowseManager::dropBlankRow() {
  if (blank_ >= 0 && static_cast<std::size_t>(blank_) < q_.size() &&
      q_[static_cast<std::size_t>(blank_)].position == 0) {
    q_.erase(q_.begin() + blank_);
    sel_ = blank_ > 0 ? static_cast<std::size_t>(blank_ - 1) : 0;
    if (top_ > sel_) top_ = sel_;
  }
  blank_ = -1;
  if (q_.empty()) filled_ = false;
  Refill();
}

// Returns the 1-based column under `x`. For example, with widths 40 and 60, x 50 gives 2. Past the
// last column, the last column is returned.
int BrowseManager::columnAtX(int x) const {
  const auto& cols = wm_->window.columns(list_);
  int left = 0;
  for (std::size_t i = 0; i < cols.size() && i < columns_.size(); ++i) {
    left += cols[i].width;
    if (x < left) return static_cast<int>(i) + 1;
  }
  return std::max<int>(1, static_cast<int>(std::min(cols.size(), columns_.size())));
}

// A record that can't be fetched closes nothing; the list is read again.
void BrowseManager::Select() {
  if (!RecordAvailable()) return;
  if (UpdateBuffer()) {
    Refill();
    return;
  }
  wm_->RESPONSE = response::Completed;
  wm_->window.post(ev::CloseWindow);
}

// ---------------------------------------------------------------- events

void BrowseManager::popupMenu() {
  // Select is offered only in a browse opened for selecting. A disabled or hidden action shows
  // with a leading "~" and does nothing if it is chosen.
  struct Action {
    const char* text;
    LONG control;
    int request;
  };
  const Action all[] = {{"&Insert", INSERTCONTROL, request::Insert},
                        {"&Change", CHANGECONTROL, request::Change},
                        {"&Delete", DELETECONTROL, request::Delete},
                        {"&Select", SELECTCONTROL, request::Select}};
  std::vector<const Action*> shown;
  std::string items;
  Window& w = wm_->window;
  for (const Action& a : all) {
    if (!a.control || (a.request == request::Select && wm_->REQUEST != request::Select)) continue;
    if (!items.empty()) items += "|";
    if (w.isDisabled(a.control) || w.isHidden(a.control)) items += "~";
    items += a.text;
    shown.push_back(&a);
  }
  if (shown.empty()) return;
  int chosen = popup(items);  // at the mouse
  // The choice counts the items offered, from 1.
  if (chosen < 1 || chosen > static_cast<int>(shown.size())) return;
  const Action& a = *shown[static_cast<std::size_t>(chosen - 1)];
  if (w.isDisabled(a.control) || w.isHidden(a.control)) return;
  if (a.request == request::Select)
    Select();
  else
    Ask(a.request);
}

// The editing keys act only when their button is usable, but they are taken either way.
bool BrowseManager::takeKey(int code) {
  Window& w = wm_->window;
  auto usable = [&](LONG c) { return c && !w.isDisabled(c) && !w.isHidden(c); };
  switch (code) {
    case key::Down: ScrollDown(); return true;
    case key::Up: ScrollUp(); return true;
    case key::PgDn: PageDown(); return true;
    case key::PgUp: PageUp(); return true;
    case key::Home:
    case key::Home + key::Ctrl: ScrollTop(); return true;
    case key::End:
    case key::End + key::Ctrl: ScrollBottom(); return true;
    case key::Insert:
      if (usable(INSERTCONTROL)) Ask(request::Insert);
      return true;
    case key::Delete:
      if (usable(DELETECONTROL)) Ask(request::Delete);
      return true;
    case key::Enter + key::Ctrl:
      if (usable(CHANGECONTROL)) Ask(request::Change);
      return true;
    case key::Apps:  // the context-menu key: the right-click menu
      if (USEPOPUP) popupMenu();
      return true;
    default: break;
  }
  Locator* l = locator();
  // Backspace is taken only when a locator takes it.
  if (code == key::Backspace) return l && l->TakeChar(0, true);
  char c = typedChar(code);
  if (!c) return false;
  if (l) l->TakeChar(c, false);
  return true;  // a character typed in the list is the list's, located or not
}

// Orders count from 1; order 0 or one without a slot has no locator.
Locator* BrowseManager::locator() const {
  std::size_t order = static_cast<std::size_t>(view_->order());
  return order >= 1 && order <= locators_.size() ? locators_[order - 1] : nullptr;
}

// The order matters: row-fit news, then the open row, then a change of sort order, then buttons,
// then the list's own events.
int BrowseManager::TakeEvent() {
  Window& w = wm_->window;
  // The list's room is the list's own news, an open row or not.
  if (w.event() == ev::RowsFit && w.field() == list_) {
    fitRows();
    return level::Notify;
  }
  // An open row takes the events first: its keys, and the focus leaving it.
  if (EIP && (EIP->editing() || EIP->awaitsPress()))
    if (int l = EIP->TakeEvent(); l != level::Benign) return l;
  const int e = w.event(), c = w.field();
  if (!filled_) Refill();
  readAhead();
  // The chosen order can change between events; a new order reads the list from its top.
  if (int o = ChooseSortOrder(); o != view_->order()) {
    // Another order: the list starts at its first row.
    view_->SetOrder(o);
    if (USEWAITCURSOR) setCursor(Cursor::Wait);
    ResetFromView();
    thumb_ = 0;
    if (FILELOADED)
      readAll(), sel_ = top_ = 0;
    else
      fillFrom(true, false, nullptr, 0, 0);
    if (USEWAITCURSOR) setCursor(Cursor::Normal);
    loaded();
  }
  if (e == ev::Accepted) {
    // `Ask` runs, and the event counts as taken whatever it returns.
    if (c && c == INSERTCONTROL) return Ask(request::Insert), level::Notify;
    if (c && c == CHANGECONTROL) return Ask(request::Change), level::Notify;
    if (c && c == DELETECONTROL) return Ask(request::Delete), level::Notify;
    if (c && c == SELECTCONTROL && wm_->REQUEST == request::Select) return Select(), level::Notify;
    if (Locator* l = locator(); l && l->control() == c && l->TakeAccepted(c)) return level::Notify;
    return level::Benign;
  }
  if (c != list_) return level::Benign;
  switch (e) {
    case ev::NewSelection: {
      int row = w.choice(list_);
      // An out-of-range row leaves `sel_` as it was, but the buffer is still fetched again.
      if (row >= 1 && top_ + static_cast<std::size_t>(row) - 1 < q_.size())
        sel_ = top_ + static_cast<std::size_t>(row) - 1;
      UpdateBuffer();
      UpdateButtonStates();
      return level::Benign;
    }
    case ev::AlertKey: return takeKey(w.keycode()) ? level::Notify : level::Benign;
    case ev::ScrollTrack:
    case ev::ScrollDrag: ThumbTo(static_cast<int>(w.propNum(list_, prop::VScrollPos))); return level::Notify;
    case ev::MouseDown:
      // A double-click selects in a select browse and otherwise changes the row, starting in the
      // clicked column.
      if (w.keycode() == key::MouseLeft2) {
        if (wm_->REQUEST == request::Select)
          Select();
        else if (CHANGECONTROL && !w.isDisabled(CHANGECONTROL))
          Ask(request::Change, columnAtX(w.mouseX()));
        return level::Notify;
      }
      if (w.keycode() == key::MouseRight && USEPOPUP) {
        popupMenu();
        return level::Notify;
      }
      return level::Benign;
    default: return level::Benign;
  }
}

}  // namespace trev
