/*
 * Helpers over a record's field table: type names and integer ranges for field types, blank and
 * equality tests that reach each field only through its descriptor's accessor pointers, the
 * layout's declared byte count and a lookup by name. Each test picks the accessor by the field's
 * type: text for strings, raw bytes for binaries, the scaled integer for decimals and the plain
 * integer for the rest, dates included.
 */
#include "runtime/data/RecordLayout.h"

#include <strings.h>

namespace trev {

std::string_view fieldTypeName(FieldType t) {
  switch (t) {
    case FieldType::Byte: return "BYTE";
    case FieldType::Short: return "SHORT";
    case FieldType::UShort: return "USHORT";
    case FieldType::Long: return "LONG";
    case FieldType::ULong: return "ULONG";
    case FieldType::Decimal: return "DECIMAL";
    case FieldType::Date: return "DATE";
    case FieldType::String: return "STRING";
    case FieldType::Binary: return "BINARY";
  }
  // Reached only for a value outside the enumerators, such as one cast from an int.
  return "?";
}

bool isIntegral(FieldType t) { return t != FieldType::Decimal && t != FieldType::String && t != FieldType::Binary; }

bool fitsInteger(FieldType t, std::int64_t v) {
  switch (t) {
    case FieldType::Byte: return v >= 0 && v <= 255;
    case FieldType::Short: return v >= -32768 && v <= 32767;
    case FieldType::UShort: return v >= 0 && v <= 65535;
    case FieldType::Long:
    // A date is stored as a LONG day number, so it shares the LONG range.
    case FieldType::Date: return v >= INT32_MIN && v <= INT32_MAX;
    case FieldType::ULong: return v >= 0 && v <= UINT32_MAX;
    // Decimal, String and Binary hold no plain integer, so no value fits them.
    default: return false;
  }
}

bool FieldDesc::isBlank(const void* rec) const {
  if (type == FieldType::String) return getText(rec).empty();
  // A binary is blank when every byte is a space; an empty one counts as blank too.
  if (type == FieldType::Binary) return getBytes(rec).find_first_not_of(' ') == std::string_view::npos;
  // A decimal is compared by its scaled integer, so 0.00 and 0 are both blank.
  if (type == FieldType::Decimal) return getScaled(rec) == 0;
  return getInt(rec) == 0;
}

int RecordLayout::bytes() const {
  int n = 0;
  // Each field counts size times its array count: a SHORT[3] gives 2*3 = 6 bytes. This sum can
  // differ from recordSize, which is sizeof the struct.
  for (const FieldDesc& f : fields) n += f.size * f.array;
  return n;
}

int RecordLayout::find(std::string_view name) const {
  // Everything up to the first colon is dropped: "PRE:Name" looks up "Name".
  if (auto colon = name.find(':'); colon != std::string_view::npos) name = name.substr(colon + 1);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string_view f = fields[i].name;
    // Lengths are compared first, so a name that is only the start of a field's name does not
    // match.
    if (f.size() == name.size() && strncasecmp(f.data(), name.data(), f.size()) == 0) return static_cast<int>(i);
  }
  return -1;
}

namespace layout_detail {
std::string_view clip(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace layout_detail

bool sameRecord(const RecordLayout& l, const void* a, const void* b) {
  for (const FieldDesc& d : l.fields) {
    switch (d.type) {
      case FieldType::String:
        if (d.getText(a) != d.getText(b)) return false;
        break;
      case FieldType::Binary:
        if (d.getBytes(a) != d.getBytes(b)) return false;
        break;
      case FieldType::Decimal:
        if (d.getScaled(a) != d.getScaled(b)) return false;
        break;
      default:
        // The integer types and dates; strings compare without trailing blanks, since getText
        // clips them, while binaries compare every byte.
        if (d.getInt(a) != d.getInt(b)) return false;
        break;
    }
  }
  return true;
}

}  // namespace trev
