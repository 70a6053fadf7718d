#pragma once
// The class library's view: a data file read in one of its sort orders (a key, or the stored
// order), limited to a range of key fields equal to bound variables and to a filter.
//
// A filter is a typed predicate over the file's fields and the procedure's variables, never
// query text: each term compares one field with a bound variable (read at each test) or a
// constant, and the terms must all hold.
//
//   ViewManager v(DbAEntries());
//   int byDate = v.AddSortOrder(DbAEntriesFile::KeyDate);
//   v.AddRangeLimit("DAE:AmortNumber", Var(LocAmortNumber));
//   v.Reset();
//   while (v.Next() == 0) ... DbAEntries().rec ...
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/KeyedFile.h"
#include "runtime/values/Number.h"
#include "runtime/values/Var.h"

namespace trev {

enum class Cmp { Eq, Ne, Lt, Le, Gt, Ge };

class Filter {
 public:
  Filter() = default;
  // Terms: field by its name ("DAE:AmortNumber") or number (1-based) in the view's file.
  Filter& where(std::string_view field, Cmp op, Var bound);
  Filter& where(std::string_view field, Cmp op, const Number& constant);
  Filter& where(std::string_view field, Cmp op, std::string_view constant);
  // A predicate of the procedure's own (totals, computed conditions).
  Filter& where(std::function<bool()> predicate);
  bool empty() const { return terms_.empty(); }
  // True when every term holds for the file's record buffer. A field the file does not have
  // makes the term fail.
  bool matches(const KeyedFile& f) const;

 private:
  struct Term {
    std::string field;
    Cmp op = Cmp::Eq;
    Var bound;
    bool isText = false, isNumber = false;
    std::string text;
    Number number;
    std::function<bool()> predicate;
  };
  std::vector<Term> terms_;
};

class ViewManager {
 public:
  static constexpr int NoKey = -1;  // the stored order

  explicit ViewManager(KeyedFile& file);
  virtual ~ViewManager() = default;

  KeyedFile& file() { return file_; }

  // Adds an order (a key index of the file, or NoKey) and makes it current; returns its
  // number, 1, 2, ...
  int AddSortOrder(int key);
  // A field that orders the records of equal key value in the current order (by its value,
  // then as stored). Reading goes through the records of one key value at a time.
  void AppendOrder(std::string_view field);
  // Range limits and filters belong to the current order.
  void AddRangeLimit(std::string_view field, Var value);
  void SetFilter(Filter f);
  void SetOrder(int order);  // makes an order current (1-based); others are ignored
  int order() const { return order_; }
  int orders() const { return static_cast<int>(orders_.size()); }
  int key() const;  // the current order's key (NoKey for the stored order)

  // Reading. Next and Previous return 0 with the record in the buffer, or non-zero at the end
  // (the buffer then holds whatever was read last).
  virtual int Open() { return file_.isOpen() ? 0 : file_.open(); }
  int Reset();       // from the first record of the range on (Next) ...
  int ResetToEnd();  // ... or from the last one back (Previous)
  // From a record shown before: Next and Previous both read that record first. When it is
  // gone or no longer in the view, reading starts at its key value (Next reads what follows).
  int ResetAt(const RecordCopy& record, std::int64_t position);
  // From the first record whose key is at or after the buffer's key fields (locators): the
  // range fields are put into the buffer first.
  int ResetFromBuffer();
  // Every part of the current order's key in the buffer to the lowest value of its order.
  void LowestKey();
  int Next();
  int Previous();
  // Whether the buffer's record belongs to the view (range and filter).
  bool InView() const;
  // A new record of the current order gets its range values (a child its parent's number).
  void PrimeRange() {
    if (order_) putRange();
  }
  // An approximate start for a thumb at `percent` of the view: the key's first part (or the
  // record position in stored order) interpolated between the first and last records.
  int ResetNear(int percent);
  // Where a record of the view lies between its first and last records, 0 to 1, by the same
  // measure ResetNear goes by (a thumb placed here leads back near it). Reads the ends; the
  // view's reading starts anew afterwards (Reset and friends).
  double Where(const RecordCopy& record, std::int64_t position);

 private:
  struct Range {
    int field = 0;  // 0-based
    Var value;
  };
  struct Order {
    int key = NoKey;
    std::vector<Range> ranges;
    Filter filter;
    bool leading = false;  // the range fields are the key's first parts: reading stops past them
    int append = -1;       // the appended field (0-based), -1 none
  };
  struct Held {
    RecordCopy record;
    std::int64_t position = 0;
  };
  Order& cur() { return orders_[order_ - 1]; }
  const Order& cur() const { return orders_[order_ - 1]; }
  bool inRange() const;
  void putRange();
  // Before any reset: the view opened on its order, nothing read yet.
  int startReset();
  int resetAtEdge(bool end);          // to the first (or last) record of the range
  void extremeAfterRange(bool high);  // key parts after the range to their lowest or highest
  int step(bool forward);
  int stepAppended(bool forward);
  bool sameKeyValue(const RecordCopy& a, const RecordCopy& b) const;
  void clearGroup();

  KeyedFile& file_;
  std::vector<Order> orders_;
  int order_ = 0;
  std::int64_t skipPos_ = 0;  // set by ResetAt: the record it resumes at
  // With an appended order: the records of one key value, sorted, and where reading is in them;
  // the first record of the next key value read already, or why there is none.
  std::vector<Held> group_;
  std::size_t groupAt_ = 0;
  bool groupForward_ = true;
  std::vector<Held> ahead_;
  int aheadError_ = 0;
};

}  // namespace trev
