// The driver's script language: what it does to a window and how it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/values/Date.h"
#include "runtime/values/Decimal.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/WindowManager.h"
#include "tests/runtime/data/DataFixture.h"
#include "tools/drive/KeyNames.h"
#include "tools/drive/Script.h"

namespace trev {
namespace {

namespace fs = std::filesystem;

// keyCode maps a key name, ignoring case as "shift+c" shows, to the runtime's code; an unknown
// modifier, F25 or an unknown name gives nullopt.
TEST(KeyNames, NamesGiveTheRuntimesCodes) {
  struct Case {
    const char* name;
    std::optional<int> code;
  };
  const Case cases[] = {{"Ctrl+F8", 631},
                        {"shift+c", 323},
                        {"Enter", 13},
                        {"Esc", 27},
                        {"Shift+Tab", 265},
                        {"5", 53},
                        {"Ctrl+Quote", 734},
                        {"Down", 40},
                        {"Hyper+A", std::nullopt},
                        {"F25", std::nullopt},
                        {"Nothing", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(keyCode(c.name), c.code) << c.name;
}

// A tool with a list, a check, a hidden field and a key that counts.
void DriveSample() {
  // Reset at every start so a script's changes to the check or the counter do not carry into the
  // next run of the procedure.
  static BYTE FLAG;
  static LONG COUNT;
  FLAG = 0;
  COUNT = 0;
  // The controls' labels become the equates the scripts use: "Flag" with "FLAG" is reached as
  // ?FLAG, and the two strings as ?COUNT and ?SECRET.
  WindowDef d("Drive Sample");
  d.list("?LIST").column({"Name", 40}).column({"Size", 20, 'R'});
  d.check("Flag", "FLAG", FLAG);
  d.string("COUNT", COUNT, "@n3");
  d.string("SECRET", COUNT, "@n3").hidden();
  d.button("Copy").equate("?COPY");
  d.button("Menu").equate("?MENU");
  Window w(d, "DriveSample");
  struct M : WindowManager {
    using WindowManager::WindowManager;
    // On opening, fills the list with two rows, makes F2 an alert key and writes "ready" into
    // status zone 2; expect-rows, key F2 and expect-status in the scripts depend on these.
    int OnWindowEvent(int e) override {
      if (e == ev::OpenWindow) {
        window.setRows(1, {{"alpha", "1"}, {"beta", "22"}});
        window.alert(key::F(2));
        window.setStatus(2, "ready");
      }
      return WindowManager::OnWindowEvent(e);
    }
    // Each F2 adds one and redisplays, so "key F2 F2" makes ?COUNT show 2.
    int OnAlertKey(int, int code) override {
      if (code == key::F(2)) ++COUNT, window.display();
      return level::Benign;
    }
    int OnAccepted(int c) override {
      if (c == window.number("?COPY")) setClipboard("copied");
      // The picked item's number replaces COUNT, so after the script answers the popup ?COUNT
      // shows which item was taken.
      if (c == window.number("?MENU")) {
        int item = popup("&Insert|-|&Change|~&Delete");
        COUNT = item;
        window.display();
      }
      return WindowManager::OnAccepted(c);
    }
  } mm(w, {.procedure = "DriveSample", .label = "Window", .kind = skin::Form});
  mm.Run();
}

class ScriptTest : public ::testing::Test {
 protected:
  // Each test runs in a fresh directory named by the process id and made current, so the relative
  // Trev.INI, a.txt, b.txt and made all land there; the previous directory is kept for TearDown.
  // The headless desktop is installed before any script starts a window.
  void SetUp() override {
    registerProcedure("DriveSample", DriveSample);
    dir_ = fs::temp_directory_path() / ("trev-drive-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    iniManager().Init("Trev.INI");
    setDesktop(&desk_);
  }
  // Undoes SetUp in reverse: the desktop is removed and the previous directory restored before the
  // temporary one is deleted, so the directory removed is not the current one.
  void TearDown() override {
    setDesktop(nullptr);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // Each call clears the captured output and builds a new Script on the same desktop, reporting
  // under the name "t.drive" with the temporary directory as its data directory.
  ScriptResult run(const std::string& script) {
    out_.str("");
    Script s(desk_, "t.drive", dir_, out_);
    // Only "Items" or "items" resolve to the item declaration; every other file name gives
    // nullptr, which `add Nothing` reports as no data file.
    s.setFiles([](std::string_view name) -> const FileDecl* {
      const FileDecl& d = test::itemDecl();
      return name == "Items" || name == "items" ? &d : nullptr;
    });
    std::istringstream in(script);
    return s.run(in);
  }
  HeadlessDesktop desk_;
  fs::path dir_, old_;
  std::ostringstream out_;
};

// Every line must succeed with no output. passed counts only the 15 expect lines; actions such as
// start, choose, set, key, press, answer and close are not counted. "start drivesample" works
// because procedure lookup ignores case.
TEST_F(ScriptTest, CommandsDriveTheWindowAndChecksPass) {
  auto r =
      run("# a comment\n"
          "start drivesample\n"
          "expect-rows ?LIST 2\n"
          "expect-row ?LIST 2 beta|22\n"
          "choose ?LIST 2\n"
          "expect ?LIST beta\n"
          "set ?FLAG 1\n"
          "expect-checked ?FLAG\n"
          "expect ?FLAG 1\n"
          "key F2 F2\n"
          "expect ?COUNT 2\n"
          "expect-hidden ?SECRET\n"
          "expect-status 2 ready\n"
          "press ?COPY\n"
          "expect-clipboard copied\n"
          "press ?MENU\n"
          "expect-popup &Change\n"
          "answer Change\n"
          "expect ?COUNT 2\n"
          "close\n"
          "expect-closed Drive Sample\n"
          "expect-ini Trev.INI DriveSample Width 0\n"
          "expect-file Trev.INI\n"
          "expect-no-file Other.INI\n");
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(r.failed, 0);
  EXPECT_EQ(r.passed, 15);
}

TEST_F(ScriptTest, FailuresNameTheirLineAndCount) {
  auto r =
      run("start DriveSample\n"
          "expect ?COUNT 5\n"
          "press ?NOSUCH\n"
          "press ?SECRET\n"
          "frobnicate\n"
          "expect-message anything\n"
          "start NoSuchProcedure\n"
          "set ?FLAG yes\n"
          "expect-caption drive sample\n"
          "press ?MENU\n"
          "press ?COPY\n"
          "close\n"
          "answer Nothing\n"
          "answer Cancel\n"
          "expect-closed Drive Sampel\n");
  EXPECT_EQ(r.passed, 0);
  EXPECT_EQ(r.failed, 12);
  EXPECT_EQ(out_.str(),
            "t.drive:2: expect ?COUNT 5: ?COUNT shows \"0\"\n"
            "t.drive:3: press ?NOSUCH: window \"Drive Sample\" has no control ?NOSUCH\n"
            "t.drive:4: press ?SECRET: ?SECRET is hidden\n"
            "t.drive:5: frobnicate: unknown command\n"
            "t.drive:6: expect-message anything: no message box is open\n"
            "t.drive:7: start NoSuchProcedure: no procedure named NoSuchProcedure\n"
            "t.drive:8: set ?FLAG yes: a check is set to 1 or 0\n"
            "t.drive:9: expect-caption drive sample: the caption is \"Drive Sample\"\n"
            "t.drive:11: press ?COPY: a popup of that window's thread is open\n"
            "t.drive:12: close: a popup of that window's thread is open\n"
            "t.drive:13: answer Nothing: the popup has no item Nothing\n"
            // a misspelt caption would pass as "not open": it fails as never shown
            "t.drive:15: expect-closed Drive Sampel: no window had the caption \"Drive Sampel\"\n");
  // The window was never closed, yet no program thread remains once run returns.
  EXPECT_EQ(programThreads(), 0) << "the run ends what it started";
}

// Three fields; a value of 99 in the first sends the focus to the third, as a form's own code may.
void FieldsSample() {
  static Dec<5, 2> A;
  static LONG B, C;
  A = 0;
  B = C = 0;
  WindowDef d("Fields");
  d.prompt("A:");
  d.entry("A", A, "@N5.2");
  d.prompt("B:");
  d.entry("B", B, "@n3");
  d.prompt("C:");
  d.entry("C", C, "@n3");
  Window w(d, "FieldsSample");
  w.open();
  // The loop runs while the window accepts; when control 2 is accepted holding 99, select(6) moves
  // the focus, and the 99 case below expects it to land on ?C.
  while (w.accept())
    if (w.accepted() == 2 && A == 99) w.select(6);
}

// A set leaves its field as Tab does: the focus moves on, unless the text was refused (the
// field keeps it) or the program sent the focus elsewhere.
TEST_F(ScriptTest, SetLeavesTheFieldAsTabDoes) {
  registerProcedure("FieldsSample", FieldsSample);
  struct Case {
    const char* text;
    const char* focus;
  };
  // "5" is taken and the focus moves to ?B; "99" is taken and the loop above sends it to ?C; "abc"
  // is refused, the focus stays on ?A and the script must answer OK before checking the focus.
  const Case cases[] = {{"5", "?B"}, {"99", "?C"}, {"abc", "?A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string script = std::string("start FieldsSample\nset ?A ") + c.text + "\n";
    if (std::string(c.focus) == "?A") script += "answer OK\n";
    script += std::string("expect-focus ") + c.focus + "\n";
    auto r = run(script);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(r.failed, 0);
  }
}

// Each field rule of `add`, one line a case: "" passes, else the failure it reports.
TEST_F(ScriptTest, AddWritesRecordsThroughTheDataLayerAndNamesWhatItRefuses) {
  struct Case {
    const char* line;
    const char* failure;
  };
  // Cases run in order on one data file, so the later "ITM:Number=5" is refused because the first
  // case already added number 5.
  const Case cases[] = {
      {"add Items ITM:Number=5 ITM:Name=\"Red cow\" ITM:Amount=12.5 ITM:Group=2 ITM:When=29/02/2024", ""},
      {"add items \"ITM:Name=No number\"", ""},  // the auto-numbered key is numbered
      {"add Items ITM:Colour=red", "Items has no field ITM:Colour"},
      {"add Items XYZ:Name=a", "Items has no field XYZ:Name"},
      {"add Items ITM:Name", "\"ITM:Name\" is not FIELD=VALUE"},
      {"add Items ITM:When=31/02/2024", "ITM:When=31/02/2024: not a date dd/mm/yyyy"},
      {"add Items ITM:When=2024-02-01", "ITM:When=2024-02-01: not a date dd/mm/yyyy"},
      {"add Items ITM:Amount=1.234", "ITM:Amount=1.234: not a number with at most 2 decimals"},
      {"add Items ITM:Amount=1234567890.5", "ITM:Amount=1234567890.5: too large for the field"},
      {"add Items ITM:Name=ElevenChars", "ITM:Name=ElevenChars: longer than the field's 10 characters"},
      {"add Items ITM:Group=70000", "ITM:Group=70000: not a whole number the field holds"},
      {"add Items ITM:Number=5", "the record was not added to Items"},
      {"add Items \"ITM:Name=open", "add FILE FIELD=VALUE ... (a quote left open?)"},
      {"add Nothing ITM:Number=1", "no data file Nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto r = run(std::string(c.line) + "\n");
    // A case with a failure must fail exactly once with its message after "t.drive:1: LINE: "; an
    // empty failure means the run wrote nothing.
    if (*c.failure) {
      EXPECT_EQ(r.failed, 1);
      EXPECT_NE(out_.str().find(std::string("t.drive:1: ") + c.line + ": " + c.failure), std::string::npos)
          << out_.str();
    } else {
      EXPECT_EQ(out_.str(), "");
    }
  }
  // Only two records exist because refused lines write nothing; the record added without a number
  // is found under 6, the key after the 5 already present.
  test::ItemFile file(test::itemDecl());
  ASSERT_EQ(file.open(), 0);
  EXPECT_EQ(file.records(), 2) << "a refused record writes nothing";
  file.rec.Number = 5;
  ASSERT_EQ(file.get(test::KeyNumber), 0);
  EXPECT_EQ(std::string(file.rec.Name.view()).substr(0, 7), "Red cow");
  EXPECT_EQ(Number(file.rec.Amount).text(2), "12.50");
  EXPECT_EQ(file.rec.Group, 2);
  // The script's 29/02/2024 is passed to DATE as (2, 29, 2024), the month before the day.
  EXPECT_EQ(file.rec.When.day, DATE(2, 29, 2024));
  file.rec.Number = 6;
  ASSERT_EQ(file.get(test::KeyNumber), 0);
  EXPECT_EQ(std::string(file.rec.Name.view()).substr(0, 9), "No number");
  file.close();
}

// The checks of files, programs, popups, typing and open cells report what they found.
TEST_F(ScriptTest, FileProgramAndInputChecksNameWhatTheyFound) {
  registerProcedure("FieldsSample", FieldsSample);
  {
    // Each temporary stream closes at the end of its statement, so both files are written before
    // the script compares them.
    std::ofstream("a.txt") << "same";
    std::ofstream("b.txt") << "samE";
  }
  // Six checks pass and eleven fail. "expect-exit 0" fails before any run. "samE" differs from
  // "same" at zero-based byte 3. "type abc" fails because ?A is a plain entry, not a list or an
  // open cell.
  auto r =
      run("expect-exit 0\n"
          "today 30/02/2024\n"
          "mkdir ../elsewhere\n"
          "mkdir made\n"
          "expect-empty made\n"
          "expect-empty .\n"
          "expect-same a.txt b.txt\n"
          "expect-same a.txt a.txt\n"
          "run no-such-program-anywhere\n"
          "run sh -c \"echo said; exit 4\"\n"
          "expect-exit 4\n"
          "expect-exit 0\n"
          "expect-output said\n"
          "expect-output unsaid\n"
          "start DriveSample\n"
          "expect-editing ?LIST none\n"
          "expect-editing ?LIST 1 *\n"
          "press ?MENU\n"
          "expect-popup-items Insert|Change|~Delete\n"
          "expect-popup-items Insert|Change|Delete\n"
          "answer Cancel\n"
          "close\n"
          "start FieldsSample\n"
          "type abc\n");
  EXPECT_EQ(r.passed, 6);
  EXPECT_EQ(r.failed, 11);
  EXPECT_EQ(
      out_.str(),
      "t.drive:1: expect-exit 0: no program was run\n"
      "t.drive:2: today 30/02/2024: today needs DD/MM/YYYY and may add HH:MM\n"
      "t.drive:3: mkdir ../elsewhere: mkdir takes a folder inside the data directory\n"
      "t.drive:6: expect-empty .: . holds a.txt|b.txt|made\n"
      "t.drive:7: expect-same a.txt b.txt: they differ from byte 3 (sizes 4 and 4)\n"
      "t.drive:9: run no-such-program-anywhere: cannot start no-such-program-anywhere: No such file or directory\n"
      "t.drive:12: expect-exit 0: the program ended with 4\n"
      "t.drive:14: expect-output unsaid: the program wrote \"said\n\"\n"
      "t.drive:17: expect-editing ?LIST 1 *: no row is open\n"
      "t.drive:20: expect-popup-items Insert|Change|Delete: the popup offers \"Insert|Change|~Delete\"\n"
      "t.drive:24: type abc: the focus is on ?A, neither a list nor an open cell\n");
}

// Procedure lookup ignores case, so "DRIVESAMPLE" finds DriveSample. A registered window
// definition is listed with its procedure, its label and a factory whose result carries the
// caption.
TEST(Registry, ProceduresAndWindowDefinitionsAreFoundByName) {
  registerProcedure("DriveSample", DriveSample);
  registerWindowDef("DriveSample", "Window", [] { return WindowDef("Drive Sample"); });
  ASSERT_NE(findProcedure("DRIVESAMPLE"), nullptr);
  EXPECT_EQ(findProcedure("NoSuch"), nullptr);
  auto defs = windowDefinitions();
  auto it =
      std::find_if(defs.begin(), defs.end(), [](const RegisteredWindow& w) { return w.procedure == "DriveSample"; });
  ASSERT_NE(it, defs.end());
  EXPECT_EQ(it->label, "Window");
  EXPECT_EQ(it->make().caption, "Drive Sample");
}

}  // namespace
}  // namespace trev
