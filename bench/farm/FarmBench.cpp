// The beef-index recalculation with its refill on 2,000 animals, and the statistics refill
// with the graph's reload on 10,000 pairs, each against the same reads and writes made
// directly with the SQLite C API in one transaction on a copy of the same file. The beef
// index is measured twice: the calculation alone, and the entries window's whole answer to a
// returning entry form (headless), its list refills and the page of rows included. Prints the
// best of several rounds of each side, the ratio layer / direct and the median of the rounds'
// ratios against the goal (at most 2); ends with status 1 when one is missed.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/model/DataModel.h"
#include "farm/BeefIndexCalc.h"
#include "farm/IndexBeef.h"
#include "farm/StatsCalc.h"
#include "farm/StatsWindows.h"
#include "runtime/data/TrevCollation.h"
#include "runtime/values/Picture.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/Thread.h"

using namespace trev;

namespace {

constexpr SHORT kGroup = 1, kProject = 1;
constexpr SHORT kCorrDays = 205;

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

sqlite3* openDirect(const char* file) {
  sqlite3* db;
  check(sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), db);
  TrevCollation::registerOn(db);
  return db;
}

sqlite3_stmt* prep(sqlite3* db, const char* sql) {
  sqlite3_stmt* s;
  check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db);
  return s;
}

// The files both sides start from: the group's animals and the project's pairs among
// others of other groups and projects.
void populate(int animals, int pairs) {
  std::filesystem::remove("DBBEEFEN.tps");
  std::filesystem::remove("DBBEEFGR.tps");
  std::filesystem::remove("STATSENT.tps");
  AccessDbBeefGroups().Open();
  DbBeefGroups().clearBuffer();
  DbBeefGroups().rec.GroupNumber = kGroup;
  DbBeefGroups().rec.IndexType = 2;
  setIndexType(DbBeefGroups().rec);
  DbBeefGroups().add();
  AccessDbBeefGroups().Close();
  AccessDbBeefEntries().Open();
  AccessStatsEntries().Open();
  DbBeefEntriesFile& b = DbBeefEntries();
  b.stream();
  for (int i = 0; i < animals + animals / 4; ++i) {
    b.clearBuffer();
    b.rec.GroupNumber = i < animals ? kGroup : 2;
    b.rec.AnimalNumber = std::to_string(i);
    b.rec.BeginDate = DATE(1, 1, 2024) + i % 30;
    b.rec.WeightDate = DATE(7, 1, 2024) + i % 17;
    b.rec.BeginWeight = static_cast<SHORT>(180 + i % 40);
    b.rec.EndWeight = static_cast<SHORT>(320 + i % 90);
    b.add();
  }
  b.flush();
  StatsEntriesFile& s = StatsEntries();
  s.stream();
  for (int i = 0; i < pairs + pairs / 4; ++i) {
    s.clearBuffer();
    s.rec.ProjNumber = i < pairs ? kProject : 2;
    s.rec.XValue.setScaled((i * 7919) % 9999999);
    s.rec.YValue.setScaled((i * 104729) % 9999999 - 5000000);
    s.add();
  }
  s.flush();
  AccessDbBeefEntries().Close();
  AccessStatsEntries().Close();
}

// A whole record, as the layer reads it and writes it back.
struct Row {
  sqlite3_int64 pos;
  int group;
  std::string animal;
  int begin, weigh, days, beginWeight, endWeight, corr, adg, index;
};

// The recalculation's reads and writes: two runs of figures and indexes, each entry read and
// written back whole as the layer does, each run closed by the footer's sums.
long long directBeef(sqlite3* db, bool window = false) {
  sqlite3_stmt* rows = prep(db,
                            "SELECT _pos, GroupNumber, AnimalNumber, BeginDate, WeightDate, Days, BeginWeight, "
                            "EndWeight, CorrWeight, ADG, \"Index\" FROM data "
                            "WHERE GroupNumber = ?1 AND GroupNumber <> 0 ORDER BY GroupNumber, _pos");
  sqlite3_stmt* write = prep(db,
                             "UPDATE data SET GroupNumber = ?1, AnimalNumber = ?2, BeginDate = ?3, WeightDate = ?4, "
                             "Days = ?5, BeginWeight = ?6, EndWeight = ?7, CorrWeight = ?8, ADG = ?9, \"Index\" = ?10 "
                             "WHERE _pos = ?11");
  auto put = [&](const Row& r) {
    sqlite3_bind_int(write, 1, r.group);
    sqlite3_bind_text(write, 2, r.animal.c_str(), static_cast<int>(r.animal.size()), SQLITE_TRANSIENT);
    const int values[] = {r.begin, r.weigh, r.days, r.beginWeight, r.endWeight, r.corr, r.adg, r.index};
    for (int i = 0; i < 8; ++i) sqlite3_bind_int(write, 3 + i, values[i]);
    sqlite3_bind_int64(write, 11, r.pos);
    check(sqlite3_step(write), db);
    sqlite3_reset(write);
  };
  sqlite3_stmt* sums = prep(db,
                            "SELECT Days, BeginWeight, EndWeight, CorrWeight, ADG FROM data "
                            "WHERE GroupNumber = ?1 AND GroupNumber <> 0 ORDER BY GroupNumber, _pos");
  auto read = [&] {
    std::vector<Row> out;
    sqlite3_bind_int(rows, 1, kGroup);
    while (sqlite3_step(rows) == SQLITE_ROW) {
      Row r;
      r.pos = sqlite3_column_int64(rows, 0);
      r.group = sqlite3_column_int(rows, 1);
      r.animal = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
      int* fields[] = {&r.begin, &r.weigh, &r.days, &r.beginWeight, &r.endWeight, &r.corr, &r.adg, &r.index};
      for (int i = 0; i < 8; ++i) *fields[i] = sqlite3_column_int(rows, 3 + i);
      out.push_back(std::move(r));
    }
    sqlite3_reset(rows);
    return out;
  };
  Dec<5, 0> average;
  long long total = 0;
  auto refill = [&] {
    long long n = 0, adg = 0;
    total = 0;
    sqlite3_bind_int(sums, 1, kGroup);
    while (sqlite3_step(sums) == SQLITE_ROW) {
      ++n;
      for (int c = 1; c < 5; ++c) total += sqlite3_column_int(sums, c);
      adg += sqlite3_column_int(sums, 4);
    }
    sqlite3_reset(sums);
    average = n ? Dec<5, 0>(Number(adg) / Number(n)) : Dec<5, 0>();
  };
  // What the window adds to each refill: the page of rows in view, through the columns' pictures.
  sqlite3_stmt* page = prep(db,
                            "SELECT GroupNumber, AnimalNumber, BeginDate, WeightDate, Days, BeginWeight, EndWeight, "
                            "CorrWeight, ADG, \"Index\" FROM data WHERE GroupNumber = ?1 AND GroupNumber <> 0 "
                            "ORDER BY GroupNumber, _pos LIMIT 11");
  std::size_t shown = 0;
  auto rowsInView = [&] {
    if (!window) return;
    static const char* pictures[] = {"@n3", "", "@D6B", "@D6B", "@N6B", "@N6B", "@N6B", "@N6B", "@N6B", "@N6B"};
    sqlite3_bind_int(page, 1, kGroup);
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(page) == SQLITE_ROW) {
      std::vector<std::string> texts;
      for (int c = 0; c < 10; ++c) {
        LONG v = sqlite3_column_int(page, c);
        texts.push_back(c == 1 ? std::string(reinterpret_cast<const char*>(sqlite3_column_text(page, c)))
                               : format(Var(v), pictures[c]));
      }
      rows.push_back(std::move(texts));
    }
    sqlite3_reset(page);
    shown += rows.size();
  };
  check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
  if (!window) refill();  // the list's opening refill (the window's was made before it is timed)
  for (int run = 0; run < 2; ++run) {
    for (Row& r : read()) {
      BeefFigures f =
          beefFigures(r.begin, r.weigh, static_cast<SHORT>(r.beginWeight), static_cast<SHORT>(r.endWeight), kCorrDays);
      r.days = f.days;
      r.corr = f.corrWeight;
      r.adg = f.adg;
      put(r);
    }
    for (Row& r : read()) {
      r.index = beefIndex(static_cast<SHORT>(r.adg), average);
      put(r);
    }
    refill();
    rowsInView();
  }
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  if (window) {
    // The list's own refill after the form, around the record the form left.
    refill();
    rowsInView();
  }
  for (auto* s : {rows, write, sums, page}) sqlite3_finalize(s);
  return total;
}

// The refill's reads and the graph's reload: the figures and the rows as text.
long long directStats(sqlite3* db) {
  sqlite3_stmt* pairs = prep(db,
                             "SELECT XValue, YValue FROM data WHERE ProjNumber = ?1 "
                             "ORDER BY ProjNumber, XValue, _pos");
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  PairSums sums;
  sqlite3_bind_int(pairs, 1, kProject);
  while (sqlite3_step(pairs) == SQLITE_ROW)
    sums.add(Number::fromScaled(sqlite3_column_int64(pairs, 0), 2),
             Number::fromScaled(sqlite3_column_int64(pairs, 1), 2));
  sqlite3_reset(pairs);
  Statistics st = statisticsOf(sums);
  std::vector<std::vector<std::string>> rows;
  Dec<7, 2> x, y;
  while (sqlite3_step(pairs) == SQLITE_ROW) {
    x.setScaled(sqlite3_column_int64(pairs, 0));
    y.setScaled(sqlite3_column_int64(pairs, 1));
    rows.push_back({x.text(), y.text()});
  }
  sqlite3_reset(pairs);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_finalize(pairs);
  return st.COUNT + static_cast<long long>(rows.size());
}

// The pairs window's refill on choosing the X order: the figures, the graph's rows and the
// first page of the list in X order.
long long directStatsWindow(sqlite3* db) {
  long long total = directStats(db);
  sqlite3_stmt* page = prep(db,
                            "SELECT XValue, YValue, _pos FROM data WHERE ProjNumber = ?1 "
                            "ORDER BY ProjNumber, XValue, _pos LIMIT 11");
  sqlite3_bind_int(page, 1, kProject);
  Dec<7, 2> x, y;
  std::vector<std::string> texts;
  while (sqlite3_step(page) == SQLITE_ROW) {
    x.setScaled(sqlite3_column_int64(page, 0));
    y.setScaled(sqlite3_column_int64(page, 1));
    texts.push_back(format(Var(x), "@n-10.2"));
    texts.push_back(format(Var(y), "@n-10.2"));
  }
  sqlite3_finalize(page);
  [[maybe_unused]] static volatile std::size_t shown;  // the page's texts are made, as the list makes them
  shown = texts.size();
  return total;
}

}  // namespace

// One measure's two sides: the best of each, and each round's ratio (the sides run in turn).
struct Paired {
  static constexpr double kGoal = 2;
  double best[2] = {1e9, 1e9};
  double now[2] = {0, 0};
  std::vector<double> ratios;
  void take(int side, double s) {
    now[side] = s;
    best[side] = std::min(best[side], s);
    if (side == 1) ratios.push_back(now[0] / now[1]);
  }
  double median() const {
    std::vector<double> r = ratios;
    std::sort(r.begin(), r.end());
    return r.empty() ? 0 : r[r.size() / 2];
  }
};

int main(int argc, char** argv) {
  const int animals = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int pairs = argc > 2 ? std::atoi(argv[2]) : 10000;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  char tmpl[] = "/tmp/trev-farm-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);

  Paired beef, stats, window, statsWindow;
  long long checks[8] = {};
  HeadlessDesktop desk;
  setDesktop(&desk);
  std::thread([&] {
    DictionaryInit();
    for (int round = 0; round < rounds; ++round) {
      populate(animals, pairs);
      std::filesystem::copy_file("DBBEEFEN.tps", "direct-beef.db", std::filesystem::copy_options::overwrite_existing);
      std::filesystem::copy_file("STATSENT.tps", "direct-stats.db", std::filesystem::copy_options::overwrite_existing);

      AccessDbBeefEntries().Open();
      AccessStatsEntries().Open();
      auto t = std::chrono::steady_clock::now();
      BeefTotals totals;
      SumBeefEntries(kGroup, totals);  // the list's opening refill
      RecalcBeefIndex(kGroup, kCorrDays, totals);
      beef.take(0, seconds(t));
      checks[0] = totals.TOTALBEGIN + totals.TOTALEND + totals.TOTALCORR + totals.TOTALADG;

      t = std::chrono::steady_clock::now();
      Statistics st;
      CalcStatistics(kProject, st);
      auto rows = graphRows(kProject);
      stats.take(0, seconds(t));
      checks[2] = st.COUNT + static_cast<long long>(rows.size());
      AccessDbBeefEntries().Close();
      AccessStatsEntries().Close();

      sqlite3* db = openDirect("direct-beef.db");
      t = std::chrono::steady_clock::now();
      checks[1] = directBeef(db);
      beef.take(1, seconds(t));
      sqlite3_close(db);
      db = openDirect("direct-stats.db");
      t = std::chrono::steady_clock::now();
      checks[3] = directStats(db);
      stats.take(1, seconds(t));
      sqlite3_close(db);

      // The entries window: opened on the group, the entry form opened and cancelled; timed
      // from Cancel to every thread idle again.
      populate(animals, 0);
      std::filesystem::copy_file("DBBEEFEN.tps", "direct-window.db", std::filesystem::copy_options::overwrite_existing);
      START([] {
        AccessDbBeefGroups().Open();
        DbBeefGroups().rec.GroupNumber = kGroup;
        DbBeefGroups().get(DbBeefGroupsFile::KeyGroupNumber);
        IndexEntryBrowse();
        AccessDbBeefGroups().Close();
      });
      settle(60000);
      auto press = [&](const char* equate) {
        ShownWindow w = *desk.newest();
        ProgramPort::input(w.snap.id, {.kind = InputKind::Press, .control = w.number(equate)});
      };
      press("?INSERT");
      settle(60000);
      t = std::chrono::steady_clock::now();
      press("?CANCEL");
      settle(60000);
      window.take(0, seconds(t));
      ShownWindow list = *desk.newest();
      checks[4] = 0;
      for (const char* sum : {"?TOTALBEGIN", "?TOTALEND", "?TOTALCORR", "?TOTALADG"}) {
        std::string text = list.control(list.number(sum))->text;
        std::erase(text, ',');
        checks[4] += std::atoll(text.c_str());
      }
      ProgramPort::input(list.snap.id, {.kind = InputKind::CloseBox});
      settle(60000);
      joinAll(60000);
      db = openDirect("direct-window.db");
      t = std::chrono::steady_clock::now();
      checks[5] = directBeef(db, true);
      window.take(1, seconds(t));
      sqlite3_close(db);

      // The pairs window: opened on the project, then its X-order tab chosen (the refill with
      // the figures, the graph's reload and the page); timed to every thread idle again.
      populate(0, pairs);
      std::filesystem::copy_file("STATSENT.tps", "direct-statswin.db",
                                 std::filesystem::copy_options::overwrite_existing);
      START([] {
        AccessStatsProjects().Open();
        StatsProjects().clearBuffer();
        StatsProjects().rec.ProjNumber = kProject;
        ThreadRequest = request::Select;
        ProjectEntries();
        AccessStatsProjects().Close();
      });
      settle(60000);
      ShownWindow pairsWindow = *desk.newest();
      t = std::chrono::steady_clock::now();
      ProgramPort::input(pairsWindow.snap.id,
                         {.kind = InputKind::Choose, .control = pairsWindow.number("?SHEET1"), .row = 2});
      settle(60000);
      statsWindow.take(0, seconds(t));
      pairsWindow = *desk.newest();
      {
        std::string count = pairsWindow.control(pairsWindow.number("?COUNT"))->text;
        std::erase(count, ',');
        checks[6] = std::atoll(count.c_str()) +
                    static_cast<long long>(pairsWindow.control(pairsWindow.number("?INSIGHT"))->rows.size());
      }
      ProgramPort::input(pairsWindow.snap.id, {.kind = InputKind::CloseBox});
      settle(60000);
      joinAll(60000);
      db = openDirect("direct-statswin.db");
      t = std::chrono::steady_clock::now();
      checks[7] = directStatsWindow(db);
      statsWindow.take(1, seconds(t));
      sqlite3_close(db);
    }
    DictionaryKill();
  }).join();

  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);
  bool met = true;
  auto line = [&](const std::string& what, const Paired& p, bool same) {
    const double median = p.median();
    met = met && same && median <= Paired::kGoal;
    std::printf(
        "%s: layer %.4f s, direct %.4f s (best), ratio %.2f, median of the rounds' %.2f (goal at most %.0f) "
        "%s%s\n",
        what.c_str(), p.best[0], p.best[1], p.best[0] / p.best[1], median, Paired::kGoal,
        median <= Paired::kGoal ? "met" : "MISSED", same ? "" : " (results differ!)");
  };
  line("beef index, " + std::to_string(animals) + " animals, two runs with their refills", beef,
       checks[0] == checks[1]);
  line("beef index, " + std::to_string(animals) + " animals, the entries window after a returning form", window,
       checks[4] == checks[5]);
  line("statistics, " + std::to_string(pairs) + " pairs, refill and graph reload", stats, checks[2] == checks[3]);
  line("statistics, " + std::to_string(pairs) + " pairs, the pairs window's refill on its X tab (figures, graph, page)",
       statsWindow, checks[6] == checks[7]);
  return met ? 0 : 1;
}
