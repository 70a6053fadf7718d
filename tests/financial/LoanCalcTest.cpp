/*
 * Drives LoanCalculate through its five choices: 1 the payment, 2 the number of payments, 3 the
 * loan amount, 4 the balance after NUMBERPAID payments, 5 the rate. Each test fills a record with
 * the shared helper and runs the calculator, which writes its results into that record. It then
 * compares the outcome, the focus input and the field texts. Failing outcomes are checked for the
 * fields they leave untouched. LoanClear and annuityFactor are also called directly.
 */
#include "financial/LoanCalc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "FormVars.h"

namespace trev {
namespace {

using test::num;

// Frequency defaults to 12, so an interest of 12 is 1 % per payment.
LoanVars loan(int choice, const char* periods, const char* interest, const char* start, const char* payment,
              SHORT frequency = 12) {
  auto v = test::choiceVars<LoanVars>(choice, frequency, periods, interest);
  v.STARTAMOUNT = num(start);
  v.PAYMENT = num(payment);
  return v;
}

TEST(LoanCalc, InstalmentOfTwentyYearLoan) {
  // Payment = 100000 x 0.01 / (1 - 1.01^-240) = 1101.086, shown as 1101.09. The factor is that
  // payment per unit of loan. 240 payments of 1101.09 make 264261.60 paid and 164261.60 interest.
  auto v = loan(1, "240", "12", "100000", "0");
  EXPECT_EQ(LoanCalculate(v).outcome, LoanOutcome::Done);
  EXPECT_EQ(v.PAYMENT.text(), "1101.090000");
  EXPECT_EQ(v.TOTALPAID.text(), "264261.600000");
  EXPECT_EQ(v.TOTALINTEREST.text(), "164261.60");
  EXPECT_EQ(v.factor.text(), "0.0110108613");
}

TEST(LoanCalc, LoanAmountAndCountRoundTrip) {
  // Run backwards, the cent-rounded 1101.09 gives a loan 0.35 above the 100000 it came from, while
  // the count still comes back as 240.
  auto amount = loan(3, "240", "12", "0", "1101.09");
  EXPECT_EQ(LoanCalculate(amount).outcome, LoanOutcome::Done);
  EXPECT_EQ(amount.STARTAMOUNT.value().text(2), "100000.35");

  auto count = loan(2, "0", "12", "100000", "1101.09");
  EXPECT_EQ(LoanCalculate(count).outcome, LoanOutcome::Done);
  EXPECT_EQ(count.PERIODS.text(), "240.00");
}

// The count must not lose its precision in the logarithm difference: a short loan counts whole.
TEST(LoanCalc, ShortLoanCountsWholePayments) {
  // 1000 at 1 % over 3 months pays 340.02. Solving for the count from that payment must come back
  // to 3.00.
  auto v = loan(1, "3", "12", "1000", "0");
  LoanCalculate(v);
  EXPECT_EQ(v.PAYMENT.text(), "340.020000");
  v.RADIOVALUE2 = 2;
  v.PERIODS = 0;
  EXPECT_EQ(LoanCalculate(v).outcome, LoanOutcome::Done);
  EXPECT_EQ(v.PERIODS.text(), "3.00");
}

TEST(LoanCalc, PaymentBelowInterestIsLogError) {
  // 100000 at 1 % accrues 1000 a month, the whole payment, so 1 - 1000 / 1000 is 0 and has no
  // logarithm. The periods of 77 and the seeded total of 5 must stay.
  auto v = loan(2, "77", "12", "100000", "1000");
  v.TOTALPAID = 5;
  auto r = LoanCalculate(v);
  EXPECT_EQ(r.outcome, LoanOutcome::LogError);
  EXPECT_EQ(r.focus, LoanInput::Interest);
  EXPECT_EQ(v.PERIODS.text(), "77.00");
  EXPECT_EQ(v.TOTALPAID.text(), "5.000000");
}

TEST(LoanCalc, NegativeAmountsAreLogErrorNotACrash) {
  auto v = loan(2, "0", "12", "-100000", "-2000");
  EXPECT_EQ(LoanCalculate(v).outcome, LoanOutcome::LogError);
}

TEST(LoanCalc, BalanceAfterTenPayments) {
  // 10000 x 1.01^10 - 500 x (1.01^10 - 1) / 0.01 = 11046.22 - 5231.11 = 5815.11. REDEEMABLE2 adds
  // the 5000 paid, and the 815.11 beyond the loan is interest.
  auto v = loan(4, "0", "12", "10000", "500");
  v.NUMBERPAID = 10;
  EXPECT_EQ(LoanCalculate(v).outcome, LoanOutcome::Done);
  EXPECT_EQ(v.REDEEMABLE.text(), "5815.1149");
  EXPECT_EQ(v.TOTALPAID.text(), "5000.000000");
  EXPECT_EQ(v.REDEEMABLE2.text(), "10815.1149");
  EXPECT_EQ(v.TOTALINTEREST.text(), "815.11");
}

TEST(LoanCalc, BalancePaidOffKeepsTotals) {
  // Thirty payments of 500 more than repay 10000 at 1 %. So the balance is 0, the focus goes to
  // the count, and the seeded totals are kept.
  auto v = loan(4, "0", "12", "10000", "500");
  v.NUMBERPAID = 30;
  v.TOTALPAID = 123;
  v.TOTALINTEREST = 45;
  v.REDEEMABLE = 999;
  auto r = LoanCalculate(v);
  EXPECT_EQ(r.outcome, LoanOutcome::PaidOff);
  EXPECT_EQ(r.focus, LoanInput::NumberPaid);
  EXPECT_TRUE(v.REDEEMABLE.isZero());
  EXPECT_EQ(v.TOTALPAID.text(), "123.000000");
  EXPECT_EQ(v.TOTALINTEREST.text(), "45.00");
}

TEST(LoanCalc, RateSearchOfTwentyYearLoan) {
  // The payment 1101.09 was rounded up from 1101.086, so the rate that fits it sits just above 12,
  // at 12.0005.
  auto v = loan(5, "240", "0", "100000", "1101.09");
  EXPECT_EQ(LoanCalculate(v).outcome, LoanOutcome::Done);
  EXPECT_EQ(v.INTERESTRATE.value().text(4), "12.0005");
  EXPECT_EQ(v.TOTALPAID.text(), "264261.600000");
  EXPECT_EQ(v.TOTALINTEREST.text(), "164261.60");
}

// The rate found must make the payments buy the loan (to within a cent or so per payment).
TEST(LoanCalc, RateSearchFindsTheRate) {
  struct Case {
    const char* periods;
    const char* start;
    const char* payment;
    SHORT frequency;
  };
  for (auto c : {Case{"20", "1000", "100", 12}, Case{"36", "50000", "1700", 12}, Case{"10", "200000", "30000", 1},
                 Case{"104", "8000", "100", 52}}) {
    SCOPED_TRACE(c.periods);
    auto v = loan(5, c.periods, "0", c.start, c.payment, c.frequency);
    ASSERT_EQ(LoanCalculate(v).outcome, LoanOutcome::Done);
    // Values the payments at the found periodic rate, P x (1 - (1 + i)^-n) / i, which must match
    // the start amount within 0.5.
    double i = v.INTERESTRATE.toDouble() / 100 / c.frequency;
    double n = v.PERIODS.toDouble();
    double pv = v.PAYMENT.toDouble() * (1 - std::pow(1 + i, -n)) / i;
    EXPECT_NEAR(pv, v.STARTAMOUNT.toDouble(), 0.5);
  }
}

// A first guess that is already exact ends the search before it starts: its own rate shows.
TEST(LoanCalc, RateSearchExactFirstGuess) {
  // One yearly payment of 110 on a loan of 100 fits exactly 10 %.
  auto v = loan(5, "1", "0", "100", "110", 1);
  EXPECT_EQ(LoanCalculate(v).outcome, LoanOutcome::Done);
  EXPECT_EQ(v.INTERESTRATE.text(), "10.00000000");
}

TEST(LoanCalc, PaymentsTooSmallStillFillsTotals) {
  // Twelve payments of 100 repay only 1200 of a 100000 loan, so no rate fits. The totals are still
  // written, with interest 1200 - 100000 = -98800.
  auto v = loan(5, "12", "0", "100000", "100");
  auto r = LoanCalculate(v);
  EXPECT_EQ(r.outcome, LoanOutcome::TooSmall);
  EXPECT_EQ(r.focus, LoanInput::Periods);
  EXPECT_EQ(v.TOTALPAID.text(), "1200.000000");
  EXPECT_EQ(v.TOTALINTEREST.text(), "-98800.00");
}

TEST(LoanCalc, MissingInputChangesNothing) {
  struct Case {
    int choice;
    LoanInput focus;
  };
  for (auto c : {Case{1, LoanInput::Periods}, Case{2, LoanInput::Interest}, Case{3, LoanInput::Periods},
                 Case{4, LoanInput::NumberPaid}, Case{5, LoanInput::Periods}}) {
    SCOPED_TRACE(c.choice);
    // Interest zero misses for 1 to 4; payment zero for 5.
    auto v = loan(c.choice, "240", c.choice == 5 ? "12" : "0", "100000", c.choice == 5 ? "0" : "1101.09");
    // Outputs are seeded so the test can see a Missing outcome leave them, and the periods, alone.
    v.NUMBERPAID = 10;
    v.TOTALPAID = 7;
    v.INTERESTRATE = 3;
    auto r = LoanCalculate(v);
    EXPECT_EQ(r.outcome, LoanOutcome::Missing);
    EXPECT_EQ(r.focus, c.focus);
    EXPECT_EQ(v.TOTALPAID.text(), "7.000000");
    EXPECT_EQ(v.INTERESTRATE.text(), "3.00000000");
    EXPECT_EQ(v.PERIODS.text(), "240.00");
  }
}

TEST(LoanCalc, NegativeRateIsComputed) {
  // -6 % a year is -0.5 % a month, so 12 payments repay 1200 with less than 100 each.
  auto v = loan(1, "12", "-6", "1200", "0");
  EXPECT_EQ(LoanCalculate(v).outcome, LoanOutcome::Done);
  EXPECT_LT(v.PAYMENT.toDouble(), 100);
  EXPECT_GT(v.PAYMENT.toDouble(), 90);
}

// A yearly rate too small for 6 places is a periodic rate of 0: no interest, no division by zero.
TEST(LoanCalc, RateThatStoresAsZeroUsesNoInterest) {
  // With a periodic rate of 0, every figure is plain arithmetic: payment 1200 / 12 = 100, amount
  // 12 x 100, count 1000 / 300 = 3.33, and balance after 5 payments 1200 - 5 x 100 = 700.
  auto pay = loan(1, "12", "0.01", "1200", "0", 365);
  EXPECT_EQ(LoanCalculate(pay).outcome, LoanOutcome::Done);
  EXPECT_TRUE(pay.rate.isZero());
  EXPECT_EQ(pay.PAYMENT.text(), "100.000000");

  auto amount = loan(3, "12", "0.01", "0", "100", 365);
  EXPECT_EQ(LoanCalculate(amount).outcome, LoanOutcome::Done);
  EXPECT_EQ(amount.STARTAMOUNT.text(), "1200.000000");

  auto count = loan(2, "0", "0.01", "1000", "300", 365);
  EXPECT_EQ(LoanCalculate(count).outcome, LoanOutcome::Done);
  EXPECT_EQ(count.PERIODS.text(), "3.33");

  auto balance = loan(4, "0", "0.01", "1200", "100", 365);
  balance.NUMBERPAID = 5;
  EXPECT_EQ(LoanCalculate(balance).outcome, LoanOutcome::Done);
  EXPECT_EQ(balance.REDEEMABLE.text(), "700.0000");
}

TEST(LoanCalc, ResultTooLargeChangesNothing) {
  // The payment on 99999999999 over 9999 periods is beyond its field, so the seeded payment of 5
  // stays and no total is written.
  auto v = loan(1, "9999", "12", "99999999999", "0");
  v.PAYMENT = 5;
  auto r = LoanCalculate(v);
  EXPECT_EQ(r.outcome, LoanOutcome::TooLarge);
  EXPECT_EQ(v.PAYMENT.text(), "5.000000");
  EXPECT_TRUE(v.TOTALPAID.isZero());
}

TEST(LoanCalc, AnnuityFactorLimits) {
  using Factor = Dec<21, 10>;
  // A rate of 0 gives the limit 1 / n, here 1 / 8.
  EXPECT_EQ(Factor(annuityFactor(0, 8)).text(), "0.1250000000");
  // (1 + i)^n overflows a double: the factor has come to i.
  EXPECT_EQ(Factor(annuityFactor(num("0.9999"), 9999)).text(), "0.9999000000");
  // A negative base to a fractional power has no real value.
  EXPECT_THROW(annuityFactor(num("-2"), num("1.5")), ValueError);
}

TEST(LoanCalc, ClearKeepsChoiceAndFrequency) {
  // Seeds a choice, frequency 4 and a frequency text. LoanClear must keep those three while
  // zeroing every figure, factor and rate included.
  auto v = loan(3, "240", "12", "5", "1101.09", 4);
  v.FREQUENCY = "3 monthly";
  LoanCalculate(v);
  LoanClear(v);
  EXPECT_EQ(v.RADIOVALUE2, 3);
  EXPECT_EQ(v.RADIOVALUE, 4);
  EXPECT_EQ(v.FREQUENCY.trimmed(), "3 monthly");
  for (Number n : {Number(v.PERIODS), Number(v.STARTAMOUNT), Number(v.PAYMENT), Number(v.TOTALPAID),
                   Number(v.TOTALINTEREST), Number(v.factor), Number(v.rate)})
    EXPECT_TRUE(n.isZero());
}

}  // namespace
}  // namespace trev
