// Net present value: the outlay and the first inflow in the form, every further inflow in
// a chain of "Cash inflow" windows, each showing the value reached after its period.
// The chain window is PayInput.
#include "financial/CashFlowWindows.h"

#include "core/model/DataModel.h"
#include "financial/CashFlowCalc.h"
#include "financial/FormSupport.h"
#include "financial/PaymentFrequency.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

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

void NetValue() { runForm<NetValueManager>("NetValue", netValueWindow); }
TREV_PROCEDURE(NetValue);
TREV_TOOL(NetValue, {.menu = "?FINANCIALCASHFLOW",
                     .place = 1,
                     .equate = "?FINANCIALCASHFLOWNETPRESENTVALUE",
                     .text = "Net Present value",
                     .textAf = "Netto huidige waarde",
                     .help = "financial"});

}  // namespace trev
