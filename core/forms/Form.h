#pragma once
// The form kit: what every tool form shares, whatever its subsystem. A tool is a window
// definition (a function that binds controls to the form's variables), a manager derived from
// FormManager, and its formulas as plain functions in their own file.
//
//   WindowDef loanWindow(LoanVars& v, LoanControls& c);      // the definition
//   class LoansManager : public FormManager { ... };           // events
//   void Loans() { runForm<LoansManager>("Loans", loanWindow); }
//
// Every prompt and text that the translator replaces carries an equate of its own, given where
// the control is defined: "?VAR:PROMPT" for the prompt of an entry, otherwise a name written
// out ("?STRING3", "?FREQUENCY:CLOSE"), so adding a control renames none of the others.
#include <functional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/forms/Bilingual.h"
#include "runtime/values/Integers.h"
#include "runtime/window/Thread.h"
#include "runtime/window/Window.h"
#include "runtime/window/WindowDef.h"
#include "runtime/window/WindowManager.h"

namespace trev {

// The language number as it is now (2 Afrikaans, any other English).
int currentLanguage();

// A message pair in a box with only an OK button, no caption and no icon, in the current language.
void tell(std::string_view afrikaans, std::string_view english);

// A prompt and an entry on one grid row (columns 0 and 1); the prompt is named after the entry
// ("?MASS:PROMPT"). Returns the entry.
Ctl promptedEntry(WindowDef& w, int row, std::string_view caption, std::string_view var, Var v,
                  std::string_view picture);

// A prompt and a display string on one grid row, the prompt named after the string
// ("?TOTALPAID:PROMPT"), or given its own equate; returns the string.
Ctl promptedString(WindowDef& w, int row, std::string_view caption, std::string_view var, Var v,
                   std::string_view picture);
Ctl promptedString(WindowDef& w, int row, std::string_view promptEquate, std::string_view caption, std::string_view var,
                   Var v, std::string_view picture);

// The prompt that captions a control: the prompt on its grid row, in its container, to its left.
// 0 when there is none.
int captionOf(const WindowDef& w, int control);

// Shows or hides one control.
void showControl(Window& w, int control, bool visible);
// Shows or hides a control together with its caption.
void showRow(Window& w, int control, bool visible);

// A calculator form's Calculate and Exit buttons, side by side on one grid row from `column`.
void calculateButtons(WindowDef& w, int row, int column, int& calculate, int& exit,
                      std::string_view exitCaption = "Exit", std::string_view calculateEquate = "?OK",
                      std::string_view exitEquate = "?CANCEL");

// The manager every tool form derives from. Enter in an entry presses the OK control
// (Calculate) as a default button does; Enter on a button presses that button. The OK control,
// once the accept pass has taken every field, runs calculate().
class FormManager : public WindowManager {
 public:
  FormManager(Window& w, FrameInfo info) : WindowManager(w, std::move(info)) {}

  void SetAlertKeys() override;
  int OnAlertKey(int control, int keycode) override;
  int OnAccepted(int control) override;

 protected:
  virtual void calculate() {}
};

// Runs a form procedure: its state (variables, and control numbers where the definition keeps
// them), its window built by `define` from that state, and its manager over both.
template <class Manager, class... State>
void runForm(const char* procedure, WindowDef (*define)(State&...)) {
  std::tuple<State...> state{};
  Window window(std::apply(define, state), procedure);
  Manager manager = std::apply([&](State&... s) { return Manager(window, s...); }, state);
  ThreadResponse = static_cast<BYTE>(manager.Run());
}

}  // namespace trev
