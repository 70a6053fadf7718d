// A page-loaded browse of postal codes by post office, with an incremental locator, against
// the same reads written directly on the SQLite C API (rows formatted by the same pictures):
// opening, 1,000 page downs, End, 1,000 page ups, 1,000 locates, a thumb drop at 50 % (directly
// as the browse positions it: first and last name, a name between, the page from there). Both
// sides read each picture once and prepare each statement when they first need it, and both
// must show the same first row after the page downs and after the page ups.
// Prints the seconds of each, the ratio browse / direct with the median of the rounds' ratios,
// and the resident memory after opening and after the run, each against its goal; ends with
// status 1 when one is missed.
//
//   trev_browse_bench [ROWS]     (100,000 by default)
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/model/Dictionary.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/data/TrevCollation.h"
#include "runtime/values/Picture.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/Thread.h"

using namespace trev;

namespace {

using Clock = std::chrono::steady_clock;
// Seconds passed since from, on the steady clock.
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// VmRSS in KiB. atol skips the spaces after the six-character field name and stops at " kB". The
// result is 0 when the field is missing.
long residentKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// 20 parts times 10 endings, plus a number from 0 to 999. One part starts with a letter outside
// ASCII, so the collation has to order more than plain ASCII.
std::string placeName(std::mt19937& rng) {
  static const char* parts[] = {"Bloem", "Klip", "Wolwe", "Kaap",  "Port", "Riet", "Vaal", "Ê",    "Mossel", "Berg",
                                "Sand",  "Oos",  "Wes",   "Noord", "Suid", "Dor",  "Hoop", "Leeu", "Rooi",   "Wit"};
  static const char* ends[] = {"fontein", "dorp", "stad", "rivier", "baai", "kop", "vlei", "berg", "kraal", "hoek"};
  std::string s = std::string(parts[rng() % 20]) + ends[rng() % 10];
  s += " " + std::to_string(rng() % 1000);
  return s;
}

// One picture per column. The browse's columns and Direct's pictures_ both read these, so both
// sides format rows the same way.
const char* kPictures[] = {"@s40", "@s4", "@s40"};
// Rows per page: the browse's pageRows and every LIMIT on the direct side.
const int kPage = 20;
const int kSteps = 1000;

struct Times {
  double open = 0, down = 0, end = 0, up = 0, locate = 0, thumb = 0;
};

// Fixed seed 7, so both sides locate the same 1,000 texts. Each text is the first 1 to 4 bytes of
// a generated place name.
std::vector<std::string> locateTexts() {
  std::mt19937 rng(7);
  std::vector<std::string> out;
  for (int i = 0; i < kSteps; ++i) {
    std::string s = placeName(rng);
    out.push_back(s.substr(0, 1 + rng() % 4));
  }
  return out;
}

// ------------------------------------------------------------------ through the browse

class BenchWindow : public WindowManager {
 public:
  // The window's "?CLOSE" control number goes into the frame together with RelateTablePos.
  explicit BenchWindow(Window& w) : WindowManager(w, browseFrame("BenchBrowse", w.number("?CLOSE"), RelateTablePos)) {}
  // A nonzero level from the base is returned unchanged. Otherwise the browse is bound to the list
  // control and the view, and the page size is set to match the direct side.
  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    brw.Init(window.number("?LIST"), view, RelateTablePos(), *this);
    brw.pageRows = kPage;
    return level::Benign;
  }
  void BrowseSetup() override {
    // The three fields are added in the order of the list's columns and of the direct SELECT, so
    // texts[0] is the post office on both sides.
    brw.AddSortOrder(TablePosFile::NAAMKEY);
    locator.Init(0, "POS:PostOffice", true, brw);
    brw.AddLocator(locator);
    brw.AddField("POS:PostOffice");
    brw.AddField("POS:PosKode");
    brw.AddField("POS:PlekNaam");
  }
  ViewManager view{TablePos()};
  BrowseManager brw;
  IncrementalLocator locator;
};

// What each side shows after its page downs and after its page ups: the first row's first column.
struct Checks {
  std::string down, up;
};

// Times the same steps as directRun, in the same order. The two resident readings are taken after
// opening and before Kill.
Times browseRun(long* rssOpen, long* rssEnd, Checks* check) {
  Times t;
  WindowDef d("Post codes");
  auto list = d.list("?LIST");
  list.column(ColumnDef("Post Office", 143, 'L', kPictures[0]));
  list.column(ColumnDef("P-Code", 27, 'L', kPictures[1]));
  list.column(ColumnDef("Place", 177, 'L', kPictures[2]));
  d.button("Close").equate("?CLOSE");
  Window w(d, "BenchBrowse");
  BenchWindow wm(w);
  auto at = Clock::now();
  wm.Init();
  // Without this, the opening time would leave out the first page's load.
  wm.brw.Refill();  // as the first event would
  t.open = seconds(at);
  *rssOpen = residentKiB();
  at = Clock::now();
  for (int i = 0; i < kSteps; ++i) wm.brw.PageDown();
  t.down = seconds(at);
  // The first row's first column after the page downs, compared later with the direct side's.
  check->down = wm.brw.queue().front().texts[0];
  at = Clock::now();
  wm.brw.ScrollBottom();
  t.end = seconds(at);
  at = Clock::now();
  for (int i = 0; i < kSteps; ++i) wm.brw.PageUp();
  t.up = seconds(at);
  check->up = wm.brw.queue().front().texts[0];
  std::vector<std::string> texts = locateTexts();
  at = Clock::now();
  for (const std::string& s : texts) {
    // The locate text is put in the record buffer, cleared first so no field of an earlier row
    // stays behind.
    TablePos().clearBuffer();
    TablePos().rec.PostOffice = s;
    wm.brw.Locate();
  }
  t.locate = seconds(at);
  at = Clock::now();
  wm.brw.ThumbTo(50);
  t.thumb = seconds(at);
  *rssEnd = residentKiB();
  wm.Kill();
  return t;
}

// ------------------------------------------------------------------ directly

struct Row {
  // pos and name are the keyset the direct statements continue from; texts holds the three
  // formatted columns.
  long long pos;
  std::string name;
  std::vector<std::string> texts;
};

// The browse's reads done by hand: one page of rows kept in list order and moved by keyset queries
// on (PostOffice, _pos).
class Direct {
 public:
  explicit Direct(const std::string& path) {
    // The file is only read here; TrevCollation is then registered on this connection, as the
    // layer does on its own.
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    TrevCollation::registerOn(db_);
  }
  ~Direct() {
    // Statements never used are still null, and sqlite3_finalize accepts null.
    for (sqlite3_stmt* s : {first_, after_, before_, last_, from_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  // The first kPage rows in list order.
  void open() { page_ = run(first(), {}, false); }
  void down() {
    // For example, with rows 1 to 20 shown, after gives 21 to 40; the page grows to 40 rows and is
    // trimmed from the front back to 21 to 40. At the end of the data more is empty and the page
    // stays.
    auto more = run(after(), page_.back(), false);
    for (auto& r : more) page_.push_back(std::move(r));
    while (page_.size() > kPage) page_.erase(page_.begin());
  }
  void up() {
    // before reads downward from the page's first row; collect reverses the result so it goes in
    // front in list order, and the tail is trimmed to kPage.
    auto more = run(before(), page_.front(), true);  // in list order, the row next above the page last
    page_.insert(page_.begin(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    while (page_.size() > kPage) page_.pop_back();
  }
  // The last kPage rows, read downward and reversed into list order.
  void end() { page_ = run(last(), {}, true); }
  void locate(const std::string& s) {
    sqlite3_stmt* q = from();
    sqlite3_bind_text(q, 1, s.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(q, 2, kPage);
    page_ = collect(q, false);
  }
  // The browse's positioning: the first and the last name, a name that far between them, and
  // the page from there.
  void thumb(int percent) {
    // Binding LIMIT 1 stays on first_ and last_ after this call, but run() binds kPage again each
    // time it uses them. With an empty table there is nothing to thumb to.
    sqlite3_bind_int(first(), 1, 1);
    const auto a = collect(first(), false);
    sqlite3_bind_int(last(), 1, 1);
    const auto b = collect(last(), false);
    if (a.empty() || b.empty()) return;
    locate(between(a.front().name, b.front().name, percent));
  }
  const std::vector<Row>& page() const { return page_; }

 private:
  // Each statement is prepared when first used, as the browse prepares its own.
  sqlite3_stmt* prepared(sqlite3_stmt*& s, const char* rest) {
    // Prepared once into the member and reused after that. A failed prepare ends the bench.
    if (s) return s;
    const std::string sql = std::string("SELECT _pos, PostOffice, PosKode, PlekNaam FROM data ") + rest;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db_));
      std::exit(1);
    }
    return s;
  }
  sqlite3_stmt* first() { return prepared(first_, "ORDER BY PostOffice, _pos LIMIT ?1"); }
  sqlite3_stmt* after() {
    // The row comparison continues strictly past the given row, with _pos deciding between equal
    // post office names.
    return prepared(after_, "WHERE (PostOffice, _pos) > (?1, ?2) ORDER BY PostOffice, _pos LIMIT ?3");
  }
  sqlite3_stmt* before() {
    return prepared(before_, "WHERE (PostOffice, _pos) < (?1, ?2) ORDER BY PostOffice DESC, _pos DESC LIMIT ?3");
  }
  sqlite3_stmt* last() { return prepared(last_, "ORDER BY PostOffice DESC, _pos DESC LIMIT ?1"); }
  sqlite3_stmt* from() { return prepared(from_, "WHERE PostOffice >= ?1 ORDER BY PostOffice, _pos LIMIT ?2"); }
  // For after_ and before_ the row is bound as ?1 and ?2 and the LIMIT is ?3. For the other
  // statements the LIMIT is ?1. The statement is identified by comparing its pointer with the
  // members.
  std::vector<Row> run(sqlite3_stmt* s, const Row& from, bool back) {
    int i = 1;
    if (s == after_ || s == before_) {
      sqlite3_bind_text(s, i++, from.name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(s, i++, from.pos);
    }
    sqlite3_bind_int(s, i, kPage);
    return collect(s, back);
  }
  std::vector<Row> collect(sqlite3_stmt* s, bool back) {
    std::vector<Row> out;
    while (sqlite3_step(s) == SQLITE_ROW) {
      Row r;
      r.pos = sqlite3_column_int64(s, 0);
      r.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      for (int c = 0; c < 3; ++c) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c + 1));
        // Columns 1 to 3 go through the three pictures in order, and a NULL text is formatted as
        // empty.
        r.texts.push_back(pictures_[c].format(std::string_view(t ? t : "")));
      }
      out.push_back(std::move(r));
    }
    // The reset lets the statement run again. Bindings stay until they are bound anew.
    sqlite3_reset(s);
    if (back) std::reverse(out.begin(), out.end());
    return out;
  }
  sqlite3* db_ = nullptr;
  // Read once, as the browse reads its columns' pictures.
  const Picture pictures_[3] = {Picture(kPictures[0]), Picture(kPictures[1]), Picture(kPictures[2])};
  // The first eight letters, without regard to case, as a number; percent of the way from a to b.
  static std::string between(const std::string& a, const std::string& b, int percent) {
    // For example, "AB" becomes 0x4142000000000000: each byte is uppercased and placed from the
    // top down, and shorter names are padded with zeros.
    auto weight = [](const std::string& s) {
      unsigned long long w = 0;
      for (std::size_t i = 0; i < 8; ++i)
        w = w << 8 | (i < s.size() ? static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(s[i]))) : 0);
      return w;
    };
    const unsigned long long wa = weight(a), wb = weight(b);
    // The product is taken in 128 bits so (wb - wa) * percent can't overflow. With "AB" to "AD" at
    // 50, 0x0002... * 50 / 100 = 0x0001..., so w is 0x4143... and the result is "AC".
    const unsigned long long w =
        wa + static_cast<unsigned long long>(static_cast<unsigned __int128>(wb - wa) * percent / 100);
    std::string r;
    // Zero bytes are skipped, so padding never ends up in the text.
    for (int i = 7; i >= 0; --i)
      if (char c = static_cast<char>(w >> (8 * i) & 0xff)) r += c;
    return r;
  }
  sqlite3_stmt *first_ = nullptr, *after_ = nullptr, *before_ = nullptr, *last_ = nullptr, *from_ = nullptr;
  std::vector<Row> page_;
};

// Opening here includes opening the connection and reading the first page. No resident memory is
// measured on this side.
Times directRun(const std::string& path, Checks* check) {
  Times t;
  auto at = Clock::now();
  Direct d(path);
  d.open();
  t.open = seconds(at);
  at = Clock::now();
  for (int i = 0; i < kSteps; ++i) d.down();
  t.down = seconds(at);
  check->down = d.page().front().texts[0];
  at = Clock::now();
  d.end();
  t.end = seconds(at);
  at = Clock::now();
  for (int i = 0; i < kSteps; ++i) d.up();
  t.up = seconds(at);
  check->up = d.page().front().texts[0];
  std::vector<std::string> texts = locateTexts();
  at = Clock::now();
  for (const std::string& s : texts) d.locate(s);
  t.locate = seconds(at);
  at = Clock::now();
  d.thumb(50);
  t.thumb = seconds(at);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  // 100,000 rows by default.
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  char tmpl[] = "/tmp/trev-browse-bench-XXXXXX";
  std::filesystem::path dir = mkdtemp(tmpl);
  std::filesystem::current_path(dir);
  int status = 1;
  {
    std::mt19937 rng(42);
    // The table is built through the layer before any timing, then closed. Direct opens the same
    // file later through path.
    AccessTablePos().Open();
    TablePos().stream();
    for (int i = 0; i < rows; ++i) {
      auto& f = TablePos();
      f.clearBuffer();
      f.rec.PostOffice = placeName(rng);
      f.rec.PosKode = std::to_string(1000 + rng() % 9000);
      f.rec.PlekNaam = placeName(rng);
      f.add();
    }
    TablePos().flush();
    std::string path = TablePos().path();
    AccessTablePos().Close();
    DictionaryKill();

    HeadlessDesktop desk;
    // The browse windows run on this headless desktop until it is cleared after the rounds.
    setDesktop(&desk);
    Times b{}, best{}, direct{}, bestDirect{};
    // Each measure's ratio in each round, browse and direct run in turn: the goal is on their medians.
    std::vector<double> ratios[6];
    // Overwritten each round, so the resident goal is judged on the last round's browse.
    long rssOpen = 0, rssEnd = 0;
    Checks checkBrowse, checkDirect;
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
      // The browse is run through START and joinAll within each round, before the direct side of
      // the same round.
      START([&] { b = browseRun(&rssOpen, &rssEnd, &checkBrowse); });
      joinAll(600000);
      direct = directRun(path, &checkDirect);
      auto keep = [&](Times& into, const Times& t) {
        // Keeps the lowest time over the rounds; the first round takes its value as it is.
        auto m = [&](double& a, double v) { a = round == 0 ? v : std::min(a, v); };
        m(into.open, t.open), m(into.down, t.down), m(into.end, t.end), m(into.up, t.up), m(into.locate, t.locate),
            m(into.thumb, t.thumb);
      };
      keep(best, b);
      keep(bestDirect, direct);
      const double lay[] = {b.open, b.down, b.end, b.up, b.locate, b.thumb};
      const double dir[] = {direct.open, direct.down, direct.end, direct.up, direct.locate, direct.thumb};
      // A direct time of 0 gives a ratio of 0, which meets the goal.
      for (int i = 0; i < 6; ++i) ratios[i].push_back(dir[i] > 0 ? lay[i] / dir[i] : 0);
    }
    setDesktop(nullptr);
    if (checkBrowse.down != checkDirect.down)
      std::printf("warning: after the page downs the browse shows \"%s\", directly \"%s\"\n", checkBrowse.down.c_str(),
                  checkDirect.down.c_str());
    if (checkBrowse.up != checkDirect.up)
      std::printf("warning: after the page ups the browse shows \"%s\", directly \"%s\"\n", checkBrowse.up.c_str(),
                  checkDirect.up.c_str());
    constexpr double kGoal = 1.5;
    constexpr long kResidentGoalKib = 2048;
    // Different first rows on the two sides fail the run, in addition to the warnings above.
    bool met = checkBrowse.down == checkDirect.down && checkBrowse.up == checkDirect.up;
    std::printf(
        "%d rows, %d a page, %d rounds (seconds, best: browse / direct = ratio; median of the rounds' "
        "ratios; goal each at most %.1f)\n",
        rows, kPage, rounds, kGoal);
    const char* what[] = {"open", "1,000 page downs", "End", "1,000 page ups", "1,000 locates", "thumb at 50 %"};
    const double lay[] = {best.open, best.down, best.end, best.up, best.locate, best.thumb};
    const double dir[] = {bestDirect.open, bestDirect.down,   bestDirect.end,
                          bestDirect.up,   bestDirect.locate, bestDirect.thumb};
    for (int i = 0; i < 6; ++i) {
      std::sort(ratios[i].begin(), ratios[i].end());
      // With 5 rounds this is the third of the sorted ratios; with an even count it is the upper
      // of the two middle ones.
      const double median = ratios[i][ratios[i].size() / 2];
      met = met && median <= kGoal;
      std::printf("  %-18s %9.4f / %9.4f = %5.2f  median %5.2f%s\n", what[i], lay[i], dir[i],
                  dir[i] > 0 ? lay[i] / dir[i] : 0, median, median <= kGoal ? "" : "  MISSED");
    }
    // The growth from after opening to the end of the run may be at most 2,048 KiB.
    const bool residentMet = rssEnd - rssOpen <= kResidentGoalKib;
    met = met && residentMet;
    std::printf("resident: %ld KiB after opening, %ld KiB after the run (%+ld KiB; goal within %ld KiB) %s\n", rssOpen,
                rssEnd, rssEnd - rssOpen, kResidentGoalKib, residentMet ? "met" : "MISSED");
    std::printf("goals: %s\n", met ? "met" : "MISSED");
    status = met ? 0 : 1;
  }
  // Leaves the directory before deleting it.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return status;
}
