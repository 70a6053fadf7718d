// AmortRecalculate on a loan of many entries stored among another loan's, against the same
// arithmetic with the same decimal types in a plain loop over the SQLite C API: one query in
// date order, one update by rowid per row and the header's update, in one transaction over
// both files. Both start from the same files and must leave the same rows. Prints the best of
// several rounds of each, their ratio, the time to open the entries list on the loan, and
// resident memory after 10 and 100 recalculations.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/model/DataModel.h"
#include "financial/Amort.h"
#include "financial/AmortCalc.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/data/TrevCollation.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/Thread.h"

using namespace trev;
namespace fs = std::filesystem;

namespace {

constexpr LONG kLoan = 1, kOtherLoan = 2;
constexpr LONG kFrequency = 12;
constexpr LONG kFirstDay = 80000;

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

long residentKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

void die(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

// Runs fn on a thread of its own with the data model set up, as a tool window would.
void onThread(const std::function<void()>& fn) {
  std::thread([&] {
    DictionaryInit();
    fn();
    DictionaryKill();
  }).join();
}

// Two loans whose entries are stored interleaved, each with every computed field 0.
void writeFixture(int entries) {
  onThread([&] {
    if (AccessDbAmort().Open() || AccessDbAEntries().Open()) die("cannot open the fixture's files");
    for (LONG n : {kLoan, kOtherLoan}) {
      DbAmort().clearBuffer();
      DbAmort().rec.AmortNumber = n;
      DbAmort().rec.Frequency = kFrequency;
      if (DbAmort().add()) die("header: " + DbAmort().errorText());
    }
    if (LOGOUT(10, {&DbAEntries()})) die("logout: " + ERROR());
    for (int i = 0; i < entries; ++i) {
      for (LONG n : {kLoan, kOtherLoan}) {
        auto& e = DbAEntries();
        e.clearBuffer();
        e.rec.AmortNumber = n;
        e.rec.Date = kFirstDay + i;
        int kind = i % 10;
        e.rec.Type = i == 0 ? 4 : kind == 7 ? 2 : kind == 8 ? 3 : 1;
        e.rec.TypeDesc = i == 0 ? "OpenBal" : "Payment";
        e.rec.InterestRate.setScaled(95000 + (i % 13) * 2500);  // 9.5 % to 12.5 %
        e.rec.Amount.setScaled(i == 0 ? 15000000LL * n : 150000 + (i % 17) * 3333 + n);
        if (e.add()) die("entry: " + e.errorText());
      }
    }
    if (COMMIT()) die("commit: " + ERROR());
  });
}

// Loan 1's computed fields and header, as stored, for comparing what the two sides left.
std::string snapshot() {
  sqlite3* db;
  if (sqlite3_open_v2("DBAENTRI.tps", &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) die("snapshot");
  TrevCollation::registerOn(db);
  sqlite3_exec(db, "ATTACH 'DBAMORT.tps' AS amort", nullptr, nullptr, nullptr);
  std::string out;
  auto dump = [&](const char* sql) {
    sqlite3_stmt* s;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db));
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const unsigned char* t = sqlite3_column_text(s, c);
        out += t ? reinterpret_cast<const char*>(t) : "-";
        out += ' ';
      }
      out += '\n';
    }
    sqlite3_finalize(s);
  };
  dump("SELECT _pos, AmortNumber, Date, CalcTotal, Interest, Redemption, AfterTotal FROM main.data ORDER BY _pos");
  dump("SELECT * FROM amort.data ORDER BY _pos");
  sqlite3_close(db);
  return out;
}

// The direct side's database, the loans' file attached: opened before its clock starts, as the
// layer's files are opened before its own.
sqlite3* openDirect() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2("DBAENTRI.tps", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    die("cannot open the entries directly");
  TrevCollation::registerOn(db);
  if (sqlite3_exec(db, "ATTACH 'DBAMORT.tps' AS amort", nullptr, nullptr, nullptr) != SQLITE_OK)
    die("cannot attach the loans directly");
  return db;
}

// The direct side: the same formulas on the same decimal types, read and written by hand.
void recalculateDirect(sqlite3* db) {
  using Money = FieldDec<8, 2>;
  auto check = [&](int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) die(std::string("sqlite: ") + sqlite3_errmsg(db));
  };
  auto prep = [&](const char* sql) {
    sqlite3_stmt* s;
    check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr));
    return s;
  };
  check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
  sqlite3_stmt* walk = prep(
      "SELECT _pos, Date, Type, InterestRate, Amount, AfterTotal FROM main.data WHERE AmortNumber = ? ORDER BY Date");
  sqlite3_stmt* put =
      prep("UPDATE main.data SET CalcTotal = ?, Interest = ?, Redemption = ?, AfterTotal = ? WHERE _pos = ?");
  sqlite3_stmt* header = prep(
      "UPDATE amort.data SET TotalPayments = ?, TotalInterest = ?, TotalRedemption = ?, TotalDebit = ?, "
      "TotalCredit = ?, DebtBalance = ?, NumbEntries = ?, LastEntry = ? WHERE AmortNumber = ?");

  Money payments, interestSum, redemptionSum, debit, credit, balance, b;
  LONG count = 0, last = 0;
  sqlite3_bind_int64(walk, 1, kLoan);
  while (sqlite3_step(walk) == SQLITE_ROW) {
    Money amount, after, calc, interest, redemption;
    FieldDec<4, 4> rate;
    rate.setScaled(sqlite3_column_int64(walk, 3));
    amount.setScaled(sqlite3_column_int64(walk, 4));
    after.setScaled(sqlite3_column_int64(walk, 5));
    int type = sqlite3_column_int(walk, 2);
    calc = b;
    switch (type) {
      case 1:
        if (Number(b) < Number(0)) {
          interest = Number(rate) / Number(100) / Number(kFrequency) * Number(b) * Number(-1);
          if (Number(interest) > Number(amount)) {
            after = Number(b) - Number(interest) + Number(amount);
            interest = amount;
          } else {
            redemption = Number(amount) - Number(interest);
            after = Number(b) + Number(redemption);
          }
        } else {
          after = Number(b) + Number(amount);
        }
        interestSum -= interest;
        payments += amount;
        break;
      case 2:
        after = Number(b) - Number(amount);
        debit -= amount;
        break;
      case 3:
        after = Number(b) + Number(amount);
        credit += amount;
        break;
      case 4:
        calc = 0;
        after = Number(amount).sign() < 0 ? Number(amount) : -Number(amount);
        break;
    }
    b = after;
    ++count;
    last = sqlite3_column_int(walk, 1);
    balance = after;
    redemptionSum += redemption;
    sqlite3_bind_int64(put, 1, static_cast<sqlite3_int64>(calc.scaled()));
    sqlite3_bind_int64(put, 2, static_cast<sqlite3_int64>(interest.scaled()));
    sqlite3_bind_int64(put, 3, static_cast<sqlite3_int64>(redemption.scaled()));
    sqlite3_bind_int64(put, 4, static_cast<sqlite3_int64>(after.scaled()));
    sqlite3_bind_int64(put, 5, sqlite3_column_int64(walk, 0));
    check(sqlite3_step(put));
    sqlite3_reset(put);
  }
  sqlite3_reset(walk);
  int i = 1;
  for (const Money* m : {&payments, &interestSum, &redemptionSum, &debit, &credit, &balance})
    sqlite3_bind_int64(header, i++, static_cast<sqlite3_int64>(m->scaled()));
  sqlite3_bind_int64(header, i++, std::min<LONG>(count, 999));
  sqlite3_bind_int64(header, i++, last);
  sqlite3_bind_int64(header, i++, kLoan);
  check(sqlite3_step(header));
  for (sqlite3_stmt* s : {walk, put, header}) sqlite3_finalize(s);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
}

// The first recalculation writes every row; the second, as when the list opens again, finds
// nothing to change.
std::pair<double, double> recalculateLayer() {
  double first = 0, again = 0;
  onThread([&] {
    if (AccessDbAmort().Open() || AccessDbAEntries().Open()) die("cannot open the files");
    for (double* t : {&first, &again}) {
      auto from = std::chrono::steady_clock::now();
      AmortResult r = AmortRecalculate(kLoan, kFrequency);
      *t = seconds(from);
      if (!r.ok()) die("AmortRecalculate: " + r.why.text);
    }
  });
  return {first, again};
}

// The entries list opened on the loan as the summary opens it (the recalculation, the count of
// every entry and the first page), until the headless desktop shows its rows.
double openEntriesList() {
  HeadlessDesktop desk;
  setDesktop(&desk);
  auto from = std::chrono::steady_clock::now();
  START([] {
    DbAmort().clearBuffer();
    DbAmort().rec.AmortNumber = kLoan;
    if (AccessDbAmort().TryFetch(DbAmortFile::KeyNumber) != 0) die("the loan is not in the file");
    AEntriesBrowse(kLoan, kFrequency);
  });
  if (!settle(120000)) die("the entries list did not come to rest");
  double t = seconds(from);
  auto w = desk.newest();
  const ControlState* list = w ? w->control(w->number("?LIST")) : nullptr;
  if (!list || list->rows.empty()) die("the entries list shows no rows");
  ProgramPort::closeDown();
  if (!joinAll(10000)) die("the entries list did not close");
  setDesktop(nullptr);
  return t;
}

// The same files afresh before each run, so both sides start from computed fields of 0.
void restore() {
  for (const char* f : {"DBAMORT.tps", "DBAENTRI.tps"})
    fs::copy_file(fs::path("fixture") / f, f, fs::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  char tmpl[] = "/tmp/trev-amort-bench-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  fs::current_path(dir);
  RegisterDataFiles();

  writeFixture(entries);
  fs::create_directory("fixture");
  for (const char* f : {"DBAMORT.tps", "DBAENTRI.tps"}) fs::copy_file(f, fs::path("fixture") / f);

  double bestLayer = 1e9, bestDirect = 1e9, bestAgain = 1e9;
  std::vector<double> ratios;  // each round's, the two sides run in turn
  for (int round = 0; round < rounds; ++round) {
    restore();
    auto [first, again] = recalculateLayer();
    bestLayer = std::min(bestLayer, first);
    bestAgain = std::min(bestAgain, again);
    std::string byLayer = snapshot();

    restore();
    sqlite3* db = openDirect();
    auto from = std::chrono::steady_clock::now();
    recalculateDirect(db);
    const double direct = seconds(from);
    sqlite3_close(db);
    bestDirect = std::min(bestDirect, direct);
    ratios.push_back(first / direct);
    if (snapshot() != byLayer) die("the two sides left different rows");
  }

  std::printf("loan of %d entries among another loan's %d, best of %d rounds\n", entries, entries, rounds);
  std::printf("%-28s %10.4f s\n", "AmortRecalculate", bestLayer);
  std::printf("%-28s %10.4f s\n", "direct SQLite loop", bestDirect);
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios[ratios.size() / 2];
  constexpr double kGoal = 1.5;
  std::printf("%-28s %10.2f   median of the rounds' %.2f (goal at most %.1f) %s\n", "ratio", bestLayer / bestDirect,
              median, kGoal, median <= kGoal ? "met" : "MISSED");
  std::printf("%-28s %10.4f s\n", "again, nothing to change", bestAgain);

  restore();
  const double openFirst = openEntriesList();
  const double openAgain = openEntriesList();
  std::printf("%-28s %10.4f s\n", "open the entries list", openFirst);
  std::printf("%-28s %10.4f s\n", "again, nothing to change", openAgain);

  // Resident memory over many recalculations on one thread, as one window would run them; the
  // frequency alternates so that every run rewrites the payments.
  long after10 = 0, after100 = 0;
  onThread([&] {
    for (int i = 1; i <= 100; ++i) {
      AmortResult r = AmortRecalculate(kLoan, i % 2 ? kFrequency : 52);
      if (!r.ok()) die("AmortRecalculate: " + r.why.text);
      if (i == 10) after10 = residentKiB();
    }
    after100 = residentKiB();
  });
  std::printf("%-28s %10ld KiB\n", "resident after 10", after10);
  std::printf("%-28s %10ld KiB   (growth %ld KiB)\n", "resident after 100", after100, after100 - after10);

  fs::current_path("/");
  fs::remove_all(dir);
  return median <= kGoal ? 0 : 1;
}
