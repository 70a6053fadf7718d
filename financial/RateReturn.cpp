// Internal rate of return: the outlay and the first cash flow in the form, the further cash
// flows in a chain of "Cash inflow" windows; the last window searches the rate.
#include "core/model/DataModel.h"
#include "financial/CashFlowCalc.h"
#include "financial/CashFlowWindows.h"
#include "financial/FormSupport.h"
#include "financial/PaymentFrequency.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

void tooManyPeriods() { tell("Hoogstens 99 periodes kan ingetik word.", "At most 99 periods can be entered."); }

// ---- the chain window ----

struct CFInputControls {
  int flowNumber, payment, rate, percent, ok, cancel, remainder;
};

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

  bool isLast() const override { return v_.isLast(); }
  bool take() override { return CFInputTake(v_); }

  CFInputVars& v_;
  const CFInputControls& c_;
  const CFInputArgs& a_;
};

struct CFInputLink {
  using Args = CFInputArgs;
  using Vars = CFInputVars;
  using Controls = CFInputControls;
  using Manager = CFInputManager;
  static constexpr const char* name = "CFInput";
  static WindowDef define(Vars& v, Controls& c) { return cfInputWindow(v, c); }
  static Args follow(const Vars& v) { return {v.rest, v.k, v.frequency, v.cashFlows, v.initialInvestment}; }
};

// ---- the form ----

struct RateReturnControls {
  int frequency, periods, investment, payment, ok, cancel;
};

WindowDef rateReturnWindow(RateReturnVars& v, RateReturnControls& c) {
  WindowDef w("Net present value");
  w.icon = "TINCALC.ICO";
  frequencyOption(w, v.RADIOVALUE, 0, 0);
  c.frequency = w.number("?RADIOVALUE");
  c.periods = promptedEntry(w, 7, "Periods :", "PERIODS", Var(v.PERIODS), "@N3B");
  c.investment = promptedEntry(w, 8, "Initial investment :", "INITINVESTMENT", v.INITINVESTMENT, "@N-16.6B");
  c.payment = promptedEntry(w, 9, "1st cash inflow :", "PAYMENT", v.PAYMENT, "@N16.6B");
  calculateButtons(w, 10, 0, c.ok, c.cancel);
  return w;
}

class RateReturnManager : public FormManager {
 public:
  RateReturnManager(Window& w, RateReturnVars& v, const RateReturnControls& c)
      : FormManager(w, formFrame("RateReturn", c.ok, c.cancel, RelateDbConv)), v_(v), c_(c) {}

  int OnAccepted(int control) override {
    int level = FormManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == c_.periods && tooManyCashFlows(v_.PERIODS)) {
      // The list holds 99 cash flows: a longer count is refused as it is typed.
      tooManyPeriods();
      v_.PERIODS = 0;
      window.display(c_.periods);
      window.select(c_.periods);
    }
    return level::Benign;
  }

 private:
  void calculate() override {
    RateReturnOutcome outcome = RateReturnStart(v_);
    if (outcome != RateReturnOutcome::Done) {
      if (outcome == RateReturnOutcome::Missing)
        tell("Tik data in asb.", "Please enter data");
      else
        tooManyPeriods();
      window.select(c_.periods);
      return;
    }
    UpdateFromControls();
    CFInput(static_cast<SHORT>(v_.PERIODS + 1), 0, v_.RADIOVALUE, v_.cashFlows, v_.INITINVESTMENT);
    window.post(ev::CloseWindow);
  }

  RateReturnVars& v_;
  const RateReturnControls& c_;
};

}  // namespace

void CFInput(SHORT remaining, SHORT counter, SHORT frequency, const CashFlows& cashFlows,
             const Number& initialInvestment) {
  runChain(std::make_unique<ChainWindow<CFInputLink>>(
      CFInputArgs{remaining, counter, frequency, cashFlows, initialInvestment}));
}

void RateReturn() { runForm<RateReturnManager>("RateReturn", rateReturnWindow); }
TREV_PROCEDURE(RateReturn);
TREV_TOOL(RateReturn, {.menu = "?FINANCIALCASHFLOW",
                       .place = 2,
                       .equate = "?FINANCIALCASHFLOWINTERNALRATEOFRETURN",
                       .text = "Internal rate of return",
                       .textAf = "Interne opbrengskoers",
                       .help = "financial"});
// The chain window takes parameters, so it cannot be started by name: its definition is known
// for the language file.
TREV_WINDOW_DEF(CFInput, "FormWindow", [] {
  static CFInputVars v;
  static CFInputControls c{};
  return cfInputWindow(v, c);
});

}  // namespace trev
