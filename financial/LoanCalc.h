#pragma once
#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"

namespace trev {

// The variables of the loan form, with the sizes the figures depend on: every store cuts to
// the places declared here.
struct LoanVars {
  BYTE RADIOVALUE2 = 1;   // what to compute: 1 payment .. 5 rate
  SHORT RADIOVALUE = 12;  // periods a year
  FString<20> FREQUENCY = "Monthly";
  Dec<13, 2> PERIODS;      // n
  Dec<7, 2> NUMBERPAID;    // k
  Dec<9, 2> INTEREST;      // yearly rate, percent
  Dec<17, 6> STARTAMOUNT;  // g
  Dec<17, 6> PAYMENT;      // h
  Dec<15, 4> REDEEMABLE;   // balance after k payments
  Dec<15, 4> REDEEMABLE2;  // total loan amount
  Dec<17, 6> TOTALPAID;
  Dec<15, 2> TOTALINTEREST;
  Dec<19, 8> INTERESTRATE;  // searched yearly rate, percent

  // Work values.
  Dec<17, 6> rate;     // i, the periodic rate
  Dec<21, 10> factor;  // f, the annuity factor
  Dec<21, 10> ratio;   // u = h / g
  Dec<21, 10> onePlusRate;
  double logDiff = 0;  // v, kept in full precision so short loans count right
  Dec<17, 6> product;  // h × n
};

enum class LoanChoice : BYTE { Instalment = 1, Instalments = 2, LoanAmount = 3, Redeemable = 4, InterestRate = 5 };

// Inputs in the order the missing-input test names them; the focus after a refusal.
enum class LoanInput { Periods, NumberPaid, Interest, StartAmount, Payment };

enum class LoanOutcome {
  Done,
  Missing,    // "Please enter data"
  LogError,   // "LOG10 calculation error." (number of payments)
  PaidOff,    // "Loan already paid off!" (balance)
  TooSmall,   // "Periods X Payments too small" (rate), totals still filled
  Undefined,  // the result has no value and shows blank; no message
  TooLarge,   // a result does not fit its variable; nothing changed
};

struct LoanResult {
  LoanOutcome outcome = LoanOutcome::Done;
  LoanInput focus = LoanInput::Periods;
};

// The calculation of the chosen quantity (Calculate).
LoanResult LoanCalculate(LoanVars& v);

// Clear: inputs, results and work values to zero; the choice and the frequency stay.
void LoanClear(LoanVars& v);

// f = i × (1 + i)^n / ((1 + i)^n − 1), in doubles, with the limits where that has no value:
// 1 / n for a rate of zero, i when the power overflows. Throws UndefinedResult when the
// power has no real value.
Number annuityFactor(const Number& i, const Number& n);

}  // namespace trev
