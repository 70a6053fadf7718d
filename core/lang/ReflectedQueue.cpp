/*
 * Implements the queue readers over their data and gives fieldText, the text form of one stored
 * field. Fields are addressed by 1-based position, and an empty name marks the end.
 */
#include "core/lang/ReflectedQueue.h"

#include "runtime/values/Number.h"

namespace trev {

std::string fieldText(const FieldDesc& f, const void* record) {
  switch (f.type) {
    case FieldType::String: return std::string(f.getText(record));
    case FieldType::Binary: return clipText(f.getBytes(record));  // the bytes, as reflection gives them
    // A decimal is rebuilt from its scaled integer and shown with exactly its places.
    case FieldType::Decimal: return Number::fromScaled(f.getScaled(record), f.places).text(f.places);
    default: return std::to_string(f.getInt(record));
  }
}

std::string RecordQueue::who(int position) const {
  // Out of range gives "", the end-of-fields marker callers stop on.
  if (position < 1 || position > static_cast<int>(layout_->fields.size())) return {};
  return prefix_ + ":" + layout_->fields[position - 1].name;
}

int RecordQueue::howMany(int position) const {
  if (position < 1 || position > static_cast<int>(layout_->fields.size())) return 1;
  return layout_->fields[position - 1].array;
}

std::string RecordQueue::what(int entry, int position, int) const {
  if (position < 1 || position > static_cast<int>(layout_->fields.size())) return {};
  return fieldText(layout_->fields[position - 1], this->entry(entry));
}

std::string FieldListQueue::who(int position) const {
  // Index 0 is unused, so a position maps straight onto the table.
  static const char* names[] = {"", "VQ:NO", "VQ:TIPE", "VQ:TEKS", "VQ:BDS", "VQ:TIP"};
  return position >= 1 && position <= 5 ? names[position] : "";
}

std::string FieldListQueue::what(int entry, int position, int) const {
  // at() throws std::out_of_range for an entry outside the list; an unknown position gives "".
  const FieldEntry& e = list_.at(entry - 1);
  switch (position) {
    case 1: return std::to_string(e.NO);
    case 2: return std::to_string(e.TIPE);
    case 3: return e.TEKS;
    case 4: return e.BDS;
    case 5: return e.TIP;
  }
  return {};
}

}  // namespace trev
