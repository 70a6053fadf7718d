// Net present value: the outlay and the first inflow in the form, every further inflow in
// a chain of "Cash inflow" windows, each showing the value reached after its period.
#include "core/model/DataModel.h"
#include "financial/CashFlowCalc.h"
#include "financial/CashFlowWindows.h"
#include "financial/FormSupport.h"
#include "financial/PaymentFrequency.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

// ---- the chain window ----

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
    if (v_.isLast()) {
      showRow(window, c_.inflowNumber, false);
      showRow(window, c_.payment, false);
    }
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
  static Args follow(const Vars& v) {
    return {v.rest, v.k, v.newPresentValue, v.initialInvestment, v.PAYMENT, v.factor};
  }
};

// ---- the form ----

struct NetValueControls {
  int frequency, periods, interest, investment, payment, ok, cancel;
};

WindowDef netValueWindow(NetValueVars& v, NetValueControls& c) {
  WindowDef w("Net present value");
  w.icon = "TINCALC.ICO";
  frequencyOption(w, v.RADIOVALUE, 0, 0);
  c.frequency = w.number("?RADIOVALUE");
  c.periods = promptedEntry(w, 7, "Periods :", "PERIODS", Var(v.PERIODS), "@N4");
  c.interest =
      promptedEntry(w, 8, "Interest % :", "INTERESTRATE", v.INTERESTRATE, "@N-16.6B").tip("Percentage per year");
  c.investment = promptedEntry(w, 9, "Initial investment :", "INITINVESTMENT", v.INITINVESTMENT, "@N-16.6B");
  c.payment = promptedEntry(w, 10, "1st cash inflow :", "PAYMENT", v.PAYMENT, "@N16.6B");
  calculateButtons(w, 11, 0, c.ok, c.cancel);
  return w;
}

class NetValueManager : public FormManager {
 public:
  NetValueManager(Window& w, NetValueVars& v, const NetValueControls& c)
      : FormManager(w, formFrame("NetValue", c.ok, c.cancel, RelateDbConv)), v_(v), c_(c) {}

 private:
  void calculate() override {
    if (NetValueStart(v_) == NetValueOutcome::Missing) {
      tell("Tik data in asb.", "Please enter data");
      window.select(c_.periods);
      return;
    }
    UpdateFromControls();
    PayInput(static_cast<SHORT>(v_.PERIODS + 1), 0, 0, v_.INITINVESTMENT, v_.PAYMENT, v_.factor);
    // The chain has closed; the form closes with it.
    window.post(ev::CloseWindow);
  }

  NetValueVars& v_;
  const NetValueControls& c_;
};

}  // namespace

void PayInput(SHORT remaining, SHORT counter, const Number& presentValue, const Number& initialInvestment,
              const Number& inflow, const Number& factor) {
  runChain(std::make_unique<ChainWindow<PayInputLink>>(
      PayInputArgs{remaining, counter, presentValue, initialInvestment, inflow, factor}));
}

void NetValue() { runForm<NetValueManager>("NetValue", netValueWindow); }
TREV_PROCEDURE(NetValue);
TREV_TOOL(NetValue, {.menu = "?FINANCIALCASHFLOW",
                     .place = 1,
                     .equate = "?FINANCIALCASHFLOWNETPRESENTVALUE",
                     .text = "Net Present value",
                     .textAf = "Netto huidige waarde",
                     .help = "financial"});
// The chain window takes parameters, so it cannot be started by name: its definition is known
// for the language file.
TREV_WINDOW_DEF(PayInput, "FormWindow", [] {
  static PayInputVars v;
  static PayInputControls c{};
  return payInputWindow(v, c);
});

}  // namespace trev
