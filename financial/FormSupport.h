#pragma once
// What the financial forms add to the form kit: the frequency option, the forms that calculate
// one of several values, the investment result and the chain of cash-flow windows.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/forms/Form.h"
#include "financial/InvestmentCalc.h"
#include "runtime/window/Thread.h"
#include "runtime/window/Window.h"
#include "runtime/window/WindowDef.h"
#include "runtime/window/WindowManager.h"

namespace trev {

// The seven frequencies of the option "Frequency" (?RADIOVALUE, radios ?RADIOVALUE:RADIO1 to 7).
void frequencyOption(WindowDef& w, SHORT& value, int row, int column);

// The controls of a form that calculates one of several values at a chosen frequency.
struct ChoiceFormControls {
  int choice, frequency, ok, cancel, clear;
};

// Such a form: the choice lays out its rows, the frequency is named in the current language,
// Calculate and Clear act on the values. The first picture already shows the rows of the
// default choice and its frequency.
class ChoiceFormManager : public FormManager {
 public:
  ChoiceFormManager(Window& w, std::string procedure, const ChoiceFormControls& c,
                    std::function<RelationManager&()> primary, FString<20>& frequencyText, SHORT& periodsPerYear);

  int OnWindowEvent(int event) override;
  int OnAccepted(int control) override;

 protected:
  virtual void layOut() = 0;
  void calculate() override = 0;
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
class ChainInputManager : public FormManager {
 public:
  ChainInputManager(Window& w, FrameInfo info, int payment, ChainLink& link);

  int OnWindowEvent(int event) override;

 protected:
  virtual void opened() = 0;  // this window's values, as it opens
  virtual bool isLast() const = 0;
  virtual bool take() = 0;  // false: no payment typed

 private:
  void calculate() override;  // Calculate asks for the next window

  int payment_;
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
