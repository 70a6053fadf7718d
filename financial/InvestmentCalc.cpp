/*
 * Computes the single-investment and annuity forms. Each public calculation hands its variables to
 * calculateOrRestore, which copies them, runs the computation for the current choice, and on an
 * overflow or an undefined value puts the copy back and reports which input to select. RADIOVALUE2
 * picks the quantity solved for, and RADIOVALUE, the periods a year, turns the yearly percent
 * INTEREST into a rate per period. The arithmetic mixes Number decimals with real:: double
 * helpers, and real::value stores each result back into its field's declared places.
 */
#include "financial/InvestmentCalc.h"

#include "financial/RealMath.h"

namespace trev {

namespace {

// Computes the choice on v. A result too large leaves v as it was; any other result that
// cannot be made leaves it so too, but for what zeroSought sets to zero.
template <class Vars, class Compute, class ZeroSought>
InvestmentResult calculateOrRestore(Vars& v, Compute compute, InvestmentInput (*focus)(BYTE), ZeroSought zeroSought) {
  // The copy is taken before compute runs, so a throw after some fields were already stored can
  // put every field back at once.
  Vars before = v;
  try {
    return compute(v);
  } catch (const DecimalOverflow&) {
    v = before;
    // The focus is taken from the restored choice; singleFocus and annuityFocus map it to the
    // input that the choice's missing-input test names first.
    return {InvestmentOutcome::TooLarge, focus(v.RADIOVALUE2)};
  } catch (const ValueError&) {
    v = before;
    // Unlike an overflow, an undefined result blanks the sought value and its totals, so the form
    // shows blank instead of a stale figure.
    zeroSought(v);
    return {InvestmentOutcome::Undefined, focus(v.RADIOVALUE2)};
  }
}

InvestmentResult singleChoice(SingleVars& v) {
  using enum InvestmentInput;
  // q = 1 + yearly percent / 100 / periods a year; 12 % monthly gives 0.12 / 12 = 0.01, so q =
  // 1.01. It is set before the choice is checked, even for choice 2, which solves for the rate
  // without reading it.
  v.growth = quotient(quotient(v.INTEREST, 100), v.RADIOVALUE) + 1;
  switch (v.RADIOVALUE2) {
    case 1:
      if (anyMissing({v.PERIODS, v.INTEREST, v.STARTAMOUNT})) return {InvestmentOutcome::Missing, Periods};
      // End amount = start × q^n: 1,000 at q = 1.01 for 12 periods gives about 1,126.83.
      v.ENDAMOUNT = real::value(v.STARTAMOUNT.toDouble() * real::power(v.growth.toDouble(), v.PERIODS.toDouble()));
      break;
    case 2: {
      if (anyMissing({v.PERIODS, v.STARTAMOUNT, v.ENDAMOUNT})) return {InvestmentOutcome::Missing, Periods};
      // Solves q = (end / start)^(1 / n) and turns q − 1 back into a yearly percent: 1,126.83 over
      // 1,000 in 12 monthly periods gives q ≈ 1.01, so 0.01 × 12 × 100 = 12 %.
      double growth = quotient(v.ENDAMOUNT, v.STARTAMOUNT).toDouble();
      double root = real::power(growth, quotient(1, v.PERIODS).toDouble());
      v.INTEREST = real::value((root - 1.0) * v.RADIOVALUE * 100.0);
      break;
    }
    case 3:
      if (anyMissing({v.PERIODS, v.INTEREST, v.ENDAMOUNT})) return {InvestmentOutcome::Missing, Periods};
      v.STARTAMOUNT =
          real::value(real::divide(v.ENDAMOUNT.toDouble(), real::power(v.growth.toDouble(), v.PERIODS.toDouble())));
      break;
    case 4:
      if (anyMissing({v.INTEREST, v.STARTAMOUNT, v.ENDAMOUNT})) return {InvestmentOutcome::Missing, Interest};
      // Term n = log(end / start) / log q, taken as a difference of logarithms.
      v.PERIODS = real::value(real::divide(real::log10(v.ENDAMOUNT.toDouble()) - real::log10(v.STARTAMOUNT.toDouble()),
                                           real::log10(v.growth.toDouble())));
      break;
    default: return {};
  }
  // Every solved choice ends here, so the total interest is always end amount minus start amount.
  v.TOTALINTEREST = Number(v.ENDAMOUNT) - v.STARTAMOUNT;
  return {};
}

InvestmentInput singleFocus(BYTE choice) { return choice == 4 ? InvestmentInput::Interest : InvestmentInput::Periods; }

// F = ((1 + i)^n − 1) / i, times (1 + i) when paid at the start of each period; n when the
// rate per period is zero.
Number annuityFactor(const AnnuityVars& v, bool due) {
  // With no interest each instalment earns nothing, so the factor is just the count n, and the
  // division by i below is never reached.
  if (v.rate.isZero()) return v.PERIODS;
  double onePlus = (Number(v.rate) + 1).toDouble();
  // At i = 0.01 and n = 12, (1.01^12 − 1) / 0.01 ≈ 12.6825; paid at the start of each period it
  // grows to about 12.8093.
  double f = real::divide(real::power(onePlus, v.PERIODS.toDouble()) - 1.0, v.rate.toDouble());
  return real::value(due ? f * onePlus : f);
}

InvestmentResult annuityChoice(AnnuityVars& v, bool due) {
  using enum InvestmentInput;
  v.rate = quotient(quotient(v.INTEREST, 100), v.RADIOVALUE);
  switch (v.RADIOVALUE2) {
    case 1:
      if (anyMissing({v.PERIODS, v.INTEREST, v.INSTALMENTS})) return {InvestmentOutcome::Missing, Periods};
      v.factor = annuityFactor(v, due);
      // End amount = instalment × F: 100 a month at i = 0.01 for 12 periods, deferred, ends at
      // about 1,268.25.
      v.ENDAMOUNT = Number(v.INSTALMENTS) * v.factor;
      break;
    case 2:
      if (anyMissing({v.PERIODS, v.INTEREST, v.ENDAMOUNT})) return {InvestmentOutcome::Missing, Periods};
      v.factor = annuityFactor(v, due);
      v.INSTALMENTS = quotient(v.ENDAMOUNT, v.factor);
      break;
    case 3: {
      if (anyMissing({v.INTEREST, v.INSTALMENTS, v.ENDAMOUNT})) return {InvestmentOutcome::Missing, Interest};
      Number onePlus = Number(v.rate) + 1;
      if (v.rate.isZero()) {
        // Without interest the end amount is just the instalments added up.
        v.PERIODS = quotient(v.ENDAMOUNT, v.INSTALMENTS);
        break;
      }
      // Inverts F for n: end × i / instalment + 1 equals (1 + i)^n, with the end first divided by
      // (1 + i) when instalments come at the start; deferred, 1,268.25 and 100 at i = 0.01 give x
      // ≈ 1.1268, so n ≈ 12.
      Number x = due ? quotient(v.ENDAMOUNT, Number(v.INSTALMENTS) * onePlus) * v.rate + 1
                     : quotient(v.ENDAMOUNT, v.INSTALMENTS) * v.rate + 1;
      v.PERIODS = real::value(real::divide(real::log10(x.toDouble()), real::log10(onePlus.toDouble())));
      break;
    }
    default: return {};
  }
  // With 100 over 12 periods this gives 1,200 invested and, for an end of 1,268.25, 68.25
  // interest.
  v.TOTALINVESTED = Number(v.INSTALMENTS) * v.PERIODS;
  v.TOTALINTEREST = Number(v.ENDAMOUNT) - v.TOTALINVESTED;
  return {};
}

InvestmentInput annuityFocus(BYTE choice) { return choice == 3 ? InvestmentInput::Interest : InvestmentInput::Periods; }

InvestmentResult annuityCalculate(AnnuityVars& v, bool due) {
  // Same restore path as the single form; an undefined result blanks the annuity's sought value
  // and both totals.
  return calculateOrRestore(
      v, [due](AnnuityVars& a) { return annuityChoice(a, due); }, annuityFocus,
      [](AnnuityVars& a) {
        switch (a.RADIOVALUE2) {
          case 1: a.ENDAMOUNT = 0; break;
          case 2: a.INSTALMENTS = 0; break;
          case 3: a.PERIODS = 0; break;
        }
        a.TOTALINVESTED = 0;
        a.TOTALINTEREST = 0;
      });
}

}  // namespace

// An undefined result zeroes the quantity the choice solves for and the total interest.
InvestmentResult SingleInvestmentCalculate(SingleVars& v) {
  return calculateOrRestore(v, singleChoice, singleFocus, [](SingleVars& s) {
    switch (s.RADIOVALUE2) {
      case 1: s.ENDAMOUNT = 0; break;
      case 2: s.INTEREST = 0; break;
      case 3: s.STARTAMOUNT = 0; break;
      case 4: s.PERIODS = 0; break;
    }
    s.TOTALINTEREST = 0;
  });
}

void SingleClear(SingleVars& v) {
  v.PERIODS = 0;
  v.INTEREST = 0;
  v.growth = 0;
  v.STARTAMOUNT = 0;
  v.ENDAMOUNT = 0;
  v.TOTALINTEREST = 0;
}

InvestmentResult AnnuityDueCalculate(AnnuityVars& v) { return annuityCalculate(v, true); }
InvestmentResult DeferredAnnuityCalculate(AnnuityVars& v) { return annuityCalculate(v, false); }

void AnnuityClear(AnnuityVars& v) {
  v.PERIODS = 0;
  v.INTEREST = 0;
  v.rate = 0;
  v.ENDAMOUNT = 0;
  v.TOTALINTEREST = 0;
}

}  // namespace trev
