#include "financial/CashFlowCalc.h"

#include <cmath>
#include <optional>

#include "financial/RealMath.h"
#include "runtime/values/Maths.h"

namespace trev {

NetValueOutcome NetValueStart(NetValueVars& v) {
  if (v.PERIODS == 0 || v.INTERESTRATE.isZero() || v.INITINVESTMENT.isZero() || v.PAYMENT.isZero())
    return NetValueOutcome::Missing;
  v.factor = Number(v.INTERESTRATE) / 100 / v.RADIOVALUE + 1;
  return NetValueOutcome::Done;
}

namespace {

// q^k cut to 6 places from a lower and an upper bound carried to 30 places; when both cut
// alike that is the exact power's cut. Only a tie at the cut needs the exact power, whose
// digits grow with k.
Number powerCut(const Number& q, SHORT k) {
  constexpr int Places = 30;
  const Number ulp = Number::fromScaled(1, Places);
  auto down = [](const Number& x) { return x.cut(Places); };
  auto up = [&](const Number& x) {
    Number c = x.cut(Places);
    return c == x ? c : c + ulp;
  };
  Number base = q.sign() < 0 ? -q : q;
  Number lo = 1, hi = 1, baseLo = base, baseHi = base;
  for (int e = k; e > 0;) {
    if (e & 1) {
      lo = down(lo * baseLo);
      hi = up(hi * baseHi);
    }
    e >>= 1;
    if (e > 0) {
      baseLo = down(baseLo * baseLo);
      baseHi = up(baseHi * baseHi);
    }
  }
  Number cut = lo.cut(6);
  if (cut != hi.cut(6)) return power(q, k).cut(6);
  return q.sign() < 0 && (k & 1) ? -cut : cut;
}

// q^k as stored, or nothing when it cuts to zero or does not fit 17 digits.
std::optional<Dec<17, 6>> discountPower(const Number& q, SHORT k) {
  if (q.isZero()) return std::nullopt;
  double magnitude = k * std::log10(std::fabs(q.toDouble()));
  if (magnitude > 11.01 || magnitude < -6.01) return std::nullopt;  // settled without the power
  try {
    Dec<17, 6> p = powerCut(q, k);
    if (p.isZero()) return std::nullopt;
    return p;
  } catch (const DecimalOverflow&) {
    return std::nullopt;
  }
}

}  // namespace

DiscountOutcome PayInputDiscount(PayInputVars& v, SHORT remaining, SHORT counter, const Number& presentValue,
                                 const Number& initialInvestment, const Number& inflow, const Number& factor) {
  v.presentValue = presentValue;
  v.initialInvestment = initialInvestment;
  v.inflow = inflow;
  v.factor = factor;
  v.rest = static_cast<SHORT>(remaining - 1);
  v.k = static_cast<SHORT>(counter + 1);
  v.TELLER3 = v.k;
  v.TELLER2 = static_cast<SHORT>(v.k + 1);

  auto p = discountPower(v.factor, v.k);
  if (!p) return DiscountOutcome::FactorOutOfRange;
  v.power = *p;
  try {
    Dec<17, 6> next = Number(v.inflow) / v.power + v.presentValue;
    Dec<17, 6> npv = Number(next) - v.initialInvestment;
    v.newPresentValue = next;
    v.NPV = npv;
  } catch (const DecimalOverflow&) {
    return DiscountOutcome::TooLarge;
  }
  return DiscountOutcome::Done;
}

bool tooManyCashFlows(SHORT periods) { return periods > MaxCashFlows; }

RateReturnOutcome RateReturnStart(RateReturnVars& v) {
  if (v.PERIODS == 0 || v.INITINVESTMENT.isZero() || v.PAYMENT.isZero()) return RateReturnOutcome::Missing;
  if (tooManyCashFlows(v.PERIODS)) return RateReturnOutcome::TooManyPeriods;
  v.cashFlows[0] = v.PAYMENT;
  return RateReturnOutcome::Done;
}

namespace {

// The discounted sum of cash flows 1 to count at the yearly rate r: each power exact, the
// running sum cut to 6 places after each term. Nothing when a power is zero (r = −f) or the
// sum does not fit.
std::optional<Dec<17, 6>> discountedSum(const CFInputVars& v, int count, const Number& r) {
  try {
    Number base = r / v.frequency + 1;
    if (base.isZero()) return std::nullopt;
    Number power = 1;
    Dec<17, 6> sum;
    for (int s = 0; s < count; ++s) {
      power *= base;
      sum = Number(v.cashFlows[s]) / power + sum;
    }
    return sum;
  } catch (const ValueError&) {
    return std::nullopt;
  }
}

}  // namespace

// The secant search of the last window over cash flows 1 to k.
static SearchOutcome searchRate(CFInputVars& v) {
  const Number I = v.initialInvestment;
  const int count = std::min<int>(v.k, MaxCashFlows);
  const Number threshold = Number::ratio(1, 10);
  try {
    Number total = 0;
    for (int s = 0; s < count; ++s) total += v.cashFlows[s];
    v.sum = total;
    v.r1 = Number(v.sum) / I - 1;
  } catch (const ValueError&) {
    return SearchOutcome::NoRate;
  }
  auto p1 = discountedSum(v, count, v.r1);
  if (!p1) return SearchOutcome::NoRate;
  v.P1 = *p1;
  v.g1 = I - v.P1;
  v.IDIFF = ABS(v.g1);

  // The better of the two current points, where the search cannot go on.
  auto settle = [&](bool secondUsable) {
    bool second = secondUsable && ABS(v.g2) < ABS(v.g1);
    v.INTEREST = Number(second ? v.r2 : v.r1) * 100;
    v.IDIFF = ABS(second ? v.g2 : v.g1);
    return SearchOutcome::Found;
  };

  v.r2 = Number(v.r1) - Number::ratio(2, 10);
  auto p2 = discountedSum(v, count, v.r2);
  if (!p2) return settle(false);
  v.P2 = *p2;
  v.g2 = I - v.P2;

  if (Number(v.IDIFF) < threshold) {
    v.INTEREST = Number(v.r1) * 100;
    return SearchOutcome::Found;
  }
  v.iterations = 0;
  while (v.iterations != 50) {
    if (Number(v.IDIFF) < threshold) break;
    ++v.iterations;
    Dec<17, 6> next, P, g, rate;
    bool usable = false;
    try {
      v.X1 = Number(v.r1) * 100;
      v.Y1 = v.g1;
      v.X2 = Number(v.r2) * 100;
      v.Y2 = v.g2;
      Number divisor = Number(v.Y1) - v.Y2;
      if (divisor.isZero()) return settle(true);
      next = (Number(v.X1) - (Number(v.X1) - v.X2) / divisor * v.Y1) / 100;
      if (auto p = discountedSum(v, count, next)) {
        P = *p;
        g = I - P;
        rate = Number(next) * 100;
        usable = true;
      }
    } catch (const ValueError&) {
      // A trial rate beyond the digits of the search.
    }
    if (!usable) return settle(true);
    if (ABS(v.g1) > ABS(v.g2)) {
      v.r1 = next;
      v.P1 = P;
      v.g1 = g;
    } else {
      v.r2 = next;
      v.P2 = P;
      v.g2 = g;
    }
    v.IDIFF = ABS(g);
    v.INTEREST = rate;
  }
  return SearchOutcome::Found;
}

SearchOutcome InternalRateOfReturn(CFInputVars& v, SHORT remaining, SHORT counter, SHORT frequency,
                                   const CashFlows& cashFlows, const Number& initialInvestment) {
  v.rest = static_cast<SHORT>(remaining - 1);
  v.k = static_cast<SHORT>(counter + 1);
  v.TELLER2 = static_cast<SHORT>(v.k + 1);
  v.frequency = frequency;
  v.initialInvestment = initialInvestment;
  v.cashFlows = cashFlows;
  if (!v.isLast()) return SearchOutcome::NotLast;
  try {
    return searchRate(v);
  } catch (const ValueError&) {
    // A difference too large for the search's variables: these cash flows have no rate.
    v.INTEREST = 0;
    v.IDIFF = 0;
    return SearchOutcome::NoRate;
  }
}

bool CFInputTake(CFInputVars& v) {
  if (v.PAYMENT.isZero()) return false;
  if (v.k < MaxCashFlows) v.cashFlows[v.k] = v.PAYMENT;
  return true;
}

}  // namespace trev
