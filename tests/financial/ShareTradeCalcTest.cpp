/*
 * Checks the share trade calculation against the broker scale in DBSHARE.tps: seeding the default
 * bands, charging each band's percentage on the part of the value that falls in it, and writing
 * band widths back. Each test does its file work inside onThread. FillBrokerScale seeds the scale,
 * and helpers add rows, read them back in stored order and build trade inputs. Failing paths are
 * checked for their outcome and for leaving earlier results and stored widths as they were.
 */
#include "financial/ShareTradeCalc.h"

#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "FormVars.h"
#include "tests/core/model/ModelFixture.h"

namespace trev::test {
namespace {

using Bands = std::vector<std::pair<std::string, std::string>>;  // amount, percentage

// Each amount is an upper bound, and its percentage applies to the part of the value between the
// previous bound and it.
const Bands kDefaultScale = {
    {"5000.000000", "1.4000"},    {"10000.000000", "1.1000"},   {"100000.000000", "0.7800"},
    {"250000.000000", "0.6800"},  {"500000.000000", "0.5700"},  {"1000000.000000", "0.4700"},
    {"1500000.000000", "0.3700"}, {"9999999.990000", "0.2100"},
};

class ShareTradeCalc : public ModelTest {
 protected:
  static void open() { ASSERT_EQ(AccessDbShare().Open(), 0); }
  // Clears the buffer first so no field of the previous record carries over; diff is the stored
  // width, 0 by default.
  static void addBand(const char* amount, const char* percentage, const char* diff = "0") {
    DbShare().clearBuffer();
    DbShare().rec.Amount = num(amount);
    DbShare().rec.Percentage = num(percentage);
    DbShare().rec.Diff = num(diff);
    ASSERT_EQ(DbShare().add(), 0);
  }
  // Every row in stored order.
  static Bands stored() {
    Bands out;
    // setPhysical makes next() walk rows in the order they were added, not by amount.
    DbShare().setPhysical();
    while (DbShare().next() == 0) out.emplace_back(DbShare().rec.Amount.text(), DbShare().rec.Percentage.text());
    return out;
  }
  static std::vector<std::string> diffs() {
    std::vector<std::string> out;
    DbShare().setPhysical();
    while (DbShare().next() == 0) out.push_back(DbShare().rec.Diff.text());
    return out;
  }
  static ShareTradeVars trade(BYTE buySell, const char* qty, const char* price) {
    ShareTradeVars v;
    v.RADIOVALUE = buySell;
    v.AMOUNT = num(qty);
    v.PRICE = num(price);
    return v;
  }
  // Adds a trigger on the data table that aborts every UPDATE, so writing widths fails while rows
  // added before still stand.
  static void refuseUpdates() {
    sqlite3* db;
    ASSERT_EQ(sqlite3_open("DBSHARE.tps", &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TRIGGER stop BEFORE UPDATE ON data BEGIN SELECT RAISE(ABORT, 'disk trouble'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
  }
};

TEST_F(ShareTradeCalc, TheDefaultScaleIsAddedOnlyToAFileWithoutAnyRecord) {
  struct Case {
    const char* what;
    Bands before;
    Bands after;
  };
  const Case cases[] = {
      {"empty file", {}, kDefaultScale},
      {"a scale of the user's own", {{"300", "2"}}, {{"300.000000", "2.0000"}}},
      {"a lone row of amount 0 is still a record", {{"0", "2"}}, {{"0.000000", "2.0000"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one test, so the file is removed before each to keep one case's rows from
    // reaching the next.
    std::filesystem::remove("DBSHARE.tps");
    onThread([&] {
      open();
      for (const auto& [amount, pct] : c.before) addBand(amount.c_str(), pct.c_str());
      ASSERT_TRUE(FillBrokerScale().ok());
      EXPECT_EQ(stored(), c.after);
      // Filling again when any record exists adds nothing, whether the rows are the default bands,
      // the user's own, or a single row of amount 0.
      ASSERT_TRUE(FillBrokerScale().ok());  // opened again: nothing more
      EXPECT_EQ(stored(), c.after);
    });
  }
}

TEST_F(ShareTradeCalc, FillingOpensTheFileItself) {
  onThread([] {
    // There is no open() first: FillBrokerScale opens the file itself, and the scale ends with 8
    // records.
    ASSERT_TRUE(FillBrokerScale().ok());
    EXPECT_EQ(DbShare().records(), 8);
  });
}

TEST_F(ShareTradeCalc, WindowsOpeningAtOnceFillTheScaleOnce) {
  std::vector<std::thread> windows;
  std::atomic<int> failed{0};
  for (int i = 0; i < 4; ++i)
    windows.emplace_back([&] {
      DictionaryInit();
      if (!FillBrokerScale().ok()) ++failed;
      DictionaryKill();
    });
  for (std::thread& t : windows) t.join();
  EXPECT_EQ(failed, 0);
  onThread([] {
    open();
    EXPECT_EQ(stored(), kDefaultScale);
  });
}

TEST_F(ShareTradeCalc, BuyingAndSellingAgainstTheDefaultScale) {
  onThread([] {
    ASSERT_TRUE(FillBrokerScale().ok());
    ShareTradeVars buy = trade(1, "1000", "20.00");
    ShareTradeResult r = ShareTradeCalculate(buy);
    ASSERT_EQ(r.outcome, ShareTradeOutcome::Done) << r.why.text;
    EXPECT_EQ(buy.TRANSVALUE.text(), "20000.000000");
    // 20000 crosses three bands: 1.4% of 5000, 1.1% of the next 5000 and 0.78% of the last 10000;
    // TEST2 takes the percentage of the last band reached.
    EXPECT_EQ(buy.BROKERFEE.text(), "203.000000");  // 70.00 + 55.00 + 78.00
    EXPECT_EQ(buy.BASICLEVY.text(), "15.000000");
    EXPECT_EQ(buy.ADDEDVALUE.text(), "218.000000");
    // Here VAT is 14% of fee plus levy (218.00), and the cost adds the 200.00 share tax, 1% of
    // 20000.
    EXPECT_EQ(buy.VATCOST.text(), "30.520000");
    EXPECT_EQ(buy.SHARETAX.text(), "200.000000");
    EXPECT_EQ(buy.COST.text(), "448.520000");
    EXPECT_EQ(buy.TOTALPAID.text(), "20448.520000");
    EXPECT_EQ(buy.EFFECTPRICE.text(), "20.448520");
    // Break-even is the effective price plus, per share, the cost without share tax: 20.44852 +
    // 0.24852.
    EXPECT_EQ(buy.BREAKEVEN.text(), "20.697040");
    EXPECT_EQ(buy.TEST2.text(), "0.780000");

    // Selling keeps the share tax and break-even of the purchase (their rows are hidden).
    ShareTradeVars sell = buy;
    sell.RADIOVALUE = 2;
    r = ShareTradeCalculate(sell);
    ASSERT_EQ(r.outcome, ShareTradeOutcome::Done) << r.why.text;
    // A sale leaves the share tax out of the cost (448.52 - 200) and subtracts the cost from the
    // value: 20000 - 248.52.
    EXPECT_EQ(sell.COST.text(), "248.520000");
    EXPECT_EQ(sell.TOTALPAID.text(), "19751.480000");
    EXPECT_EQ(sell.EFFECTPRICE.text(), "19.751480");
    EXPECT_EQ(sell.SHARETAX.text(), "200.000000");
    EXPECT_EQ(sell.BREAKEVEN.text(), "20.697040");
  });
}

TEST_F(ShareTradeCalc, TheFeeOfEachBandAndTheLastBandReached) {
  struct Case {
    const char* what;
    const char* qty;
    const char* price;
    const char* fee;
    const char* test2;
  };
  // Exactly 5000 stays in the first band; one cent more pays 1.1% on that cent. Past 9999999.99,
  // only the part up to that last bound is charged.
  const Case cases[] = {
      {"exactly the first bound", "1000", "5.00", "70.000000", "1.400000"},
      {"one cent over it", "1", "5000.01", "70.000110", "1.100000"},
      {"within the first band", "3", "0.01", "0.000420", "1.400000"},
      {"beyond the last bound: charged up to it", "1", "9999999.999999", "25321.999979", "0.210000"},
  };
  onThread([&] {
    ASSERT_TRUE(FillBrokerScale().ok());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ShareTradeVars v = trade(1, c.qty, c.price);
      ShareTradeResult r = ShareTradeCalculate(v);
      ASSERT_EQ(r.outcome, ShareTradeOutcome::Done) << r.why.text;
      EXPECT_EQ(v.BROKERFEE.text(), c.fee);
      EXPECT_EQ(v.TEST2.text(), c.test2);
    }
  });
}

TEST_F(ShareTradeCalc, BandsTakeTheirPlaceByAmountAndStoredWidthsAreNeverUsed) {
  onThread([] {
    open();
    // Stored out of order, with widths that no longer hold.
    addBand("10000", "1.1", "123");
    addBand("5000", "1.4", "-7");
    addBand("0", "9", "5");  // no band
    addBand("7500", "1.2", "0");
    // The list's current row, being edited in place.
    DbShare().rec.Amount = num("5000");
    ASSERT_EQ(DbShare().get(DbShareFile::KeyAmount), 0);
    // The current row's position and its unsaved 1.45 in the buffer must survive the calculation,
    // and the fee is figured from the stored 1.4.
    std::int64_t editing = DbShare().position();
    DbShare().rec.Percentage = num("1.45");
    ShareTradeVars v = trade(1, "1", "10000");
    ShareTradeResult r = ShareTradeCalculate(v);
    EXPECT_EQ(DbShare().position(), editing);
    EXPECT_EQ(DbShare().rec.Percentage.text(), "1.4500");
    ASSERT_EQ(r.outcome, ShareTradeOutcome::Done) << r.why.text;
    // Bands are taken by amount: 1.4% of 5000, 1.2% of 2500 up to 7500 and 1.1% of the last 2500,
    // with the amount-0 row skipped.
    EXPECT_EQ(v.BROKERFEE.text(), "127.500000");  // 70.00 + 30.00 + 27.50
    EXPECT_EQ(v.TEST2.text(), "1.100000");
    // Widths are rewritten in stored order from the amounts sorted (10000 above 7500, 5000 above
    // 0, 7500 above 5000), while the amount-0 row keeps its 5.
    EXPECT_EQ(diffs(), (std::vector<std::string>{"2500.000000", "5000.000000", "5.000000", "2500.000000"}));
    // Stored order is kept for the list.
    EXPECT_EQ(stored().front().first, "10000.000000");
  });
}

TEST_F(ShareTradeCalc, InputsThatComputeNothing) {
  struct Case {
    const char* what;
    const char* qty;
    const char* price;
    ShareTradeOutcome outcome;
  };
  // Zero quantity or price gives Missing, and a value of 10,000,000 gives TooLarge; either way the
  // earlier results copied into v must stay.
  const Case cases[] = {
      {"no quantity", "0", "20", ShareTradeOutcome::Missing},
      {"no price", "1000", "0", ShareTradeOutcome::Missing},
      {"transaction value of 10,000,000", "1000", "10000", ShareTradeOutcome::TooLarge},
      {"far beyond every variable", "99999999999", "99999999999", ShareTradeOutcome::TooLarge},
  };
  onThread([&] {
    ASSERT_TRUE(FillBrokerScale().ok());
    ShareTradeVars earlier = trade(1, "1000", "20.00");
    ASSERT_EQ(ShareTradeCalculate(earlier).outcome, ShareTradeOutcome::Done);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ShareTradeVars v = earlier;
      v.AMOUNT = num(c.qty);
      v.PRICE = num(c.price);
      EXPECT_EQ(ShareTradeCalculate(v).outcome, c.outcome);
      EXPECT_EQ(v.TRANSVALUE.text(), "20000.000000");
      EXPECT_EQ(v.BROKERFEE.text(), "203.000000");
      EXPECT_EQ(v.TOTALPAID.text(), "20448.520000");
    }
  });
}

TEST_F(ShareTradeCalc, AScaleWithNoBandChargesNoFee) {
  onThread([] {
    open();
    ShareTradeVars v = trade(2, "100", "10");
    // Set beforehand to show that an empty scale resets TEST2 to 0 rather than leaving it.
    v.TEST2 = 3;
    ShareTradeResult r = ShareTradeCalculate(v);
    ASSERT_EQ(r.outcome, ShareTradeOutcome::Done) << r.why.text;
    EXPECT_EQ(v.BROKERFEE.text(), "0.000000");
    EXPECT_EQ(v.TEST2.text(), "0.000000");
    EXPECT_EQ(v.COST.text(), "17.100000");  // levy 15 and its VAT
    // A sale takes the 17.10 from the value of 1000 and adds no share tax.
    EXPECT_EQ(v.TOTALPAID.text(), "982.900000");
  });
}

TEST_F(ShareTradeCalc, WidthsThatCannotBeWrittenAreReportedAndTheResultsStand) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::vector<std::string> diffsAfter;
  };
  const Case cases[] = {
      {"the write fails",
       [] {
         addBand("5000", "1.4");
         addBand("10000", "1.1");
         refuseUpdates();
       },
       {"0.000000", "0.000000"}},
      {"a band too wide for its width field",
       [] {
         addBand("5000", "1.4");
         // 20000000 above 5000 gives a width of 19995000, too wide for the Diff field, so no row
         // keeps a new width.
         addBand("20000000", "1.1");
       },
       {"0.000000", "0.000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("DBSHARE.tps");
    onThread([&] {
      open();
      c.setUp();
      ShareTradeVars v = trade(1, "1", "6000");
      ShareTradeResult r = ShareTradeCalculate(v);
      // The fee still stands (1.1% of the 1000 over 5000 is 11.00), the outcome carries a reason,
      // both widths stay 0 and no transaction is left open.
      EXPECT_EQ(r.outcome, ShareTradeOutcome::WidthsNotSaved);
      EXPECT_FALSE(r.why.text.empty());
      EXPECT_EQ(v.BROKERFEE.text(), "81.000000");  // 70.00 + 11.00
      EXPECT_EQ(diffs(), c.diffsAfter);
      EXPECT_FALSE(FileTransaction::active());
    });
  }
}

TEST_F(ShareTradeCalc, AResultTooLargeForItsVariableChangesNothing) {
  onThread([] {
    ASSERT_TRUE(FillBrokerScale().ok());
    ShareTradeVars v = trade(1, "1000", "20.00");
    v.VAT = num("99999999999");
    v.LEVY = num("99999999999");
    // The overflow throws, and TRANSVALUE and BROKERFEE stay 0 instead of holding part of the run.
    EXPECT_THROW(ShareTradeCalculate(v), DecimalOverflow);
    EXPECT_EQ(v.TRANSVALUE.text(), "0.000000");
    EXPECT_EQ(v.BROKERFEE.text(), "0.000000");
  });
}

}  // namespace
}  // namespace trev::test
