// One amount invested once: end amount, rate, investment or term.
#include "core/model/DataModel.h"
#include "financial/FormSupport.h"
#include "financial/InvestmentCalc.h"
#include "financial/PaymentFrequency.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

void Single();

namespace {

// Holds the control numbers that singleWindow returns as it builds each control, so that the
// manager can show, hide or enable those controls later.
struct SingleControls {
  int choice, frequency;
  int periods, interest, startAmount, endAmount;
  int termResult, startResult, rateResult, totalInterest, endResult, frequencyText;
  int ok, cancel, clear;
};

// Builds the window and, as it goes, fills c with each control's number; the option's radio values
// 1 to 4 choose what is computed: end amount, interest rate, investment or term.
WindowDef singleWindow(SingleVars& v, SingleControls& c) {
  WindowDef w("Single amount investment");
  w.icon = "TINCALC.ICO";
  c.choice = w.option("Calculate", "RADIOVALUE2", Var(v.RADIOVALUE2)).at(0, 0, 4, 1);
  w.radio("End amount", 1).equate("?RADIOVALUE2:RADIO1");
  w.radio("Interest rate", 2).equate("?RADIOVALUE2:RADIO2");
  w.radio("Investment", 3).equate("?RADIOVALUE2:RADIO3");
  w.radio("Term needed", 4).equate("?RADIOVALUE2:RADIO4");
  w.end();
  frequencyOption(w, v.RADIOVALUE, 0, 2);
  c.frequency = w.number("?RADIOVALUE");
  c.periods = promptedEntry(w, 7, "Periods:", "PERIODS", v.PERIODS, "@N4B");
  c.interest = promptedEntry(w, 8, "Interest:", "INTEREST", v.INTEREST, "@N5.2B").tip("Percentage per year");
  c.startAmount = promptedEntry(w, 9, "Start Amount:", "STARTAMOUNT", v.STARTAMOUNT, "@N19.6B");
  c.endAmount = promptedEntry(w, 10, "End Amount:", "ENDAMOUNT", v.ENDAMOUNT, "@N19.6B");
  // The result rows show the same variables as the entries above them, so a calculated value
  // appears in both rows, and layOut decides which of the two is visible.
  c.termResult = promptedString(w, 11, "?STRING1", "Terms needed :", "PERIODS", v.PERIODS, "@N7.2B");
  c.startResult = promptedString(w, 12, "?STRING2", "Start amount :", "STARTAMOUNT", v.STARTAMOUNT, "@N13.2B");
  c.rateResult = promptedString(w, 13, "?STRING3", "Interest rate :", "INTEREST", v.INTEREST, "@N-12.2B");
  c.totalInterest = promptedString(w, 14, "Total interest paid :", "TOTALINTEREST", v.TOTALINTEREST, "@N12.2B");
  c.endResult = promptedString(w, 15, "?STRING4", "End amount :", "ENDAMOUNT", v.ENDAMOUNT, "@N13.2B");
  c.frequencyText = w.string("FREQUENCY", v.FREQUENCY, "@S20").at(11, 2);
  calculateButtons(w, 16, 0, c.ok, c.cancel);
  c.clear = w.button("Clear").equate("?BUTTON3").at(16, 2);
  return w;
}

class SingleManager : public ChoiceFormManager {
 public:
  SingleManager(Window& w, SingleVars& v, const SingleControls& c)
      : ChoiceFormManager(w, "Single", {c.choice, c.frequency, c.ok, c.cancel, c.clear}, RelateDbMonth, v.FREQUENCY,
                          v.RADIOVALUE),
        v_(v),
        c_(c) {}

 private:
  void clear() override { SingleClear(v_); }

  // For the choice k, hides the entry of the quantity being computed and shows its result row
  // instead; for example, k = 3 hides Start Amount and shows the start-amount result, while the
  // other three entries stay visible.
  void layOut() override {
    int k = v_.RADIOVALUE2;
    showRow(window, c_.periods, k != 4);
    showRow(window, c_.interest, k != 2);
    showRow(window, c_.startAmount, k != 3);
    showRow(window, c_.endAmount, k != 1);
    showRow(window, c_.endResult, k == 1);
    showRow(window, c_.rateResult, k == 2);
    showRow(window, c_.startResult, k == 3);
    showRow(window, c_.termResult, k == 4);
    // The frequency text is shown only when the term is computed, beside the number of terms
    // needed.
    showRow(window, c_.frequencyText, k == 4);
    window.display();
  }

  // The controls are read into v_ first, so the calculation works on what was just entered and not
  // on the values from the last layout.
  void calculate() override {
    UpdateFromControls();
    showInvestment(window, SingleInvestmentCalculate(v_), c_.interest, c_.periods);
  }

  // These are references, so the variables and controls must outlive the manager.
  SingleVars& v_;
  const SingleControls& c_;
};

}  // namespace

void Single() { runForm<SingleManager>("Single", singleWindow); }
TREV_PROCEDURE(Single);
TREV_TOOL(Single, {.menu = "?FINANCIALINVESTMENTS",
                   .place = 1,
                   .equate = "?FINANCIALINVESTMENTSSINGLEAMOUNT",
                   .text = "Single amount",
                   .textAf = "Enkelbedrag",
                   .help = "financial"});

}  // namespace trev
