#pragma once
#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"

namespace trev {

// Inputs of the investment forms, in the order their missing-input tests name them; also
// the focus after a refusal.
enum class InvestmentInput { Periods, Interest, StartAmount, EndAmount, Instalments };

enum class InvestmentOutcome {
  Done,
  Missing,    // "Please insert data"
  Undefined,  // the result has no value (a rate of zero per period, an amount that is not
              // positive under a logarithm or root): it and the totals show blank
  TooLarge,   // a result does not fit its variable; nothing changed
};

struct InvestmentResult {
  InvestmentOutcome outcome = InvestmentOutcome::Done;
  InvestmentInput focus = InvestmentInput::Periods;
};

// One amount invested once.
struct SingleVars {
  BYTE RADIOVALUE2 = 1;  // 1 end amount, 2 rate, 3 investment, 4 term
  SHORT RADIOVALUE = 12;
  FString<20> FREQUENCY = "Monthly";
  Dec<13, 2> PERIODS;
  Dec<17, 6> INTEREST;
  Dec<19, 6> STARTAMOUNT;
  Dec<19, 6> ENDAMOUNT;
  Dec<15, 2> TOTALINTEREST;
  Dec<17, 6> growth;  // q = 1 + rate per period
};

InvestmentResult SingleInvestmentCalculate(SingleVars& v);
void SingleClear(SingleVars& v);

// Equal instalments at the start (annuity due) or the end (deferred annuity) of each period.
struct AnnuityVars {
  BYTE RADIOVALUE2 = 1;  // 1 end amount, 2 instalment, 3 term
  SHORT RADIOVALUE = 12;
  FString<20> FREQUENCY = "Monthly";
  Dec<13, 2> PERIODS;
  Dec<17, 6> INTEREST;
  Dec<17, 6> INSTALMENTS;
  Dec<19, 6> ENDAMOUNT;
  Dec<19, 6> TOTALINVESTED;
  Dec<15, 2> TOTALINTEREST;
  Dec<17, 6> rate;    // i
  Dec<17, 6> factor;  // F
};

InvestmentResult AnnuityDueCalculate(AnnuityVars& v);
InvestmentResult DeferredAnnuityCalculate(AnnuityVars& v);
// The instalment and the total invested stay: the next plan usually keeps the instalment.
void AnnuityClear(AnnuityVars& v);

}  // namespace trev
