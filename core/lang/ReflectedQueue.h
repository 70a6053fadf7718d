#pragma once
// What the queue viewer and the queue-file operations need of a queue whose layout they do
// not know: its fields by position (names with their prefix, group headers, array sizes)
// and each entry's values as text.
#include <memory>
#include <string>
#include <vector>

#include "core/lang/FieldList.h"
#include "runtime/data/KeyedFile.h"
#include "runtime/data/RecordLayout.h"

namespace trev {

class ReflectedQueue {
 public:
  virtual ~ReflectedQueue() = default;
  virtual int records() const = 0;
  virtual std::string who(int position) const = 0;  // "" after the last field
  virtual bool isGroup(int position) const { return false; }
  virtual int howMany(int position) const { return 1; }
  // entry 1-based; element 1-based for array fields
  virtual std::string what(int entry, int position, int element = 1) const = 0;
};

// A queue of records of one layout (FileQ and the like).
class RecordQueue : public ReflectedQueue {
 public:
  RecordQueue(const RecordLayout& layout, std::string prefix) : layout_(&layout), prefix_(std::move(prefix)) {}
  const RecordLayout& layout() const { return *layout_; }
  const std::string& prefix() const { return prefix_; }
  void add(const void* record) { entries_.emplace_back(*layout_, record); }
  void* entry(int i) { return entries_.at(i - 1).data(); }
  const void* entry(int i) const { return entries_.at(i - 1).data(); }
  void clear() { entries_.clear(); }

  int records() const override { return static_cast<int>(entries_.size()); }
  std::string who(int position) const override;
  int howMany(int position) const override;
  std::string what(int entry, int position, int element = 1) const override;

 private:
  const RecordLayout* layout_;
  std::string prefix_;
  std::vector<RecordCopy> entries_;
};

// The translator's field lists, for showing them.
class FieldListQueue : public ReflectedQueue {
 public:
  explicit FieldListQueue(const FieldList& list) : list_(list) {}
  int records() const override { return static_cast<int>(list_.size()); }
  std::string who(int position) const override;
  std::string what(int entry, int position, int element = 1) const override;

 private:
  const FieldList& list_;
};

// One field's value as text, as the runtime shows it without a picture.
std::string fieldText(const FieldDesc& f, const void* record);

}  // namespace trev
