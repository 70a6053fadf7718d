// The chain window of the internal rate of return: one further cash flow; the last one
// searches the rate.
#include "financial/CashFlowWindows.h"

#include "core/model/DataModel.h"
#include "financial/CashFlowCalc.h"
#include "financial/FormSupport.h"
#include "financial/PaymentFrequency.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

// Control numbers filled in by cfInputWindow. opened hides or shows rows with them once the chain
// reaches its last window.
struct CFInputControls {
  int flowNumber, payment, rate, percent, ok, cancel, remainder;
};

// The window is modal. Every control whose equate starts with ?INTEREST or ?IDIFF is defined
// hidden, and that includes the % prompt ?INTEREST:UNIT.
WindowDef cfInputWindow(CFInputVars& v, CFInputControls& c) {
  WindowDef w("Cash inflow");
  w.icon = "TINCALC.ICO";
  w.modal = true;
  c.flowNumber = promptedString(w, 0, "Cash inflow number :", "TELLER2", Var(v.TELLER2), "@N4");
  c.payment = promptedEntry(w, 1, "Cash flow :", "PAYMENT", v.PAYMENT, "@N-16.6");
  c.rate = promptedString(w, 2, "Internal rate of return :", "INTEREST", v.INTEREST, "@N-14.4");
  c.percent = w.prompt("%").equate("?INTEREST:UNIT").at(2, 2);
  calculateButtons(w, 3, 0, c.ok, c.cancel);
  c.remainder = promptedString(w, 4, "Remainder :", "IDIFF", v.IDIFF, "@N-12.3");
  // The rate and the remainder belong to the last window only.
  for (auto& d : w.controls())
    if (d.equate.starts_with("?INTEREST") || d.equate.starts_with("?IDIFF")) d.hidden = true;
  return w;
}

// What one window of the chain starts with. For the next window, follow builds a new set from the
// current one's variables.
struct CFInputArgs {
  SHORT remaining, counter, frequency;
  CashFlows cashFlows;
  Number initialInvestment;
};

class CFInputManager : public ChainInputManager {
 public:
  CFInputManager(Window& w, CFInputVars& v, const CFInputControls& c, const CFInputArgs& a, ChainLink& link)
      : ChainInputManager(w, formFrame("CFInput", c.ok, c.cancel, RelateDbConv), c.payment, link),
        v_(v),
        c_(c),
        a_(a) {}

 private:
  // NotLast shows the window as defined, ready for another cash flow. Otherwise the flow number,
  // the payment and OK are hidden, leaving Cancel. Found shows the rate, the % sign and the
  // remainder. NoRate shows none of them and tells the user only after the window is displayed.
  void opened() override {
    SearchOutcome outcome =
        InternalRateOfReturn(v_, a_.remaining, a_.counter, a_.frequency, a_.cashFlows, a_.initialInvestment);
    if (outcome == SearchOutcome::NotLast) {
      window.display();
      return;
    }
    showRow(window, c_.flowNumber, false);
    window.hide(c_.payment);
    window.hide(c_.ok);
    if (outcome == SearchOutcome::Found) {
      showRow(window, c_.rate, true);
      window.unhide(c_.percent);
      showRow(window, c_.remainder, true);
    }
    window.display();
    if (outcome == SearchOutcome::NoRate)
      tell("Geen opbrengskoers kan vir hierdie kontantvloeie gevind word nie.",
           "No rate of return can be found for these cash flows.");
  }

  // Both are passed on to the variables' own isLast and to CFInputTake.
  bool isLast() const override { return v_.isLast(); }
  bool take() override { return CFInputTake(v_); }

  CFInputVars& v_;
  const CFInputControls& c_;
  const CFInputArgs& a_;
};

// Bundles the types and functions that ChainWindow is built from. follow passes rest, k,
// frequency, the cash flows and the initial investment in CFInputArgs' field order.
struct CFInputLink {
  using Args = CFInputArgs;
  using Vars = CFInputVars;
  using Controls = CFInputControls;
  using Manager = CFInputManager;
  static constexpr const char* name = "CFInput";
  static WindowDef define(Vars& v, Controls& c) { return cfInputWindow(v, c); }
  static Args follow(const Vars& v) { return {v.rest, v.k, v.frequency, v.cashFlows, v.initialInvestment}; }
};

}  // namespace

// Starts the chain with the first window, built from the given arguments.
void CFInput(SHORT remaining, SHORT counter, SHORT frequency, const CashFlows& cashFlows,
             const Number& initialInvestment) {
  runChain(std::make_unique<ChainWindow<CFInputLink>>(
      CFInputArgs{remaining, counter, frequency, cashFlows, initialInvestment}));
}

// The chain window takes parameters, so it cannot be started by name: its definition is known
// for the language file.
TREV_WINDOW_DEF(CFInput, "FormWindow", [] {
  // Static, so the variables and controls the definition binds outlive this lambda's call.
  static CFInputVars v;
  static CFInputControls c{};
  return cfInputWindow(v, c);
});

}  // namespace trev
