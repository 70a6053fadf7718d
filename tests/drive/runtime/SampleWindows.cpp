// Sample windows of the runtime's own driver scripts: an entry form with pictures and a
// missing-input message, a launcher that starts tools on further threads, and a window that
// uses the file and printer dialogs, a popup and the clipboard.
#include <filesystem>

#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/window/FileSelector.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/WindowManager.h"

namespace trev {
namespace {

// Variables the interest window's controls are bound to. RADIOVALUE starts at 12, the value of the
// Monthly radio, so until the user picks Yearly (1) the calculation divides by 12.
struct InterestVars {
  Dec<17, 6> AMOUNT;
  Dec<9, 2> RATE;
  SHORT RADIOVALUE = 12;
  Dec<17, 6> RESULT;
  Date START;
};

// Builds the form from v's fields, so the definition refers to v and must not outlive it.
// SampleInterest passes a local, and the registered definition below uses a static.
WindowDef interestWindow(InterestVars& v) {
  WindowDef w("Sample Interest");
  w.prompt("&Amount:").at(0, 0);
  w.entry("AMOUNT", v.AMOUNT, "@N14.2B").at(0, 1).tip("Amount borrowed");
  w.prompt("&Rate:").at(1, 0);
  w.entry("RATE", v.RATE, "@N5.2B").at(1, 1);
  w.prompt("&Start:").at(2, 0);
  w.entry("START", v.START, "@D6B").at(2, 1);
  // The radios added between option and end form this group. The number given to each radio is the
  // value RADIOVALUE takes when that radio is chosen.
  w.option("Frequency", "RADIOVALUE", v.RADIOVALUE).at(3, 0, 1, 2);
  w.radio("Yearly", 1);
  w.radio("Monthly", 12);
  w.end();
  w.prompt("Interest :").at(4, 0);
  w.string("RESULT", v.RESULT, "@N12.2B").at(4, 1);
  w.string("RESULT", v.RESULT, "@N16.6B").at(5, 1);  // the same value with every place: ?RESULT:2
  // The ?OK and ?CANCEL equates are what the manager's constructor looks up with number() to set
  // its okControl and cancelControl, so renaming them here breaks those links.
  w.button("Calculate").equate("?OK").at(6, 0);
  w.button("Exit").equate("?CANCEL").at(6, 1);
  return w;
}

class InterestManager : public WindowManager {
 public:
  InterestManager(Window& w, InterestVars& v)
      : WindowManager(w, {.procedure = "SampleInterest",
                          .label = "FormWindow",
                          .kind = skin::Form,
                          .okControl = w.number("?OK"),
                          .cancelControl = w.number("?CANCEL")}),
        v_(v) {}

  // The base manager sees the control first, and any level other than Benign is passed back
  // unchanged. Only a Benign press of the OK control goes on to calculate.
  int OnAccepted(int control) override {
    int level = WindowManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == OKCONTROL) calculate();
    return level::Benign;
  }

 private:
  // The controls are copied into v_ first so the checks see what was typed. A zero amount or rate
  // returns before RESULT is touched, leaving the old result shown. Example: amount 1200, rate 6,
  // monthly gives 1200 x 6 / 100 / 12 = 6.
  void calculate() {
    UpdateFromControls();
    if (Number(v_.AMOUNT).isZero()) return missing("?AMOUNT");
    if (Number(v_.RATE).isZero()) return missing("?RATE");
    v_.RESULT = Number(v_.AMOUNT) * v_.RATE / 100 / v_.RADIOVALUE;
    window.display();
  }
  // Shows the language-2 text when language is 2 and the other text otherwise, then selects the
  // empty field's control by its equate so the user lands on it.
  void missing(const char* equate) {
    message(language == 2 ? "Tik data in asb." : "Please enter data");
    window.select(window.number(equate));
  }
  InterestVars& v_;
};

// A tool window that starts others on their own threads and asks a question.
struct LauncherVars {
  // Holds the outcome of the last question as "yes", "no" or "cancel".
  FString<20> ANSWER;
};

class LauncherManager : public WindowManager {
 public:
  LauncherManager(Window& w, LauncherVars& v)
      : WindowManager(w, {.procedure = "SampleLauncher",
                          .label = "Window",
                          .kind = skin::Form,
                          .cancelControl = w.number("?CLOSE")}),
        v_(v) {}
  int OnAccepted(int control) override {
    int level = WindowManager::OnAccepted(control);
    if (level != level::Benign) return level;
    // Hands the static SampleInterestProc to START, so each press opens another interest form as a
    // tool of its own.
    if (control == window.number("?START")) START(&SampleInterestProc, 25000);
    if (control == window.number("?ASK")) {
      int b = message("Save the changes?|Second line", "Question", icon::Question,
                      button::Yes | button::No | button::Cancel, button::Yes);
      // Any result that is neither Yes nor No is stored as "cancel".
      v_.ANSWER = b == button::Yes ? "yes" : b == button::No ? "no" : "cancel";
      window.display();
    }
    return level::Benign;
  }
  // Static and argument-free so START can take it as a plain function pointer. It is defined after
  // SampleInterest, which it calls.
  static void SampleInterestProc();

 private:
  LauncherVars& v_;
};

struct DialogVars {
  FString<40> FILE, PRINTERNAME;
  SHORT ITEM = 0;
};

class DialogsManager : public WindowManager {
 public:
  DialogsManager(Window& w, DialogVars& v)
      : WindowManager(
            w,
            {.procedure = "SampleDialogs", .label = "Window", .kind = skin::Form, .cancelControl = w.number("?CLOSE")}),
        v_(v) {
    // Both selectors are set up once here and reused on every press. Import gets a title, a *.csv
    // mask and EmptyOnCancel; save-as gets only a title.
    import_.Init("Select the Import File");
    import_.SetMask("All Files", "*.csv");
    import_.EmptyOnCancel(true);
    saveAs_.Init("Select File to Save As");
  }
  int OnAccepted(int control) override {
    int level = WindowManager::OnAccepted(control);
    if (level != level::Benign) return level;
    // Keeps only the last part of the chosen path, so "/data/in.csv" shows as "in.csv". An empty
    // path gives an empty name and blanks FILE.
    auto name = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
    if (control == window.number("?IMPORT")) v_.FILE = name(import_.Ask());
    if (control == window.number("?SAVEAS")) v_.FILE = name(saveAs_.Ask(true));
    // PRINTERNAME changes only when printerDialog returns true; otherwise the previous name stays.
    if (control == window.number("?PRINTER") && printerDialog("Select Printer")) v_.PRINTERNAME = currentPrinter();
    if (control == window.number("?MENU")) v_.ITEM = static_cast<SHORT>(popup("Csv|-|Xml"));
    if (control == window.number("?COPY")) setClipboard("3.14159265358979");
    // Redisplays after every accepted control, so whichever field a branch above changed is shown.
    window.display();
    return level::Benign;
  }

 private:
  DialogVars& v_;
  FileSelector import_, saveAs_;
};

}  // namespace

// v lives on this function's stack for the whole Run, which the definition's string controls refer
// to.
void SampleDialogs() {
  DialogVars v;
  WindowDef def("Sample Dialogs");
  def.button("Import").equate("?IMPORT");
  def.button("Save as").equate("?SAVEAS");
  def.button("Printer").equate("?PRINTER");
  def.button("Menu").equate("?MENU");
  def.button("Copy").equate("?COPY");
  def.string("FILE", v.FILE, "@s40");
  def.string("PRINTERNAME", v.PRINTERNAME, "@s40");
  def.string("ITEM", v.ITEM, "@n2");
  def.button("Close").equate("?CLOSE");
  Window window(def, "SampleDialogs");
  DialogsManager manager(window, v);
  // Run's result is narrowed to a byte for ThreadResponse.
  ThreadResponse = static_cast<BYTE>(manager.Run());
}
TREV_PROCEDURE(SampleDialogs);

void SampleInterest() {
  InterestVars v;
  Window window(interestWindow(v), "SampleInterest");
  InterestManager manager(window, v);
  ThreadResponse = static_cast<BYTE>(manager.Run());
}
TREV_PROCEDURE(SampleInterest);
TREV_WINDOW_DEF(SampleInterest, "FormWindow", [] {
  static InterestVars v;  // the definition's variables must outlive it
  return interestWindow(v);
});

// Defined here, after SampleInterest, so the call has a declaration to use.
void LauncherManager::SampleInterestProc() { SampleInterest(); }

void SampleLauncher() {
  LauncherVars v;
  WindowDef def("Sample Launcher");
  def.button("Start another").equate("?START");
  def.button("Ask").equate("?ASK");
  def.string("ANSWER", v.ANSWER, "@s20");
  def.button("Close").equate("?CLOSE");
  Window window(def, "SampleLauncher");
  LauncherManager manager(window, v);
  ThreadResponse = static_cast<BYTE>(manager.Run());
}
TREV_PROCEDURE(SampleLauncher);

// A broken definition for the layout check: two fields given the same cell lie on top of each
// other, whatever draws them.
void SampleOverlap() {
  // Static, so the values the entries refer to outlive each run of this procedure.
  static Dec<9, 2> FIRST, SECOND;
  WindowDef def("Sample Overlap");
  def.entry("FIRST", FIRST, "@N9.2").at(0, 0);
  def.entry("SECOND", SECOND, "@N9.2").at(0, 0);
  def.button("Close").equate("?CLOSE").standard("close").at(1, 0);
  Window window(def, "SampleOverlap");
  // With no window manager, the window is opened and accept is called until it returns false. The
  // empty loop body leaves every event to the window itself.
  window.open();
  while (window.accept()) {
  }
}
TREV_PROCEDURE(SampleOverlap);

// A broken update form for the layout check: its OK and Cancel, but OK is not its default
// button (the window runs without the forms' window manager, which would make it so).
void SampleNoDefault() {
  static Dec<9, 2> AMOUNT;
  WindowDef def("Sample Payment");
  def.prompt("Amount :").at(0, 0);
  def.entry("AMOUNT", AMOUNT, "@N9.2").at(0, 1);
  def.button("OK").equate("?OK").at(1, 0);
  def.button("Cancel").equate("?CANCEL").standard("close").at(1, 1);
  Window window(def, "SampleNoDefault");
  window.open();
  while (window.accept()) {
  }
}
TREV_PROCEDURE(SampleNoDefault);

}  // namespace trev
