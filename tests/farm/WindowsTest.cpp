/*
 * Runs tool window procedures on their own threads against a HeadlessDesktop to check what a
 * script cannot see: caption and result font colours, and the calculator's title, start value,
 * style and returned value. SetUp moves into a fresh scratch folder and installs the desktop;
 * TearDown closes every window, joins the threads and restores the folder. Each helper reads the
 * newest window after settling, so input always goes to the window on top.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>

#include "farm/AreaVolume.h"
#include "farm/Calculator.h"
#include "farm/Movement.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/Thread.h"

namespace trev {
namespace {

// Runs a window procedure on its own thread against a desktop without a screen, for what a
// driver script cannot see: font colours, the calculator's parameters and its result.
// The tools open their data files in the current folder: a scratch folder of the test's own.
struct Headless : ::testing::Test {
  HeadlessDesktop desk;
  // `before` is taken when the fixture is built, ahead of SetUp's change of folder, so TearDown
  // can return to it.
  std::filesystem::path before = std::filesystem::current_path(), data;
  void SetUp() override {
    char tmpl[] = "/tmp/trev-farm-XXXXXX";
    data = mkdtemp(tmpl);
    std::filesystem::current_path(data);
    setDesktop(&desk);
  }
  void TearDown() override {
    // Closes the newest window each round and settles until none is left; the joinAll that follows
    // needs every procedure to have ended.
    while (auto w = desk.newest()) {
      ProgramPort::input(w->snap.id, {.kind = InputKind::CloseBox});
      settle(10000);
    }
    EXPECT_TRUE(joinAll(10000));
    std::filesystem::current_path(before);
    std::filesystem::remove_all(data);
  }
  ShownWindow win() {
    // Settling first makes the snapshot reflect all input sent so far.
    EXPECT_TRUE(settle(10000));
    auto w = desk.newest();
    EXPECT_TRUE(w.has_value());
    return *w;
  }
  void send(UserInput in) {
    ProgramPort::input(win().snap.id, in);
    settle(10000);
  }
  void type(const char* equate, const char* text) {
    int n = win().number(equate);
    send({.kind = InputKind::Focus, .control = n});
    // The text arrives with Tab as its key, the way a user leaves a field after typing.
    send({.kind = InputKind::Text, .control = n, .text = text, .code = key::Tab});
  }
  void press(const char* equate) { send({.kind = InputKind::Press, .control = win().number(equate)}); }
  ControlState control(const char* equate) {
    ShownWindow w = win();
    return *w.control(w.number(equate));
  }
  std::string shown(const char* equate) {
    std::string t = control(equate).text;
    // Trims trailing spaces only; for an all-space text, find_last_not_of gives npos, and npos+1
    // wraps to 0, giving "".
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
};

TEST_F(Headless, AreaCaptionsTakeTheFigureColour) {
  START(AreaVolume);
  type("?RECLENGTH", "3");
  type("?RECTWIDTH", "4");
  press("?BUTTON1");
  for (const char* caption : {"?ACTIONMESSAGE:PROMPT", "?ACTIONMESSAGE2:PROMPT", "?ACTIONMESSAGE3:PROMPT"})
    EXPECT_EQ(control(caption).font.color, color::Blue) << caption;
  press("?RADIOVALUE2:RADIO4");  // triangle
  for (const char* side : {"?TRISIDE1", "?TRISIDE2", "?TRISIDE3"}) type(side, "2");
  press("?BUTTON1");
  EXPECT_EQ(control("?ACTIONMESSAGE2:PROMPT").font.color, color::Green);
  press("?RADIOVALUE2:RADIO7");  // cylinder
  type("?CIRCRADIUS", "1");
  type("?CIRCHEIGHT", "1");
  press("?BUTTON1");
  EXPECT_EQ(control("?ACTIONMESSAGE3:PROMPT").font.color, color::Red);
}

TEST_F(Headless, MovementResultsTakeTheChoiceColour) {
  START(Movement);
  struct Case {
    const char* radio;
    std::vector<std::pair<const char*, const char*>> inputs;
    long colour;
  };
  const Case cases[] = {
      {"?OPTION1:RADIO2", {{"?TIMEHOURSDATA", "1"}, {"?VELOCITYDATA", "80"}}, color::Green},
      {"?OPTION1:RADIO3", {{"?DISTANCEDATA", "100"}, {"?TIMEHOURSDATA", "1"}}, color::Red},
      {"?OPTION1:RADIO4", {{"?DISTANCEDATA", "500"}, {"?FUELUSAGEDATA", "40"}}, color::Blue},
  };
  for (const Case& c : cases) {
    press(c.radio);
    for (auto [equate, text] : c.inputs) type(equate, text);
    press("?BUTTON1");
    EXPECT_EQ(control("?ACTIONMESSAGE").font.color, c.colour) << c.radio;
  }
}

TEST_F(Headless, CalculatorTakesTitleStartValueAndStyleAndHandsBackTheDisplay) {
  // Atomic because the procedure thread writes it and the test thread reads it; -1 makes a value
  // that was never set fail.
  std::atomic<double> result = -1;
  START([&] { result = Calculator("Mine", 12.5, true); });
  ShownWindow w = win();
  EXPECT_EQ(w.snap.caption, "Mine");
  EXPECT_EQ(shown("?NUMBER"), "12.5");
  ControlState ok = control("?EXIT");
  EXPECT_TRUE(ok.flat);
  EXPECT_EQ(ok.icon, "Blank.ico");
  send({.kind = InputKind::Key, .code = key::digit(3)});  // the digit key extends the start value
  EXPECT_EQ(shown("?NUMBER"), "12.53");
  press("?EXIT");
  EXPECT_TRUE(joinAll(10000));
  EXPECT_FALSE(desk.newest().has_value());
  EXPECT_DOUBLE_EQ(result, 12.53);
}

// An empty title falls back to "Calculator", and false gives a button that is not flat. Closing by
// the close box instead of Exit still returns what the display shows, here 7.
TEST_F(Headless, CalculatorClosedByItsCloseBoxStillHandsBackTheDisplay) {
  std::atomic<double> result = -1;
  START([&] { result = Calculator({}, 0, false); });
  EXPECT_EQ(win().snap.caption, "Calculator");
  EXPECT_FALSE(control("?EXIT").flat);
  press("?SEVEN");
  send({.kind = InputKind::CloseBox});
  EXPECT_TRUE(joinAll(10000));
  EXPECT_DOUBLE_EQ(result, 7);
}

}  // namespace
}  // namespace trev
