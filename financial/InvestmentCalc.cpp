#include "financial/InvestmentCalc.h"

#include <initializer_list>

#include "financial/RealMath.h"

namespace trev {

namespace {

bool anyMissing(std::initializer_list<Number> inputs) {
  for (const auto& n : inputs)
    if (n.isZero()) return true;
  return false;
}

InvestmentResult singleChoice(SingleVars& v) {
  using enum InvestmentInput;
  v.growth = quotient(quotient(v.INTEREST, 100), v.RADIOVALUE) + 1;
  switch (v.RADIOVALUE2) {
    case 1:
      if (anyMissing({v.PERIODS, v.INTEREST, v.STARTAMOUNT})) return {InvestmentOutcome::Missing, Periods};
      v.ENDAMOUNT = real::value(v.STARTAMOUNT.toDouble() * real::power(v.growth.toDouble(), v.PERIODS.toDouble()));
      break;
    case 2: {
      if (anyMissing({v.PERIODS, v.STARTAMOUNT, v.ENDAMOUNT})) return {InvestmentOutcome::Missing, Periods};
      double growth = quotient(v.ENDAMOUNT, v.STARTAMOUNT).toDouble();
      double root = real::power(growth, quotient(1, v.PERIODS).toDouble());
      v.INTEREST = real::value((root - 1.0) * v.RADIOVALUE * 100.0);
      break;
    }
    case 3:
      if (anyMissing({v.PERIODS, v.INTEREST, v.ENDAMOUNT})) return {InvestmentOutcome::Missing, Periods};
      v.STARTAMOUNT = real::value(
          real::divide(v.ENDAMOUNT.toDouble(), real::power(v.growth.toDouble(), v.PERIODS.toDouble())));
      break;
    case 4:
      if (anyMissing({v.INTEREST, v.STARTAMOUNT, v.ENDAMOUNT})) return {InvestmentOutcome::Missing, Interest};
      v.PERIODS = real::value(real::divide(real::log10(v.ENDAMOUNT.toDouble()) - real::log10(v.STARTAMOUNT.toDouble()),
                                           real::log10(v.growth.toDouble())));
      break;
    default:
      return {};
  }
  v.TOTALINTEREST = Number(v.ENDAMOUNT) - v.STARTAMOUNT;
  return {};
}

InvestmentInput singleFocus(BYTE choice) {
  return choice == 4 ? InvestmentInput::Interest : InvestmentInput::Periods;
}

// F = ((1 + i)^n − 1) / i, times (1 + i) when paid at the start of each period; n when the
// rate per period is zero.
Number annuityFactor(const AnnuityVars& v, bool due) {
  if (v.rate.isZero()) return v.PERIODS;
  double onePlus = (Number(v.rate) + 1).toDouble();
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
      Number x = due ? quotient(v.ENDAMOUNT, Number(v.INSTALMENTS) * onePlus) * v.rate + 1
                     : quotient(v.ENDAMOUNT, v.INSTALMENTS) * v.rate + 1;
      v.PERIODS = real::value(real::divide(real::log10(x.toDouble()), real::log10(onePlus.toDouble())));
      break;
    }
    default:
      return {};
  }
  v.TOTALINVESTED = Number(v.INSTALMENTS) * v.PERIODS;
  v.TOTALINTEREST = Number(v.ENDAMOUNT) - v.TOTALINVESTED;
  return {};
}

InvestmentInput annuityFocus(BYTE choice) {
  return choice == 3 ? InvestmentInput::Interest : InvestmentInput::Periods;
}

InvestmentResult annuityCalculate(AnnuityVars& v, bool due) {
  AnnuityVars before = v;
  try {
    return annuityChoice(v, due);
  } catch (const DecimalOverflow&) {
    v = before;
    return {InvestmentOutcome::TooLarge, annuityFocus(v.RADIOVALUE2)};
  } catch (const ValueError&) {
    v = before;
    switch (v.RADIOVALUE2) {
      case 1: v.ENDAMOUNT = 0; break;
      case 2: v.INSTALMENTS = 0; break;
      case 3: v.PERIODS = 0; break;
    }
    v.TOTALINVESTED = 0;
    v.TOTALINTEREST = 0;
    return {InvestmentOutcome::Undefined, annuityFocus(v.RADIOVALUE2)};
  }
}

}  // namespace

InvestmentResult SingleInvestmentCalculate(SingleVars& v) {
  SingleVars before = v;
  try {
    return singleChoice(v);
  } catch (const DecimalOverflow&) {
    v = before;
    return {InvestmentOutcome::TooLarge, singleFocus(v.RADIOVALUE2)};
  } catch (const ValueError&) {
    v = before;
    switch (v.RADIOVALUE2) {
      case 1: v.ENDAMOUNT = 0; break;
      case 2: v.INTEREST = 0; break;
      case 3: v.STARTAMOUNT = 0; break;
      case 4: v.PERIODS = 0; break;
    }
    v.TOTALINTEREST = 0;
    return {InvestmentOutcome::Undefined, singleFocus(v.RADIOVALUE2)};
  }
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
