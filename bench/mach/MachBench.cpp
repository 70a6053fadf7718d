// MachReplacementCalculate over a machine of 9,999 yearly entries (inflation 0.01 %, medium-term
// 10 %, reduced balance) beside the least the same work can cost: the entries read in year
// order and their computed fields written back in one transaction through the SQLite C API.
// Prints the seconds of each (best of several rounds) and their ratio; the goal is at most 10.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/model/DataModel.h"
#include "financial/MachReplacementCalc.h"
#include "runtime/data/FileTransaction.h"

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

// Read every entry of the machine in year order and write its eight computed fields back
// (here: from the figures read, so the work is the traffic alone), in one transaction.
double direct(long long& sum) {
  sqlite3* db;
  check(sqlite3_open_v2("DBMENTRI.tps", &db, SQLITE_OPEN_READWRITE, nullptr), db);
  sqlite3_stmt *read, *write;
  check(sqlite3_prepare_v2(db,
                           "SELECT _pos, MachNumber, Year, RepairCost, DeprAmount, ResaleValue, NewCostPrice, "
                           "PresentValue, \"Index\", DiscountRate, MachPrice, Five, ARepairCost, ADepreciation "
                           "FROM data WHERE MachNumber = ? AND Year >= 1 ORDER BY MachNumber, Year, _pos",
                           -1, &read, nullptr),
        db);
  check(sqlite3_prepare_v2(db,
                           "UPDATE data SET DeprAmount = ?, NewCostPrice = ?, PresentValue = ?, DiscountRate = ?, "
                           "MachPrice = ?, Five = ?, ARepairCost = ?, ADepreciation = ? WHERE _pos = ?",
                           -1, &write, nullptr),
        db);
  auto start = std::chrono::steady_clock::now();
  check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
  sqlite3_bind_int(read, 1, 1);
  while (sqlite3_step(read) == SQLITE_ROW) {
    long long v[14];
    for (int c = 0; c < 14; ++c) v[c] = sqlite3_column_int64(read, c);
    sum += v[2];
    int at = 1;
    for (int c : {4, 6, 7, 9, 10, 11, 12, 13}) sqlite3_bind_int64(write, at++, v[c] + v[3]);
    sqlite3_bind_int64(write, at, v[0]);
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
  MachOptimum optimum;
  long long sum = 0;
  for (int r = 0; r < rounds; ++r) {
    best = std::min(best, layer(optimum));
    bestDirect = std::min(bestDirect, direct(sum));
  }
  std::printf("MachReplacementCalculate, %d years: %.3f s (optimum after %d years)\n", kYears, best, optimum.year);
  std::printf("read and write back through SQLite: %.3f s\n", bestDirect);
  std::printf("ratio %.1f (goal: at most 10)\n", best / bestDirect);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return sum > 0 ? 0 : 1;
}
