#pragma once
// What the calculator tests share: numbers from text and the inputs every choice form has.
#include "runtime/values/Integers.h"
#include "runtime/values/Number.h"

namespace trev::test {

inline Number num(const char* text) { return Number::parse(text); }

// A choice form's values with the choice, its frequency, the periods and the interest set.
template <class Vars>
Vars choiceVars(int choice, SHORT frequency, const char* periods, const char* interest) {
  Vars v;
  v.RADIOVALUE2 = static_cast<BYTE>(choice);
  v.RADIOVALUE = frequency;
  v.PERIODS = num(periods);
  v.INTEREST = num(interest);
  return v;
}

}  // namespace trev::test
