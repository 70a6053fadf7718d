// The keyed-file layer against the SQLite C API doing the same work on the same schema:
// adds in one transaction, a full scan in key order, gets by key, next/previous steps
// from random positions (directly: one statement stepped from each start). Both sides must read
// the same records in the same order. Prints the seconds of each, the ratio layer / direct and
// the goal; ends with status 1 when a goal is missed or the sides read differently.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "runtime/data/FileTransaction.h"
#include "runtime/data/KeyedFile.h"
#include "runtime/data/TrevCollation.h"

using namespace trev;

namespace {

struct Rec {
  LONG Number;
  FString<20> Name;
  FieldDec<7, 2> Amount;
  Date When;
};

const FileDecl& decl() {
  static FileDecl d = [] {
    FileDecl f;
    f.label = "Bench";
    f.prefix = "BEN";
    f.physicalName = "BENCH";
    f.version = 1;
    f.layout = makeLayout<Rec>(
        {TREV_FIELD(Rec, Number), TREV_FIELD(Rec, Name), TREV_FIELD(Rec, Amount), TREV_FIELD(Rec, When)});
    f.keys = {{"KeyNumber", {{0}}, true, true, true, false, "KeyNumber"},
              {"KeyName", {{1}}, false, false, false, false, "KeyName"}};
    return f;
  }();
  return d;
}

// The plain struct the direct code reads into.
struct Plain {
  long long pos, number, amount, when;
  char name[81];
};

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

std::string nameOf(int i) {
  static const char* words[] = {"Koring", "mielies", "Ërtappel", "skape", "Beeste", "hawer", "lusern", "ÔLYF"};
  return std::string(words[(i * 7919) % 8]) + " " + std::to_string((i * 104729) % 100003);
}

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int N = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int GETS = 10000, STARTS = 1000, STEPS = 10;  // 10,000 steps in all
  char tmpl[] = "/tmp/trev-bench-XXXXXX";
  std::filesystem::path dir = mkdtemp(tmpl);
  std::filesystem::current_path(dir);
  std::mt19937 rng(42);
  std::vector<int> order(N);
  for (int i = 0; i < N; ++i) order[i] = i + 1;
  std::shuffle(order.begin(), order.end(), rng);  // added in random number order
  std::vector<int> probes(GETS), starts(STARTS);
  for (int& p : probes) p = 1 + static_cast<int>(rng() % N);
  for (int& s : starts) s = 1 + static_cast<int>(rng() % N);

  // Each measure is taken in several rounds on fresh files, the two sides one after the other
  // in each round; the figure is the best round (other work on the machine only adds time),
  // with the median of the per-round ratios beside it to show how steady that is.
  const int ROUNDS = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  double layer[4] = {1e9, 1e9, 1e9, 1e9}, direct[4] = {1e9, 1e9, 1e9, 1e9};
  std::vector<double> ratios[4];
  // What each side read, in the order it read it: the scan's records by number, the gets' dates,
  // the steps' numbers; both sides must read the same in the same order.
  std::vector<long long> seenLayer[4], seenDirect[4];
  for (auto* seen : {seenLayer, seenDirect})
    for (int i = 1; i < 4; ++i) seen[i].reserve(static_cast<std::size_t>(std::max(N, GETS)));
  for (int round = 0; round < ROUNDS; ++round) {
    double lay[4], dir[4];
    std::filesystem::remove("BENCH.tps");
    std::filesystem::remove("direct.db");
    for (int i = 1; i < 4; ++i) seenLayer[i].clear(), seenDirect[i].clear();

    // ---- through the keyed-file layer
    {
      TypedFile<Rec> f(decl());
      f.create();
      f.open();
      auto t = std::chrono::steady_clock::now();
      LOGOUT(10, {&f});
      for (int i = 0; i < N; ++i) {
        f.rec.Number = order[i];
        f.rec.Name = nameOf(order[i]);
        f.rec.Amount.setScaled(order[i] * 7LL);
        f.rec.When = 70000 + order[i] % 3000;
        if (f.add()) return std::fprintf(stderr, "add: %s\n", f.errorText().c_str()), 1;
      }
      COMMIT();
      lay[0] = seconds(t);

      t = std::chrono::steady_clock::now();
      f.set(1);
      while (f.next() == 0) seenLayer[1].push_back(f.rec.Number);
      lay[1] = seconds(t);

      t = std::chrono::steady_clock::now();
      for (int p : probes) {
        f.rec.Number = p;
        if (f.get(0) == 0) seenLayer[2].push_back(f.rec.When.day);
      }
      lay[2] = seconds(t);

      t = std::chrono::steady_clock::now();
      for (int i = 0; i < STARTS; ++i) {
        f.rec.Number = starts[i];
        f.setFromBuffer(0);
        bool fwd = i % 2 == 0;
        for (int s = 0; s < STEPS; ++s)
          if ((fwd ? f.next() : f.previous()) == 0) seenLayer[3].push_back(f.rec.Number);
      }
      lay[3] = seconds(t);
    }

    // ---- the same through the SQLite C API on a table of the same schema
    {
      sqlite3* db;
      check(
          sqlite3_open_v2("direct.db", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
          db);
      TrevCollation::registerOn(db);
      check(sqlite3_exec(
                db,
                "CREATE TABLE data (_pos INTEGER PRIMARY KEY, Number INTEGER NOT NULL, Name TEXT COLLATE TREVNOCASE "
                "NOT NULL, Amount INTEGER NOT NULL, \"When\" INTEGER NOT NULL);"
                "CREATE UNIQUE INDEX k1 ON data (Number) WHERE (Number <> 0);"
                "CREATE INDEX k2 ON data (Name);",
                nullptr, nullptr, nullptr),
            db);
      auto prep = [&](const char* sql) {
        sqlite3_stmt* s;
        check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db);
        return s;
      };
      sqlite3_stmt* ins = prep("INSERT INTO data (Number, Name, Amount, \"When\") VALUES (?, ?, ?, ?)");
      sqlite3_stmt* scan = prep("SELECT _pos, Number, Name, Amount, \"When\" FROM data ORDER BY Name, _pos");
      sqlite3_stmt* get =
          prep("SELECT _pos, Number, Name, Amount, \"When\" FROM data WHERE (Number <> 0) AND Number = ? LIMIT 1");
      // A run of steps from a start is one statement stepped, as a careful direct program
      // reads it: the first row at or past the start, then each following one.
      sqlite3_stmt* fwd = prep(
          "SELECT _pos, Number, Name, Amount, \"When\" FROM data WHERE (Number <> 0) AND Number >= ? ORDER BY Number");
      sqlite3_stmt* back = prep(
          "SELECT _pos, Number, Name, Amount, \"When\" FROM data WHERE (Number <> 0) AND Number <= ? ORDER BY Number "
          "DESC");
      Plain row;
      auto read = [&](sqlite3_stmt* s) {
        row.pos = sqlite3_column_int64(s, 0);
        row.number = sqlite3_column_int64(s, 1);
        int n = sqlite3_column_bytes(s, 2);
        std::memcpy(row.name, sqlite3_column_text(s, 2), std::min(n, 80));
        row.name[std::min(n, 80)] = 0;
        row.amount = sqlite3_column_int64(s, 3);
        row.when = sqlite3_column_int64(s, 4);
      };

      auto t = std::chrono::steady_clock::now();
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      for (int i = 0; i < N; ++i) {
        std::string name = nameOf(order[i]);
        sqlite3_bind_int64(ins, 1, order[i]);
        sqlite3_bind_text(ins, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins, 3, order[i] * 7LL);
        sqlite3_bind_int64(ins, 4, 70000 + order[i] % 3000);
        check(sqlite3_step(ins), db);
        sqlite3_reset(ins);
      }
      check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
      dir[0] = seconds(t);

      t = std::chrono::steady_clock::now();
      while (sqlite3_step(scan) == SQLITE_ROW) {
        read(scan);
        seenDirect[1].push_back(row.number);
      }
      sqlite3_reset(scan);
      dir[1] = seconds(t);

      t = std::chrono::steady_clock::now();
      for (int p : probes) {
        sqlite3_bind_int64(get, 1, p);
        if (sqlite3_step(get) == SQLITE_ROW) {
          read(get);
          seenDirect[2].push_back(row.when);
        }
        sqlite3_reset(get);
      }
      dir[2] = seconds(t);

      t = std::chrono::steady_clock::now();
      for (int i = 0; i < STARTS; ++i) {
        sqlite3_stmt* q = i % 2 == 0 ? fwd : back;
        sqlite3_bind_int64(q, 1, starts[i]);
        for (int s = 0; s < STEPS && sqlite3_step(q) == SQLITE_ROW; ++s) {
          read(q);
          seenDirect[3].push_back(row.number);
        }
        sqlite3_reset(q);
      }
      dir[3] = seconds(t);
      for (sqlite3_stmt* s : {ins, scan, get, fwd, back}) sqlite3_finalize(s);
      sqlite3_close(db);
    }
    for (int i = 0; i < 4; ++i) {
      layer[i] = std::min(layer[i], lay[i]);
      direct[i] = std::min(direct[i], dir[i]);
      ratios[i].push_back(lay[i] / dir[i]);
    }
  }

  const char* what[] = {"adds in one transaction", "full scan in key order", "gets by key", "next/previous steps"};
  const int counts[] = {N, N, GETS, STARTS * STEPS};
  std::printf("best of %d rounds\n", ROUNDS);
  std::printf("%-26s %10s %12s %12s %7s %7s\n", "work", "count", "layer s", "direct s", "ratio", "median");
  constexpr double kGoal = 1.5;
  bool met = true;
  for (int i = 0; i < 4; ++i) {
    std::sort(ratios[i].begin(), ratios[i].end());
    double median = ratios[i][ratios[i].size() / 2];
    const bool same = i == 0 || seenLayer[i] == seenDirect[i];
    met = met && same && median <= kGoal;
    std::printf("%-26s %10d %12.4f %12.4f %7.2f %7.2f%s%s\n", what[i], counts[i], layer[i], direct[i],
                layer[i] / direct[i], median, median <= kGoal ? "" : "  MISSED", same ? "" : "  (read differently!)");
  }
  std::printf("goal: each median of the rounds' ratios at most %.1f: %s\n", kGoal, met ? "met" : "MISSED");
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return met ? 0 : 1;
}
