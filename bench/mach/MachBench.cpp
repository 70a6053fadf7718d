// MachReplacementCalculate over a machine of 9,999 yearly entries (inflation 0.01 %, medium-term
// 10 %, reduced balance) beside a careful direct program doing the same work: the entries read
// in year order through the SQLite C API, the same figures computed with the same decimal
// arithmetic (powers carried from year to year, exact where the bounds do not settle the
// digits), and written back in one transaction. Both must leave the same rows. Prints the
// seconds of each (best of several rounds), the median of the rounds' ratios and the goal
// (at most 10); ends with status 1 when it is missed or the rows differ.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "core/model/DataModel.h"
#include "financial/MachReplacementCalc.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/values/Maths.h"

using namespace trev;

namespace {

constexpr int kYears = 9999;

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

DbMachineRecord machine() {
  DbMachineRecord m{};
  m.MachNumber = 1;
  m.LifeExpectancy = kYears;
  m.PurchasePrice = Number::parse("850000.00");
  m.SalvageValue = Number::parse("50000.00");
  m.DeprMethod = 3;
  m.DeprRate1 = Number::parse("20");
  m.InflationRate = Number::parse("0.01");
  m.MediumRate = Number::parse("10");
  m.TaxRate = Number::parse("28");
  return m;
}

// The machine's entries, with a second machine on either side so the walk has to stop.
void makeEntries() {
  auto& f = DbMEntries();
  f.create();
  f.open();
  LOGOUT(10, {&f});
  for (LONG mach : {0, 1, 2})
    for (int y = 1; y <= (mach == 1 ? kYears : 10); ++y) {
      f.clearBuffer();
      f.rec.MachNumber = mach;
      f.rec.Year = static_cast<SHORT>(y);
      f.rec.RepairCost.setScaled(100000 + 700LL * (y % 50));
      f.rec.ResaleValue.setScaled(std::max(0LL, 80000000LL - 9000LL * y));
      f.add();
    }
  COMMIT();
  f.close();
}

double layer(MachOptimum& optimum) {
  double t;
  std::thread([&] {
    auto& f = DbMEntries();
    f.open();
    auto start = std::chrono::steady_clock::now();
    MachFailure failure;
    if (MachReplacementCalculate(machine(), f, optimum, &failure) != 0) {
      std::fprintf(stderr, "%s\n", machFailureMessage(failure, 1).c_str());
      std::exit(1);
    }
    t = seconds(start);
    f.close();
  }).join();
  return t;
}

namespace mp = boost::multiprecision;

// (1 + rate)^year and its inverse carried from year to year between bounds 10^-40 apart; the
// digits asked for when both bounds give them, else the exact power.
class Powers {
 public:
  explicit Powers(const Number& ratePercent) {
    const __int128 k = ratePercent.scaledCut(2).value();
    a_ = static_cast<long long>(10000 + k);  // positive for the rates here
    base_ = Number::fromScaled(10000 + k, 4);
    one_ = mp::cpp_int(1);
    for (int i = 0; i < 40; ++i) one_ *= 10;
    upLo_ = upHi_ = downLo_ = downHi_ = one_;
  }
  void advanceTo(long year) {
    for (; y_ < year; ++y_) {
      upLo_ = upLo_ * a_ / 10000;
      upHi_ = (upHi_ * a_ + 9999) / 10000;
      downLo_ = downLo_ * 10000 / a_;
      downHi_ = (downHi_ * 10000 + a_ - 1) / a_;
    }
  }
  Number up(long long scaled, int places) const {
    return settle(upLo_ * scaled, upHi_ * scaled, places, places,
                  [&] { return power(base_, y_) * Number::fromScaled(scaled, places); });
  }
  Number down(int places) const {
    return settle(downLo_, downHi_, 0, places, [&] { return power(base_, -y_); });
  }

 private:
  template <class Exact>
  Number settle(const mp::cpp_int& lo, const mp::cpp_int& hi, int factorPlaces, int places, Exact exact) const {
    mp::cpp_int d = one_;
    for (int i = 0; i < factorPlaces - places; ++i) d *= 10;
    for (int i = 0; i < places - factorPlaces; ++i) d /= 10;
    const mp::cpp_int qLo = lo / d, qHi = hi / d;
    if (qLo != qHi) return exact().cut(places);
    return Number::fromScaled(static_cast<__int128>(static_cast<long long>(qLo)), places);
  }
  Number base_;
  long long a_ = 0;
  long y_ = 0;
  mp::cpp_int one_, upLo_, upHi_, downLo_, downHi_;
};

// The machine's computed fields, year by year, as both leave them.
std::vector<long long> rowsOf(sqlite3* db) {
  sqlite3_stmt* s;
  check(sqlite3_prepare_v2(db,
                           "SELECT DeprAmount, NewCostPrice, PresentValue, DiscountRate, MachPrice, Five, "
                           "ARepairCost, ADepreciation FROM data WHERE MachNumber = 1 ORDER BY Year, _pos",
                           -1, &s, nullptr),
        db);
  std::vector<long long> r;
  while (sqlite3_step(s) == SQLITE_ROW)
    for (int c = 0; c < 8; ++c) r.push_back(sqlite3_column_int64(s, c));
  sqlite3_finalize(s);
  return r;
}

std::vector<long long> rowsNow() {
  sqlite3* db;
  check(sqlite3_open_v2("DBMENTRI.tps", &db, SQLITE_OPEN_READONLY, nullptr), db);
  auto r = rowsOf(db);
  sqlite3_close(db);
  return r;
}

// Reads every entry of the machine in year order, computes its eight figures as the
// calculation does (reduced balance) and writes them back, in one transaction.
double direct(short& optimumYear) {
  sqlite3* db;
  check(sqlite3_open_v2("DBMENTRI.tps", &db, SQLITE_OPEN_READWRITE, nullptr), db);
  sqlite3_stmt *read, *write;
  check(sqlite3_prepare_v2(db,
                           "SELECT _pos, Year, RepairCost, ResaleValue FROM data WHERE MachNumber = ? AND Year >= 1 "
                           "ORDER BY MachNumber, Year, _pos",
                           -1, &read, nullptr),
        db);
  check(sqlite3_prepare_v2(db,
                           "UPDATE data SET DeprAmount = ?, NewCostPrice = ?, PresentValue = ?, DiscountRate = ?, "
                           "MachPrice = ?, Five = ?, ARepairCost = ?, ADepreciation = ? WHERE _pos = ?",
                           -1, &write, nullptr),
        db);
  auto start = std::chrono::steady_clock::now();
  check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
  const DbMachineRecord m = machine();
  const Number price = m.PurchasePrice, salvage = m.SalvageValue, tax = Number(m.TaxRate) / 100;
  const Number deprRate = Number(m.DeprRate1) / 100;
  Powers inflation(m.InflationRate), medium(m.MediumRate);
  FieldDec<6, 2> repairs;
  FieldDec<8, 2> depreciations, bookValue, remainder;
  bookValue = price;
  remainder = price - salvage;
  Number lowest;
  bool first = true;
  DbMEntriesRecord e{};
  sqlite3_bind_int(read, 1, 1);
  while (sqlite3_step(read) == SQLITE_ROW) {
    const long long pos = sqlite3_column_int64(read, 0);
    const int y = sqlite3_column_int(read, 1);
    e.RepairCost.setScaled(sqlite3_column_int64(read, 2));
    e.ResaleValue.setScaled(sqlite3_column_int64(read, 3));
    inflation.advanceTo(y);
    medium.advanceTo(y);
    e.NewCostPrice = inflation.up(static_cast<long long>(m.PurchasePrice.scaled()), 2);
    e.DiscountRate = medium.down(6);
    e.MachPrice = inflation.down(6);
    e.Five = Number(e.DiscountRate) / e.MachPrice;
    e.ARepairCost = Number(e.RepairCost) * e.Five;
    repairs = repairs + e.ARepairCost;
    e.ARepairCost = repairs;
    FieldDec<7, 2> d;
    d = deprRate * bookValue;
    if (Number(remainder) < d) {
      d = remainder;
      remainder = 0;
    } else {
      bookValue = bookValue - d;
      remainder = remainder - d;
    }
    e.DeprAmount = d;
    e.ADepreciation = Number(e.DeprAmount) * e.DiscountRate;
    depreciations = depreciations + e.ADepreciation;
    e.ADepreciation = depreciations;
    const Number cycle = price - Number(e.ResaleValue) * e.Five + (1 - tax) * e.ARepairCost - tax * e.ADepreciation;
    e.PresentValue = cycle / (1 - Number(e.DiscountRate));
    if (first || Number(e.PresentValue) < lowest) {
      lowest = e.PresentValue;
      optimumYear = static_cast<short>(y);
    }
    first = false;
    int at = 1;
    for (__int128 v : {e.DeprAmount.scaled(), e.NewCostPrice.scaled(), e.PresentValue.scaled(), e.DiscountRate.scaled(),
                       e.MachPrice.scaled(), e.Five.scaled(), e.ARepairCost.scaled(), e.ADepreciation.scaled()})
      sqlite3_bind_int64(write, at++, static_cast<long long>(v));
    sqlite3_bind_int64(write, at, pos);
    check(sqlite3_step(write), db);
    sqlite3_reset(write);
  }
  sqlite3_reset(read);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  double t = seconds(start);
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  sqlite3_close(db);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  char tmpl[] = "/tmp/trev-mach-bench-XXXXXX";
  std::filesystem::path dir = mkdtemp(tmpl);
  std::filesystem::current_path(dir);
  std::thread(makeEntries).join();

  double best = 1e9, bestDirect = 1e9;
  std::vector<double> ratios;
  MachOptimum optimum;
  short directYear = 0;
  bool same = true;
  for (int r = 0; r < rounds; ++r) {
    const double a = layer(optimum);
    const auto byLayer = rowsNow();
    const double b = direct(directYear);
    same = same && rowsNow() == byLayer && directYear == optimum.year;
    best = std::min(best, a);
    bestDirect = std::min(bestDirect, b);
    ratios.push_back(a / b);
  }
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios[ratios.size() / 2];
  constexpr double kGoal = 10;
  std::printf("MachReplacementCalculate, %d years: %.3f s (optimum after %d years)\n", kYears, best, optimum.year);
  std::printf("the same figures computed directly, read and written back through SQLite: %.3f s%s\n", bestDirect,
              same ? "" : "  (rows differ!)");
  std::printf("ratio %.2f best, %.2f median of %d rounds (goal: at most %.0f) %s\n", best / bestDirect, median, rounds,
              kGoal, median <= kGoal && same ? "met" : "MISSED");
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return median <= kGoal && same ? 0 : 1;
}
