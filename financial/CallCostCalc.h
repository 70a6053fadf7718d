#pragma once
#include <string>

#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"

namespace trev {

struct CallCostVars {
  BYTE RADIOVALUE = 1;  // 1 land line, 2 cellphone
  // Land line: per second with a minimum charge.
  Dec<7, 4> LTARIFF;
  LONG LMINUTES = 0;
  LONG LSECONDS = 0;
  Dec<7, 4> LMINCHARGE;
  // Cellphone: a minimum time at a minimum cost, then per started increment.
  LONG CMINTIME = 0;
  Dec<7, 2> CMINCOST;
  LONG CINCREMENTS = 0;
  Dec<7, 2> CINCTARIFF;
  LONG CMINUTES = 0;
  LONG CSECONDS = 0;
  FString<40> ACTIONMESSAGE;

  Dec<7, 2> landLineCost;
  Dec<7, 2> cellphoneCost;
  long long increments = 0;  // 64 bits: a long call must not wrap
};

enum class CallCostOutcome {
  Done,
  Missing,   // "Please enter data"
  TooLarge,  // the cost does not fit its 7 digits
};

struct CallCostResult {
  CallCostOutcome outcome = CallCostOutcome::Done;
  bool cellphone = false;  // which group the focus goes to and which colour the result takes
};

// Calculate up to the redisplay; the caller redisplays and then calls CallCostClearInputs.
CallCostResult CallCostCalculate(CallCostVars& v);

// Every call is entered afresh: the inputs of the chosen call type go back to zero.
void CallCostClearInputs(CallCostVars& v);

// An amount after "R ": at least two decimals, more where the value has them (a minimum
// charge may have four).
std::string randText(const Number& amount);

}  // namespace trev
