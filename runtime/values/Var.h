#pragma once
#include <string>
#include <string_view>

#include "runtime/values/Date.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"
#include "runtime/values/Number.h"

namespace trev {

// String: a fixed FString<N>; CString: a std::string of free length.
enum class VarType { Byte, Short, UShort, Long, ULong, Decimal, Real, Date, Time, String, CString };

// A type-erased reference to a runtime variable or field, for reflection, binding window
// entries, queues and reports. It does not own the variable; the variable must outlive it.
class Var {
 public:
  Var() = default;  // unbound
  template <int D, int P>
  Var(Dec<D, P>& d) : type_(VarType::Decimal), p_(&d.v_), digits_(D), places_(P) {}
  Var(BYTE& v) : type_(VarType::Byte), p_(&v) {}
  Var(SHORT& v) : type_(VarType::Short), p_(&v) {}
  Var(USHORT& v) : type_(VarType::UShort), p_(&v) {}
  Var(LONG& v) : type_(VarType::Long), p_(&v) {}
  Var(ULONG& v) : type_(VarType::ULong), p_(&v) {}
  Var(double& v) : type_(VarType::Real), p_(&v) {}
  Var(Date& v) : type_(VarType::Date), p_(&v.day) {}
  Var(Time& v) : type_(VarType::Time), p_(&v.t) {}
  template <std::size_t N>
  Var(FString<N>& s) : type_(VarType::String), p_(s.data()), digits_(static_cast<int>(N)) {}
  Var(std::string& s) : type_(VarType::CString), p_(&s) {}

  bool isBound() const { return p_ != nullptr; }
  VarType type() const { return type_; }
  bool isNumeric() const;  // every type but the two strings
  int size() const;        // bytes of the stored form; characters of a fixed string
  int digits() const;      // decimal: its digits; integers: digits of their widest value
  int places() const;      // decimal: its places; others 0
  const void* address() const { return p_; }

  Number number() const;             // date: day number; text: parsed leniently, 0 when not a number
  void setNumber(const Number& v);   // store semantics: cut; too wide throws DecimalOverflow
  std::string text() const;          // decimal with all its places; text without trailing blanks
  void setText(std::string_view t);  // store from plain text (numbers leniently, as NUMERIC)
  bool isBlank() const;              // 0, or nothing but blanks
  double real() const;

  friend bool operator==(const Var& a, const Var& b) { return a.p_ == b.p_ && a.type_ == b.type_; }

 private:
  VarType type_ = VarType::Long;
  void* p_ = nullptr;
  int digits_ = 0;  // decimal digits, or a fixed string's characters
  int places_ = 0;
};

}  // namespace trev
