/*
 * Checks only that the value headers, included together, compile an expression that mixes two Dec
 * types, a Number, an FString and Var, then does nothing with the results.
 */
#include <gtest/gtest.h>

#include "runtime/values/Date.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/values/Ini.h"
#include "runtime/values/Locale.h"
#include "runtime/values/Maths.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Strings.h"
#include "runtime/values/Var.h"

namespace trev {
TEST(Headers, MixedExpressionsCompile) {
  Dec<7, 2> a;
  Dec<17, 6> b;
  Number n = a + b * 2 - 1;
  a = n / 3;
  FString<6> s("abc");
  Var v(a), w(s);
  (void)v; (void)w;
  SUCCEED();
}
}  // namespace trev
