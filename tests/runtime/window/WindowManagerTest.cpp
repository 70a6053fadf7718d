// The frame every window procedure runs in: the order of its steps and what passes between
// procedures through the per-thread request and response.
#include <gtest/gtest.h>

#include <mutex>

#include "DeskFixture.h"
#include "runtime/data/ErrorManager.h"
#include "runtime/data/RelationManager.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/values/Ini.h"

#include <atomic>
#include "runtime/window/WindowManager.h"

namespace trev {
namespace {

// The frame's hooks and the SampleForm overrides write to this log from the program thread while
// the test thread reads it, so every access takes the mutex.
std::mutex logMutex;
std::vector<std::string> frameLog;
void note(std::string s) {
  std::lock_guard l(logMutex);
  frameLog.push_back(std::move(s));
}
// Reading empties the log, so each check sees only the steps since the previous call. SetUp calls
// it to drop notes left by an earlier test.
std::vector<std::string> takeLog() {
  std::lock_guard l(logMutex);
  return std::exchange(frameLog, {});
}

// Lets a test change what Opening and BeginUpdate return. SetUp resets it to the defaults before
// each test.
struct Options {
  bool stopInOpening = false;
  int beginUpdate = level::Benign;
};
Options options;

// Overrides the frame's steps only to note each call. It keeps their results except where options
// say otherwise. The OK and Cancel control numbers come from the equates the window defines.
class SampleForm : public WindowManager {
 public:
  SampleForm(Window& w)
      : WindowManager(w, {.procedure = "SampleForm",
                          .label = "FormWindow",
                          .kind = skin::Form,
                          .okControl = w.number("?OK"),
                          .cancelControl = w.number("?CANCEL")}) {}
  bool Opening() override {
    note("opening");
    return !options.stopInOpening;
  }
  int OpenFiles() override {
    note("open files");
    return level::Benign;
  }
  int CloseFiles() override {
    note("close files");
    return level::Benign;
  }
  int BeginUpdate() override {
    // REQUEST is logged as a number so the tests can tell which request reached this step. For
    // example, the failed-update test expects begin update 2 for request::Change.
    note("begin update " + std::to_string(REQUEST));
    return options.beginUpdate;
  }
  int SaveRecord() override {
    note("save");
    return level::Benign;
  }
};

// Holds the request and action values the frame shows at OpenWindow. -1 marks a value never
// captured.
struct Seen {
  int request = -1, ok = -1, insert = -1, change = -1, del = -1, cancel = -1;
};
Seen seen;
int afterRequest = -1, afterResponse = -1;

// Runs the two-button window through Peek, a SampleForm that copies the frame's values at
// OpenWindow before handing the event on. Run's result becomes this thread's response for the
// caller.
void SampleFormProc() {
  WindowDef d("Sample form");
  d.button("OK").equate("?OK");
  d.button("Cancel").equate("?CANCEL");
  Window w(d, "SampleForm");
  SampleForm f(w);
  struct Peek : SampleForm {
    using SampleForm::SampleForm;
    int OnWindowEvent(int e) override {
      if (e == ev::OpenWindow) seen = {REQUEST, OKCONTROL, INSERTACTION, CHANGEACTION, DELETEACTION, CANCELACTION};
      return SampleForm::OnWindowEvent(e);
    }
  } peek(w);
  ThreadResponse = static_cast<BYTE>(peek.Run());
}

// A caller on the same thread: request in, response out.
void CallerProc(int request) {
  // afterRequest and afterResponse are read after the form returns. They let the tests check that
  // the form cleared the request and left its answer in the response.
  ThreadRequest = static_cast<BYTE>(request);
  SampleFormProc();
  afterRequest = ThreadRequest;
  afterResponse = ThreadResponse;
}

// SetUp replaces every frame hook with one that only notes its call and reports language 2, so the
// step order shows in the log. TearDown puts back default hooks so later tests do not run with
// them.
class WindowManagerTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    takeLog();
    options = {};
    seen = {};
    FrameHooks& h = frameHooks();
    // Notes its label, procedure and number arguments, which makes the log read "translate
    // FormWindow SampleForm 2" for SampleForm.
    h.translateWindow = [](Window&, std::string_view label, std::string_view proc, int last) {
      note("translate " + std::string(label) + " " + std::string(proc) + " " + std::to_string(last));
    };
    h.getLanguage = [] { return 2; };
    h.fontOverrideOpen = [](WindowManager&) { note("font"); };
    h.fontOverrideClose = [](WindowManager&) { note("font close"); };
    h.skinWindow = [](Window&, int kind) { note("skin " + std::to_string(kind)); };
    h.skinRefresh = [](Window&, int kind) { note("refresh " + std::to_string(kind)); };
  }
  void TearDown() override {
    DeskFixture::TearDown();
    frameHooks() = FrameHooks{};
  }
  // Lists the procedure names the ErrorManager holds. The tests use it to see a procedure
  // registered while its window is open and gone after it closes.
  static std::vector<std::string> names() {
    std::vector<std::string> n;
    for (const auto& e : ErrorManager::instance().procedureNames()) n.push_back(e.name);
    return n;
  }
};

// Opening runs after files are opened, the update is begun and the window is translated. Font,
// skin and refresh follow. On Cancel, the files are closed before the font override is closed.
TEST_F(WindowManagerTest, OpeningAndClosingStepsRunInTheirOrder) {
  PUTINI("SampleForm", "XPos", "33", "Trev.INI");
  PUTINI("SampleForm", "Width", "200", "Trev.INI");
  START([] { CallerProc(request::None); });
  rest();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"open files", "begin update 0", "translate FormWindow SampleForm 2",
                                                 "opening", "font", "skin 2", "refresh 2"}));
  EXPECT_EQ(desk.newest()->snap.geometry.x, 33) << "position restored from Trev.INI";
  EXPECT_EQ(names(), std::vector<std::string>{"SampleForm"});
  press(1);  // OK without a record request: nothing is saved and the window stays
  EXPECT_EQ(desk.windows().size(), 1u);
  EXPECT_TRUE(takeLog().empty());
  press(2);  // Cancel
  EXPECT_TRUE(desk.windows().empty());
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"close files", "font close"}));
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(afterResponse, response::Cancelled);
  // The position read from the INI is written back on close, together with Maximize 0.
  EXPECT_EQ(GETINI("SampleForm", "XPos", "", "Trev.INI"), "33");
  EXPECT_EQ(GETINI("SampleForm", "Maximize", "", "Trev.INI"), "0");
}

// When Opening returns false, font, skin and refresh are skipped and the saved XPos of 33 is not
// applied, but the window still opens and its loop runs.
TEST_F(WindowManagerTest, AnOpeningRoutineThatStopsSkipsFontPositionAndSkin) {
  PUTINI("SampleForm", "XPos", "33", "Trev.INI");
  options.stopInOpening = true;
  START([] { CallerProc(request::None); });
  rest();
  EXPECT_EQ(takeLog(),
            (std::vector<std::string>{"open files", "begin update 0", "translate FormWindow SampleForm 2", "opening"}));
  ASSERT_EQ(desk.windows().size(), 1u) << "the window is open and runs its loop";
  EXPECT_EQ(desk.newest()->snap.geometry.x, 0);
  press(2);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"close files", "font close"}));
}

TEST_F(WindowManagerTest, RequestsReachTheFormAndAreClearedForTheNext) {
  struct Case {
    int request;
    Seen want;
    int pressed;  // control pressed after opening
    int response;
  };
  const Case cases[] = {
      // view only: no OK control, every action 1, cancel 0
      {request::View, {request::View, 0, 1, 1, 1, 0}, 2, response::Cancelled},
      // change: OK saves and completes
      {request::Change, {request::Change, 1, 0, 2, 0, 0}, 1, response::Completed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    afterRequest = afterResponse = -1;
    // Static so the capture-less lambda passed to START can read the current case.
    static int request;
    request = c.request;
    START([] { CallerProc(request); });
    rest();
    EXPECT_EQ(seen.request, c.want.request);
    EXPECT_EQ(seen.ok, c.want.ok);
    EXPECT_EQ(seen.insert, c.want.insert);
    EXPECT_EQ(seen.change, c.want.change);
    EXPECT_EQ(seen.del, c.want.del);
    EXPECT_EQ(seen.cancel, c.want.cancel);
    press(c.pressed);
    ASSERT_TRUE(joinAll(10000));
    EXPECT_EQ(afterRequest, 0) << "ThreadRequest is back at 0 after the form returns";
    EXPECT_EQ(afterResponse, c.response);
  }
  auto log = takeLog();
  // Across both cases only the Change form, closed with OK, reaches SaveRecord.
  EXPECT_EQ(std::count(log.begin(), log.end(), "save"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "begin update 6"), 0) << "a view request prepares no record";
}

// A form with a required entry (1), its OK button (2) and a check (3) whose handler switches
// the OK pass through the window's property 31898.
FString<10> requiredName;
// Atomic because the form thread increments it while the test thread reads it.
std::atomic<int> requiredCompleted{0};
void RequiredFormProc() {
  WindowDef d("Required");
  d.entry("NAME", requiredName, "@s10").required();
  d.button("OK").equate("?OK");
  d.check("Pass", "PASS");
  Window w(d, "Required");
  struct M : WindowManager {
    using WindowManager::WindowManager;
    int OnAccepted(int c) override {
      // Each accept of control 3 flips prop::AcceptAll by reading its current text. Any value
      // other than "0" becomes 0, so the first press switches the pass off and the second switches
      // it back on.
      if (c == 3) window.setProp(0, prop::AcceptAll, window.prop(0, prop::AcceptAll) == "0" ? 1L : 0L);
      return WindowManager::OnAccepted(c);
    }
    int OnCompleted() override {
      ++requiredCompleted;
      return WindowManager::OnCompleted();
    }
  } m(w, {.procedure = "Required", .label = "FormWindow", .kind = skin::Form, .okControl = 2});
  m.Run();
}

// Focus is moved to OK before the press. This shows that the OK pass itself sends the focus back
// to the blank entry 1 rather than leaving it on OK.
TEST_F(WindowManagerTest, TheOkPassStopsAtABlankRequiredEntry) {
  requiredName = "";
  requiredCompleted = 0;
  START(RequiredFormProc);
  rest();
  input(ui(InputKind::Focus, 2));
  press(2);
  EXPECT_EQ(requiredCompleted, 0);
  EXPECT_EQ(desk.newest()->snap.focus, 1) << "the focus goes to the blank required entry";
  type(1, "Bessie");
  press(2);
  EXPECT_EQ(requiredCompleted, 1);
}

// Switched off, OK completes even with a blank required entry; on again, it stops there.
TEST_F(WindowManagerTest, TheOkPassCanBeSwitchedOffByTheWindowsProperty) {
  requiredName = "";
  requiredCompleted = 0;
  START(RequiredFormProc);
  rest();
  press(3);  // off
  // With the pass off, OK reaches OnCompleted despite the blank entry. After the second toggle it
  // does not, and the focus returns to entry 1.
  press(2);
  EXPECT_EQ(requiredCompleted, 1);
  press(3);  // on
  press(2);
  EXPECT_EQ(requiredCompleted, 1);
  EXPECT_EQ(desk.newest()->snap.focus, 1);
}

TEST_F(WindowManagerTest, AValueTooWideIsReportedAndTheToolStaysOpen) {
  // Dec<5,2> holds at most 999.99, so 1 times 100000 cannot be stored. The test expects a message,
  // the variable left at 1 and the window still open after the answer.
  static Dec<5, 2> SMALL;
  SMALL = Number(1);
  START([] {
    WindowDef d("Overflow");
    d.string("SMALL", SMALL, "@N6.2");
    d.button("Grow").equate("?OK");
    Window w(d, "Overflow");
    struct M : WindowManager {
      using WindowManager::WindowManager;
      int OnAccepted(int c) override {
        SMALL = Number(SMALL) * 100000;  // does not fit 5 digits
        return level::Benign;
      }
    } m(w, {.procedure = "Overflow", .label = "FormWindow", .kind = skin::Form});
    m.Run();
  });
  rest();
  press(2);
  auto msg = desk.pendingModal();
  ASSERT_TRUE(msg.has_value());
  EXPECT_FALSE(msg->text.empty());
  answer(button::Ok);
  EXPECT_EQ(desk.windows().size(), 1u);
  EXPECT_EQ(Number(SMALL), Number(1));
}

struct TinyRec {
  LONG Number;
};
// Built once in a function-local static, so every call returns the same single-field declaration.
const FileDecl& tinyDecl() {
  static FileDecl d = [] {
    FileDecl f;
    f.label = "Tiny";
    f.prefix = "TIN";
    f.physicalName = "TINY";
    f.version = 1;
    f.layout = makeLayout<TinyRec>({TREV_FIELD(TinyRec, Number)});
    return f;
  }();
  return d;
}

// The file, FileManager and RelationManager outlive the inner block. After the window closes,
// openAfter shows whether the frame closed the primary file on the way out.
TEST_F(WindowManagerTest, ThePrimaryFileIsOpenWhileTheFormIsOpen) {
  static std::atomic<bool> openInside{false}, openAfter{true};
  START([] {
    TinyRec rec{};
    KeyedFile file(tinyDecl(), &rec);
    FileManager fm(file);
    RelationManager rm(fm);
    {
      WindowDef d("Primary");
      d.button("Exit").equate("?CANCEL");
      Window w(d, "Primary");
      struct M : WindowManager {
        using WindowManager::WindowManager;
        std::function<void()> seen;
        int OnWindowEvent(int e) override {
          if (e == ev::OpenWindow) seen();
          return WindowManager::OnWindowEvent(e);
        }
      } m(w, {.procedure = "Primary",
              .label = "FormWindow",
              .kind = skin::Form,
              .cancelControl = 1,
              .primary = [&]() -> RelationManager& { return rm; }});
      // Runs at OpenWindow. Comparing m.PRIMARY with rm shows that the frame took its relation
      // manager from the primary callback, and isOpen shows that the file was opened before the
      // window.
      m.seen = [&] { openInside = file.isOpen() && m.PRIMARY == &rm; };
      m.Run();
    }
    openAfter = file.isOpen();
  });
  rest();
  EXPECT_TRUE(openInside);
  EXPECT_TRUE(std::filesystem::exists("TINY.tps")) << "a missing primary file is created at its first open";
  press(1);
  ASSERT_TRUE(joinAll(10000));
  EXPECT_FALSE(openAfter);
}

// BeginUpdate returning Fatal skips the window entirely. The files are still closed, the response
// is Cancelled, no procedure name stays registered and no XPos is written.
TEST_F(WindowManagerTest, AFailedBeginUpdateNeverOpensTheWindowButStillCloses) {
  options.beginUpdate = level::Fatal;
  START([] { CallerProc(request::Change); });
  ASSERT_TRUE(joinAll(10000));
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"open files", "begin update 2", "close files"}));
  EXPECT_EQ(desk.windowsOpened(), 0u);
  EXPECT_EQ(afterResponse, response::Cancelled);
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(GETINI("SampleForm", "XPos", "none", "Trev.INI"), "none") << "a window never opened saves no position";
}

// Two threads running one procedure each get their own window. Both are placed from the same INI
// position, and each has an ErrorManager entry with its own thread tag.
TEST_F(WindowManagerTest, TwoInstancesOfOneToolRunOnTwoThreads) {
  PUTINI("SampleForm", "XPos", "40", "Trev.INI");
  PUTINI("SampleForm", "YPos", "7", "Trev.INI");
  int a = START([] { CallerProc(request::None); });
  int b = START([] { CallerProc(request::None); });
  rest();
  EXPECT_NE(a, b);
  auto ws = desk.windows();
  ASSERT_EQ(ws.size(), 2u);
  EXPECT_NE(ws[0].snap.thread, ws[1].snap.thread);
  for (const auto& w : ws) {
    EXPECT_EQ(w.snap.geometry.x, 40);
    EXPECT_EQ(w.snap.geometry.y, 7);
    EXPECT_EQ(w.snap.below, 0u) << "each is the only window of its thread";
  }
  auto entries = ErrorManager::instance().procedureNames();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_NE(entries[0].threadTag, entries[1].threadTag);
  // closing one leaves the other running
  ProgramPort::input(ws[0].snap.id, ui(InputKind::Press, 2));
  rest();
  EXPECT_EQ(desk.windows().size(), 1u);
  EXPECT_EQ(ErrorManager::instance().procedureNames().size(), 1u);
}

}  // namespace
}  // namespace trev
