#pragma once
// The chain windows of the cash-flow tools: each asks for one more period's inflow and calls
// the next, as the forms NetValue and RateReturn start them.
#include "financial/CashFlowCalc.h"
#include "runtime/values/Integers.h"
#include "runtime/values/Number.h"

namespace trev {

void NetValue();
void PayInput(SHORT remaining, SHORT counter, const Number& presentValue, const Number& initialInvestment,
              const Number& inflow, const Number& factor);

void RateReturn();
void CFInput(SHORT remaining, SHORT counter, SHORT frequency, const CashFlows& cashFlows,
             const Number& initialInvestment);

}  // namespace trev
