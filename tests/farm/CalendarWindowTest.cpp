#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <optional>

#include "farm/Calendar.h"
#include "runtime/values/Date.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"

namespace trev {
namespace {

// The calendar on a desktop without a screen, for what a script cannot read: where the ring
// is put and what the procedure returns. Its data files go to a scratch folder.
struct CalendarWindow : ::testing::Test {
  HeadlessDesktop desk;
  std::filesystem::path before = std::filesystem::current_path(), data;
  void SetUp() override {
    char tmpl[] = "/tmp/trev-calendar-XXXXXX";
    data = mkdtemp(tmpl);
    std::filesystem::current_path(data);
    setDesktop(&desk);
    fixTodayForTests(DATE(1, 31, 2023));
  }
  void TearDown() override {
    while (auto w = desk.newest()) {
      ProgramPort::input(w->snap.id, {.kind = InputKind::CloseBox});
      settle(10000);
    }
    EXPECT_TRUE(joinAll(10000));
    fixTodayForTests(0);
    std::filesystem::current_path(before);
    std::filesystem::remove_all(data);
  }
  ShownWindow win() {
    EXPECT_TRUE(settle(10000));
    auto w = desk.newest();
    EXPECT_TRUE(w.has_value());
    return *w;
  }
  void press(const char* equate) {
    ProgramPort::input(win().snap.id, {.kind = InputKind::Press, .control = win().number(equate)});
    settle(10000);
  }
  ControlState control(const char* equate) {
    ShownWindow w = win();
    return *w.control(w.number(equate));
  }
  // The ring's top left against the cell's: one dialog unit up and to the left.
  void expectRingAround(const char* cell) {
    const ControlState ring = control("?ELLIPSE"), c = control(cell);
    const ShownWindow w = win();
    const GridCell& at = w.snap.def.find(w.number(cell))->layout;
    EXPECT_FALSE(ring.hidden);
    EXPECT_EQ(ring.extra.at(prop::XPos), std::to_string(at.x - 1)) << cell;
    EXPECT_EQ(ring.extra.at(prop::YPos), std::to_string(at.y - 1)) << cell;
    EXPECT_EQ(ring.extra.at(prop::Width), "15");
    EXPECT_EQ(ring.extra.at(prop::Height), "15");
  }
};

TEST_F(CalendarWindow, ADayItCannotShowGivesTodayAndTheSelectedDayIsReturned) {
  std::atomic<LONG> result{-1};
  START([&] {
    LONG given = 0;
    result = DiaryCalendar(given);
  });
  expectRingAround("?DV:LOCDAY_31");  // 31 January 2023: a month from a Sunday
  press("?NEXTDAY");
  expectRingAround("?DV:LOCDAY_4");  // 1 February, a Wednesday
  press("?BUTTON14");
  EXPECT_TRUE(joinAll(10000));
  EXPECT_EQ(result.load(), DATE(2, 1, 2023));
}

TEST_F(CalendarWindow, ClosedByTheProgramEndingItReturnsNothing) {
  std::atomic<LONG> result{-1};
  START([&] {
    LONG given = DATE(6, 10, 2024);
    result = DiaryCalendar(given);
  });
  expectRingAround("?DV:LOCDAY_16");  // 10 June 2024: June starts on a Saturday
  ProgramPort::closeDown();
  EXPECT_TRUE(joinAll(10000));
  EXPECT_EQ(result.load(), 0);
}

// The ring (15 units square, one unit up and left of its cell, as the calendar puts it) lies
// around one day only, whichever day: it never covers a neighbour's number, and the numbers
// keep room between them.
TEST(CalendarGrid, TheRingAroundADayLeavesEveryOtherDayClear) {
  std::optional<WindowDef> def;
  for (const RegisteredWindow& r : windowDefinitions())
    if (r.procedure == "DiaryCalendar") def = r.make();
  ASSERT_TRUE(def.has_value());
  struct Box {
    std::string equate;
    int x, y, w, h;
  };
  std::vector<Box> days;
  for (const ControlDef& d : def->controls())
    if (d.equate == "?FIRSTDAY" || d.equate == "?LASTDAY" || d.equate.rfind("?DV:LOCDAY_", 0) == 0)
      days.push_back({d.equate, d.layout.x, d.layout.y, d.layout.width, d.layout.height});
  ASSERT_EQ(days.size(), 42u);
  auto apart = [](const Box& a, const Box& b, int gap) {
    return a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x || a.y + a.h + gap <= b.y || b.y + b.h + gap <= a.y;
  };
  for (const Box& day : days) {
    const Box ring{"ring", day.x - 1, day.y - 1, 15, 15};
    for (const Box& other : days) {
      if (&other == &day) continue;
      EXPECT_TRUE(apart(ring, other, 0)) << "the ring around " << day.equate << " covers " << other.equate;
      EXPECT_TRUE(apart(day, other, 2)) << day.equate << " and " << other.equate << " touch";
    }
  }
}

}  // namespace
}  // namespace trev
