#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/data/Binary.h"
#include "runtime/values/Date.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"
#include "runtime/values/Var.h"

namespace trev {

enum class FieldType { Byte, Short, UShort, Long, ULong, Decimal, Date, String, Binary };

std::string_view fieldTypeName(FieldType t);  // "LONG", "DECIMAL", ...
bool isIntegral(FieldType t);                 // stored as a plain integer (dates too)
bool fitsInteger(FieldType t, std::int64_t v);

// One field of a record: what reflection tells about it and how to reach it in a buffer.
struct FieldDesc {
  const char* name = "";  // without the prefix, spelt as declared
  FieldType type = FieldType::Long;
  int size = 0;  // bytes in the record layout; characters of a STRING; bytes of a BINARY
  int digits = 0, places = 0;
  int array = 1;
  std::int64_t (*getInt)(const void* rec) = nullptr;       // integers and dates
  void (*setInt)(void* rec, std::int64_t v) = nullptr;     // v must fit (fitsInteger)
  __int128 (*getScaled)(const void* rec) = nullptr;        // decimals
  void (*setScaled)(void* rec, __int128 v) = nullptr;      // throws DecimalOverflow
  std::string_view (*getText)(const void* rec) = nullptr;  // strings, trailing blanks dropped
  void (*setText)(void* rec, std::string_view v) = nullptr;
  std::string_view (*getBytes)(const void* rec) = nullptr;    // binary: every byte
  void (*setBytes)(void* rec, std::string_view v) = nullptr;  // binary: padded with blanks or cut
  Var (*var)(void* rec) = nullptr;

  bool isBlank(const void* rec) const;
};

// The field table of a record buffer type, with what the file layer needs to copy buffers.
struct RecordLayout {
  std::vector<FieldDesc> fields;
  std::size_t recordSize = 0;
  void (*construct)(void* at) = nullptr;  // a blank record
  void (*destroy)(void* at) = nullptr;
  void (*copy)(void* to, const void* from) = nullptr;
  void (*clone)(void* at, const void* from) = nullptr;  // a copy made in place, not blanked first

  int bytes() const;                      // the declared record size: sum of field sizes
  int find(std::string_view name) const;  // index, case-insensitive, "PRE:" allowed; -1 if none
};

namespace layout_detail {
template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
  using Class = C;
  using Type = T;
};
template <class T>
struct IsDec : std::false_type {};
template <int D, int P>
struct IsDec<Dec<D, P>> : std::true_type {};
template <class T>
struct IsFString : std::false_type {};
template <std::size_t N>
struct IsFString<FString<N>> : std::true_type {};
template <class T>
struct IsBinary : std::false_type {};
template <std::size_t N>
struct IsBinary<Binary<N>> : std::true_type {};
std::string_view clip(std::string_view s);
}  // namespace layout_detail

// The descriptor of one member of a record struct: makeField<&DbAmortRecord::AmortNumber>("AmortNumber").
template <auto Member>
FieldDesc makeField(const char* name) {
  using Traits = layout_detail::MemberOf<decltype(Member)>;
  using C = typename Traits::Class;
  using T = typename Traits::Type;
  FieldDesc f;
  f.name = name;
  if constexpr (layout_detail::IsBinary<T>::value) {
    // Reflection reads and writes the bytes as free-length text.
    f.type = FieldType::Binary;
    f.size = static_cast<int>(T::size);
    f.var = [](void* r) { return Var((static_cast<C*>(r)->*Member).text()); };
    f.getBytes = [](const void* r) { return (static_cast<const C*>(r)->*Member).view(); };
    f.setBytes = [](void* r, std::string_view v) { (static_cast<C*>(r)->*Member).assign(v); };
  } else if constexpr (layout_detail::IsDec<T>::value) {
    f.var = [](void* r) { return Var(static_cast<C*>(r)->*Member); };
    f.type = FieldType::Decimal;
    f.digits = T::digits;
    f.places = T::places;
    f.size = (T::digits + 1) / 2;
    f.getScaled = [](const void* r) { return (static_cast<const C*>(r)->*Member).scaled(); };
    f.setScaled = [](void* r, __int128 v) { (static_cast<C*>(r)->*Member).setScaled(v); };
  } else if constexpr (layout_detail::IsFString<T>::value) {
    f.var = [](void* r) { return Var(static_cast<C*>(r)->*Member); };
    f.type = FieldType::String;
    f.size = static_cast<int>(T::size);
    f.getText = [](const void* r) { return layout_detail::clip((static_cast<const C*>(r)->*Member).view()); };
    f.setText = [](void* r, std::string_view v) { static_cast<C*>(r)->*Member = v; };
  } else {
    f.var = [](void* r) { return Var(static_cast<C*>(r)->*Member); };
    if constexpr (std::is_same_v<T, Date>) {
      f.type = FieldType::Date;
      f.size = 4;
      f.getInt = [](const void* r) -> std::int64_t { return (static_cast<const C*>(r)->*Member).day; };
      f.setInt = [](void* r, std::int64_t v) { (static_cast<C*>(r)->*Member).day = static_cast<LONG>(v); };
    } else {
      static_assert(std::is_integral_v<T>, "a field is an integer, Date, Dec, FString or Binary");
      f.type = std::is_same_v<T, BYTE>     ? FieldType::Byte
               : std::is_same_v<T, SHORT>  ? FieldType::Short
               : std::is_same_v<T, USHORT> ? FieldType::UShort
               : std::is_same_v<T, LONG>   ? FieldType::Long
                                           : FieldType::ULong;
      f.size = static_cast<int>(sizeof(T));
      f.getInt = [](const void* r) -> std::int64_t { return static_cast<const C*>(r)->*Member; };
      f.setInt = [](void* r, std::int64_t v) { static_cast<C*>(r)->*Member = static_cast<T>(v); };
    }
  }
  return f;
}

template <class Rec>
RecordLayout makeLayout(std::initializer_list<FieldDesc> fields) {
  RecordLayout l;
  l.fields.assign(fields.begin(), fields.end());
  l.recordSize = sizeof(Rec);
  l.construct = [](void* at) { new (at) Rec(); };
  l.destroy = [](void* at) { static_cast<Rec*>(at)->~Rec(); };
  l.copy = [](void* to, const void* from) { *static_cast<Rec*>(to) = *static_cast<const Rec*>(from); };
  l.clone = [](void* at, const void* from) { new (at) Rec(*static_cast<const Rec*>(from)); };
  return l;
}

// Whether two records of the layout hold the same values in every field.
bool sameRecord(const RecordLayout& l, const void* a, const void* b);

}  // namespace trev

// A field of a record struct under its own name.
#define TREV_FIELD(Rec, Name) ::trev::makeField<&Rec::Name>(#Name)
