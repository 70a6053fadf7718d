/*
 * Reads a keyed file for a browse in one of several sort orders, each with a key (or NoKey for
 * stored order), range limits, a filter and an optional appended field. Orders are 1-based in
 * order_, and one is made with NoKey when a range, filter or append arrives before any order
 * exists. The Reset family positions the file; Next and Previous then step, passing over records
 * outside the range or the filter. When the range fields are the key's first parts, the first
 * record past the range ends reading. ResetNear turns a percentage into a starting point by
 * interpolating between the view's first and last records, and Where turns a record back into a
 * fraction.
 */
#include "runtime/browse/ViewManager.h"

#include <algorithm>
#include <limits>

#include "runtime/data/FileError.h"
#include "runtime/data/TrevCollation.h"

namespace trev {

namespace {

// A name not in the layout that is made only of digits is taken as a 1-based field number: "3"
// gives fields[2]; a number out of range gives null.
const FieldDesc* fieldOf(const KeyedFile& f, std::string_view name) {
  int i = f.decl().layout.find(name);
  if (i < 0 && !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int n = std::stoi(std::string(name));
    if (n >= 1 && n <= static_cast<int>(f.decl().layout.fields.size())) i = n - 1;
  }
  return i < 0 ? nullptr : &f.decl().layout.fields[static_cast<std::size_t>(i)];
}

// Binary fields compare and interpolate as text.
bool isText(const FieldDesc& d) { return d.type == FieldType::String || d.type == FieldType::Binary; }

std::string textOf(const FieldDesc& d, const void* rec) {
  return std::string(d.type == FieldType::Binary ? d.getBytes(rec) : d.getText(rec));
}

// Decimal values are built from their stored scaled integer and places; every other numeric type
// goes through getInt.
Number numberOf(const FieldDesc& d, const void* rec) {
  if (d.type == FieldType::Decimal) return Number::fromScaled(d.getScaled(rec), d.places);
  return Number(static_cast<long long>(d.getInt(rec)));
}

std::string clipped(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool holds(int c, Cmp op) {
  switch (op) {
    case Cmp::Eq: return c == 0;
    case Cmp::Ne: return c != 0;
    case Cmp::Lt: return c < 0;
    case Cmp::Le: return c <= 0;
    case Cmp::Gt: return c > 0;
    case Cmp::Ge: return c >= 0;
  }
  return false;
}

int compareNumbers(const Number& a, const Number& b) { return a < b ? -1 : b < a ? 1 : 0; }

// The lowest or highest value a field can hold, in its own order.
void setExtreme(const FieldDesc& d, void* rec, bool high) {
  switch (d.type) {
    case FieldType::String: {
      // The highest character there is, as often as it fits; blank is the lowest text.
      std::string s;
      // The four-byte sequence is added only while it fits whole, so a size of 10 takes two
      // copies, 8 bytes.
      if (high)
        while (static_cast<int>(s.size()) + 4 <= d.size) s += "\xF4\x8F\xBF\xBF";
      d.setText(rec, s);
      return;
    }
    case FieldType::Binary: d.setBytes(rec, high ? std::string(d.size, '\xFF') : std::string()); return;
    case FieldType::Decimal: {
      // digits nines at the field's scale, so 5 digits give ±99999 in scaled units.
      __int128 m = 1;
      for (int i = 0; i < d.digits; ++i) m *= 10;
      d.setScaled(rec, high ? m - 1 : -(m - 1));
      return;
    }
    case FieldType::Byte: d.setInt(rec, high ? 255 : 0); return;
    case FieldType::Short: d.setInt(rec, high ? 32767 : -32768); return;
    case FieldType::UShort: d.setInt(rec, high ? 65535 : 0); return;
    case FieldType::ULong: d.setInt(rec, high ? 4294967295LL : 0); return;
    case FieldType::Long:
    case FieldType::Date:
      d.setInt(rec, high ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min());
      return;
  }
}

// Text as a number of its first bytes (folded as the key compares it), for interpolation.
constexpr int kTextBytes = 7;
unsigned long long textWeight(std::string_view s) {
  std::string f = TrevCollation::fold(s);
  unsigned long long w = 0;
  for (int i = 0; i < kTextBytes; ++i)
    w = (w << 8) | (i < static_cast<int>(f.size()) ? static_cast<unsigned char>(f[i]) : 0);
  return w;
}
std::string textOfWeight(unsigned long long w) {
  // Unpacks a weight into 7 bytes, then drops trailing zero bytes, so the weight of "AB" comes
  // back as two bytes.
  std::string s(kTextBytes, '\0');
  for (int i = kTextBytes - 1; i >= 0; --i, w >>= 8) s[i] = static_cast<char>(w & 0xFF);
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

}  // namespace

// ---------------------------------------------------------------- Filter

Filter& Filter::where(std::string_view field, Cmp op, Var bound) {
  Term t;
  t.field = std::string(field);
  t.op = op;
  t.bound = bound;
  terms_.push_back(std::move(t));
  return *this;
}

Filter& Filter::where(std::string_view field, Cmp op, const Number& constant) {
  Term t;
  t.field = std::string(field);
  t.op = op;
  t.isNumber = true;
  t.number = constant;
  terms_.push_back(std::move(t));
  return *this;
}

Filter& Filter::where(std::string_view field, Cmp op, std::string_view constant) {
  Term t;
  t.field = std::string(field);
  t.op = op;
  t.isText = true;
  t.text = std::string(constant);
  terms_.push_back(std::move(t));
  return *this;
}

Filter& Filter::where(std::function<bool()> predicate) {
  Term t;
  t.predicate = std::move(predicate);
  terms_.push_back(std::move(t));
  return *this;
}

// Every term must hold; an empty filter matches every record, and a term naming an unknown field
// fails.
bool Filter::matches(const KeyedFile& f) const {
  for (const Term& t : terms_) {
    if (t.predicate) {
      if (!t.predicate()) return false;
      continue;
    }
    const FieldDesc* d = fieldOf(f, t.field);
    if (!d) return false;
    const void* rec = f.record();
    int c;
    if (isText(*d)) {
      // Texts compare as the runtime's "=": exactly, trailing blanks aside.
      std::string other = t.isText ? t.text : t.isNumber ? t.number.text() : t.bound.text();
      // A plain byte comparison, unlike the collation that keys and ranges use.
      c = clipped(textOf(*d, rec)).compare(clipped(other));
      c = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else {
      // A text constant that does not parse as a number compares as a default Number.
      Number other = t.isNumber ? t.number : t.isText ? Number::tryParse(t.text).value_or(Number()) : t.bound.number();
      c = compareNumbers(numberOf(*d, rec), other);
    }
    if (!holds(c, t.op)) return false;
  }
  return true;
}

// ---------------------------------------------------------------- ViewManager

ViewManager::ViewManager(KeyedFile& file) : file_(file) {}

// The new order becomes the current one; its 1-based number is returned.
int ViewManager::AddSortOrder(int key) {
  Order o;
  o.key = key;
  orders_.push_back(std::move(o));
  order_ = static_cast<int>(orders_.size());
  return order_;
}

// An order number out of range keeps the current order, but any held group is still dropped.
void ViewManager::SetOrder(int order) {
  if (order >= 1 && order <= static_cast<int>(orders_.size())) order_ = order;
  clearGroup();
}

int ViewManager::key() const { return order_ ? cur().key : NoKey; }

void ViewManager::AppendOrder(std::string_view field) {
  if (!order_) AddSortOrder(NoKey);
  // A field the layout does not know leaves append negative, and Next and Previous then step
  // plainly.
  cur().append = file_.decl().layout.find(field);
  clearGroup();
}

// Drops the held group, the read-ahead record and its error, so the next appended step reads from
// the file again.
void ViewManager::clearGroup() {
  group_.clear();
  groupAt_ = 0;
  ahead_.clear();
  aheadError_ = 0;
}

namespace {
// Two values of one field, in the order its key would put them.
int compareField(const FieldDesc& d, const void* a, const void* b) {
  if (isText(d)) {
    int c = TrevCollation::compare(textOf(d, a), textOf(d, b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  return compareNumbers(numberOf(d, a), numberOf(d, b));
}
}  // namespace

bool ViewManager::sameKeyValue(const RecordCopy& a, const RecordCopy& b) const {
  // Without a key, no two records share a key value, so each appended group holds one record.
  if (cur().key == NoKey) return false;
  for (const KeyPart& part : file_.decl().keys[static_cast<std::size_t>(cur().key)].parts) {
    const FieldDesc& d = file_.decl().layout.fields[static_cast<std::size_t>(part.field)];
    if (compareField(d, a.data(), b.data()) != 0) return false;
  }
  return true;
}

// Reads every record sharing one key value into group_, sorts them by the appended field and hands
// them out one per call. The record that ended the group waits in ahead_ to start the next group.
// An error that ended it waits in aheadError_ and is returned once the group is used up. Keys A,
// A, B with appended values 2, 1 and any give A1, A2, then a group starting with B.
int ViewManager::stepAppended(bool forward) {
  if (groupAt_ >= group_.size() || groupForward_ != forward) {
    // A turn of direction starts from where the file stands.
    if (groupForward_ != forward) clearGroup();
    group_.clear();
    groupAt_ = 0;
    groupForward_ = forward;
    if (!ahead_.empty()) {
      group_.push_back(std::move(ahead_.front()));
      ahead_.clear();
    } else if (aheadError_) {
      return aheadError_;
    } else {
      if (int e = step(forward)) return e;
      group_.push_back({file_.saveBuffer(), file_.position()});
    }
    for (;;) {
      // The error is kept, not returned, so the records already gathered are still handed out
      // first.
      if (int e = step(forward)) {
        aheadError_ = e;
        break;
      }
      Held h{file_.saveBuffer(), file_.position()};
      if (!sameKeyValue(h.record, group_.front().record)) {
        ahead_.push_back(std::move(h));
        break;
      }
      group_.push_back(std::move(h));
    }
    const FieldDesc& d = file_.decl().layout.fields[static_cast<std::size_t>(cur().append)];
    // Ties keep stored position order; reading backward reverses the comparison so Previous yields
    // the group in reverse.
    std::stable_sort(group_.begin(), group_.end(), [&](const Held& a, const Held& b) {
      int c = compareField(d, a.record.data(), b.record.data());
      if (c == 0) c = a.position < b.position ? -1 : a.position > b.position ? 1 : 0;
      return forward ? c < 0 : c > 0;
    });
  }
  // group_ holds at least one record here, so the index is valid.
  file_.restoreBuffer(group_[groupAt_++].record);
  return 0;
}

void ViewManager::AddRangeLimit(std::string_view field, Var value) {
  if (!order_) AddSortOrder(NoKey);
  int i = file_.decl().layout.find(field);
  // An unknown field is ignored, and leading stays as it was.
  if (i < 0) return;
  Order& o = cur();
  o.ranges.push_back({i, value});
  // Reading may stop at the first record past the range only when the range fields are the
  // key's first parts; otherwise the whole order is read and records outside skipped.
  o.leading = false;
  if (o.key != NoKey) {
    const auto& parts = file_.decl().keys[static_cast<std::size_t>(o.key)].parts;
    if (o.ranges.size() <= parts.size()) {
      o.leading = true;
      for (const Range& r : o.ranges) {
        bool found = false;
        // Leading holds only when each range field is one of the key's first ranges.size() parts,
        // in any order. With key (Country, City, Name), ranges on City and Country lead, while a
        // range on Name alone does not, since parts[0] is Country.
        for (std::size_t p = 0; p < o.ranges.size(); ++p) found = found || parts[p].field == r.field;
        o.leading = o.leading && found;
      }
    }
  }
}

void ViewManager::SetFilter(Filter f) {
  if (!order_) AddSortOrder(NoKey);
  cur().filter = std::move(f);
}

// Each range field must equal its value exactly: texts by collation, others numerically.
bool ViewManager::inRange() const {
  if (!order_) return true;
  const void* rec = file_.record();
  for (const Range& r : cur().ranges) {
    const FieldDesc& d = file_.decl().layout.fields[static_cast<std::size_t>(r.field)];
    if (isText(d)) {
      if (TrevCollation::compare(textOf(d, rec), r.value.text()) != 0) return false;
    } else if (compareNumbers(numberOf(d, rec), r.value.number()) != 0) {
      return false;
    }
  }
  return true;
}

bool ViewManager::InView() const { return inRange() && (!order_ || cur().filter.matches(file_)); }

// Writes each range value into the buffer so that key positioning starts inside the range.
void ViewManager::putRange() {
  void* rec = file_.record();
  for (const Range& r : cur().ranges) {
    const FieldDesc& d = file_.decl().layout.fields[static_cast<std::size_t>(r.field)];
    if (isText(d))
      d.setText(rec, r.value.text());
    else
      d.var(rec).setNumber(r.value.number());
  }
}

// Valid only when the ranges lead the key. The parts after them are set to the first (or last)
// value in key order, with a descending part's extreme flipped.
void ViewManager::extremeAfterRange(bool high) {
  const auto& parts = file_.decl().keys[static_cast<std::size_t>(cur().key)].parts;
  for (std::size_t p = cur().ranges.size(); p < parts.size(); ++p) {
    const FieldDesc& d = file_.decl().layout.fields[static_cast<std::size_t>(parts[p].field)];
    setExtreme(d, file_.record(), high != parts[p].descending);
  }
}

// A pending skip and any held group are dropped; a file that is already open is no error.
int ViewManager::startReset() {
  skipPos_ = 0;
  clearGroup();
  if (!order_) AddSortOrder(NoKey);
  if (int e = Open(); e && e != IsOpenErr) return e;
  return 0;
}

int ViewManager::resetAtEdge(bool end) {
  if (int e = startReset()) return e;
  const Order& o = cur();
  // With a leading range, reading is positioned at the range's first or last record by key value;
  // otherwise it starts at an end of the whole key or of stored order.
  if (o.leading) {
    file_.clearBuffer();
    putRange();
    extremeAfterRange(end);
    return file_.setFromBuffer(o.key);
  }
  return o.key == NoKey ? file_.setPhysical() : file_.set(o.key);
}

int ViewManager::Reset() { return resetAtEdge(false); }
int ViewManager::ResetToEnd() { return resetAtEdge(true); }

// Each key part is set to its first value in key order, so a descending part gets its highest; the
// locators call this before putting in the typed value.
void ViewManager::LowestKey() {
  if (!order_ || cur().key == NoKey) return;
  for (const KeyPart& p : file_.decl().keys[static_cast<std::size_t>(cur().key)].parts)
    setExtreme(file_.decl().layout.fields[static_cast<std::size_t>(p.field)], file_.record(), p.descending);
}

int ViewManager::ResetFromBuffer() {
  if (int e = startReset()) return e;
  const Order& o = cur();
  if (o.key == NoKey) return file_.setPhysical();
  // The range values are forced into the buffer, so reading never starts outside the range.
  putRange();
  return file_.setFromBuffer(o.key);
}

int ViewManager::ResetAt(const RecordCopy& record, std::int64_t position) {
  clearGroup();
  if (!order_) AddSortOrder(NoKey);
  if (int e = Open(); e && e != IsOpenErr) return e;
  skipPos_ = 0;
  // A record that left the range (a form moved it) starts the view over.
  if (!record.empty() && !cur().ranges.empty()) {
    // The buffer is saved around the check so the caller's record is left as it was.
    RecordCopy keep = file_.saveBuffer();
    file_.restoreBuffer(record);
    bool inside = inRange();
    file_.restoreBuffer(keep);
    if (!inside) return Reset();
  }
  // Without a position the record is found by its key value alone; without a key or a record,
  // reading starts over.
  if (record.empty() || !position) {
    if (record.empty()) return Reset();
    if (cur().key == NoKey) return Reset();
    file_.restoreBuffer(record);
    return file_.setFromBuffer(cur().key);
  }
  // Reading starts at the record by its key and position, whether it is still stored or not;
  // should it have changed and left the view, it is stepped over.
  skipPos_ = position;
  return file_.resetTo(cur().key, record.data(), position);
}

int ViewManager::step(bool forward) {
  if (!order_) return RecordNotAvailErr;
  const Order& o = cur();
  // Loops until a record in the view or a file error.
  for (;;) {
    int e = forward ? file_.next() : file_.previous();
    if (e) return e;
    // Checked only for the first record read after ResetAt, since skipPos_ is cleared at once.
    if (skipPos_) {
      // The record reading resumed at, changed meanwhile: passed over, whatever it holds now.
      bool resumedAt = file_.position() == skipPos_;
      skipPos_ = 0;
      if (resumedAt && !InView()) continue;
    }
    if (!inRange()) {
      // With a leading range the key orders by the range fields, so the first record outside it
      // ends the view.
      if (o.leading) return RecordNotAvailErr;
      continue;
    }
    if (!o.filter.matches(file_)) continue;
    return 0;
  }
}

// Grouping applies only when an order exists and its append field was found.
int ViewManager::Next() { return order_ && cur().append >= 0 ? stepAppended(true) : step(true); }
int ViewManager::Previous() { return order_ && cur().append >= 0 ? stepAppended(false) : step(false); }

// A numeric part from 10 to 50 at 25% gives 10 + 40 * 25 / 100 = 20. The later key parts are set
// to their first values, so reading starts at the first record at or after 20.
int ViewManager::ResetNear(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (int e = Reset()) return e;
  // Only the first and last records are wanted here: the fewest rows read at each end.
  const int readAhead = file_.readAhead();
  file_.setReadAhead(1);
  const int atFirst = Next();
  RecordCopy first = file_.saveBuffer();
  std::int64_t firstPos = file_.position();
  // With no first record the error is reused without reading; otherwise the comma discards
  // ResetToEnd's result and the last record is read backward.
  const int atLast = atFirst ? atFirst : (ResetToEnd(), Previous());
  RecordCopy last = file_.saveBuffer();
  std::int64_t lastPos = file_.position();
  file_.setReadAhead(readAhead);
  if (atFirst || atLast) return Reset();
  const Order& o = cur();
  if (o.key == NoKey) {
    // Stored order: a record position between the two, the nearest stored one at or after it.
    std::int64_t p = firstPos + (lastPos - firstPos) * percent / 100;
    for (int tries = 0; tries < 1000 && p <= lastPos; ++tries, ++p) {
      RecordCopy keep = file_.saveBuffer();
      bool found = file_.getPosition(p) == 0;
      file_.restoreBuffer(keep);
      if (found) return file_.reset(NoKey, p);
    }
    return Reset();
  }
  // The first key part after the range decides; equal ends leave the start.
  const auto& parts = file_.decl().keys[static_cast<std::size_t>(o.key)].parts;
  // Without a leading range the key's first part decides.
  std::size_t at = o.leading ? o.ranges.size() : 0;
  if (at >= parts.size()) return Reset();
  const FieldDesc& d = file_.decl().layout.fields[static_cast<std::size_t>(parts[at].field)];
  void* rec = file_.record();
  file_.restoreBuffer(first);
  if (isText(d)) {
    unsigned long long a = textWeight(textOf(d, first.data())), b = textWeight(textOf(d, last.data()));
    if (a == b) return Reset();
    // Interpolated in two halves to stay within 64 bits.
    unsigned long long w =
        a < b ? a + static_cast<unsigned long long>((static_cast<unsigned __int128>(b - a) * percent) / 100)
              : a - static_cast<unsigned long long>((static_cast<unsigned __int128>(a - b) * percent) / 100);
    d.setText(rec, textOfWeight(w));
  } else {
    Number a = numberOf(d, first.data()), b = numberOf(d, last.data());
    if (compareNumbers(a, b) == 0) return Reset();
    Number span = b;
    span -= a;
    span *= Number(percent);
    span /= Number(100);
    span += a;
    Var v = d.var(rec);
    v.setNumber(span);
  }
  // The remaining parts take their first values in key order, so positioning lands at the first
  // record at or after the interpolated value.
  for (std::size_t p = at + 1; p < parts.size(); ++p) {
    const FieldDesc& rest = file_.decl().layout.fields[static_cast<std::size_t>(parts[p].field)];
    setExtreme(rest, rec, parts[p].descending);
  }
  if (o.leading) putRange();
  return file_.setFromBuffer(o.key);
}

// Gives 0..1 for where a record lies between the view's first and last records, by position in
// stored order or by the deciding key part. With first 10, last 50 and record 20 the result is
// 0.25. Any failure, or an empty view, gives 0.
double ViewManager::Where(const RecordCopy& record, std::int64_t position) {
  if (Reset()) return 0;
  const int readAhead = file_.readAhead();
  file_.setReadAhead(1);
  const RecordCopy keep = file_.saveBuffer();
  const int atFirst = Next();
  const RecordCopy first = file_.saveBuffer();
  const std::int64_t firstPos = file_.position();
  const int atLast = atFirst ? atFirst : (ResetToEnd(), Previous());
  const RecordCopy last = file_.saveBuffer();
  const std::int64_t lastPos = file_.position();
  file_.setReadAhead(readAhead);
  // The caller's buffer comes back after the ends were read, though the file's position is not
  // restored.
  file_.restoreBuffer(keep);
  if (atFirst || atLast) return 0;
  // Equal ends give 0, and values beyond the ends are clamped to 0 or 1.
  auto part = [](double at, double a, double b) { return a == b ? 0.0 : std::clamp((at - a) / (b - a), 0.0, 1.0); };
  const Order& o = cur();
  if (o.key == NoKey) return part(double(position), double(firstPos), double(lastPos));
  const auto& parts = file_.decl().keys[static_cast<std::size_t>(o.key)].parts;
  const std::size_t at = o.leading ? o.ranges.size() : 0;
  if (at >= parts.size() || record.empty() || first.empty() || last.empty()) return 0;
  const FieldDesc& d = file_.decl().layout.fields[static_cast<std::size_t>(parts[at].field)];
  if (isText(d)) {
    const auto w = [&](const RecordCopy& r) { return double(textWeight(textOf(d, r.data()))); };
    return part(w(record), w(first), w(last));
  }
  const auto n = [&](const RecordCopy& r) { return numberOf(d, r.data()).toDouble(); };
  return part(n(record), n(first), n(last));
}

}  // namespace trev
