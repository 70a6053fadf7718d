#pragma once
#include <limits>
#include <string>
#include <type_traits>

#include "runtime/values/Integers.h"
#include "runtime/values/Number.h"

namespace trev {

// The two ways a value goes into an integer of the runtime's widths; the caller picks.
// Both take the whole part (towards zero).

// Checked: a value outside the width is an error (DecimalOverflow), never wrapped.
template <typename I>
I storeChecked(const Number& v) {
  auto s = v.scaledCut(0);
  if (!s || *s < std::numeric_limits<I>::min() || *s > std::numeric_limits<I>::max())
    throw DecimalOverflow("value " + v.text(0) + " does not fit a " + std::to_string(sizeof(I) * 8) + "-bit integer");
  return static_cast<I>(*s);
}

// Exact width: the low bits of the whole part, as a store into that many bits keeps them
// ("held in 16 bits": 40000 becomes -25536 in a SHORT).
template <typename I>
I storeWrapped(const Number& v) {
  auto s = v.scaledCut(0);
  if (!s) s = Number(v.cut(0) - (v.cut(0) / 4294967296LL).cut(0) * 4294967296LL).scaledCut(0);
  using U = std::make_unsigned_t<I>;
  return static_cast<I>(static_cast<U>(static_cast<unsigned __int128>(*s)));
}

}  // namespace trev
