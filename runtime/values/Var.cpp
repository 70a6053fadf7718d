/*
 * Var reads and writes a value through the untyped pointer p_ according to its VarType. Numbers go
 * through Number, and text goes through either the fixed-width buffer or the std::string storage.
 * Each accessor returns a neutral value (0, empty, blank) when p_ is null. Values convert across
 * kinds on the way: a numeric type read as text formats its Number, and text stored into a numeric
 * type is parsed leniently, so "12abc" stores 12.
 */
#include "runtime/values/Var.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/values/IntegerStore.h"
#include "runtime/values/Strings.h"

namespace trev {

namespace {

template <typename I>
I storeInteger(const Number& v) {
  // Integers take the whole part; a value outside the width is an error, never wrapped.
  return storeChecked<I>(v);
}

}  // namespace

// Date and Time count as numeric, since they are held as LONG.
bool Var::isNumeric() const { return type_ != VarType::String && type_ != VarType::CString; }

int Var::size() const {
  switch (type_) {
    case VarType::Byte: return 1;
    case VarType::Short:
    case VarType::UShort: return 2;
    case VarType::Long:
    case VarType::ULong:
    case VarType::Date:
    case VarType::Time: return 4;
    case VarType::Real: return 8;
    // Two digits per byte plus one: 7 digits take 4 bytes, and 8 digits take 5.
    case VarType::Decimal: return digits_ / 2 + 1;  // b bytes hold 2b - 1 digits
    case VarType::String: return digits_;
    // A CString's size is its length in characters, or 0 while unbound.
    case VarType::CString: return p_ ? static_cast<int>(LEN(*static_cast<std::string*>(p_))) : 0;
  }
  return 0;
}

int Var::digits() const {
  switch (type_) {
    case VarType::Byte: return 3;
    case VarType::Short:
    case VarType::UShort: return 5;
    case VarType::Long:
    case VarType::ULong:
    case VarType::Date:
    case VarType::Time: return 10;
    case VarType::Real: return 15;
    case VarType::Decimal: return digits_;
    default: return 0;
  }
}

int Var::places() const { return type_ == VarType::Decimal ? places_ : 0; }

Number Var::number() const {
  if (!p_) return Number();
  switch (type_) {
    case VarType::Byte: return Number(*static_cast<BYTE*>(p_));
    case VarType::Short: return Number(*static_cast<SHORT*>(p_));
    case VarType::UShort: return Number(*static_cast<USHORT*>(p_));
    case VarType::Long:
    case VarType::Date:
    case VarType::Time: return Number(*static_cast<LONG*>(p_));
    case VarType::ULong: return Number(*static_cast<ULONG*>(p_));
    case VarType::Real: {
      double d = *static_cast<double*>(p_);
      // NaN or infinity reads as 0 here; real() below returns the stored double as it is.
      return std::isfinite(d) ? Number::fromDouble(d) : Number();
    }
    case VarType::Decimal: return Number::fromScaled(*static_cast<__int128*>(p_), places_);
    case VarType::String:
    case VarType::CString: return lenientNumber(text());
  }
  return Number();
}

void Var::setNumber(const Number& v) {
  if (!p_) return;
  switch (type_) {
    case VarType::Byte: *static_cast<BYTE*>(p_) = storeInteger<BYTE>(v); break;
    case VarType::Short: *static_cast<SHORT*>(p_) = storeInteger<SHORT>(v); break;
    case VarType::UShort: *static_cast<USHORT*>(p_) = storeInteger<USHORT>(v); break;
    case VarType::Long:
    case VarType::Date:
    case VarType::Time: *static_cast<LONG*>(p_) = storeInteger<LONG>(v); break;
    case VarType::ULong: *static_cast<ULONG*>(p_) = storeInteger<ULONG>(v); break;
    case VarType::Real: *static_cast<double*>(p_) = v.toDouble(); break;
    case VarType::Decimal: *static_cast<__int128*>(p_) = decimal_detail::store(v, digits_, places_); break;
    case VarType::String:
    // A string variable receives the number's text, which setText then cuts or pads.
    case VarType::CString: setText(v.text()); break;
  }
}

std::string Var::text() const {
  if (!p_) return {};
  switch (type_) {
    case VarType::String: return CLIP(static_cast<const char*>(p_));
    case VarType::CString: return CLIP(*static_cast<std::string*>(p_));
    case VarType::Decimal: return decimal_detail::text(*static_cast<__int128*>(p_), places_);
    default: return number().text();
  }
}

void Var::setText(std::string_view t) {
  if (!p_) return;
  switch (type_) {
    case VarType::String: {
      // Same cut and padding as FString<N>::operator=.
      auto n = static_cast<std::size_t>(digits_);
      // With digits_ 5, "héllo wörld" copies the 6 bytes of "héllo" with no padding and puts the
      // terminator at byte 6; "ab" copies 2 bytes, then 3 blanks, with the terminator at byte 5.
      std::size_t bytes = fstring_detail::bytesOfChars(t, n);
      std::size_t chars = fstring_detail::charCount(t.substr(0, bytes));
      char* d = static_cast<char*>(p_);
      std::memcpy(d, t.data(), bytes);
      std::memset(d + bytes, ' ', n - chars);
      d[bytes + n - chars] = '\0';
      break;
    }
    case VarType::CString: *static_cast<std::string*>(p_) = std::string(t); break;
    // Other types parse the text leniently, so text that is not a number stores 0.
    default: setNumber(lenientNumber(t));
  }
}

bool Var::isBlank() const {
  if (!p_) return true;
  if (isNumeric()) return number().isZero();
  // text() clips trailing blanks, so a string made only of blanks counts as blank.
  return text().empty();
}

double Var::real() const {
  if (type_ == VarType::Real && p_) return *static_cast<double*>(p_);
  return number().toDouble();
}

}  // namespace trev
