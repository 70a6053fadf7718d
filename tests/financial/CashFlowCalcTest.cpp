#include "financial/CashFlowCalc.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/values/Maths.h"

#include "FormVars.h"

namespace trev {
namespace {

using test::num;

// Runs the inflow chain as the windows do: window j discounts the inflow entered in window j − 1.
std::vector<PayInputVars> netValueChain(NetValueVars start, const std::vector<const char*>& laterInflows) {
  std::vector<PayInputVars> windows;
  EXPECT_EQ(NetValueStart(start), NetValueOutcome::Done);
  PayInputVars w;
  EXPECT_EQ(PayInputDiscount(w, start.PERIODS + 1, 0, 0, start.INITINVESTMENT, start.PAYMENT, start.factor),
            DiscountOutcome::Done);
  windows.push_back(w);
  for (const char* inflow : laterInflows) {
    const PayInputVars& below = windows.back();
    PayInputVars next;
    EXPECT_EQ(PayInputDiscount(next, below.rest, below.k, below.newPresentValue, below.initialInvestment, num(inflow),
                               below.factor),
              DiscountOutcome::Done);
    windows.push_back(next);
  }
  return windows;
}

TEST(NetValue, ThreeYearlyInflows) {
  NetValueVars v;
  v.RADIOVALUE = 1;
  v.PERIODS = 3;
  v.INTERESTRATE = 10;
  v.INITINVESTMENT = 1000;
  v.PAYMENT = 400;
  auto windows = netValueChain(v, {"400", "400"});
  ASSERT_EQ(windows.size(), 3u);
  const char* npv[] = {"-636.363637", "-305.785125", "-5.259205"};
  const char* shown[] = {"-636.36", "-305.79", "-5.26"};
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(windows[j].NPV.text(), npv[j]);
    EXPECT_EQ(windows[j].NPV.value().text(2), shown[j]);
    EXPECT_EQ(windows[j].TELLER3, j + 1);
    EXPECT_EQ(windows[j].TELLER2, j + 2);
    EXPECT_EQ(windows[j].isLast(), j == 2);
  }
}

TEST(NetValue, MonthlyFactorIsCut) {
  NetValueVars v;
  v.PERIODS = 1;
  v.INTERESTRATE = 10;
  v.INITINVESTMENT = 100;
  v.PAYMENT = 1000;
  ASSERT_EQ(NetValueStart(v), NetValueOutcome::Done);
  EXPECT_EQ(v.factor.text(), "1.008333");
  PayInputVars w;
  PayInputDiscount(w, 2, 0, 0, v.INITINVESTMENT, v.PAYMENT, v.factor);
  EXPECT_TRUE(w.isLast());
  EXPECT_EQ(w.NPV.text(), "891.735865");  // 1000 / 1.008333 − 100
}

TEST(NetValue, MissingInputs) {
  NetValueVars v;
  v.PERIODS = 3;
  v.INTERESTRATE = -5;  // a negative rate passes
  v.INITINVESTMENT = 1000;
  EXPECT_EQ(NetValueStart(v), NetValueOutcome::Missing);
  v.PAYMENT = 400;
  EXPECT_EQ(NetValueStart(v), NetValueOutcome::Done);
  v.PERIODS = 0;
  EXPECT_EQ(NetValueStart(v), NetValueOutcome::Missing);
}

// The factor's power is exact before its cut; where it no longer fits (or cuts to zero) the
// chain is told so instead of dividing by zero.
TEST(NetValue, PowerOfFactorOutOfRange) {
  struct Case {
    const char* factor;
    SHORT period;
    const char* power;
  };  // no power: out of range
  const Case cases[] = {
      {"1.1", 265, "93123988155.805245"},
      {"1.1", 266, nullptr},  // over 11 digits before the point
      {"0", 1, nullptr},
      {"0.5", 19, "0.000001"},
      {"0.5", 20, nullptr},            // 0.00000095... stores as 0
      {"1.000001", 9999, "1.010049"},  // exact to the last place over 9999 periods
      {"-1.5", 3, "-3.375000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.factor << "^" << c.period);
    PayInputVars w;
    auto outcome = PayInputDiscount(w, 3, static_cast<SHORT>(c.period - 1), 0, 1, 1, num(c.factor));
    if (c.power) {
      EXPECT_EQ(outcome, DiscountOutcome::Done);
      EXPECT_EQ(w.power.text(), c.power);
    } else {
      EXPECT_EQ(outcome, DiscountOutcome::FactorOutOfRange);
    }
  }
}

// The stored power agrees with the exact power cut to 6 places, whatever way it is reached.
TEST(NetValue, PowerAgreesWithExactPower) {
  for (const char* q : {"1.008333", "1.1", "0.95", "1.5", "-1.5", "0.999999", "2", "1.000500"}) {
    for (SHORT k = 1; k <= 120; k += 7) {
      SCOPED_TRACE(testing::Message() << q << "^" << k);
      PayInputVars w;
      auto outcome = PayInputDiscount(w, 3, static_cast<SHORT>(k - 1), 0, 1, 1, num(q));
      Number exact = power(num(q), k).cut(6);
      bool fits = !exact.isZero() && exact < Number(100000000000LL) && exact > Number(-100000000000LL);
      ASSERT_EQ(outcome, fits ? DiscountOutcome::Done : DiscountOutcome::FactorOutOfRange);
      if (fits) EXPECT_EQ(Number(w.power), exact);
    }
  }
}

TEST(NetValue, PresentValueTooLarge) {
  PayInputVars w;
  EXPECT_EQ(PayInputDiscount(w, 3, 0, num("99999999999"), 0, num("99999999999"), 1), DiscountOutcome::TooLarge);
}

CFInputVars lastWindow(SHORT frequency, const char* outlay, const std::vector<const char*>& flows) {
  CashFlows list{};
  for (std::size_t s = 0; s < flows.size(); ++s) list[s] = num(flows[s]);
  CFInputVars w;
  SHORT n = static_cast<SHORT>(flows.size());
  // The last of n windows is called with (2, n − 1).
  EXPECT_NE(InternalRateOfReturn(w, 2, static_cast<SHORT>(n - 1), frequency, list, num(outlay)),
            SearchOutcome::NotLast);
  return w;
}

TEST(RateReturn, SearchesTheRate) {
  struct Case {
    SHORT frequency;
    const char* outlay;
    std::vector<const char*> flows;
    const char* rate;
    const char* remainder;  // shown with 3 decimals
  };
  const Case cases[] = {
      {1, "1000", {"1100"}, "10.0000", "0.000"},
      {1, "1000", {"400", "400", "400"}, "9.7062", "0.091"},
      {1, "1000", {"600", "-100", "600"}, "4.9497", "0.039"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    auto w = lastWindow(c.frequency, c.outlay, c.flows);
    EXPECT_EQ(w.INTEREST.value().text(4), c.rate);
    EXPECT_EQ(w.IDIFF.value().text(3), c.remainder);
  }
}

TEST(RateReturn, MonthlyCashFlowsGiveYearlyRate) {
  std::vector<const char*> flows(12, "100");
  auto w = lastWindow(12, "1100", flows);
  EXPECT_LT(w.IDIFF.toDouble(), 0.1);
  // 12 payments of 100 against 1100: about 16 % a year compounded monthly.
  EXPECT_NEAR(w.INTEREST.toDouble(), 16.0, 0.5);
}

// Two trial points with the same difference: the step would divide by zero.
TEST(RateReturn, ZeroDivisorEndsWithBestRate) {
  auto w = lastWindow(1, "100", {"-200", "-100"});
  EXPECT_EQ(w.iterations, 7);
  EXPECT_EQ(w.INTEREST.text(), "-400.000000");
  EXPECT_EQ(w.IDIFF.text(), "44.444446");
}

// Trial rates that run beyond the search's 11 digits end it with the better point too.
TEST(RateReturn, TrialBeyondDigitsEndsWithBestRate) {
  auto w = lastWindow(1, "100", {"1", "-100"});
  EXPECT_LT(w.iterations, 50);
  EXPECT_TRUE(Number(w.IDIFF) == ABS(Number(w.g1)) || Number(w.IDIFF) == ABS(Number(w.g2)));
  EXPECT_TRUE(Number(w.INTEREST) == Number(w.r1) * 100 || Number(w.INTEREST) == Number(w.r2) * 100);
}

TEST(RateReturn, NoRateWhenFirstTrialCannotDiscount) {
  // Cash flows adding up to nothing at a yearly frequency put the first trial rate at −100 %.
  CashFlows list{};
  list[0] = 100;
  list[1] = -100;
  CFInputVars w;
  EXPECT_EQ(InternalRateOfReturn(w, 2, 1, 1, list, 1000), SearchOutcome::NoRate);
}

TEST(RateReturn, ChainCarriesItsOwnList) {
  RateReturnVars v;
  v.RADIOVALUE = 1;
  v.PERIODS = 3;
  v.INITINVESTMENT = 1000;
  v.PAYMENT = 400;
  ASSERT_EQ(RateReturnStart(v), RateReturnOutcome::Done);

  CFInputVars first;
  EXPECT_EQ(InternalRateOfReturn(first, v.PERIODS + 1, 0, v.RADIOVALUE, v.cashFlows, v.INITINVESTMENT),
            SearchOutcome::NotLast);
  EXPECT_EQ(first.TELLER2, 2);
  EXPECT_FALSE(CFInputTake(first));  // no cash flow entered yet
  first.PAYMENT = 400;
  ASSERT_TRUE(CFInputTake(first));
  EXPECT_TRUE(v.cashFlows[1].isZero());  // the caller's list is untouched

  CFInputVars second;
  EXPECT_EQ(
      InternalRateOfReturn(second, first.rest, first.k, first.frequency, first.cashFlows, first.initialInvestment),
      SearchOutcome::NotLast);
  second.PAYMENT = 400;
  ASSERT_TRUE(CFInputTake(second));

  CFInputVars third;
  EXPECT_EQ(
      InternalRateOfReturn(third, second.rest, second.k, second.frequency, second.cashFlows, second.initialInvestment),
      SearchOutcome::Found);
  EXPECT_EQ(third.INTEREST.value().text(4), "9.7062");
}

TEST(RateReturn, StartRefusesMissingAndTooManyPeriods) {
  RateReturnVars v;
  v.PERIODS = 100;
  v.INITINVESTMENT = 1000;
  EXPECT_EQ(RateReturnStart(v), RateReturnOutcome::Missing);
  v.PAYMENT = 5;
  EXPECT_EQ(RateReturnStart(v), RateReturnOutcome::TooManyPeriods);
  v.PERIODS = 99;
  EXPECT_EQ(RateReturnStart(v), RateReturnOutcome::Done);
  EXPECT_EQ(v.cashFlows[0].text(), "5.000000");
}

}  // namespace
}  // namespace trev
