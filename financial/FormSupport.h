#pragma once
// What the financial forms share: naming prompts after the control they introduce, the
// bilingual messages, and the chain of cash-flow windows.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "financial/InvestmentCalc.h"
#include "runtime/window/Thread.h"
#include "runtime/window/Window.h"
#include "runtime/window/WindowDef.h"
#include "runtime/window/WindowManager.h"

namespace trev {

// The language number as it is now (2 Afrikaans, any other English).
int currentLanguage();

// A message pair in a box with only an OK button, no caption and no icon.
void tell(std::string_view afrikaans, std::string_view english);

// Names the prompt just before `control` after it ("?PERIODS:PROMPT"), so that its text
// can be translated and shown or hidden by name.
void namePrompt(WindowDef& w, int prompt, int control);

// Names each radio after its option ("?RADIOVALUE:RADIO3"), for the same reason.
void nameRadios(WindowDef& w);

// A prompt and an entry (or a display string) on one grid row; returns the control.
int entryRow(WindowDef& w, int row, std::string_view caption, std::string_view var, Var v, std::string_view picture,
             std::string_view tip = {});
int stringRow(WindowDef& w, int row, std::string_view caption, std::string_view var, Var v,
              std::string_view picture);

// The seven frequencies of the option "Frequency" (?RADIOVALUE).
void frequencyOption(WindowDef& w, SHORT& value, int row, int column);

// Shows or hides one control.
void showControl(Window& w, int control, bool visible);

// Shows or hides a control together with its prompt (the control named "...:PROMPT").
void showRow(Window& w, int control, bool visible);

// The frame of a calculator form: its Calculate and Exit buttons and its primary file.
FrameInfo formFrame(std::string procedure, int ok, int cancel, std::function<RelationManager&()> primary);

// Runs a form procedure: its values, its controls' numbers, its window and its manager.
template <class Manager, class Vars, class Controls>
void runForm(const char* procedure, WindowDef (*define)(Vars&, Controls&)) {
  Vars v;
  Controls c{};
  Window window(define(v, c), procedure);
  Manager manager(window, v, c);
  ThreadResponse = static_cast<BYTE>(manager.Run());
}

// The controls of a form that calculates one of several values at a chosen frequency.
struct ChoiceFormControls {
  int choice, frequency, ok, cancel, clear;
};

// Such a form: the choice lays out its rows, the frequency is named in the current language,
// Calculate and Clear act on the values. The first picture already shows the rows of the
// default choice and its frequency.
class ChoiceFormManager : public WindowManager {
 public:
  ChoiceFormManager(Window& w, std::string procedure, const ChoiceFormControls& c,
                    std::function<RelationManager&()> primary, FString<20>& frequencyText, SHORT& periodsPerYear);

  int OnWindowEvent(int event) override;
  int OnAccepted(int control) override;

 protected:
  virtual void layOut() = 0;
  virtual void calculate() = 0;
  virtual void clear() = 0;

 private:
  ChoiceFormControls controls_;
  FString<20>& frequencyText_;
  SHORT& periodsPerYear_;
};

// Shows an investment form's result; a missing input or a result too large is told, and the
// input to correct is selected.
void showInvestment(Window& w, const InvestmentResult& r, int interest, int periods);

// One window of a chain of input windows (the cash flows of the net present value and the
// rate of return). Each window's Calculate asks for the next window above it; the chain is
// run as a loop, not a nesting of calls, so 9999 windows never touch the stack's depth. The
// windows below stay open and take no input; when the top window closes, each one below
// closes after it, down to the first.
class ChainLink {
 public:
  virtual ~ChainLink() = default;
  virtual WindowManager& manager() = 0;
  // The window above this one, once this one asked for it.
  virtual std::unique_ptr<ChainLink> next() = 0;
  bool wantsNext = false;
};
void runChain(std::unique_ptr<ChainLink> first);

// The manager of a chain window: Calculate on the last window closes it, on any other takes
// the payment typed and asks for the next window.
class ChainInputManager : public WindowManager {
 public:
  ChainInputManager(Window& w, FrameInfo info, int payment, ChainLink& link);

  int OnWindowEvent(int event) override;
  int OnAccepted(int control) override;

 protected:
  virtual void opened() = 0;  // this window's values, as it opens
  virtual bool isLast() const = 0;
  virtual bool take() = 0;  // false: no payment typed

 private:
  void next();

  int ok_, payment_;
  ChainLink& link_;
};

// A chain window with all it owns, made in this order: its parameters, variables, controls,
// window and manager. Link names them (Args, Vars, Controls, Manager), the window's name and
// definition, and the parameters of the next window.
template <class Link>
class ChainWindow : public ChainLink {
 public:
  explicit ChainWindow(typename Link::Args a)
      : args_(std::move(a)), window_(Link::define(v_, c_), Link::name), manager_(window_, v_, c_, args_, *this) {}
  WindowManager& manager() override { return manager_; }
  std::unique_ptr<ChainLink> next() override { return std::make_unique<ChainWindow>(Link::follow(v_)); }

 private:
  typename Link::Args args_;
  typename Link::Vars v_;
  typename Link::Controls c_{};
  Window window_;
  typename Link::Manager manager_;
};

}  // namespace trev
