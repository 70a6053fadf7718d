// What a telephone call costs: a land line per second with a minimum charge, or a
// cellphone per started increment after a minimum time.
#include "core/model/DataModel.h"
#include "financial/CallCostCalc.h"
#include "financial/FormSupport.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

void CallCost();

namespace {

// Control numbers filled in by callCostWindow. The manager uses them to swap the two groups,
// colour the result and move the focus.
struct CallCostControls {
  int callType, landLine, cellphone, tariff, minTime, ok, cancel, result;
};

// The land line group sits at row 1 and the cellphone group at row 2, each with its own inner
// rows; the manager shows only one of them. The result string lies over the panel at row 4.
WindowDef callCostWindow(CallCostVars& v, CallCostControls& c) {
  WindowDef w("Call cost");
  w.icon = "TINCALC.ICO";
  c.callType = w.option("Call type", "RADIOVALUE", Var(v.RADIOVALUE)).at(0, 0, 1, 2);
  w.radio("Land line", 1).equate("?RADIOVALUE:RADIO1");
  w.radio("Cellphone", 2).equate("?RADIOVALUE:RADIO2");
  w.end();
  c.landLine = w.group("Landline").equate("?LANDLINE").at(1, 0, 1, 2);
  c.tariff = promptedEntry(w, 0, "Tariff per second :", "LTARIFF", v.LTARIFF, "@N9.4B");
  promptedEntry(w, 1, "Minutes :", "LMINUTES", Var(v.LMINUTES), "@N10B");
  promptedEntry(w, 2, "Seconds :", "LSECONDS", Var(v.LSECONDS), "@N10B");
  promptedEntry(w, 3, "Minimum charge :", "LMINCHARGE", v.LMINCHARGE, "@N10.2B");
  w.end();
  c.cellphone = w.group("Cellphone").equate("?CELLPHONE").at(2, 0, 1, 2);
  c.minTime = promptedEntry(w, 0, "Minimum time :", "CMINTIME", Var(v.CMINTIME), "@N10B");
  promptedEntry(w, 1, "Minimum cost :", "CMINCOST", v.CMINCOST, "@N10.2B");
  promptedEntry(w, 2, "Increments (sec) :", "CINCREMENTS", Var(v.CINCREMENTS), "@N6B");
  promptedEntry(w, 3, "Inc. tariff :", "CINCTARIFF", v.CINCTARIFF, "@N10.2B");
  promptedEntry(w, 4, "Minutes :", "CMINUTES", Var(v.CMINUTES), "@N10B");
  promptedEntry(w, 5, "Seconds :", "CSECONDS", Var(v.CSECONDS), "@N10B");
  w.end();
  calculateButtons(w, 3, 0, c.ok, c.cancel, "Cancel");
  w.panel().equate("?PANEL").at(4, 0, 1, 2);
  c.result = w.string("ACTIONMESSAGE", v.ACTIONMESSAGE, "@S40").at(4, 0, 1, 2);
  return w;
}

class CallCostManager : public FormManager {
 public:
  CallCostManager(Window& w, CallCostVars& v, const CallCostControls& c)
      : FormManager(w, formFrame("CallCost", c.ok, c.cancel, RelateDbConv)), v_(v), c_(c) {}

  // Posting Accepted for the call type at opening runs the group switch in OnAccepted, so the
  // group matching the stored RADIOVALUE is the one shown from the start.
  int OnWindowEvent(int event) override {
    if (event == ev::OpenWindow) window.post(ev::Accepted, c_.callType);
    return FormManager::OnWindowEvent(event);
  }

  // The base class handles the control first, and any level other than Benign is returned
  // unchanged, so the group switch never runs on it.
  int OnAccepted(int control) override {
    int level = FormManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == c_.callType) {
      // Only 2 means cellphone; any other value shows the land line group.
      bool cell = v_.RADIOVALUE == 2;
      if (cell) {
        window.hide(c_.landLine);
        window.unhide(c_.cellphone);
      } else {
        window.unhide(c_.landLine);
        window.hide(c_.cellphone);
      }
      // A result belongs to the call type that gave it: the other type shows none.
      v_.ACTIONMESSAGE = "";
      window.display(c_.result);
    }
    return level::Benign;
  }

 private:
  // On Done the result is coloured red for a cellphone and blue for a land line. On Missing or any
  // other failure the user is told, and the focus goes to the first field of the group concerned:
  // minimum time or tariff. Either way the window is displayed before the inputs are cleared and
  // displayed again.
  void calculate() override {
    UpdateFromControls();
    CallCostResult r = CallCostCalculate(v_);
    if (r.outcome == CallCostOutcome::Done) {
      window.setFontColor(c_.result, r.cellphone ? color::Red : color::Blue);
    } else {
      if (r.outcome == CallCostOutcome::Missing)
        tell("Verskaf inligting asb.", "Please enter data");
      else
        tell("Die koste is te groot om te bereken.", "The cost is too large to calculate.");
      window.select(r.cellphone ? c_.minTime : c_.tariff);
    }
    window.display();
    // Every call is entered afresh; the emptied inputs show at once.
    CallCostClearInputs(v_);
    window.display();
  }

  CallCostVars& v_;
  const CallCostControls& c_;
};

}  // namespace

// The form is run under the CallCost procedure name, with callCostWindow as its definition.
void CallCost() { runForm<CallCostManager>("CallCost", callCostWindow); }
TREV_PROCEDURE(CallCost);
// Placed eighth in the financial menu and tenth on the toolbar, with its own icon and tip.
TREV_TOOL(CallCost, {.menu = "?FINANCIAL",
                     .place = 8,
                     .equate = "?FINANCIALCALLCOST",
                     .text = "Call cost",
                     .textAf = "Oproepkoste",
                     .toolbar = 10,
                     .icon = "Telefoon.ico",
                     .tip = "Telephone call cost",
                     .tipAf = "Telefoonoproepkoste",
                     .help = "financial"});

}  // namespace trev
