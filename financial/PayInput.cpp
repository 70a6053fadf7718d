// The chain window of the net present value: one further inflow and the value reached after
// its period; it calls itself for the next one.
#include "financial/CashFlowWindows.h"

#include "core/model/DataModel.h"
#include "financial/CashFlowCalc.h"
#include "financial/FormSupport.h"
#include "financial/PaymentFrequency.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

// Control numbers filled in by payInputWindow as it builds the window; the manager uses them to
// hide rows and to name the calculate buttons of its frame.
struct PayInputControls {
  int payment, periods, npv, inflowNumber, ok, cancel;
};

WindowDef payInputWindow(PayInputVars& v, PayInputControls& c) {
  WindowDef w("Cash inflow");
  w.icon = "TINCALC.ICO";
  w.modal = true;
  c.payment = promptedEntry(w, 0, "Cash inflow :", "PAYMENT", v.PAYMENT, "@N16.6B");
  w.prompt("After").equate("?TELLER3:PROMPT").at(1, 0);
  c.periods = w.string("TELLER3", Var(v.TELLER3), "@N4").at(1, 1);
  w.prompt("periods :").equate("?LOC:NPV:PROMPT").at(1, 2);
  c.npv = w.string("LOC:NPV", v.NPV, "@N-14.2").at(1, 3);
  w.prompt("A positive net present value shows").equate("?TEXT1").at(2, 0, 1, 4);
  w.prompt("that the investment is profitable").equate("?TEXT2").at(3, 0, 1, 4);
  w.prompt("at the given rate.").equate("?TEXT3").at(4, 0, 1, 4);
  c.inflowNumber = promptedString(w, 5, "Cash inflow number :", "TELLER2", Var(v.TELLER2), "@N4");
  calculateButtons(w, 6, 0, c.ok, c.cancel);
  return w;
}

// The state passed from one link of the chain to the next; follow builds the next link's copy from
// the values this link has stored.
struct PayInputArgs {
  SHORT remaining, counter;
  Number presentValue, initialInvestment, inflow, factor;
};

class PayInputManager : public ChainInputManager {
 public:
  PayInputManager(Window& w, PayInputVars& v, const PayInputControls& c, const PayInputArgs& a, ChainLink& link)
      : ChainInputManager(w, formFrame("PayInput", c.ok, c.cancel, RelateDbConv), c.payment, link),
        v_(v),
        c_(c),
        a_(a) {}

 private:
  void opened() override {
    DiscountOutcome outcome =
        PayInputDiscount(v_, a_.remaining, a_.counter, a_.presentValue, a_.initialInvestment, a_.inflow, a_.factor);
    // On the last link no further inflow is asked, so the inflow number and its entry are hidden
    // before the first display.
    if (v_.isLast()) {
      showRow(window, c_.inflowNumber, false);
      showRow(window, c_.payment, false);
    }
    // Displayed before any message, so the values reached so far stay visible behind it.
    window.display();
    if (outcome == DiscountOutcome::Done) return;
    // Nothing further can be discounted: the chain ends here.
    if (outcome == DiscountOutcome::FactorOutOfRange)
      tell("Die rentekoers is te hoog of te laag vir soveel periodes.",
           "The interest rate is too high or too low for this many periods.");
    else
      tell("Die resultaat is te groot om te wys.", "The result is too large to be shown.");
    window.post(ev::CloseWindow);
  }

  bool isLast() const override { return v_.isLast(); }
  // A payment left at zero reports false to ChainInputManager.
  bool take() override { return !v_.PAYMENT.isZero(); }

  PayInputVars& v_;
  const PayInputControls& c_;
  const PayInputArgs& a_;
};

struct PayInputLink {
  using Args = PayInputArgs;
  using Vars = PayInputVars;
  using Controls = PayInputControls;
  using Manager = PayInputManager;
  static constexpr const char* name = "PayInput";
  static WindowDef define(Vars& v, Controls& c) { return payInputWindow(v, c); }
  // The next link starts from this link's results: rest as the remaining count, k as the counter,
  // newPresentValue as the present value, and the payment typed here as its inflow.
  static Args follow(const Vars& v) {
    return {v.rest, v.k, v.newPresentValue, v.initialInvestment, v.PAYMENT, v.factor};
  }
};

}  // namespace

// Starts the chain with the first link's arguments; each later link is made by follow.
void PayInput(SHORT remaining, SHORT counter, const Number& presentValue, const Number& initialInvestment,
              const Number& inflow, const Number& factor) {
  runChain(std::make_unique<ChainWindow<PayInputLink>>(
      PayInputArgs{remaining, counter, presentValue, initialInvestment, inflow, factor}));
}

// The chain window takes parameters, so it cannot be started by name: its definition is known
// for the language file.
TREV_WINDOW_DEF(PayInput, "FormWindow", [] {
  // Static, so the definition has variables and controls to bind to although no window is run
  // here.
  static PayInputVars v;
  static PayInputControls c{};
  return payInputWindow(v, c);
});

}  // namespace trev
