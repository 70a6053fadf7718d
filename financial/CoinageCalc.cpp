/*
 * Splits an amount in whole cents over the chosen denominations, largest first, and keeps the
 * denomination choices in DbCoins. FillCoins marks every denomination chosen, and chosenCoins
 * reads the flags back before each split. setRow and rowCounts map the 14 counts to
 * Value1..Value14 in kCoinCents order, and CoinageColumnTotals sums them with saturation.
 */
#include "financial/CoinageCalc.h"

#include <limits>

namespace trev {

namespace {

template <class Rec>
auto valueFields(Rec& r) {
  return std::array{&r.Value1, &r.Value2, &r.Value3,  &r.Value4,  &r.Value5,  &r.Value6,  &r.Value7,
                    &r.Value8, &r.Value9, &r.Value10, &r.Value11, &r.Value12, &r.Value13, &r.Value14};
}

}  // namespace

Number coinValue(int index) { return Number::fromScaled(kCoinCents.at(static_cast<std::size_t>(index)), 2); }

std::array<std::string, kCoinCount> FillCoins(DbCoinsFile& coins) {
  coins.stream();
  for (int i = 0; i < kCoinCount; ++i) {
    coins.clearBuffer();
    coins.rec.Amount = coinValue(i);
    coins.add();  // a denomination already stored is refused as a duplicate: one record each
  }
  coins.flush();
  std::array<std::string, kCoinCount> headers;
  // n keeps counting past 14, so extra records are still marked chosen without writing past the
  // header array.
  int n = 0;
  if (coins.set(DbCoinsFile::KeyAmount) == 0) {
    while (coins.next() == 0) {
      if (n < kCoinCount) headers[static_cast<std::size_t>(n)] = coinHeader(coins.rec.Amount);
      ++n;
      coins.rec.Checked = 1;
      coins.put();
    }
  }
  return headers;
}

CoinChoice chosenCoins(DbCoinsFile& coins) {
  CoinChoice chosen{};
  for (int i = 0; i < kCoinCount; ++i) {
    coins.clearBuffer();
    coins.rec.Amount = coinValue(i);
    chosen[static_cast<std::size_t>(i)] = coins.get(DbCoinsFile::KeyAmount) == 0 && coins.rec.Checked == 1;
  }
  return chosen;
}

CoinSplit CoinageCalculate(const Number& amount, const CoinChoice& chosen) {
  CoinSplit s;
  // Whole cents: the amount was typed with two places.
  __int128 rest = *amount.cut(2).scaledCut(2);
  // Example with every denomination chosen: 387.45 is 38745 cents. It splits into one each of 200,
  // 100, 50, 20, 10, 5 and 2, two of 20c and one of 5c, leaving 0. An unchosen denomination keeps
  // the count 0.
  for (std::size_t i = 0; i < kCoinCents.size(); ++i) {
    if (!chosen[i]) continue;
    __int128 count = rest / kCoinCents[i];  // the integer part, towards zero
    s.counts[i] = static_cast<std::int64_t>(count);
    rest -= count * kCoinCents[i];
  }
  s.rest = Number::fromScaled(rest, 2);
  return s;
}

CoinMessage coinageMessage(const Number& rest) {
  // Exactly 200 left over is still reported as a carry, not as no coinage chosen.
  if (rest > Number(200)) return {true, "NO COINAGE CHOSEN", ""};
  if (!rest.isZero()) return {true, rest.text(2), "The carry is : "};
  return {};
}

CoinCounts rowCounts(const DbCoinageRecord& row) {
  CoinCounts c{};
  auto fields = valueFields(row);
  for (std::size_t i = 0; i < fields.size(); ++i) c[i] = static_cast<std::int64_t>(fields[i]->scaled());
  return c;
}

void setRow(DbCoinageRecord& row, const Number& amount, const CoinCounts& counts) {
  // The whole record is reset first, so no field from an earlier row survives.
  row = DbCoinageRecord{};
  row.Amount = amount;
  auto fields = valueFields(row);
  for (std::size_t i = 0; i < fields.size(); ++i) *fields[i] = Number(static_cast<long long>(counts[i]));
}

void CoinageColumnTotals(CoinCounts& totals, const CoinCounts& row) {
  for (std::size_t i = 0; i < totals.size(); ++i) {
    std::int64_t sum;
    // On overflow the total sticks at the 64-bit limit on the side of the row's count.
    if (__builtin_add_overflow(totals[i], row[i], &sum))
      sum = row[i] > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    totals[i] = sum;
  }
}

}  // namespace trev
