// The postal codes: (a) ReadPostalCodes importing a file of ROWS lines against the sqlite3
// shell's ".import --csv" of the same file into the same four columns with three
// case-insensitive indexes; (c) PostCodes opening on those rows (the whole table read into its
// list by post office) against reading them in that order through the SQLite C API, each row
// formatted by the same pictures. Best of 3 rounds each; prints seconds, ratios and the goal
// (each median ratio at most 2); ends with status 1 when one is missed.
//
//   trev_codes_bench [ROWS]     (100,000 by default)
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/model/Dictionary.h"
#include "reference/CodeBrowses.h"
#include "runtime/data/TrevCollation.h"
#include "runtime/values/Picture.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/Thread.h"

using namespace trev;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// Elapsed wall time since `from` on the steady clock, in seconds as a double.
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Each call draws three numbers from `rng`, so the names depend on the order of calls: one of ten
// starts, one of ten ends, then a space and 0 to 999, such as "Klipdorp 17".
std::string placeName(std::mt19937& rng) {
  static const char* parts[] = {"Bloem", "Klip", "Wolwe", "Kaap", "Port", "Riet", "Vaal", "Mossel", "Berg", "Sand"};
  static const char* ends[] = {"fontein", "dorp", "stad", "rivier", "baai", "kop", "vlei", "berg", "kraal", "hoek"};
  return std::string(parts[rng() % 10]) + ends[rng() % 10] + " " + std::to_string(rng() % 1000);
}

void writeFile(const fs::path& file, int rows) {
  // A fixed seed makes every run write the same file, so rounds and runs compare like with like.
  std::mt19937 rng(42);
  std::ofstream out(file);
  // Each line holds four quoted fields: a place, two codes from 1000 to 9999, and another place.
  // With zero or fewer rows the file is empty.
  for (int i = 0; i < rows; ++i)
    out << '"' << placeName(rng) << "\",\"" << 1000 + rng() % 9000 << "\",\"" << 1000 + rng() % 9000 << "\",\""
        << placeName(rng) << "\"\n";
}

// Settles again and again until the presence of a newest window matches `open`; there is no time
// limit.
void waitFor(HeadlessDesktop& desk, bool open) {
  for (;;) {
    settle(600000);
    if (desk.newest().has_value() == open) return;
  }
}

// From "&Update" to the window closed.
double importThroughWindow(HeadlessDesktop& desk, const fs::path& file) {
  // The clock starts only after the file dialog has been answered and the window has settled, so
  // opening the program is not counted.
  START(ReadPostalCodes, 25000);
  settle(600000);
  auto m = desk.pendingModal();
  // The import needs the file dialog first; without it the benchmark stops with status 1.
  if (!m) {
    std::fprintf(stderr, "no file dialog\n");
    std::exit(1);
  }
  desk.answer(m->id, ModalAnswer{0, 0, file.string()});
  settle(600000);
  auto w = desk.newest();
  UserInput in;
  in.kind = InputKind::Press;
  // The press goes to the control found by "?UPDATETRAN"; the time runs from just before the press
  // until no window is left.
  in.control = w->number("?UPDATETRAN");
  auto at = Clock::now();
  ProgramPort::input(w->snap.id, in);
  waitFor(desk, false);
  return seconds(at);
}

double importThroughShell(const fs::path& file) {
  // Deleting ref.db makes each round's shell import start from an empty database instead of adding
  // to the last round's rows.
  fs::remove("ref.db");
  std::ofstream script("import.sql");
  // The indexes exist before ".import", so the shell keeps them up to date while it loads, as the
  // header's comparison requires.
  script << "CREATE TABLE data(PostOffice TEXT, PosKode TEXT, StraatKode TEXT, PlekNaam TEXT);\n"
            "CREATE INDEX byName ON data(PostOffice COLLATE NOCASE);\n"
            "CREATE INDEX byCode ON data(PosKode COLLATE NOCASE);\n"
            "CREATE INDEX byPlace ON data(PlekNaam COLLATE NOCASE);\n"
            ".import --csv "
         << file.string() << " data\n";
  // The script is closed, and so flushed, before the clock starts and the shell reads it.
  script.close();
  auto at = Clock::now();
  // The time includes starting the shell process. A failure is only reported, and its time is
  // still returned.
  if (std::system("sqlite3 ref.db < import.sql") != 0) std::fprintf(stderr, "the sqlite3 shell failed\n");
  return seconds(at);
}

// From the start to the list shown.
double openBrowse(HeadlessDesktop& desk, std::size_t* shown) {
  // The clock starts before START, so opening the program counts towards the time until the list
  // shows.
  auto at = Clock::now();
  START(PostCodes, 25000);
  waitFor(desk, true);
  const double t = seconds(at);
  auto w = desk.newest();
  *shown = w->control(w->number("?LIST"))->rows.size();
  UserInput in;
  // Closing and waiting for no window lets the next round start from the same state.
  in.kind = InputKind::CloseBox;
  ProgramPort::input(w->snap.id, in);
  waitFor(desk, false);
  return t;
}

double readDirect(const std::string& path, std::size_t* rows) {
  auto at = Clock::now();
  // Each picture read once, as a careful direct program (and the list) reads them.
  const Picture pictures[] = {Picture("@s40"), Picture("@s4"), Picture("@s6"), Picture("@s50")};
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  TrevCollation::registerOn(db);
  sqlite3_stmt* s = nullptr;
  // Sorting by PostOffice and then _pos puts rows with the same post office in their stored order.
  sqlite3_prepare_v2(db, "SELECT _pos, PostOffice, PosKode, StraatKode, PlekNaam FROM data ORDER BY PostOffice, _pos",
                     -1, &s, nullptr);
  struct Row {
    long long pos;
    std::vector<std::string> texts;
  };
  std::vector<Row> out;
  while (sqlite3_step(s) == SQLITE_ROW) {
    Row r{sqlite3_column_int64(s, 0), {}};
    for (int c = 0; c < 4; ++c) {
      // A NULL column becomes an empty string before it is formatted.
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c + 1));
      r.texts.push_back(pictures[c].format(std::string_view(t ? t : "")));
    }
    out.push_back(std::move(r));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  *rows = out.size();
  return seconds(at);
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  // Every file the benchmark makes (postal.csv, ref.db, import.sql, postal.his) lands in this new
  // directory, because it becomes the working directory.
  char tmpl[] = "/tmp/trev-codes-bench-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  fs::current_path(dir);
  // The status stays 1 unless every goal is checked and met.
  int status = 1;
  const fs::path file = dir / "postal.csv";
  writeFile(file, rows);
  {
    HeadlessDesktop desk;
    setDesktop(&desk);
    double window = 0, shell = 0, browse = 0, direct = 0;
    std::vector<double> importRatios, openRatios;  // each round's, the two sides in turn
    std::size_t shown = 0, read = 0;
    const int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
      const double w = importThroughWindow(desk, file);
      // The window's import leaves the file as postal.his, and it is moved back so that the shell,
      // and the next round, read the same file.
      fs::rename(dir / "postal.his", file);
      const double s = importThroughShell(file);
      // Round 0 takes its own time, and later rounds keep the smaller one, which gives the best of
      // three.
      window = round ? std::min(window, w) : w;
      shell = round ? std::min(shell, s) : s;
      // Each ratio pairs the two sides of the same round, so a slow moment on the machine tends to
      // fall on both.
      importRatios.push_back(w / s);
    }
    // The table is opened only to learn its file's path, which the direct read then opens itself.
    AccessTablePos().Open();
    const std::string path = TablePos().path();
    AccessTablePos().Close();
    DictionaryKill();
    for (int round = 0; round < rounds; ++round) {
      const double b = openBrowse(desk, &shown);
      const double d = readDirect(path, &read);
      browse = round ? std::min(browse, b) : b;
      direct = round ? std::min(direct, d) : d;
      openRatios.push_back(b / d);
    }
    joinAll(10000);
    setDesktop(nullptr);
    // The vector is taken by copy, so sorting leaves the caller's order alone. For three rounds
    // {2.4, 1.1, 1.8}, the sorted middle r[1] is 1.8.
    auto median = [](std::vector<double> r) {
      std::sort(r.begin(), r.end());
      return r[r.size() / 2];
    };
    constexpr double kGoal = 2;
    const double importMedian = median(importRatios), openMedian = median(openRatios);
    std::printf(
        "%d postal lines, best of %d rounds (seconds: Trevalo / reference = ratio; median of the rounds' "
        "ratios; goal each at most %.0f)\n",
        rows, rounds, kGoal);
    std::printf("  %-34s %8.3f / %8.3f = %5.2f  median %5.2f %s\n", "import (sqlite3 .import --csv)", window, shell,
                window / shell, importMedian, importMedian <= kGoal ? "met" : "MISSED");
    std::printf("  %-34s %8.3f / %8.3f = %5.2f  median %5.2f %s (%zu rows in view, %zu read)\n",
                "PostCodes open (direct read)", browse, direct, browse / direct, openMedian,
                openMedian <= kGoal ? "met" : "MISSED", shown, read);
    // `shown > 0` is also required, so an empty list fails even when both ratios meet the goal.
    status = importMedian <= kGoal && openMedian <= kGoal && shown > 0 ? 0 : 1;
  }
  // The benchmark leaves the directory before it removes it.
  fs::current_path("/");
  fs::remove_all(dir);
  return status;
}
