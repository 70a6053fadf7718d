/*
 * Tests AmortRecalculate and AmortTotals on real header (DbAmort) and entry (DbAEntries) files,
 * with the work run through onThread. Loans are typed with every computed field 0, recalculated,
 * and read back. rows walks the entry file by date and keeps one loan's entries. header reads the
 * stored header through a separate file object, so the shared buffer is left alone. Failures are
 * injected with SQLite triggers that abort updates. Each failure case checks that both files, the
 * window's buffer and the transaction state stay as they were.
 */
#include "financial/AmortCalc.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include "FormVars.h"
#include "tests/core/model/ModelFixture.h"

namespace trev::test {
namespace {

// An entry as typed: date, type, yearly rate, amount.
struct Typed {
  LONG date;
  SHORT type;
  const char* rate;
  const char* amount;
};

// An entry's computed fields as stored, in date order.
struct Row {
  LONG date;
  // CalcTotal is the balance before the entry and AfterTotal the balance after it: the first
  // payment goes from -1000.00 to -910.00.
  std::string calcTotal, interest, redemption, afterTotal;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Row& r) {
  return o << "{" << r.date << ", " << r.calcTotal << ", " << r.interest << ", " << r.redemption << ", " << r.afterTotal
           << "}";
}

struct Header {
  std::string payments, interest, redemption, debit, credit, balance;
  int numbEntries;
  LONG lastEntry;
  bool operator==(const Header&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Header& h) {
  return o << "{" << h.payments << ", " << h.interest << ", " << h.redemption << ", " << h.debit << ", " << h.credit
           << ", " << h.balance << ", " << h.numbEntries << ", " << h.lastEntry << "}";
}

class AmortCalc : public ModelTest {
 protected:
  static void open() {
    ASSERT_EQ(AccessDbAmort().Open(), 0);
    ASSERT_EQ(AccessDbAEntries().Open(), 0);
  }
  static void addHeader(LONG number, SHORT frequency, LONG lastEntry = 0) {
    // The buffer is cleared first, so every total starts at 0 and only what a recalculation writes
    // can show.
    DbAmort().clearBuffer();
    DbAmort().rec.AmortNumber = number;
    DbAmort().rec.Frequency = frequency;
    DbAmort().rec.LastEntry = lastEntry;
    ASSERT_EQ(DbAmort().add(), 0);
  }
  // Adds the entries in the order given, with every computed field left 0.
  static void addEntries(LONG number, const std::vector<Typed>& typed) {
    for (const Typed& t : typed) {
      auto& e = DbAEntries();
      e.clearBuffer();
      e.rec.AmortNumber = number;
      e.rec.Date = t.date;
      e.rec.Type = t.type;
      e.rec.TypeDesc = t.type == amortEntry::Opening ? "OpenBal" : "Payment";
      e.rec.InterestRate = num(t.rate);
      e.rec.Amount = num(t.amount);
      ASSERT_EQ(e.add(), 0);
    }
  }
  static void addLoan(LONG number, SHORT frequency, const std::vector<Typed>& typed) {
    addHeader(number, frequency);
    addEntries(number, typed);
  }
  static std::vector<Row> rows(LONG number) {
    std::vector<Row> out;
    auto& e = DbAEntries();
    // Walks every entry in date-key order and keeps only this loan's, so another loan's entries on
    // the same dates are skipped.
    e.set(DbAEntriesFile::KeyDate);
    while (e.next() == 0) {
      if (e.rec.AmortNumber != number) continue;
      out.push_back({e.rec.Date, e.rec.CalcTotal.text(), e.rec.Interest.text(), e.rec.Redemption.text(),
                     e.rec.AfterTotal.text()});
    }
    return out;
  }
  // The header as stored (not as left in the buffer).
  static Header header(LONG number) {
    // Uses a separate file object, so DbAmort()'s buffer still shows what the code under test left
    // there.
    DbAmortFile probe;
    EXPECT_EQ(probe.open(), 0);
    probe.rec.AmortNumber = number;
    EXPECT_EQ(probe.get(DbAmortFile::KeyNumber), 0);
    const auto& h = probe.rec;
    return {h.TotalPayments.text(),
            h.TotalInterest.text(),
            h.TotalRedemption.text(),
            h.TotalDebit.text(),
            h.TotalCredit.text(),
            h.DebtBalance.text(),
            static_cast<int>(Number(h.NumbEntries).toDouble()),
            h.LastEntry};
  }
  // Makes the file refuse to change any record that matches `when` (an SQL condition on new.*).
  static void refuseUpdates(const char* file, const std::string& when) {
    sqlite3* db;
    ASSERT_EQ(sqlite3_open(file, &db), SQLITE_OK);
    // RAISE(ABORT) makes each matching UPDATE on the table data fail with 'disk trouble', which
    // the tests then look for in r.why.text. Inserts still succeed.
    std::string sql =
        "CREATE TRIGGER stop BEFORE UPDATE ON data WHEN " + when + " BEGIN SELECT RAISE(ABORT, 'disk trouble'); END";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
};

// Frequency 12: opening 1000.00, payment 100.00 at 12 %, payment 5.00 at 12 % (interest 9.10
// unpaid), debit 50.00, credit 64.10.
const std::vector<Typed> kWorkedExample = {
    {103, 2, "0", "50.00"}, {101, 1, "12", "100.00"}, {100, 4, "0", "1000.00"},
    {104, 3, "0", "64.10"}, {102, 1, "12", "5.00"},
};

TEST_F(AmortCalc, WorkedExampleTypedInAnyOrderAmongAnotherLoansEntries) {
  onThread([] {
    open();
    // Amortization 40000 needs more than 16 bits; its neighbour's entries share its dates.
    addLoan(40000, 12, kWorkedExample);
    addLoan(7, 12, {{100, 4, "0", "300.00"}, {102, 1, "12", "30.00"}, {99, 3, "0", "1.00"}});
    // The list's highlighted entry.
    DbAEntries().rec.AmortNumber = 40000;
    DbAEntries().rec.Date = 102;
    ASSERT_EQ(DbAEntries().get(DbAEntriesFile::KeyDate), 0);
    // The entry buffer's place is noted, so the test can check that the recalculation returns to
    // the same entry.
    std::int64_t highlighted = DbAEntries().position();
    AmortResult r = AmortRecalculate(40000, 12);
    ASSERT_TRUE(r.ok()) << r.why.text;
    EXPECT_EQ(r.entries, 5);
    EXPECT_EQ(DbAEntries().position(), highlighted);
    EXPECT_EQ(DbAEntries().rec.AfterTotal.text(), "-914.10");
    EXPECT_EQ(rows(40000), (std::vector<Row>{
                               {100, "0.00", "0.00", "0.00", "-1000.00"},
                               {101, "-1000.00", "10.00", "90.00", "-910.00"},
                               {102, "-910.00", "5.00", "0.00", "-914.10"},
                               {103, "-914.10", "0.00", "0.00", "-964.10"},
                               {104, "-964.10", "0.00", "0.00", "-900.00"},
                           }));
    // Payments total 105.00. Interest is the paid 10.00 + 5.00, negated. The balance is the last
    // AfterTotal, and the last date is 104.
    const Header expected{"105.00", "-15.00", "90.00", "-50.00", "64.10", "-900.00", 5, 104};
    EXPECT_EQ(header(40000), expected);
    // The buffer holds the header as written, for the window to show.
    EXPECT_EQ(DbAmort().rec.AmortNumber, 40000);
    EXPECT_EQ(DbAmort().rec.DebtBalance.text(), "-900.00");
    // The other loan was not touched.
    for (const Row& row : rows(7)) EXPECT_EQ(row.afterTotal, "0.00");

    // The summary re-sums the stored entries into a header whose totals are stale.
    DbAmort().rec.TotalPayments = num("1");
    DbAmort().rec.NumbEntries = 1;
    ASSERT_EQ(DbAmort().put(), 0);
    r = AmortTotals();
    ASSERT_TRUE(r.ok()) << r.why.text;
    EXPECT_EQ(header(40000), expected);
  });
}

TEST_F(AmortCalc, AChangedEntryIsFollowedThroughEveryLaterEntry) {
  onThread([] {
    open();
    addLoan(1, 12, kWorkedExample);
    ASSERT_TRUE(AmortRecalculate(1, 12).ok());
    // The entry form changes the first payment's rate from 12 % to 24 %.
    DbAEntries().rec.AmortNumber = 1;
    DbAEntries().rec.Date = 101;
    ASSERT_EQ(DbAEntries().get(DbAEntriesFile::KeyDate), 0);
    // At 24 % the first payment's interest is 20.00 and it redeems 80.00. Next, 920.00 × 1 % =
    // 9.20, of which the 5.00 payment covers only part, giving -924.20. Every later balance falls
    // by 10.10.
    DbAEntries().rec.InterestRate = 24;
    ASSERT_EQ(DbAEntries().put(), 0);
    AmortResult r = AmortRecalculate(1, 12);
    ASSERT_TRUE(r.ok()) << r.why.text;
    EXPECT_EQ(rows(1), (std::vector<Row>{
                           {100, "0.00", "0.00", "0.00", "-1000.00"},
                           {101, "-1000.00", "20.00", "80.00", "-920.00"},
                           {102, "-920.00", "5.00", "0.00", "-924.20"},
                           {103, "-924.20", "0.00", "0.00", "-974.20"},
                           {104, "-974.20", "0.00", "0.00", "-910.10"},
                       }));
    EXPECT_EQ(header(1), (Header{"105.00", "-25.00", "80.00", "-50.00", "64.10", "-910.10", 5, 104}));
  });
}

TEST_F(AmortCalc, PaymentInterestIsAnExactQuotientCutToTwoPlaces) {
  struct Case {
    const char* what;
    const char* debt;
    SHORT frequency;
    const char* rate;
    const char* payment;
    Row expected;  // the payment's row (date 2)
  };
  // Interest is cut, not rounded, to two places. 1,000,000.00 × 10 % / 12 = 8333.333… gives
  // 8333.33, which leaves a redemption of 1666.67. 910.90 × 1 % = 9.109 gives 9.10, which the 9.10
  // payment exactly covers.
  const Case cases[] = {
      {"payment equal to the interest", "1000.00", 12, "12", "10.00", {2, "-1000.00", "10.00", "0.00", "-1000.00"}},
      {"9.104 is 9.10 before it meets 9.10", "910.40", 12, "12", "9.10", {2, "-910.40", "9.10", "0.00", "-910.40"}},
      {"9.109 is cut, not rounded", "910.90", 12, "12", "9.10", {2, "-910.90", "9.10", "0.00", "-910.90"}},
      {"rate 0", "1000.00", 12, "0", "100.00", {2, "-1000.00", "0.00", "100.00", "-900.00"}},
      {"1,200.00 at 10 % monthly", "1200.00", 12, "10", "100.00", {2, "-1200.00", "10.00", "90.00", "-1110.00"}},
      {"600.00 at 40 % two-monthly", "600.00", 6, "40", "100.00", {2, "-600.00", "40.00", "60.00", "-540.00"}},
      {"1,000,000.00 at 10 % monthly",
       "1000000.00",
       12,
       "10",
       "10000.00",
       {2, "-1000000.00", "8333.33", "1666.67", "-998333.33"}},
      {"payment beyond the debt", "50.00", 12, "12", "100.00", {2, "-50.00", "0.50", "99.50", "49.50"}},
      // Nothing owed: no interest and no redemption, the payment is a credit balance.
      {"payment on a balance of exactly 0", "0", 12, "12", "100.00", {2, "0.00", "0.00", "0.00", "100.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("DBAMORT.tps");
    std::filesystem::remove("DBAENTRI.tps");
    onThread([&] {
      open();
      addLoan(1, c.frequency, {{1, 4, "0", c.debt}, {2, 1, c.rate, c.payment}});
      AmortResult r = AmortRecalculate(1, c.frequency);
      ASSERT_TRUE(r.ok()) << r.why.text;
      std::vector<Row> got = rows(1);
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(got[1], c.expected);
      // The header's total redemption is this one payment's, because the opening entry redeems
      // nothing.
      EXPECT_EQ(header(1).redemption, c.expected.redemption) << "the header's total redemption";
    });
  }
}

TEST_F(AmortCalc, BalanceSignsOfTheOpeningEntryAndOfAPositiveBalance) {
  struct Case {
    const char* what;
    std::vector<Typed> typed;
    std::vector<std::string> after;  // DAE:AfterTotal in date order
    std::string interestOfLast;
  };
  // Traced: 100.00 owed plus a 300.00 credit gives 200.00; a balance in credit earns no interest,
  // so the 50.00 payment makes 250.00. A 20.00 debit dated before the opening entry starts from 0;
  // the opening entry then resets the balance to -1000.00.
  const Case cases[] = {
      {"start debt typed positive", {{1, 4, "0", "500.00"}}, {"-500.00"}, "0.00"},
      {"start debt typed negative stays a debt", {{1, 4, "0", "-500.00"}}, {"-500.00"}, "0.00"},
      {"start debt 0", {{1, 4, "0", "0"}}, {"0.00"}, "0.00"},
      {"a payment on a positive balance earns no interest",
       {{1, 4, "0", "100.00"}, {2, 3, "0", "300.00"}, {3, 1, "12", "50.00"}},
       {"-100.00", "200.00", "250.00"},
       "0.00"},
      {"entries before the opening entry start from 0; the opening entry restarts",
       {{5, 4, "0", "1000.00"}, {1, 2, "0", "20.00"}, {6, 1, "12", "100.00"}},
       {"-20.00", "-1000.00", "-910.00"},
       "10.00"},
      {"an unknown type keeps its stored balance",
       {{1, 4, "0", "100.00"}, {2, 9, "0", "5.00"}},
       {"-100.00", "0.00"},
       "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("DBAMORT.tps");
    std::filesystem::remove("DBAENTRI.tps");
    onThread([&] {
      open();
      addLoan(1, 12, c.typed);
      AmortResult r = AmortRecalculate(1, 12);
      ASSERT_TRUE(r.ok()) << r.why.text;
      std::vector<std::string> after;
      for (const Row& row : rows(1)) after.push_back(row.afterTotal);
      EXPECT_EQ(after, c.after);
      EXPECT_EQ(rows(1).back().interest, c.interestOfLast);
      // The header's balance is the last entry's AfterTotal, even when an unknown type kept its
      // stored 0.00.
      EXPECT_EQ(header(1).balance, c.after.back());
    });
  }
}

TEST_F(AmortCalc, AFailureLeavesBothFilesAsTheyWere) {
  struct Case {
    const char* what;
    std::vector<Typed> typed;
    LONG number, frequency;
    std::function<void()> inject;
    AmortOutcome outcome;
  };
  // The entry trigger fires only at date 103, the fourth entry in date order, so writes made for
  // earlier entries must be undone as well.
  const Case cases[] = {
      {"frequency 0", kWorkedExample, 1, 0, [] {}, AmortOutcome::NoFrequency},
      {"frequency below 0", kWorkedExample, 1, -12, [] {}, AmortOutcome::NoFrequency},
      {"entries without their header", kWorkedExample, 2, 12, [] { addEntries(2, kWorkedExample); },
       AmortOutcome::NoHeader},
      {"interest too large for its field",
       {{1, 4, "0", "99999999999.99"}, {2, 1, "999.9999", "0.01"}, {3, 1, "999.9999", "0.01"}},
       1,
       1,
       [] {},
       AmortOutcome::TooLarge},
      {"an entry's write fails", kWorkedExample, 1, 12, [] { refuseUpdates("DBAENTRI.tps", "new.Date = 103"); },
       AmortOutcome::FileError},
      {"the header's write fails", kWorkedExample, 1, 12, [] { refuseUpdates("DBAMORT.tps", "1"); },
       AmortOutcome::FileError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("DBAMORT.tps");
    std::filesystem::remove("DBAENTRI.tps");
    onThread([&] {
      open();
      // Last entry 55 and the zero computed fields are captured in before and headerBefore, so any
      // partial write would show.
      addHeader(1, 12, 55);
      addEntries(1, c.typed);
      c.inject();
      std::vector<Row> before = rows(1);
      Header headerBefore = header(1);
      DbAmort().clearBuffer();
      DbAmort().rec.AmortNumber = 77;  // the window's buffer
      AmortResult r = AmortRecalculate(c.number, c.frequency);
      EXPECT_EQ(r.outcome, c.outcome);
      EXPECT_FALSE(r.why.text.empty());
      EXPECT_EQ(rows(1), before);
      EXPECT_EQ(header(1), headerBefore);
      // The header buffer keeps the window's loan 77, however far the recalculation got.
      EXPECT_EQ(DbAmort().rec.AmortNumber, 77);
      EXPECT_FALSE(FileTransaction::active());
    });
  }
}

TEST_F(AmortCalc, TheEntryCountIsThirtyTwoBitsAndTheHeaderKeepsAtMost999) {
  onThread([] {
    open();
    addHeader(3, 12);
    std::vector<Typed> typed{{1, 4, "0", "100000.00"}};
    // 1000 debits of 1.00 after a 100000.00 opening give 1001 entries and a balance of -101000.00.
    for (LONG d = 2; d <= 1001; ++d) typed.push_back({d, 2, "0", "1.00"});
    // The thousand additions go into one transaction, opened by LOGOUT on the entry file and
    // closed by COMMIT.
    ASSERT_EQ(LOGOUT(5, {&DbAEntries()}), 0);
    addEntries(3, typed);
    ASSERT_EQ(COMMIT(), 0);
    AmortResult r = AmortRecalculate(3, 12);
    ASSERT_TRUE(r.ok()) << r.why.text;
    EXPECT_EQ(r.entries, 1001);
    Header h = header(3);
    // The result reports all 1001 entries while the stored count stops at 999.
    EXPECT_EQ(h.numbEntries, 999);
    EXPECT_EQ(h.balance, "-101000.00");
    EXPECT_EQ(h.debit, "-1000.00");
    EXPECT_EQ(h.lastEntry, 1001);
    r = AmortTotals();
    ASSERT_TRUE(r.ok()) << r.why.text;
    EXPECT_EQ(r.entries, 1001);
    EXPECT_EQ(header(3).numbEntries, 999);
  });
}

TEST_F(AmortCalc, TotalsSumTheStoredEntriesWithoutRecomputingThem) {
  onThread([] {
    open();
    addHeader(1, 12, 42);
    addHeader(2, 12, 42);
    addEntries(1, {{10, 4, "0", "1000.00"}, {11, 1, "12", "100.00"}, {12, 2, "0", "7.00"}});
    // Stored values as a recalculation left them, before the entries changed.
    auto& e = DbAEntries();
    e.set(DbAEntriesFile::KeyDate);
    while (e.next() == 0) {
      e.rec.AfterTotal = num("-3.00");
      e.rec.Interest = num("1.50");
      e.rec.Redemption = num("2.25");
      ASSERT_EQ(e.put(), 0);
    }

    DbAmort().rec.AmortNumber = 1;
    AmortResult r = AmortTotals();
    ASSERT_TRUE(r.ok()) << r.why.text;
    EXPECT_EQ(r.entries, 3);
    // Traced: interest is the payment's -1.50 only, while redemption sums all three rows, 3 × 2.25
    // = 6.75. The balance is the last row's -3.00, and last date 12 replaces 42.
    EXPECT_EQ(header(1), (Header{"100.00", "-1.50", "6.75", "-7.00", "0.00", "-3.00", 3, 12}));

    // No entries: every total 0 and the last date kept.
    DbAmort().clearBuffer();
    DbAmort().rec.AmortNumber = 2;
    r = AmortTotals();
    ASSERT_TRUE(r.ok()) << r.why.text;
    EXPECT_EQ(header(2), (Header{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", 0, 42}));

    // A write that fails is reported and the buffer kept as it was.
    refuseUpdates("DBAMORT.tps", "1");
    DbAmort().clearBuffer();
    DbAmort().rec.AmortNumber = 1;
    DbAmort().rec.Desciption = "in the window";
    r = AmortTotals();
    EXPECT_EQ(r.outcome, AmortOutcome::FileError);
    EXPECT_NE(r.why.text.find("disk trouble"), std::string::npos) << r.why.text;
    // The typed description survives, so a failed write does not reload the buffer from the file.
    EXPECT_EQ(DbAmort().rec.Desciption.trimmed(), "in the window");
  });
}

TEST_F(AmortCalc, ALoanLockedElsewhereIsReportedAfterTheWait) {
  onThread([] {
    open();
    addLoan(1, 12, kWorkedExample);
  });
  std::atomic<bool> held{false}, done{false};
  // This thread holds the entry file in a transaction until done is set, so the recalculation on
  // the test thread must give up with FileError.
  std::thread holder([&] {
    ASSERT_EQ(AccessDbAEntries().Open(), 0);
    ASSERT_EQ(LOGOUT(5, {&DbAEntries()}), 0);
    held = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ROLLBACK();
    DictionaryKill();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  onThread([] {
    AmortResult r = AmortRecalculate(1, 12);
    EXPECT_EQ(r.outcome, AmortOutcome::FileError);
    EXPECT_FALSE(r.why.text.empty());
  });
  done = true;
  holder.join();
  // After the rollback the entries still read 0.00, so the failed attempt wrote nothing, and a
  // fresh recalculation reaches the worked example's -900.00.
  onThread([] {
    open();
    for (const Row& row : rows(1)) EXPECT_EQ(row.afterTotal, "0.00");
    EXPECT_TRUE(AmortRecalculate(1, 12).ok());
    EXPECT_EQ(header(1).balance, "-900.00");
  });
}

}  // namespace
}  // namespace trev::test
