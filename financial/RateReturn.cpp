// Internal rate of return: the outlay and the first cash flow in the form, the further cash
// flows in a chain of "Cash inflow" windows; the last window searches the rate.
// The chain window is CFInput.
#include "financial/CashFlowWindows.h"

#include "core/model/DataModel.h"
#include "financial/CashFlowCalc.h"
#include "financial/FormSupport.h"
#include "financial/PaymentFrequency.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

void tooManyPeriods() { tell("Hoogstens 99 periodes kan ingetik word.", "At most 99 periods can be entered."); }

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

void RateReturn() { runForm<RateReturnManager>("RateReturn", rateReturnWindow); }
TREV_PROCEDURE(RateReturn);
TREV_TOOL(RateReturn, {.menu = "?FINANCIALCASHFLOW",
                       .place = 2,
                       .equate = "?FINANCIALCASHFLOWINTERNALRATEOFRETURN",
                       .text = "Internal rate of return",
                       .textAf = "Interne opbrengskoers",
                       .help = "financial"});

}  // namespace trev
