/*
 * Solves the loan form for the quantity chosen in RADIOVALUE2: the payment, the number of
 * payments, the loan amount, the balance after k payments, or the yearly rate. LoanCalculate
 * copies the variables, dispatches to the matching solver, and on an overflow or undefined value
 * restores the copy and names the input to select. Each solver refuses when an input it needs is
 * missing, derives the periodic rate i from the yearly percent, and fills the totals on success.
 * The rate solver runs a secant search over present values built on annuityFactor.
 */
#include "financial/LoanCalc.h"

#include <cmath>
#include <optional>

#include "financial/RealMath.h"
#include "runtime/values/Maths.h"

namespace trev {

namespace {

// Total paid is h × n and interest is what is paid beyond the loan: 88.85 × 12 = 1,066.20 on 1,000
// gives 66.20.
void setTotals(LoanVars& v) {
  v.TOTALPAID = v.PAYMENT * v.PERIODS;
  v.TOTALINTEREST = v.TOTALPAID - v.STARTAMOUNT;
}

void clearTotals(LoanVars& v) {
  v.TOTALPAID = 0;
  v.TOTALINTEREST = 0;
}

// i = yearly percent / 100 / periods a year: 12 % monthly gives 0.01.
void setRate(LoanVars& v) { v.rate = quotient(quotient(v.INTEREST, 100), v.RADIOVALUE); }

LoanResult instalment(LoanVars& v) {
  if (anyMissing({v.PERIODS, v.INTEREST, v.STARTAMOUNT})) return {LoanOutcome::Missing, LoanInput::Periods};
  try {
    setRate(v);
    v.factor = annuityFactor(v.rate, v.PERIODS);
    // The payment is g × f rounded to cents: 1,000 × 0.0888488 gives 88.85.
    v.PAYMENT = (v.STARTAMOUNT * v.factor).round(2);
  } catch (const DecimalOverflow&) {
    // Overflow goes on to LoanCalculate, which restores the whole form; any other undefined value
    // blanks only the payment and totals here.
    throw;
  } catch (const ValueError&) {
    v.PAYMENT = 0;
    clearTotals(v);
    return {LoanOutcome::Undefined, LoanInput::Periods};
  }
  setTotals(v);
  return {};
}

LoanResult instalments(LoanVars& v) {
  const LoanResult logError{LoanOutcome::LogError, LoanInput::Interest};
  if (anyMissing({v.INTEREST, v.STARTAMOUNT, v.PAYMENT})) return {LoanOutcome::Missing, LoanInput::Interest};
  setRate(v);
  // u = h / g, the share of the loan each payment covers: 88.85 / 1,000 = 0.08885.
  v.ratio = quotient(v.PAYMENT, v.STARTAMOUNT);
  // Tested before any logarithm: a payment that does not beat the interest never pays off.
  Number margin = Number(v.ratio) - v.rate;
  // The margin u − i must exceed 0.001; at i = 0.01 a ratio of 0.011 or less is refused before any
  // logarithm is taken.
  if (!(margin > Number::ratio(1, 1000))) return logError;
  if (v.rate.isZero()) {
    // Without interest the loan is simply paid off in g / h payments.
    v.PERIODS = quotient(v.STARTAMOUNT, v.PAYMENT).round(2);
    setTotals(v);
    return {};
  }
  try {
    // v = log(u / (u − i)), split into three logarithms, and n = v / log(1 + i); with u = 0.08885
    // and i = 0.01, v ≈ 0.05186 and n ≈ 12.00.
    v.logDiff =
        real::log10(v.PAYMENT.toDouble()) - real::log10(v.STARTAMOUNT.toDouble()) - real::log10(margin.toDouble());
  } catch (const UndefinedResult&) {
    return logError;  // amounts that are not positive
  }
  if (!(v.logDiff > 0)) return logError;
  v.onePlusRate = Number(v.rate) + 1;
  v.PERIODS = real::value(real::divide(v.logDiff, real::log10(v.onePlusRate.toDouble()))).round(2);
  setTotals(v);
  return {};
}

LoanResult loanAmount(LoanVars& v) {
  if (anyMissing({v.PERIODS, v.INTEREST, v.PAYMENT})) return {LoanOutcome::Missing, LoanInput::Periods};
  try {
    setRate(v);
    v.factor = annuityFactor(v.rate, v.PERIODS);
    v.STARTAMOUNT = quotient(v.PAYMENT, v.factor).round(2);
  } catch (const DecimalOverflow&) {
    throw;
  } catch (const ValueError&) {
    v.STARTAMOUNT = 0;
    clearTotals(v);
    return {LoanOutcome::Undefined, LoanInput::Periods};
  }
  setTotals(v);
  return {};
}

LoanResult redeemable(LoanVars& v) {
  if (anyMissing({v.NUMBERPAID, v.INTEREST, v.STARTAMOUNT, v.PAYMENT}))
    return {LoanOutcome::Missing, LoanInput::NumberPaid};
  try {
    setRate(v);
    if (v.rate.isZero()) {
      // Without interest the balance is g − k × h: 1,000 − 3 × 100 = 700.
      v.REDEEMABLE = Number(v.STARTAMOUNT) - Number(v.NUMBERPAID) * v.PAYMENT;
    } else {
      double i = v.rate.toDouble();
      double p = real::power((Number(v.rate) + 1).toDouble(), v.NUMBERPAID.toDouble());
      // Balance = g × (1 + i)^k − h × ((1 + i)^k − 1) / i; for 1,000, h = 88.85, i = 0.01 and k =
      // 6, p ≈ 1.06152 gives about 1,061.52 − 546.61 = 514.91.
      v.REDEEMABLE = real::value(v.STARTAMOUNT.toDouble() * p - (p - 1.0) / i * v.PAYMENT.toDouble());
    }
  } catch (const DecimalOverflow&) {
    throw;
  } catch (const ValueError&) {
    v.REDEEMABLE = 0;
    v.REDEEMABLE2 = 0;
    clearTotals(v);
    return {LoanOutcome::Undefined, LoanInput::NumberPaid};
  }
  // A balance of zero or less means k payments already cover the loan; it shows as zero and the
  // totals keep their old values.
  if (!(Number(v.REDEEMABLE) > 0)) {
    v.REDEEMABLE = 0;
    return {LoanOutcome::PaidOff, LoanInput::NumberPaid};
  }
  v.TOTALPAID = v.PAYMENT * v.NUMBERPAID;
  v.TOTALINTEREST = Number(v.REDEEMABLE) + v.TOTALPAID - v.STARTAMOUNT;
  // The total loan amount is the balance plus what was paid: 514.91 + 533.10 = 1,048.01.
  v.REDEEMABLE2 = Number(v.REDEEMABLE) + v.TOTALPAID;
  return {};
}

// One point of the rate search: the loan amount that payment h buys over n periods at the
// yearly rate r. No value when the factor has none or stores as zero.
struct SearchPoint {
  Dec<19, 8> rate;
  Dec<19, 8> presentValue;
  Dec<19, 8> error;
};

// absoluteRate takes the magnitude of the periodic rate for secant points, which can land below
// zero; the two starting points pass false.
std::optional<SearchPoint> searchPoint(LoanVars& v, const Number& r, bool absoluteRate) {
  try {
    SearchPoint p;
    p.rate = r;
    Number periodic = quotient(p.rate, v.RADIOVALUE);
    v.rate = absoluteRate ? ABS(periodic) : periodic;
    v.factor = annuityFactor(v.rate, v.PERIODS);
    p.presentValue = quotient(v.PAYMENT, v.factor);
    p.error = ABS(Number(p.presentValue) - v.STARTAMOUNT);
    return p;
  } catch (const ValueError&) {
    return std::nullopt;  // includes a point too large for the search's variables
  }
}

LoanResult interestRate(LoanVars& v) {
  if (anyMissing({v.PERIODS, v.STARTAMOUNT, v.PAYMENT})) return {LoanOutcome::Missing, LoanInput::Periods};
  v.product = v.PAYMENT * v.PERIODS;
  // If h × n does not exceed g, no positive rate makes the payments repay the loan; the totals are
  // still filled.
  if (Number(v.STARTAMOUNT) >= Number(v.product)) {
    setTotals(v);
    return {LoanOutcome::TooSmall, LoanInput::Periods};
  }
  const Number& g = v.STARTAMOUNT;
  // The two starting yearly rates come from t = h × n / g: its fraction part, and t over the term
  // in years; 1,066.20 / 1,000 gives 0.0662 and, over one year, 1.0662.
  Number times = Number(v.product) / g;  // g is not zero: it was tested as an input
  auto p1 = searchPoint(v, FRACTION(times), false);
  std::optional<SearchPoint> p2;
  try {
    // A ValueError while computing this start leaves p2 empty instead of ending the calculation.
    p2 = searchPoint(v, times / quotient(v.PERIODS, v.RADIOVALUE), false);
  } catch (const ValueError&) {
  }
  auto showBetter = [&] {
    // The rate of whichever point lies closer, when the search could not run its course.
    const SearchPoint* best = nullptr;
    if (p1 && p2)
      best = Number(p2->error) < Number(p1->error) ? &*p2 : &*p1;
    else if (p1)
      best = &*p1;
    else if (p2)
      best = &*p2;
    v.INTERESTRATE = best ? (Number(best->rate) * 100).round(4) : Number(0);
  };
  // With one usable start there is no line to draw, so that start's rate is shown as Done; with
  // neither, the rate shows 0 and the result is Undefined.
  if (!p1 || !p2) {
    showBetter();
    setTotals(v);
    return {p1 || p2 ? LoanOutcome::Done : LoanOutcome::Undefined, LoanInput::Periods};
  }

  Dec<19, 8> lastError = p1->error;
  int counter = 0;
  // The search stops when the latest error is zero at eight places, after 50 steps, or when both
  // points are equally far from g.
  while (!lastError.isZero() && counter != 50 && Number(p1->error) != Number(p2->error)) {
    ++counter;
    std::optional<SearchPoint> next;
    bool firstWorse = Number(p1->error) > Number(p2->error);
    try {
      // Secant on PV(r) = g: the rate where the line through both points reaches the loan amount.
      Dec<19, 8> secant = ((Number(p2->presentValue) - g) * p1->rate + (g - Number(p1->presentValue)) * p2->rate) /
                          (Number(p2->presentValue) - p1->presentValue);
      next = searchPoint(v, secant, true);
    } catch (const ValueError&) {
    }
    if (!next) {
      showBetter();
      break;
    }
    // The new point replaces whichever of the two was farther from g, so the pair keeps the closer
    // point each round.
    if (firstWorse) {
      p1 = next;
      lastError = p1->error;
      v.INTERESTRATE = (Number(p1->rate) * 100).round(4);
    } else {
      p2 = next;
      lastError = p2->error;
      v.INTERESTRATE = (Number(p2->rate) * 100).round(5);
    }
  }
  // If the loop never ran, the closer start still supplies the rate.
  if (counter == 0) showBetter();
  setTotals(v);
  return {};
}

LoanInput choiceFocus(BYTE choice) {
  // Matches the first input each solver's missing-input test names: choice 2 tests interest first,
  // choice 4 the number paid, the others the periods.
  return choice == 2 ? LoanInput::Interest : choice == 4 ? LoanInput::NumberPaid : LoanInput::Periods;
}

}  // namespace

Number annuityFactor(const Number& i, const Number& n) {
  // Without interest each payment repays g / n, so f = 1 / n.
  if (i.isZero()) return quotient(1, n);
  double p = real::power((i + 1).toDouble(), n.toDouble());
  // As the power grows without bound, p / (p − 1) tends to 1 and f tends to i.
  if (std::isinf(p)) return i;  // (1 + i)^n / ((1 + i)^n − 1) has come to 1
  double di = i.toDouble();
  // i = 0.01, n = 12: 0.01 × 1.126825 / 0.126825 ≈ 0.0888488.
  double f = real::divide(di * p, p - 1.0);
  if (std::isinf(f)) return i;
  return real::value(f);
}

LoanResult LoanCalculate(LoanVars& v) {
  // The copy lets a throw from any solver, after some fields were stored, put the whole form back.
  LoanVars before = v;
  try {
    switch (static_cast<LoanChoice>(v.RADIOVALUE2)) {
      case LoanChoice::Instalment: return instalment(v);
      case LoanChoice::Instalments: return instalments(v);
      case LoanChoice::LoanAmount: return loanAmount(v);
      case LoanChoice::Redeemable: return redeemable(v);
      case LoanChoice::InterestRate: return interestRate(v);
    }
    // A choice outside 1 to 5 changes nothing and reports Done.
    return {};
  } catch (const DecimalOverflow&) {
    v = before;
    return {LoanOutcome::TooLarge, choiceFocus(v.RADIOVALUE2)};
  } catch (const ValueError&) {
    // Any other value that cannot be made leaves the form as it was.
    v = before;
    return {LoanOutcome::Undefined, choiceFocus(v.RADIOVALUE2)};
  }
}

void LoanClear(LoanVars& v) {
  v.PERIODS = 0;
  v.NUMBERPAID = 0;
  v.INTEREST = 0;
  v.STARTAMOUNT = 0;
  v.PAYMENT = 0;
  v.REDEEMABLE = 0;
  v.REDEEMABLE2 = 0;
  v.TOTALPAID = 0;
  v.TOTALINTEREST = 0;
  v.INTERESTRATE = 0;
  v.rate = 0;
  v.factor = 0;
  v.ratio = 0;
  v.onePlusRate = 0;
  v.logDiff = 0;
}

}  // namespace trev
