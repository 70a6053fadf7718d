#pragma once
#include <array>

#include "runtime/values/Decimal.h"
#include "runtime/values/Integers.h"

namespace trev {

// ---- Net present value ---------------------------------------------------------------

struct NetValueVars {
  SHORT RADIOVALUE = 12;
  SHORT PERIODS = 0;
  Dec<17, 6> INTERESTRATE;  // yearly, percent
  Dec<17, 6> INITINVESTMENT;
  Dec<17, 6> PAYMENT;  // first inflow
  Dec<17, 6> factor;   // q = 1 + rate per period
};

enum class NetValueOutcome { Done, Missing };

// Calculate of the net-present-value form: tests the inputs and sets the factor q. The
// caller then opens the first inflow window with (PERIODS + 1, 0, 0, INITINVESTMENT,
// PAYMENT, q).
NetValueOutcome NetValueStart(NetValueVars& v);

// One window of the inflow chain: the inflow of its period discounted and added.
struct PayInputVars {
  // Own copies of the parameters: the caller's values are never written.
  SHORT rest = 0;  // periods still to show after this one, plus one
  SHORT k = 0;     // the period this window has reached
  Dec<17, 6> presentValue;
  Dec<17, 6> initialInvestment;
  Dec<17, 6> inflow;
  Dec<17, 6> factor;

  Dec<17, 6> PAYMENT;  // the next period's inflow, entered here
  SHORT TELLER3 = 0;   // k
  Dec<17, 6> NPV;      // LOC:NPV, net present value after k periods
  SHORT TELLER2 = 0;   // k + 1, the inflow asked for

  Dec<17, 6> power;  // q^k
  Dec<17, 6> newPresentValue;

  bool isLast() const { return rest <= 1; }
};

enum class DiscountOutcome {
  Done,
  FactorOutOfRange,  // q^k stores as zero or does not fit: the chain cannot go on
  TooLarge,          // the present value does not fit
};

DiscountOutcome PayInputDiscount(PayInputVars& v, SHORT remaining, SHORT counter, const Number& presentValue,
                                 const Number& initialInvestment, const Number& inflow, const Number& factor);

// ---- Internal rate of return ---------------------------------------------------------

inline constexpr int MaxCashFlows = 99;
using CashFlows = std::array<Dec<17, 6>, MaxCashFlows>;  // cash flow 1 is element 0

struct RateReturnVars {
  SHORT RADIOVALUE = 12;
  SHORT PERIODS = 0;
  Dec<17, 6> INITINVESTMENT;
  Dec<17, 6> PAYMENT;  // first cash flow
  CashFlows cashFlows{};
};

enum class RateReturnOutcome { Done, Missing, TooManyPeriods };

// Calculate of the rate-of-return form: tests the inputs and sets cash flow 1. The caller
// then opens the first cash-flow window with (PERIODS + 1, 0, RADIOVALUE, cashFlows,
// INITINVESTMENT).
RateReturnOutcome RateReturnStart(RateReturnVars& v);
bool tooManyCashFlows(SHORT periods);

struct CFInputVars {
  SHORT rest = 0;
  SHORT k = 0;  // cash flows entered so far, this window's included
  SHORT frequency = 12;
  CashFlows cashFlows{};
  Dec<17, 6> initialInvestment;

  SHORT TELLER2 = 0;    // k + 1, the cash flow asked for
  Dec<17, 6> PAYMENT;   // that cash flow, entered here
  Dec<17, 6> INTEREST;  // the rate found, percent a year
  Dec<17, 6> IDIFF;     // how far the rate is from balancing the cash flows

  // Work values of the search.
  Dec<13, 2> sum;
  Dec<17, 6> r1, r2, P1, P2, g1, g2, X1, Y1, X2, Y2;
  SHORT iterations = 0;

  bool isLast() const { return rest <= 1; }
};

enum class SearchOutcome {
  NotLast,  // a window that asks for a further cash flow
  Found,    // INTEREST and IDIFF hold the rate and its remainder
  NoRate,   // not even the first trial rate can discount these cash flows
};

// What a cash-flow window does when it opens; the last window searches the rate.
SearchOutcome InternalRateOfReturn(CFInputVars& v, SHORT remaining, SHORT counter, SHORT frequency,
                                   const CashFlows& cashFlows, const Number& initialInvestment);

// Calculate in a window that is not the last: false when the cash flow is missing;
// otherwise cash flow k + 1 is taken into this window's list.
bool CFInputTake(CFInputVars& v);

}  // namespace trev
