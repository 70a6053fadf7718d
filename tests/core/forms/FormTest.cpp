/*
 * Tests the form kit. captionOf finds a control's caption from layout alone, and a running form
 * answers Enter by pressing Calculate or the focused button. FormRun runs procedures against a
 * HeadlessDesktop and sends user input through ProgramPort. It waits with settle after each step
 * before reading what the desktop shows.
 */
#include "core/forms/Form.h"

#include <gtest/gtest.h>

#include <atomic>

#include "runtime/values/FString.h"
#include "runtime/window/HeadlessDesktop.h"

namespace trev {
namespace {

// The prompt that captions a control, found from the layout alone.
TEST(FormKit, CaptionIsThePromptToTheLeftOnTheSameRow) {
  FString<10> a, b, c, d;
  WindowDef w("Kit");
  int first = promptedEntry(w, 0, "First :", "A", a, "@S10");
  int shown = promptedString(w, 1, "?STRING1", "Shown :", "B", b, "@S10");
  // A sentence: "( n X unit )" where each text captions what follows it.
  int open = w.prompt("(").equate("?STRING2").at(2, 0);
  int count = w.string("C", c, "@N4").at(2, 1);
  int times = w.prompt("X").equate("?STRING3").at(2, 2);
  int unit = w.string("D", d, "@S6").at(2, 3);
  w.group("Box").at(3, 0);
  // Row 2 is counted inside the group, so the window's prompt at row 2 does not caption this
  // string, and it expects 0.
  int inside = w.string("D", d, "@S6").at(2, 1);  // row 2 of the group, not of the window
  w.end();
  // Without at() the string has no row, so no prompt can caption it.
  int flowing = w.string("C", c, "@N4");
  struct Case {
    int control, caption;
  } cases[] = {
      {first, w.number("?A:PROMPT")},
      {shown, w.number("?STRING1")},
      {count, open},
      {unit, times},
      {inside, 0},
      {flowing, 0},
      {open, 0},
  };
  // The control number is streamed so that a failing case can be told apart.
  for (const Case& k : cases) EXPECT_EQ(captionOf(w, k.control), k.caption) << k.control;
  // The prompted helpers give the entry the equate "?" followed by its variable's name.
  EXPECT_EQ(w.find(first)->equate, "?A");
  EXPECT_EQ(w.find(shown)->equate, "?B");
}

struct KitVars {
  FString<10> A;
  FString<10> RESULT;
  int calculated = 0;
};

WindowDef kitWindow(KitVars& v) {
  WindowDef w("Kit");
  promptedEntry(w, 0, "First :", "A", v.A, "@S10");
  promptedString(w, 1, "?STRING1", "Result :", "RESULT", v.RESULT, "@S10");
  w.button("Calculate").at(2, 0);  // ?BUTTON1
  w.button("Other").at(2, 1);      // ?BUTTON2
  w.button("Exit").at(2, 2);       // ?BUTTON3
  return w;
}

// Atomic because the form's procedure and the test read and write it from different threads.
std::atomic<int> otherPressed = 0;

class KitManager : public FormManager {
 public:
  KitManager(Window& w, KitVars& v)
      : FormManager(w, formFrame("Kit", w.number("?BUTTON1"), w.number("?BUTTON3"), {})), v_(v) {}
  int OnAccepted(int control) override {
    int level = FormManager::OnAccepted(control);
    // A non-benign level from the base is passed straight back, so the base's handling, such as
    // closing on Exit, takes precedence.
    if (level != level::Benign) return level;
    if (control == OKCONTROL) {
      // The entry's text reaches v_.A only here. The counter makes each press visible: the first
      // gives "got 5 1", the next "got 5 2".
      UpdateFromControls();
      v_.RESULT = "got " + v_.A.trimmed() + " " + std::to_string(++v_.calculated);
      window.display();
    } else if (control == window.number("?BUTTON2")) {
      ++otherPressed;
      // The hidden Calculate is what the test's later Enter in ?A must not press.
      window.hide(OKCONTROL);  // as a chain's last window hides its Calculate
    }
    return level::Benign;
  }

 private:
  KitVars& v_;
};

void Kit() { runForm<KitManager>("Kit", kitWindow); }

// Enter in an entry presses the form's Calculate; Enter on a button presses that button.
struct FormRun : ::testing::Test {
  HeadlessDesktop desk;
  void SetUp() override {
    setDesktop(&desk);
    otherPressed = 0;
  }
  void TearDown() override {
    // Closes every shown window, newest first, so that no form thread is left waiting when joinAll
    // runs.
    while (auto w = desk.newest()) {
      ProgramPort::input(w->snap.id, {.kind = InputKind::CloseBox});
      settle(10000);
    }
    EXPECT_TRUE(joinAll(10000));
    setDesktop(nullptr);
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
  void keyAt(const char* equate, int code) {
    int n = win().number(equate);
    send({.kind = InputKind::Focus, .control = n});
    send({.kind = InputKind::Key, .control = n, .code = code});
  }
  std::string shown(const char* equate) {
    ShownWindow w = win();
    std::string t = w.control(w.number(equate))->text;
    // Strips the padding blanks. For an all-blank text, find_last_not_of gives npos, and adding 1
    // wraps to 0, giving "".
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
};

TEST_F(FormRun, EnterPressesCalculateOrTheFocusedButton) {
  START(Kit);
  int a = win().number("?A");
  send({.kind = InputKind::Focus, .control = a});
  send({.kind = InputKind::Text, .control = a, .text = "5", .code = key::Enter});
  // Enter in the entry, not on a button, presses Calculate, giving the first result.
  send({.kind = InputKind::Key, .control = a, .code = key::Enter});
  EXPECT_EQ(shown("?RESULT"), "got 5 1");
  keyAt("?BUTTON1", key::Enter);
  EXPECT_EQ(shown("?RESULT"), "got 5 2");
  keyAt("?BUTTON2", key::Enter);
  EXPECT_EQ(otherPressed, 1);
  EXPECT_EQ(shown("?RESULT"), "got 5 2") << "Enter on another button is not Calculate";
  keyAt("?A", key::Enter);
  EXPECT_EQ(shown("?RESULT"), "got 5 2") << "a hidden Calculate is not pressed by Enter";
  // Exit is the form's close button, so its thread ends and no window is left.
  keyAt("?BUTTON3", key::Enter);
  EXPECT_TRUE(joinAll(10000)) << "Enter on Exit closes the form";
  EXPECT_FALSE(desk.newest().has_value());
}

}  // namespace
}  // namespace trev
