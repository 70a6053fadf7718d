#pragma once
// The coinage tool's arithmetic: an amount split into the chosen notes and coins, largest
// first, what is left over, and the counts summed over the rows of the list. Counts are 64-bit:
// 1,000.00 paid in cents alone is 100,000 of them.
#include <array>
#include <cstdint>
#include <string>

#include "core/model/DbCoinage.h"
#include "core/model/DbCoins.h"
#include "runtime/values/Number.h"

namespace trev {

using CoinCounts = std::array<std::int64_t, kCoinCount>;
using CoinChoice = std::array<bool, kCoinCount>;

// The denominations in cents, in the order of the split, of DCC:Value1..14 and of the columns.
constexpr std::array<long long, kCoinCount> kCoinCents = {20000, 10000, 5000, 2000, 1000, 500, 200,
                                                          100,   50,    20,   10,   5,    2,   1};
Number coinValue(int index);  // 0-based: 200, 100, ..., 0.01

// Puts the 14 denominations into DbCoins (one record each; those already stored are kept) and
// chooses every one of them again. Returns the headers in key order (200 first); the file must
// be open.
std::array<std::string, kCoinCount> FillCoins(DbCoinsFile& coins);

// Which denominations are chosen now, each flag read afresh by key (a chooser on another thread
// may have changed it). A denomination missing from the file is not chosen.
CoinChoice chosenCoins(DbCoinsFile& coins);

struct CoinSplit {
  CoinCounts counts{};
  Number rest;
};

// The amount split over the chosen denominations, largest first: each takes as many whole
// times as fit into what is left.
CoinSplit CoinageCalculate(const Number& amount, const CoinChoice& chosen);

// What the user is told after a split: nothing when nothing is left over; "NO COINAGE CHOSEN"
// when more than 200 is left; otherwise the carry, with two places ("0.30").
struct CoinMessage {
  bool show = false;
  std::string text, caption;
};
CoinMessage coinageMessage(const Number& rest);

// The counts of a row of the list, and a row from a split.
CoinCounts rowCounts(const DbCoinageRecord& row);
void setRow(DbCoinageRecord& row, const Number& amount, const CoinCounts& counts);

// The per-denomination totals over rows: adds one row's counts (a sum that would pass the
// 64-bit range stops at its largest value).
void CoinageColumnTotals(CoinCounts& totals, const CoinCounts& row);

}  // namespace trev
