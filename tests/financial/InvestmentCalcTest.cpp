/*
 * Exercises the single-investment and annuity calculators through form-value records. Each test
 * fills the choice, frequency, periods and interest with the shared helper and sets the inputs the
 * choice needs. It then calls SingleInvestmentCalculate, DeferredAnnuityCalculate or
 * AnnuityDueCalculate on the record. The calculators write their results back into that same
 * record, so each expectation reads the record after the call: the outcome, the focus input and
 * the text of the written fields. AnnuityClear is checked after a run to see which fields it
 * keeps.
 */
#include "financial/InvestmentCalc.h"

#include <gtest/gtest.h>

#include "FormVars.h"

namespace trev {
namespace {

using test::num;

// Builds a single-investment record. The end amount is an input for choices 2 to 4 and the output
// of choice 1, where it is passed as 0.
SingleVars single(int choice, const char* periods, const char* interest, const char* start, const char* end,
                  SHORT frequency) {
  auto v = test::choiceVars<SingleVars>(choice, frequency, periods, interest);
  v.STARTAMOUNT = num(start);
  v.ENDAMOUNT = num(end);
  return v;
}

// Builds an annuity record. Frequency defaults to 12, so an interest of 12 becomes 1 % per period.
AnnuityVars annuity(int choice, const char* periods, const char* interest, const char* instalments, const char* end,
                    SHORT frequency = 12) {
  auto v = test::choiceVars<AnnuityVars>(choice, frequency, periods, interest);
  v.INSTALMENTS = num(instalments);
  v.ENDAMOUNT = num(end);
  return v;
}

TEST(SingleInvestment, EachChoice) {
  struct Case {
    int choice;
    const char *periods, *interest, *start, *end;
    SHORT frequency;
    const char* result;  // the computed variable, all its places
    const char* totalInterest;
  };
  // Choice 1 traced: 1000 x 1.12^10 = 3105.848208, and less the start that leaves 2105.84
  // interest. Choices 2 and 3 run that figure backwards, so their results land a few units in the
  // last place away from 12 and 1000. Choice 4 is the term to double: ln 2 / ln 1.12 = 6.116
  // yearly and ln 2 / ln 1.01 = 69.66 monthly, shown as 6.11 and 69.66.
  const Case cases[] = {
      {1, "10", "12", "1000", "0", 1, "3105.848208", "2105.84"},
      {2, "10", "0", "1000", "3105.848208", 1, "11.999999", "2105.84"},
      {3, "10", "12", "0", "3105.85", 1, "1000.000576", "2105.84"},
      {4, "0", "12", "1000", "2000", 1, "6.11", "1000.00"},
      {4, "0", "12", "1000", "2000", 12, "69.66", "1000.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "choice " << c.choice << " frequency " << c.frequency);
    auto v = single(c.choice, c.periods, c.interest, c.start, c.end, c.frequency);
    EXPECT_EQ(SingleInvestmentCalculate(v).outcome, InvestmentOutcome::Done);
    // Picks the field the choice computes: 1 the end amount, 2 the interest, 3 the start amount,
    // and any other choice the periods.
    std::string result = c.choice == 1   ? v.ENDAMOUNT.text()
                         : c.choice == 2 ? v.INTEREST.text()
                         : c.choice == 3 ? v.STARTAMOUNT.text()
                                         : v.PERIODS.text();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(v.TOTALINTEREST.text(), c.totalInterest);
  }
}

// No growth per period, or an amount that cannot be rooted: the result and the total show
// blank, and the form goes on.
TEST(SingleInvestment, UndefinedResultsShowBlank) {
  struct Case {
    int choice;
    const char *periods, *interest, *start, *end;
  };
  const Case cases[] = {
      {4, "0", "0.01", "1000", "2000"},  // q stores as 1: no term reaches the end amount
      {2, "10", "0", "1000", "-500"},    // root of a negative growth
      {4, "0", "12", "-1000", "2000"},   // logarithm of a negative amount
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    auto v = single(c.choice, c.periods, c.interest, c.start, c.end, 365);
    // Seeded nonzero so the test can see the Undefined path reset the total to 0.
    v.TOTALINTEREST = 9;
    auto r = SingleInvestmentCalculate(v);
    EXPECT_EQ(r.outcome, InvestmentOutcome::Undefined);
    // Choice 4 solves for the periods yet sends the focus to the interest; choice 2 sends it to
    // the periods. Either way the solved field is left 0.
    EXPECT_EQ(r.focus, c.choice == 4 ? InvestmentInput::Interest : InvestmentInput::Periods);
    EXPECT_TRUE((c.choice == 4 ? Number(v.PERIODS) : Number(v.INTEREST)).isZero());
    EXPECT_TRUE(v.TOTALINTEREST.isZero());
  }
  // q = 1 is no obstacle to the end amount itself.
  auto v = single(1, "12", "0.01", "1000", "0", 365);
  // Over 365 periods a year the periodic rate stores as 0, so the start amount of 1000 carries to
  // the end unchanged.
  EXPECT_EQ(SingleInvestmentCalculate(v).outcome, InvestmentOutcome::Done);
  EXPECT_EQ(v.ENDAMOUNT.text(), "1000.000000");
}

TEST(SingleInvestment, TooLargeChangesNothing) {
  // 1000 x 1.9999^9999 is far beyond the field, so the call reports TooLarge and the seeded end
  // amount of 7 stays.
  auto v = single(1, "9999", "99.99", "1000", "7", 1);
  EXPECT_EQ(SingleInvestmentCalculate(v).outcome, InvestmentOutcome::TooLarge);
  EXPECT_EQ(v.ENDAMOUNT.text(), "7.000000");
}

TEST(SingleInvestment, MissingInputFocus) {
  // Interest 0 is the missing input. Choice 4 sends the focus to the interest and leaves the
  // entered periods of 10. Switching the same record to choice 3 moves the focus to the periods.
  auto v = single(4, "10", "0", "1000", "2000", 1);
  auto r = SingleInvestmentCalculate(v);
  EXPECT_EQ(r.outcome, InvestmentOutcome::Missing);
  EXPECT_EQ(r.focus, InvestmentInput::Interest);
  EXPECT_EQ(v.PERIODS.text(), "10.00");
  v.RADIOVALUE2 = 3;
  EXPECT_EQ(SingleInvestmentCalculate(v).focus, InvestmentInput::Periods);
}

TEST(Annuity, EndAmountDueAndDeferred) {
  // Deferred, at 1 % a month over 12 months: (1.01^12 - 1) / 0.01 = 12.682503. Times the
  // instalment of 100 that is 1268.25; 1200 was paid in, so 68.25 is interest.
  auto def = annuity(1, "12", "12", "100", "0");
  EXPECT_EQ(DeferredAnnuityCalculate(def).outcome, InvestmentOutcome::Done);
  EXPECT_EQ(def.factor.text(), "12.682503");
  EXPECT_EQ(def.ENDAMOUNT.value().text(2), "1268.25");
  EXPECT_EQ(def.TOTALINVESTED.text(), "1200.000000");
  EXPECT_EQ(def.TOTALINTEREST.text(), "68.25");

  // The due annuity equals the deferred end amount times 1.01, giving 1280.93 and 80.93 interest.
  auto due = annuity(1, "12", "12", "100", "0");
  EXPECT_EQ(AnnuityDueCalculate(due).outcome, InvestmentOutcome::Done);
  EXPECT_EQ(due.ENDAMOUNT.value().text(2), "1280.93");
  EXPECT_EQ(due.TOTALINTEREST.text(), "80.93");
}

TEST(Annuity, InstalmentAndTerm) {
  // Choice 2 runs the end amounts back to the instalment. Given with four places, they lead to
  // exactly 100.
  auto inst = annuity(2, "12", "12", "0", "1268.2503");
  EXPECT_EQ(DeferredAnnuityCalculate(inst).outcome, InvestmentOutcome::Done);
  EXPECT_EQ(inst.INSTALMENTS.text(), "100.000000");

  auto instDue = annuity(2, "12", "12", "0", "1280.9328");
  EXPECT_EQ(AnnuityDueCalculate(instDue).outcome, InvestmentOutcome::Done);
  EXPECT_EQ(instDue.INSTALMENTS.text(), "100.000000");

  // 2000 saved at 100 a month: a fractional term, and totals from that fraction.
  auto term = annuity(3, "0", "12", "100", "2000");
  // n = ln(1 + 2000 x 0.01 / 100) / ln 1.01 = ln 1.2 / ln 1.01 = 18.32. So 18.32 x 100 = 1832 was
  // invested, and 2000 - 1832 = 168 is interest.
  EXPECT_EQ(DeferredAnnuityCalculate(term).outcome, InvestmentOutcome::Done);
  EXPECT_EQ(term.PERIODS.text(), "18.32");
  EXPECT_EQ(term.TOTALINVESTED.text(), "1832.000000");
  EXPECT_EQ(term.TOTALINTEREST.text(), "168.00");

  // The due form divides the 0.2 by 1.01 first: ln 1.19802 / ln 1.01 = 18.15.
  auto termDue = annuity(3, "0", "12", "100", "2000");
  EXPECT_EQ(AnnuityDueCalculate(termDue).outcome, InvestmentOutcome::Done);
  EXPECT_EQ(termDue.PERIODS.text(), "18.15");
}

TEST(Annuity, RateThatStoresAsZeroAddsInstalments) {
  // A periodic rate of 0.01 / 100 / 365 stores as 0, so only the instalments count: 12 x 100 =
  // 1200, 1200 / 12 = 100, and 1250 / 100 = 12.50 periods.
  auto end = annuity(1, "12", "0.01", "100", "0", 365);
  EXPECT_EQ(AnnuityDueCalculate(end).outcome, InvestmentOutcome::Done);
  EXPECT_EQ(end.ENDAMOUNT.text(), "1200.000000");
  auto inst = annuity(2, "12", "0.01", "0", "1200", 365);
  EXPECT_EQ(DeferredAnnuityCalculate(inst).outcome, InvestmentOutcome::Done);
  EXPECT_EQ(inst.INSTALMENTS.text(), "100.000000");
  auto term = annuity(3, "0", "0.01", "100", "1250", 365);
  EXPECT_EQ(AnnuityDueCalculate(term).outcome, InvestmentOutcome::Done);
  EXPECT_EQ(term.PERIODS.text(), "12.50");
}

TEST(Annuity, TermOfUnreachableAmountShowsBlank) {
  // A negative end amount: the logarithm's argument is below zero.
  auto v = annuity(3, "5", "12", "100", "-20000");
  // Seeded so the test can see the Undefined path zero the total as well as the periods.
  v.TOTALINVESTED = 3;
  EXPECT_EQ(DeferredAnnuityCalculate(v).outcome, InvestmentOutcome::Undefined);
  EXPECT_TRUE(v.PERIODS.isZero());
  EXPECT_TRUE(v.TOTALINVESTED.isZero());
}

TEST(Annuity, MissingFocusAndClear) {
  // With interest 0 the term choice is missing an input, and the focus goes to the interest.
  auto v = annuity(3, "12", "0", "100", "2000");
  auto r = AnnuityDueCalculate(v);
  EXPECT_EQ(r.outcome, InvestmentOutcome::Missing);
  EXPECT_EQ(r.focus, InvestmentInput::Interest);

  auto w = annuity(1, "12", "12", "100", "0");
  DeferredAnnuityCalculate(w);
  // Clear keeps the run's instalment and total invested, and zeroes the end amount, the interest
  // and the periods.
  AnnuityClear(w);
  EXPECT_EQ(w.INSTALMENTS.text(), "100.000000");
  EXPECT_EQ(w.TOTALINVESTED.text(), "1200.000000");
  EXPECT_TRUE(w.ENDAMOUNT.isZero());
  EXPECT_TRUE(w.TOTALINTEREST.isZero());
  EXPECT_TRUE(w.PERIODS.isZero());
}

}  // namespace
}  // namespace trev
