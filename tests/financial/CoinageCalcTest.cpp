/*
 * Tests the coin split. CoinageCalculate takes an amount and a choice of denominations and returns
 * per-denomination counts plus a rest. coinageMessage turns that rest into the shown text and
 * caption. Other tests cover the header texts and the column totals, which stop at the largest
 * count. The file-backed tests check that FillCoins and chosenCoins read the choice from the coins
 * file, including another thread's write. They also check that each CoinageStore keeps its rows in
 * its own folder, which goes away when the store is destroyed.
 */
#include "financial/CoinageCalc.h"

#include <filesystem>
#include <limits>
#include <string>

#include "core/model/CoinageStore.h"
#include "tests/core/model/ModelFixture.h"

namespace trev::test {
namespace {

// Which denominations take part, by their headers.
CoinChoice only(std::initializer_list<const char*> headers) {
  // Matches by exact header text, so a coin must be named as coinHeader prints it ("0.50", not
  // "0.5"). An empty list chooses nothing.
  CoinChoice c{};
  for (const char* h : headers)
    for (int i = 0; i < kCoinCount; ++i)
      if (coinHeader(coinValue(i)) == h) c[static_cast<std::size_t>(i)] = true;
  return c;
}

CoinChoice all() {
  CoinChoice c;
  c.fill(true);
  return c;
}

// In the "3.30" case with only 1 and 0.50: three 1s leave 0.30, which is below 0.50. That rest
// shows as a carry. In the last case, 499999 × 200 = 99999800, and the remaining 199.99 splits as
// 100, 50, 20 + 20, 5, 2 + 2, 0.50, 0.20 + 0.20, 0.05, 0.02 + 0.02.
TEST(CoinageCalc, SplitsLargestFirstOverTheChosenDenominations) {
  using C = CoinCounts;
  struct Case {
    const char* amount;
    CoinChoice chosen;
    C counts;
    const char* rest;
    const char* text;  // the message, "" when none
    const char* caption;
  } cases[] = {
      {"388.88", all(), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "0", "", ""},
      {"500",
       only({"50", "20", "10", "5", "2", "1", "0.50", "0.20", "0.10", "0.05", "0.02", "0.01"}),
       {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "0",
       "",
       ""},
      {"3.30", only({"1", "0.50"}), {0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0}, "0.3", "0.30", "The carry is : "},
      {"250", {}, {}, "250", "NO COINAGE CHOSEN", ""},
      {"150", {}, {}, "150", "150.00", "The carry is : "},
      // More than 200 left is "none chosen"; exactly 200 is still a carry.
      {"200", {}, {}, "200", "200.00", "The carry is : "},
      {"200.01", {}, {}, "200.01", "NO COINAGE CHOSEN", ""},
      {"1000.00", only({"0.01"}), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100000}, "0", "", ""},
      {"0.07", only({"0.05", "0.02"}), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}, "0", "", ""},
      {"0.04", only({"0.05", "0.02"}), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}, "0", "", ""},
      {"99999999.99", all(), {499999, 1, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0}, "0", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    CoinSplit s = CoinageCalculate(Number::parse(c.amount), c.chosen);
    EXPECT_EQ(s.counts, c.counts);
    EXPECT_EQ(s.rest, Number::parse(c.rest));
    CoinMessage m = coinageMessage(s.rest);
    // The message is shown exactly when it has text, that is, when some rest remains.
    EXPECT_EQ(m.show, *c.text != 0);
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.caption, c.caption);
  }
}

TEST(CoinageCalc, HeadersShowWholeNotesWithoutPlacesAndCoinsWithTwo) {
  std::string headers;
  for (int i = 0; i < kCoinCount; ++i) headers += coinHeader(coinValue(i)) + " ";
  // Headers run from largest to smallest. Notes and whole coins have no places; coins below 1 have
  // two.
  EXPECT_EQ(headers, "200 100 50 20 10 5 2 1 0.50 0.20 0.10 0.05 0.02 0.01 ");
}

TEST(CoinageCalc, ColumnTotalsAddEveryRowAndStopAtTheLargestCount) {
  CoinCounts totals{};
  // The 388.88 split gives one of each denomination. Adding the split of 50 raises only the column
  // for 50, to 2.
  CoinageColumnTotals(totals, CoinageCalculate(Number::parse("388.88"), all()).counts);
  CoinageColumnTotals(totals, CoinageCalculate(Number(50), all()).counts);
  EXPECT_EQ(totals, (CoinCounts{1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  CoinCounts big{};
  big[13] = max - 1;
  // Each call adds max − 1 to column 13. The second addition would pass the int64 limit, so the
  // total stays at max instead of wrapping.
  CoinageColumnTotals(totals, big);
  CoinageColumnTotals(totals, big);
  EXPECT_EQ(totals[13], max);
  EXPECT_EQ(totals[0], 1);
}

class CoinageFiles : public ModelTest {};

TEST_F(CoinageFiles, FillCoinsKeepsOneRecordPerDenominationAndChoosesAllAgain) {
  onThread([] {
    ASSERT_EQ(AccessDbCoins().Open(), 0);
    DbCoinsFile& coins = DbCoins();
    // A file from an earlier run: some denominations there and unchosen.
    for (const char* a : {"50", "0.20"}) {
      coins.clearBuffer();
      coins.rec.Amount = Number::parse(a);
      coins.rec.Checked = 0;
      ASSERT_EQ(coins.add(), 0);
    }
    EXPECT_EQ(chosenCoins(coins), only({}));
    auto headers = FillCoins(coins);
    EXPECT_EQ(headers[0], "200");
    EXPECT_EQ(headers[8], "0.50");
    EXPECT_EQ(headers[13], "0.01");
    EXPECT_EQ(coins.records(), kCoinCount);
    EXPECT_EQ(chosenCoins(coins), all());
    // A second opening adds nothing.
    FillCoins(coins);
    EXPECT_EQ(coins.records(), kCoinCount);

    // Another instance's write (the chooser's thread) is what the next split reads.
    std::thread([] {
      // The other thread sets up its own dictionary and opens its own instance of the coins file
      // before unchoosing the 1 coin.
      DictionaryInit();
      ASSERT_EQ(AccessDbCoins().Open(), 0);
      DbCoins().clearBuffer();
      DbCoins().rec.Amount = 1;
      ASSERT_EQ(DbCoins().get(DbCoinsFile::KeyAmount), 0);
      DbCoins().rec.Checked = 0;
      ASSERT_EQ(DbCoins().put(), 0);
      DictionaryKill();
    }).join();
    // chosenCoins rereads the file, so 1 is now excluded. 3.30 splits as one 2, two 0.50s, one
    // 0.20 and one 0.10, with nothing left.
    CoinSplit s = CoinageCalculate(Number::parse("3.30"), chosenCoins(coins));
    EXPECT_EQ(s.counts, (CoinCounts{0, 0, 0, 0, 0, 0, 1, 0, 2, 1, 1, 0, 0, 0}));
    EXPECT_TRUE(s.rest.isZero());
  });
}

TEST_F(CoinageFiles, EachWindowsRowsAreItsOwnAndGoWithIt) {
  onThread([] {
    std::string firstFolder;
    {
      // Each CoinageStore has its own folder. While a store lives it is the thread's current
      // store; a nested one takes over until it is destroyed.
      CoinageStore one;
      firstFolder = one.folder();
      ASSERT_EQ(one.relate().Open(), 0);
      EXPECT_EQ(threadCoinageStore(), &one);
      CoinCounts counts{};
      counts[13] = 100000;
      // Extreme counts in the first and last columns check that setRow and rowCounts carry a full
      // int64 count through a stored row.
      counts[0] = std::numeric_limits<std::int64_t>::max();
      setRow(one.file().rec, Number(1000), counts);
      ASSERT_EQ(one.file().add(), 0);
      {
        CoinageStore two;
        ASSERT_EQ(two.relate().Open(), 0);
        EXPECT_NE(two.folder(), one.folder());
        EXPECT_EQ(two.file().records(), 0);
        EXPECT_EQ(threadCoinageStore(), &two);
      }
      EXPECT_EQ(threadCoinageStore(), &one);
      one.file().clearBuffer();
      ASSERT_EQ(one.file().setPhysical(), 0);
      ASSERT_EQ(one.file().next(), 0);
      EXPECT_EQ(rowCounts(one.file().rec), counts);
      EXPECT_EQ(Number(one.file().rec.Amount), Number(1000));
      one.relate().Close();
    }
    EXPECT_EQ(threadCoinageStore(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(firstFolder));
    // Nothing in the data directory.
    EXPECT_FALSE(std::filesystem::exists("DBCOINAG.tps"));
  });
}

}  // namespace
}  // namespace trev::test
