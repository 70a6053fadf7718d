#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/model/DataModel.h"
#include "farm/BrowseMonth.h"
#include "farm/IndexBeef.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"

namespace trev {
namespace {

TEST(IndexBeef, WeighDaysOutsideTheGroupsLimitsAreRefusedWithTheirCount) {
  const LONG day = DATE(1, 1, 2024);
  struct Case {
    LONG begin, weigh;
    SHORT min, max;
    std::optional<LONG> refused;
  } cases[] = {
      {day, day + 60, 60, 160, std::nullopt},  // the limits themselves are in
      {day, day + 160, 60, 160, std::nullopt}, {day, day + 59, 60, 160, 59},
      {day, day + 161, 60, 160, 161},          {day, day - 1, 0, 160, -1},  // weighed before the begin date
      {day, day, 0, 160, std::nullopt},                                     // no days at all, allowed by a minimum of 0
      {day - 65636, day, 60, 160, 65636},                                   // 100 in 16 bits: never wrapped into range
      {day + 65436, day, -200, 160, -65436},                                // 100 in 16 bits the other way
      {day, day + 100, 200, 100, 100},                                      // a minimum above the maximum takes nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(weighDaysRefused(c.begin, c.weigh, c.min, c.max), c.refused) << c.weigh - c.begin << " days";
  EXPECT_EQ(weighDaysMessage(65636, 1), "65636 days are not in range");
  EXPECT_EQ(weighDaysMessage(-1, 2), "-1 dae is buite grense");
}

TEST(IndexBeef, OwnTypeKeepsTheCountsItHadAndNeedsThemInOrder) {
  DbBeefGroupsRecord g{};
  g.IndexType = 2;
  setIndexType(g);
  g.IndexType = 5;
  setIndexType(g);
  EXPECT_EQ(g.IndexDescription.trimmed(), "Other");
  EXPECT_EQ(g.CorrDays, 205);
  EXPECT_EQ(g.MinDays, 150);
  EXPECT_EQ(g.MaxDays, 270);
  // A type the option cannot give leaves the group as it was.
  for (SHORT odd : {SHORT(0), SHORT(-1), SHORT(7)}) {
    g.IndexType = odd;
    setIndexType(g);
    EXPECT_EQ(g.IndexDescription.trimmed(), "Other");
    EXPECT_EQ(g.CorrDays, 205);
  }

  struct Case {
    SHORT type, corr, min, max;
    bool accepted;
  } cases[] = {
      {5, 100, 60, 160, true},  {5, 60, 60, 160, true},   {5, 160, 60, 160, true},   {5, 59, 60, 160, false},
      {5, 161, 60, 160, false}, {5, 50, 200, 100, false}, {5, 100, 200, 100, false}, {5, 200, 200, 100, false},
      {2, 50, 200, 100, true},  // presets are not checked: they are in order
  };
  for (const Case& c : cases) {
    DbBeefGroupsRecord r{};
    r.IndexType = c.type;
    r.CorrDays = c.corr;
    r.MinDays = c.min;
    r.MaxDays = c.max;
    EXPECT_EQ(corrDaysAccepted(r), c.accepted) << c.type << ": " << c.min << " <= " << c.corr << " <= " << c.max;
  }
}

// The windows on their own thread against a desktop without a screen, in a scratch folder.
struct BeefWindows : ::testing::Test {
  HeadlessDesktop desk;
  std::filesystem::path before = std::filesystem::current_path(), data;
  void SetUp() override {
    char tmpl[] = "/tmp/trev-beef-XXXXXX";
    data = mkdtemp(tmpl);
    std::filesystem::current_path(data);
    setDesktop(&desk);
  }
  void TearDown() override {
    for (int i = 0; i < 10 && desk.newest(); ++i) {
      for (const ModalRequest& m : desk.pendingModals()) desk.answer(m.id, {.button = button::Ok});
      if (auto w = desk.newest()) ProgramPort::input(w->snap.id, {.kind = InputKind::CloseBox});
      settle(10000);
    }
    EXPECT_TRUE(joinAll(10000));
    std::filesystem::current_path(before);
    // A program thread's own transaction file goes as the thread finishes, which may be while
    // this walks the folder: try again rather than fail on a file that just went.
    std::error_code ec;
    for (int i = 0; i < 50 && (std::filesystem::remove_all(data, ec), ec); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ShownWindow win() {
    EXPECT_TRUE(settle(10000));
    auto w = desk.newest();
    EXPECT_TRUE(w.has_value());
    return *w;
  }
  void send(UserInput in) {
    ProgramPort::input(win().snap.id, in);
    settle(10000);
  }
  void press(const char* equate) { send({.kind = InputKind::Press, .control = win().number(equate)}); }
  void choose(const char* equate, int row) {
    send({.kind = InputKind::Choose, .control = win().number(equate), .row = row});
  }
  std::vector<std::vector<std::string>> rows() {
    ShownWindow w = win();
    return w.control(w.number("?LIST"))->rows;
  }
  // A list cell as shown, without the blanks its picture pads it with.
  std::string cell(std::size_t row, std::size_t column) {
    std::string t = rows().at(row).at(column);
    t.erase(0, t.find_first_not_of(' ') == std::string::npos ? t.size() : t.find_first_not_of(' '));
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
};

TEST_F(BeefWindows, MonthListAnswersByRequestAndLeavesThePickedMonth) {
  struct Case {
    int request;
    const char* button;
    int response;
    ULONG month;  // in the buffer afterwards (0: not looked at)
  } cases[] = {
      {request::Select, "?SELECT", response::Completed, 3},
      {request::Select, "?CLOSE", response::Cancelled, 0},
      {request::None, "?CLOSE", response::Completed, 0},
  };
  for (const Case& c : cases) {
    std::atomic<int> response{-1};
    std::atomic<ULONG> month{0};
    START([&] {
      ThreadRequest = static_cast<BYTE>(c.request);
      BrowseMonth();
      response = ThreadResponse;
      month = DbMonth().rec.MonthNr;
    });
    ASSERT_EQ(win().snap.caption, "Select a Month");
    ASSERT_EQ(rows().size(), 12u);
    choose("?LIST", 3);
    press(c.button);
    ASSERT_TRUE(joinAll(10000));
    EXPECT_EQ(response, c.response) << c.button;
    if (c.month) EXPECT_EQ(month, c.month);
  }
}

// A group of one animal whose figures are not written yet.
void oneAnimalGroup() {
  AccessDbBeefGroups().Open();
  DbBeefGroupsFile& g = DbBeefGroups();
  g.clearBuffer();
  g.rec.GroupNumber = 1;
  g.rec.IndexType = 1;
  setIndexType(g.rec);
  ASSERT_EQ(g.add(), 0);
  AccessDbBeefEntries().Open();
  DbBeefEntriesFile& e = DbBeefEntries();
  e.clearBuffer();
  e.rec.GroupNumber = 1;
  e.rec.AnimalNumber = "A1";
  e.rec.BeginDate = DATE(3, 1, 2024);
  e.rec.WeightDate = DATE(5, 31, 2024);
  e.rec.BeginWeight = 200;
  e.rec.EndWeight = 290;
  ASSERT_EQ(e.add(), 0);
  AccessDbBeefEntries().Close();
  AccessDbBeefGroups().Close();
}

TEST_F(BeefWindows, FailedWriteIsToldAndTheListStillRefills) {
  oneAnimalGroup();
  START([] {
    AccessDbBeefEntries().LOCKRECOVER = 0;  // another's lock is not waited for
    AccessDbBeefGroups().Open();
    DbBeefGroups().rec.GroupNumber = 1;
    DbBeefGroups().get(DbBeefGroupsFile::KeyGroupNumber);
    IndexEntryBrowse();
    AccessDbBeefGroups().Close();
  });
  ASSERT_EQ(win().snap.caption, "Index entries");
  ASSERT_EQ(rows().size(), 1u);

  // Another program holds the file's write lock while the form is used.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open("DBBEEFEN.tps", &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  press("?INSERT");
  ASSERT_EQ(win().snap.caption, "Beef index entry");
  press("?CANCEL");
  auto m = desk.pendingModal();
  ASSERT_TRUE(m.has_value());
  EXPECT_NE(m->text.find("The beef index could not be written: "), std::string::npos) << m->text;
  EXPECT_GT(m->text.size(), std::string("The beef index could not be written: ").size());
  EXPECT_EQ(m->buttons, button::Ok);  // told, with no offer to end the program
  desk.answer(m->id, {.button = button::Ok});
  ASSERT_TRUE(settle(10000));
  EXPECT_FALSE(desk.pendingModal().has_value());
  ASSERT_EQ(win().snap.caption, "Index entries");
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(cell(0, 1), "A1");
  EXPECT_EQ(cell(0, 9), "");  // nothing was computed

  // With the lock gone the next return of the form writes the figures.
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  press("?INSERT");
  press("?CANCEL");
  EXPECT_FALSE(desk.pendingModal().has_value());
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(cell(0, 4), "91");
  EXPECT_EQ(cell(0, 8), "989");
  EXPECT_EQ(cell(0, 9), "100");
}

// An entry and the figures of its group are stored as one: when the group's entries cannot be
// rewritten, the new animal is not stored either, the user is told, and the list shows the group
// as it is stored.
TEST_F(BeefWindows, AnEntryWhoseGroupCannotBeRecalculatedIsNotStored) {
  oneAnimalGroup();
  START([] {
    AccessDbBeefGroups().Open();
    DbBeefGroups().rec.GroupNumber = 1;
    DbBeefGroups().get(DbBeefGroupsFile::KeyGroupNumber);
    IndexEntryBrowse();
    AccessDbBeefGroups().Close();
  });
  ASSERT_EQ(win().snap.caption, "Index entries");
  // The animal already stored may be added, but no stored entry rewritten.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open("DBBEEFEN.tps", &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER stop BEFORE UPDATE ON data BEGIN SELECT RAISE(ABORT, 'disk trouble'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  press("?INSERT");
  ASSERT_EQ(win().snap.caption, "Beef index entry");
  auto type = [&](const char* equate, const char* text) {
    const int n = win().number(equate);
    send({.kind = InputKind::Focus, .control = n});
    send({.kind = InputKind::Text, .control = n, .text = text, .code = key::Tab});
  };
  type("?DBE:AnimalNumber", "B2");
  type("?DBE:BeginDate", "01/03/2024");
  type("?DBE:WeightDate", "31/05/2024");
  type("?DBE:BeginWeight", "200");
  type("?DBE:EndWeight", "300");
  press("?OK");
  std::string told;
  for (int i = 0; i < 3; ++i) {
    auto m = desk.pendingModal();
    if (!m) break;
    told += m->text + "\n";
    desk.answer(m->id, {.button = button::Ok});
    ASSERT_TRUE(settle(10000));
  }
  // The runtime's text for the user; SQLite's words go to standard error only.
  EXPECT_NE(told.find("File System Error (90)"), std::string::npos) << told;
  EXPECT_EQ(told.find("disk trouble"), std::string::npos) << told;
  ASSERT_EQ(win().snap.caption, "Index entries");
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(cell(0, 1), "A1");
  DbBeefEntriesFile stored;
  ASSERT_EQ(stored.open(), 0);
  EXPECT_EQ(stored.records(), 1);
}

// The printed list is another part of the program: once it is there, "Report" shows and calls
// it with request 4 and the list's group in the group buffer, and the list is read again after.
TEST_F(BeefWindows, ReportShowsOnceItsProcedureIsThere) {
  oneAnimalGroup();
  auto open = [] {
    START([] {
      AccessDbBeefGroups().Open();
      DbBeefGroups().rec.GroupNumber = 1;
      DbBeefGroups().get(DbBeefGroupsFile::KeyGroupNumber);
      IndexEntryBrowse();
      AccessDbBeefGroups().Close();
    });
  };
  open();
  ShownWindow w = win();
  EXPECT_FALSE(w.shows(w.number("?BUTTON5")));
  ProgramPort::input(w.snap.id, {.kind = InputKind::CloseBox});
  ASSERT_TRUE(joinAll(10000));

  if (findProcedure("BeefIndexReport")) GTEST_SKIP() << "the real report is part of this program";
  static std::atomic<int> calls{0}, request{-1}, group{-1};
  registerProcedure("BeefIndexReport", [] {
    ++calls;
    request = ThreadRequest;
    group = DbBeefGroups().rec.GroupNumber;
    DbBeefEntries().clearBuffer();  // what a report's own reading leaves behind
  });
  open();
  w = win();
  ASSERT_TRUE(w.shows(w.number("?BUTTON5")));
  press("?BUTTON5");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(request, request::Select);
  EXPECT_EQ(group, 1);
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(cell(0, 1), "A1");
}

}  // namespace
}  // namespace trev
