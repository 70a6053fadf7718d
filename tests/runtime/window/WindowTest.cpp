// The runtime window as procedures and the desktop see it, on real program threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DeskFixture.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/window/Window.h"
#include "runtime/window/WindowManager.h"

namespace trev {
namespace {

// One event of an accept loop. The defaulted == lets whole recorded sequences be compared at once.
struct Seen {
  int event, control, keycode;
  bool operator==(const Seen&) const = default;
};

class WindowTest : public DeskFixture {};

// AMOUNT and the log are static so the capture-less thread lambda can reach them. A refused text
// yields Rejected with keycode 0, while an accepted one yields Accepted with the Tab key that left
// the field.
TEST_F(WindowTest, EntryParsesThroughItsPictureAndRefusesWhatItCannotTake) {
  static Dec<9, 2> AMOUNT;
  static std::vector<Seen> seen;
  static Number atAccepted;
  AMOUNT = Number(5);
  seen.clear();
  START([] {
    WindowDef d("Form");
    d.entry("AMOUNT", AMOUNT, "@N10.2B");
    d.button("OK");
    Window w(d);
    w.open();
    while (w.accept()) {
      seen.push_back({w.event(), w.field(), w.keycode()});
      if (w.event() == ev::Accepted && w.field() == 1) atAccepted = AMOUNT;
    }
  });
  rest();
  // @N10.2B shows 5 with two decimals, right-aligned in ten places.
  EXPECT_EQ(shows(1), "      5.00");
  type(1, "abc");
  auto m = desk.pendingModal();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->text, "The entry \"abc\" is not a valid number.");
  answer(button::Ok);
  EXPECT_EQ(Number(AMOUNT), Number(5)) << "a refused text must leave the variable alone";
  EXPECT_EQ(desk.newest()->snap.focus, 1);
  EXPECT_EQ(shows(1), "abc") << "the typed text stays for the user to mend";
  // Grouping commas are taken on input and put back in the display: 1,234.5 is stored as 1234.5
  // and shown as 1,234.50.
  type(1, "1,234.5");
  EXPECT_EQ(atAccepted, Number::parse("1234.5")) << "the variable is set before Accepted reaches the procedure";
  EXPECT_EQ(shows(1), "  1,234.50");
  // Dec<9,2> has room for seven integer digits. The nine digits of 123456789 are refused even
  // though the picture could show them.
  type(1, "123,456,789");  // fits the picture, not the variable
  ASSERT_TRUE(desk.pendingModal().has_value());
  answer(button::Ok);
  EXPECT_EQ(Number(AMOUNT), Number::parse("1234.5"));
  std::vector<Seen> want = {
      {ev::OpenWindow, 0, 0}, {ev::Rejected, 1, 0}, {ev::Accepted, 1, key::Tab}, {ev::Rejected, 1, 0}};
  EXPECT_EQ(seen, want);
}

// Variables keep six places while the pictures show two. The test checks that display and update
// write back only text that was typed, so shown roundings never reach the variables.
TEST_F(WindowTest, DisplayAndUpdateNeverCutStoredPlaces) {
  static Dec<17, 6> RESULT;
  static Dec<17, 6> INPUT;
  static std::atomic<bool> done{false};
  START([] {
    WindowDef d("Form");
    d.entry("INPUT", INPUT, "@N12.2B");
    d.string("RESULT", RESULT, "@N12.2B");
    d.button("Calc");
    Window w(d);
    w.open();
    while (w.accept()) {
      if (w.accepted() == 3) {
        // The first update copies the typed 31 into INPUT before it is used, so RESULT becomes 31
        // / 3.
        w.update();
        RESULT = Number(INPUT) / 3;
        INPUT = Number::parse("2.345678");
        w.display();
        w.update();  // nothing was typed since: nothing may be cut
        done = true;
      }
    }
  });
  rest();
  type(1, "31");
  press(3);
  ASSERT_TRUE(done);
  // The string shows 10.33 while RESULT keeps 10.333333. The entry shows 2.35 while INPUT keeps
  // 2.345678, because the second update found nothing typed.
  EXPECT_EQ(shows(2), "       10.33");
  EXPECT_EQ(Number(RESULT), Number::parse("10.333333"));
  EXPECT_EQ(Number(INPUT), Number::parse("2.345678"));
  EXPECT_EQ(shows(1), "        2.35");
}

// An option (1) with radios Yearly 1 (2) and Weekly 52 (3), a check (4), a drop list of months
// (5) and a button (6), on variables the tests read.
SHORT FREQ = 12;
BYTE FLAG = 0;
FString<9> MONTH;
// The form reads and writes the global variables above, so each test that uses it sets FREQ and
// FLAG first.
WindowDef choiceForm() {
  WindowDef d("Form");
  d.option("Frequency", "FREQ", FREQ);
  d.radio("Yearly", 1);
  d.radio("Weekly", 52);
  d.end();
  d.check("Flag", "FLAG", FLAG);
  d.dropList("MONTH", MONTH, "@s9").items({"January", "February"});
  d.button("Update");
  return d;
}

TEST_F(WindowTest, OptionsChecksAndDropListsSetTheirVariables) {
  FREQ = 12;
  FLAG = 0;
  static std::vector<Seen> seen;
  seen.clear();
  START([] {
    Window w(choiceForm());
    w.open();
    while (w.accept())
      if (w.event() != ev::OpenWindow) seen.push_back({w.event(), w.field(), 0});
  });
  rest();
  // FREQ starts at 12, which matches neither radio, so Yearly is not checked at open.
  EXPECT_FALSE(desk.newest()->control(2)->checked);
  press(3);  // "Weekly"
  EXPECT_EQ(FREQ, 52);
  EXPECT_TRUE(desk.newest()->control(3)->checked);
  EXPECT_EQ(desk.newest()->control(1)->value, 52);
  press(4);
  EXPECT_EQ(FLAG, 1);
  // Choosing row 2 sets February. Typing a list entry in another case stores the list's own
  // spelling, while a text not in the list leaves MONTH as it was.
  UserInput choose = ui(InputKind::Choose, 5);
  choose.row = 2;
  input(choose);
  EXPECT_EQ(MONTH.trimmed(), "February");
  type(5, "january");
  EXPECT_EQ(MONTH.trimmed(), "January");
  type(5, "Smarch");  // not an entry of the list
  EXPECT_EQ(MONTH.trimmed(), "January");
  // The radio's press is reported as Accepted on its option, control 1, not on the radio. Each
  // list choice gives NewSelection then Accepted, and Smarch adds no event.
  std::vector<Seen> want = {{ev::Accepted, 1, 0}, {ev::Accepted, 4, 0},     {ev::NewSelection, 5, 0},
                            {ev::Accepted, 5, 0}, {ev::NewSelection, 5, 0}, {ev::Accepted, 5, 0}};
  EXPECT_EQ(seen, want);
}

// Setting a check's or an option's value by property is what the control shows (the desktop
// ticks it), not its variable, until update() copies it there.
TEST_F(WindowTest, ValuesSetByPropertyShowAndReachTheVariableThroughUpdate) {
  FREQ = 1;
  FLAG = 0;
  START([] {
    Window w(choiceForm());
    w.open();
    while (w.accept()) {
      if (w.event() == ev::OpenWindow) {
        w.setProp(4, prop::Value, 1L);
        w.setProp(1, prop::Value, 52L);
      }
      if (w.accepted() == 6) w.update();
    }
  });
  rest();
  auto shown = desk.newest();
  EXPECT_TRUE(shown->control(4)->checked);
  EXPECT_EQ(shown->control(4)->value, 1);
  EXPECT_TRUE(shown->control(3)->checked) << "the radio of the value set";
  EXPECT_FALSE(shown->control(2)->checked);
  EXPECT_EQ(FLAG, 0);
  EXPECT_EQ(FREQ, 1);
  // Only update copies the shown check value 1 and option value 52 into FLAG and FREQ.
  press(6);
  EXPECT_EQ(FLAG, 1);
  EXPECT_EQ(FREQ, 52);
}

// Controls made at run time (page views, a Language menu's items) are found and used like
// defined ones, and go again when destroyed.
TEST_F(WindowTest, ControlsCreatedAtRunTimeTakeInputUntilDestroyed) {
  // The check made at OpenWindow gets number 3, after group 1 and button 2. Its equate is found by
  // name and it sits in the group. Destroying it removes both the control and its equate.
  static BYTE MARK = 0;
  static std::atomic<int> created{0};
  START([] {
    WindowDef d("Pages");
    d.group("Views");
    d.end();
    d.button("Drop");
    Window w(d);
    w.open();
    while (w.accept()) {
      if (w.event() == ev::OpenWindow) {
        ControlDef c;
        c.kind = ControlKind::Check;
        c.equate = "?MARK1";
        c.text = "Page 1";
        c.var = Var(MARK);
        c.parent = 1;
        created = w.create(c);
      }
      if (w.accepted() == 2) w.destroy(created);
    }
  });
  rest();
  ASSERT_EQ(created, 3);
  auto shown = desk.newest();
  ASSERT_EQ(shown->number("?MARK1"), 3);
  EXPECT_EQ(shown->snap.def.find(3)->parent, 1);
  press(3);
  EXPECT_EQ(MARK, 1);
  EXPECT_TRUE(desk.newest()->control(3)->checked);
  press(2);
  EXPECT_EQ(desk.newest()->number("?MARK1"), 0);
  EXPECT_EQ(desk.newest()->control(3), nullptr);
}

// Font name and size set on control 0, the window itself, appear in the desktop's copy of the
// definition.
TEST_F(WindowTest, TheWindowsFontSetAtRunTimeReachesTheDesktop) {
  START([] {
    Window w(WindowDef("Fonts"));
    w.open();
    while (w.accept())
      if (w.event() == ev::OpenWindow) {
        w.setProp(0, prop::FontName, "Segoe UI");
        w.setProp(0, prop::FontSize, 12L);
      }
  });
  rest();
  EXPECT_EQ(desk.newest()->snap.def.font.name, "Segoe UI");
  EXPECT_EQ(desk.newest()->snap.def.font.size, 12);
}

// The controls are: prompt 1, entry A 2, prompt 3, disabled entry B 4 and entry B 5. Tab from 2
// skips 3 and 4 and reports Selected only at 5. Shift+Tab from 5 passes the same two controls back
// to 2.
TEST_F(WindowTest, PressedTabMovesTheFocusPastWhatCannotTakeIt) {
  static std::vector<Seen> seen;
  seen.clear();
  START([] {
    static LONG A, B;
    WindowDef d("Keys");
    d.prompt("A:");
    d.entry("A", A, "@n6");
    d.prompt("B:");
    d.entry("B", B, "@n6").disabled();
    d.entry("B", B, "@n6");
    Window w(d);
    w.open();
    while (w.accept()) {
      if (w.event() == ev::OpenWindow) w.pressKey(key::Tab);
      if (w.event() == ev::Selected) seen.push_back({w.event(), w.field(), 0});
    }
  });
  rest();
  EXPECT_EQ(seen, (std::vector<Seen>{{ev::Selected, 5, 0}})) << "prompts and disabled entries are passed over";
  EXPECT_EQ(desk.newest()->snap.focus, 5);
  UserInput back = ui(InputKind::Key, 5);
  back.code = key::Tab + key::Shift;
  input(back);
  EXPECT_EQ(desk.newest()->snap.focus, 2) << "Shift+Tab goes back";
}

// Enter in a field: the default button when the window has one that can be pressed, the
// focused button itself, on to the next control in a window that asks for it, else nothing.
TEST_F(WindowTest, EnterPressesTheDefaultButtonOrMovesOn) {
  struct Case {
    const char* what;
    bool hasDefault, defaultHidden, defaultDisabled, movesOn;
    int focus;         // where Enter is pressed
    int wantAccepted;  // button accepted, 0 none
    int wantFocus;     // the model's focus afterwards
  };
  // Controls: 1 prompt, 2 entry A, 3 entry B, 4 Calculate (the default when marked), 5 Close,
  // 6 a list, 7 a multi-line text.
  const Case cases[] = {
      {"default pressed from an entry", true, false, false, false, 2, 4, 2},
      {"a focused button is pressed, not the default", true, false, false, false, 5, 5, 5},
      {"a hidden default is not pressed", true, true, false, false, 2, 0, 2},
      {"a disabled default is not pressed", true, false, true, false, 2, 0, 2},
      {"no default: nothing", false, false, false, false, 2, 0, 2},
      {"no default, moving on: the next field", false, false, false, true, 2, 0, 3},
      {"the default wins over moving on", true, false, false, true, 2, 4, 2},
      {"a list keeps Enter for its rows", true, false, false, false, 6, 0, 6},
      {"a multi-line text keeps Enter for a new line", true, false, false, false, 7, 0, 7},
  };
  // now and accepted are static so the thread lambda can read the case and report a button. Each
  // case closes its window and joins before the next, so desk.newest() is that case's window.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    static std::atomic<int> accepted{0};
    static Case now;
    now = c;
    accepted = 0;
    START([] {
      static LONG A, B;
      WindowDef d("Enter");
      d.enterMovesOn = now.movesOn;
      d.prompt("A:");
      d.entry("A", A, "@n6");
      d.entry("B", B, "@n6");
      // The builder's flags are applied to Calculate, control 4, from the case, so one definition
      // covers every combination tested.
      d.button("Calculate").defaultButton(now.hasDefault).hidden(now.defaultHidden).disabled(now.defaultDisabled);
      d.button("Close");
      d.list("?LIST").column({"Name", 40});
      d.text("NOTE", Var());
      Window w(d);
      w.open();
      while (w.accept()) {
        // Only the two buttons are recorded. CloseWindow breaks the loop so the close box ends
        // each case's thread.
        if (w.event() == ev::Accepted && (w.field() == 4 || w.field() == 5)) accepted = w.field();
        if (w.event() == ev::CloseWindow) break;
      }
    });
    rest();
    UserInput focus = ui(InputKind::Focus, c.focus);
    input(focus);
    UserInput enter = ui(InputKind::Key, c.focus);
    enter.code = key::Enter;
    input(enter);
    EXPECT_EQ(accepted, c.wantAccepted);
    // Focus is checked only where the case expects Enter to move it.
    if (c.wantFocus != c.focus) EXPECT_EQ(desk.newest()->snap.focus, c.wantFocus);
    input(ui(InputKind::CloseBox));
    ASSERT_TRUE(joinAll(10000));
  }
}

// The tick item is -3, under bar -1 and menu -2. Since ON starts at 1 it shows checked, and one
// press both clears ON and reaches the loop as an accept.
TEST_F(WindowTest, TickItemsToggleTheirFlag) {
  static BYTE ON = 1;
  static std::atomic<int> picked{0};
  START([] {
    WindowDef d("Menu");
    d.menubar();
    d.menu("&Language");
    d.tickItem("English", "ON", ON);
    d.end();
    d.end();
    Window w(d);
    w.open();
    while (w.accept())
      if (w.accepted() == -3) ++picked;
  });
  rest();
  EXPECT_TRUE(desk.newest()->control(-3)->checked);
  press(-3);
  EXPECT_EQ(ON, 0);
  EXPECT_FALSE(desk.newest()->control(-3)->checked);
  EXPECT_EQ(picked, 1);
}

// Posted events are handled in the order posted. User+3, posted while User+1 is handled, waits
// until the nested Inner loop ends and comes after the earlier User+2, so the log ends first,
// inner closed, 2, 3.
TEST_F(WindowTest, PostedEventsKeepTheirOrderAndWaitForANestedWindow) {
  static std::vector<std::string> log;
  log.clear();
  START([] {
    WindowDef d("Outer");
    d.button("Go");
    Window w(d);
    w.open();
    while (w.accept()) {
      if (w.event() == ev::OpenWindow) {
        w.post(ev::User + 1);
        w.post(ev::User + 2);
      } else if (w.event() == ev::User + 1) {
        log.push_back("first");
        w.post(ev::User + 3);  // must wait for the nested window
        WindowDef n("Inner");
        n.button("Close");
        Window inner(n);
        inner.open();
        while (inner.accept())
          if (inner.accepted() == 1) inner.post(ev::CloseWindow);
        log.push_back("inner closed");
      } else if (w.event() >= ev::User) {
        log.push_back(std::to_string(w.event() - ev::User));
      }
    }
  });
  rest();
  ASSERT_EQ(desk.newest()->snap.caption, "Inner");
  // A nonzero below shows Inner stacked over Outer on the same thread.
  EXPECT_TRUE(desk.newest()->snap.below != 0);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  press(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "inner closed", "2", "3"}));
}

// A's message waits only on A's thread. B opens and handles its press while A's answer stays 0,
// and answering No then reaches A.
TEST_F(WindowTest, AModalRequestBlocksOnlyItsOwnThread) {
  static std::atomic<int> answered{0}, pressedB{0};
  START([] {
    WindowDef d("A");
    d.button("Ask");
    Window w(d);
    w.open();
    while (w.accept())
      if (w.accepted() == 1) answered = message("Sure?", "A", icon::Question, button::Yes | button::No);
  });
  rest();
  press(1);
  ASSERT_TRUE(desk.pendingModal().has_value());
  START([] {
    WindowDef d("B");
    d.button("Press");
    Window w(d);
    w.open();
    while (w.accept())
      if (w.accepted() == 1) ++pressedB;
  });
  rest();
  press(1);  // B's button while A waits for its answer
  EXPECT_EQ(pressedB, 1);
  EXPECT_EQ(answered, 0);
  answer(button::No);
  EXPECT_EQ(answered, button::No);
}

// A dialog's own texts (its buttons, a file dialog's labels) follow the language the program
// asks in: every modal request carries it.
TEST_F(WindowTest, ModalRequestsCarryTheProgramsLanguage) {
  // The hook is saved and put back so the test's languages do not carry into later tests. language
  // is a static atomic so the capture-less hook can read it while the program thread calls it.
  FrameHooks& hooks = frameHooks();
  const auto before = hooks.getLanguage;
  static std::atomic<int> language{2};
  hooks.getLanguage = [] { return language.load(); };
  for (int l : {2, 1}) {
    SCOPED_TRACE(l);
    language = l;
    START([] {
      WindowDef d("Import");
      d.button("Ask");
      d.button("File");
      Window w(d);
      w.open();
      while (w.accept()) {
        if (w.accepted() == 1) message("Sure?", "A", icon::Question, button::Yes | button::No);
        if (w.accepted() == 2) fileDialog({.title = "Select the Import File"});
      }
    });
    rest();
    press(1);
    ASSERT_TRUE(desk.pendingModal().has_value());
    EXPECT_EQ(desk.pendingModal()->language, l);
    answer(button::No);
    press(2);
    ASSERT_TRUE(desk.pendingModal().has_value());
    // The file dialog is its own kind of modal request and carries the same language as the
    // message.
    EXPECT_EQ(desk.pendingModal()->kind, ModalKind::FileOpen);
    EXPECT_EQ(desk.pendingModal()->language, l);
    answer(button::Cancel);
    input(ui(InputKind::CloseBox));
    ASSERT_TRUE(joinAll(10000));
  }
  hooks.getLanguage = before;
}

// d.timer = 1 starts the ticks, and the third tick sets the timer to 0 to stop it. The first
// CloseWindow calls keepOpen, so only the second close box ends the window.
TEST_F(WindowTest, CloseCanBeRefusedAndTimersTick) {
  static std::atomic<int> ticks{0}, closes{0};
  START([] {
    WindowDef d("Timed");
    d.timer = 1;
    d.button("x");
    Window w(d);
    w.open();
    while (w.accept()) {
      if (w.event() == ev::Timer && ++ticks == 3) w.setTimer(0);
      if (w.event() == ev::CloseWindow && ++closes == 1) w.keepOpen();
    }
  });
  // Polls at most 200 times 5 ms, about a second, for the three ticks. Expecting exactly 3
  // afterwards shows that setTimer(0) stopped them.
  for (int i = 0; i < 200 && ticks < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  rest();
  EXPECT_EQ(ticks, 3);
  input(ui(InputKind::CloseBox));
  EXPECT_EQ(desk.windows().size(), 1u) << "the first close was refused";
  input(ui(InputKind::CloseBox));
  EXPECT_TRUE(desk.windows().empty());
  EXPECT_EQ(closes, 2);
}

// Hiding group 1 hides button 2 from view and from input, while button 2's own hidden flag stays
// false.
TEST_F(WindowTest, HiddenGroupsHideTheirContentsAndTakeNoInput) {
  static std::atomic<int> accepted{0};
  START([] {
    WindowDef d("Rows");
    d.group("Box");
    d.button("Inside");
    d.end();
    Window w(d);
    w.open();
    while (w.accept()) {
      if (w.event() == ev::OpenWindow) w.hide(1);
      if (w.accepted() == 2) ++accepted;
    }
  });
  rest();
  auto w = desk.newest();
  EXPECT_FALSE(w->shows(2));
  EXPECT_FALSE(w->control(2)->hidden) << "only the group itself is marked";
  press(2);
  EXPECT_EQ(accepted, 0);
}

// A property number the runtime does not know is kept, and said once per procedure on
// standard error; the named ones, the frame's marks among them, pass without a word.
TEST(WindowProperties, UnknownNumbersAreKeptAndReportedOncePerProcedure) {
  // These windows are never opened. The calls act on the Window objects directly. Reports are kept
  // per procedure and property number: LoansProbe's second 29999 is not reported again, but
  // SingleProbe's 29999 is. Named properties, including one set with an index, report nothing.
  WindowDef d("Form");
  d.button("OK");
  Window loans(d, "LoansProbe"), single(d, "SingleProbe");
  ::testing::internal::CaptureStderr();
  loans.setProp(0, 29999, "a");
  loans.setProp(0, 29999, "b");
  loans.setProp(1, 29998, 7L);
  EXPECT_EQ(loans.prop(0, 29999), "b");
  EXPECT_EQ(loans.propNum(1, 29998), 7);
  single.setProp(0, 29999, "c");
  loans.setProp(0, prop::PositionRestored, 1L);
  loans.setProp(0, prop::FrameReady, 0L);
  loans.setProp(1, prop::ColumnFontName, "Arial", 2);
  EXPECT_EQ(loans.prop(0, prop::PositionRestored), "1");
  const std::string err = ::testing::internal::GetCapturedStderr();
  auto count = [&](const std::string& what) {
    int n = 0;
    for (std::size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\"LoansProbe\" uses property 29999"), 1) << err;
  EXPECT_EQ(count("\"LoansProbe\" uses property 29998"), 1) << err;
  EXPECT_EQ(count("\"SingleProbe\" uses property 29999"), 1) << err;
  EXPECT_EQ(count("uses property"), 3) << err;
}

// The refused-entry message says what is wrong, in the program's language.
TEST(RefusedEntry, TheMessageSaysWhatIsWrongInBothLanguages) {
  // longText is 46 characters, so the message keeps its first 40 followed by an ellipsis. In the
  // next case, 39 letters plus two two-byte characters are cut to 40 whole characters, dropping
  // the second multibyte one entirely.
  const std::string longText = std::string(45, '7') + "x";
  struct Case {
    const char* pic;
    std::string text;
    int lang;
    std::string said;
  } cases[] = {
      {"@N4B", "abc", 1, "The entry \"abc\" is not a valid number."},
      {"@N4B", "abc", 2, "Die inskrywing \"abc\" is nie 'n geldige getal nie."},
      {"@N4B", "-5", 1, "The entry \"-5\" is not a valid number: this field takes no negative numbers."},
      {"@N4B", "-5", 2,
       "Die inskrywing \"-5\" is nie 'n geldige getal nie: hierdie veld neem geen negatiewe getalle nie."},
      {"@N4B", " 10000 ", 1,
       "The entry \"10000\" is not a valid number: it is too large for this field (at most 9999)."},
      {"@N5.2B", "100", 2,
       "Die inskrywing \"100\" is nie 'n geldige getal nie: dit is te groot vir hierdie veld (hoogstens 99.99)."},
      {"@N14.2B", "1234567890123", 1,
       "The entry \"1234567890123\" is not a valid number: it is too large for this field (at most 99999999999.99)."},
      {"@N-6", "-100000", 1,
       "The entry \"-100000\" is not a valid number: it is too large for this field (from -99999 to 999999)."},
      {"@N(8.1)", "(99999.5)", 2,
       "Die inskrywing \"(99999.5)\" is nie 'n geldige getal nie: "
       "dit is te groot vir hierdie veld (van -9999.9 tot 99999.9)."},
      {"@N12.2", "100,00", 1, "The entry \"100,00\" is not a valid number. Use a point for decimals: 100.00"},
      {"@N12.2", "1,5", 2, "Die inskrywing \"1,5\" is nie 'n geldige getal nie. Gebruik 'n punt vir desimale: 1.5"},
      {"@N12.,2", "1.5", 1, "The entry \"1.5\" is not a valid number. Use a comma for decimals: 1,5"},
      {"@D6B", "31/02/2020", 1, "The entry \"31/02/2020\" is not a valid date."},
      {"@D6B", "31/02/2020", 2, "Die inskrywing \"31/02/2020\" is nie 'n geldige datum nie."},
      {"@T1", "25:99", 2, "Die inskrywing \"25:99\" is nie 'n geldige tyd nie."},
      // at most the first 40 characters, never half a character
      {"@N4B", longText, 1, "The entry \"" + std::string(40, '7') + "...\" is not a valid number."},
      {"@N4B", std::string(39, 'a') + "\xC3\xA9\xC3\xA9", 1,
       "The entry \"" + std::string(39, 'a') + "\xC3\xA9...\" is not a valid number."},
      // the picture takes it, the variable behind the field cannot
      {"@N10.2B", "123,456.00", 1, "The entry \"123,456.00\" is not a valid number: it is too large for this field."},
  };
  // lang 1 and 2 select the message's two languages. Range limits follow the picture's width: @N4B
  // caps at 9999 and @N5.2B at 99.99. A sign or parentheses take a place from the negative side,
  // so @N-6 runs from -99999 to 999999.
  for (const auto& c : cases)
    EXPECT_EQ(refusedEntryMessage(c.text, c.pic, c.lang), c.said) << c.pic << " \"" << c.text << "\" " << c.lang;
}

// A thread that ends with the wait cursor set leaves no wait cursor behind (nor an entry for a
// thread number that never comes again).
TEST_F(WindowTest, AnEndedThreadsCursorGoesWithIt) {
  // Atomic because it is written on the program thread and read after the join. The thread ends
  // with the wait cursor set, yet the desktop must report Normal for its number.
  static std::atomic<int> number{0};
  START([] {
    number = THREAD();
    setCursor(Cursor::Wait);
  });
  ASSERT_TRUE(joinAll(10000));
  ASSERT_GT(number.load(), 0);
  EXPECT_EQ(desk.cursor(number), Cursor::Normal);
}

}  // namespace
}  // namespace trev
