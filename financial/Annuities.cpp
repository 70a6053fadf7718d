// Equal instalments at the start of each period (annuity due) or at its end (deferred
// annuity): end amount, instalment or term. One design; the factor, the term and two
// pictures differ.
#include "core/model/DataModel.h"
#include "financial/FormSupport.h"
#include "financial/InvestmentCalc.h"
#include "financial/PaymentFrequency.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

void PeriodicDue();
void PeriodicDef();

namespace {

// The parts that differ between the two annuity windows: the procedure name used for the window
// and its manager, the caption, the picture of the instalment result and the term's frequency, and
// the calculation run on the shared variables.
struct AnnuityDesign {
  const char* procedure;
  const char* caption;
  const char* instalmentPicture;
  const char* termFrequencyPicture;
  InvestmentResult (*calculate)(AnnuityVars&);
};

// Due shows the instalment with two decimals and the term's frequency in 15 characters; Deferred
// uses three decimals and 20 characters.
const AnnuityDesign Due{"PeriodicDue", "Annuity due", "@N12.2B", "@S15", AnnuityDueCalculate};
const AnnuityDesign Deferred{"PeriodicDef", "Deferred annuity", "@N12.3B", "@S20", DeferredAnnuityCalculate};

struct AnnuityControls {
  int choice, frequency;
  int periods, interest, instalments, endAmount;
  int endResult, nOpen, nResult, nTimes, nFrequency, nClose, instalmentResult, termResult, termFrequency;
  int totalInvested, totalInterest;
  int ok, cancel, clear;
};

// Several variables are bound twice: ENDAMOUNT as entry (row 10) and result (row 11), INSTALMENTS
// as entry (row 9) and result (row 12), and PERIODS as entry (row 7), in row 12 and as the term
// (row 13). layOut shows the entry or the result of each, depending on the choice.
WindowDef annuityWindow(const AnnuityDesign& d, AnnuityVars& v, AnnuityControls& c) {
  WindowDef w(d.caption);
  w.icon = "TINCALC.ICO";
  c.choice = w.option("Calculate", "RADIOVALUE2", Var(v.RADIOVALUE2)).at(0, 0, 3, 1);
  w.radio("End amount", 1).equate("?RADIOVALUE2:RADIO1");
  w.radio("Instalment", 2).equate("?RADIOVALUE2:RADIO2");
  w.radio("Term needed", 3).equate("?RADIOVALUE2:RADIO3");
  w.end();
  frequencyOption(w, v.RADIOVALUE, 0, 2);
  c.frequency = w.number("?RADIOVALUE");
  c.periods = promptedEntry(w, 7, "Periods:", "PERIODS", v.PERIODS, "@N4B");
  c.interest = promptedEntry(w, 8, "Interest:", "INTEREST", v.INTEREST, "@N5.2B").tip("Percentage per year");
  c.instalments = promptedEntry(w, 9, "Instalments:", "INSTALMENTS", v.INSTALMENTS, "@N16.6B");
  c.endAmount = promptedEntry(w, 10, "End Amount:", "ENDAMOUNT", v.ENDAMOUNT, "@N19.6B");
  c.endResult = promptedString(w, 11, "?STRING1", "End amount :", "ENDAMOUNT", v.ENDAMOUNT, "@N13.2B");

  // "( n X Monthly )  Instalments :"
  c.nOpen = w.prompt("(").equate("?STRING2").at(12, 0);
  // Row 12 reads as "( n X frequency ) Instalments : amount", with n from PERIODS and the
  // frequency text from FREQUENCY.
  c.nResult = w.string("PERIODS", v.PERIODS, "@N8.2B").at(12, 1);
  c.nTimes = w.prompt("X").equate("?FREQUENCY:PROMPT").at(12, 2);
  c.nFrequency = w.string("FREQUENCY", v.FREQUENCY, "@S12").at(12, 3);
  c.nClose = w.prompt(")").equate("?FREQUENCY:CLOSE").at(12, 4);
  w.prompt("Instalments :").equate("?STRING3").at(12, 5);
  c.instalmentResult = w.string("INSTALMENTS", v.INSTALMENTS, d.instalmentPicture).at(12, 6);

  c.termResult = promptedString(w, 13, "?STRING4", "Terms needed :", "PERIODS", v.PERIODS, "@N7.2B");
  c.termFrequency = w.string("FREQUENCY", v.FREQUENCY, d.termFrequencyPicture).at(13, 2);
  c.totalInvested = promptedString(w, 14, "Total amount invested :", "TOTALINVESTED", v.TOTALINVESTED, "@N13.2B");
  c.totalInterest = promptedString(w, 15, "Total interest paid :", "TOTALINTEREST", v.TOTALINTEREST, "@N12.2B");
  calculateButtons(w, 16, 0, c.ok, c.cancel);
  c.clear = w.button("Clear").equate("?BUTTON3").at(16, 2);
  return w;
}

// The choice, frequency, OK, Cancel and Clear controls, v.FREQUENCY and v.RADIOVALUE are handed to
// ChoiceFormManager; this class adds only the clearing, layout and calculation.
class AnnuityManager : public ChoiceFormManager {
 public:
  AnnuityManager(Window& w, const AnnuityDesign& d, AnnuityVars& v, const AnnuityControls& c)
      : ChoiceFormManager(w, d.procedure, {c.choice, c.frequency, c.ok, c.cancel, c.clear}, RelateDbMonth, v.FREQUENCY,
                          v.RADIOVALUE),
        d_(d),
        v_(v),
        c_(c) {}

 private:
  void clear() override { AnnuityClear(v_); }

  // k is the choice: 1 end amount, 2 instalment, 3 term. For k == 2, the periods, interest and end
  // amount entries show, and so do row 12 and its closing bracket. The instalments entry, the end
  // result and the term rows are hidden.
  void layOut() override {
    int k = v_.RADIOVALUE2;
    showRow(window, c_.periods, k != 3);
    showRow(window, c_.interest, true);
    showRow(window, c_.instalments, k != 2);
    showRow(window, c_.endAmount, k != 1);
    showRow(window, c_.endResult, k == 1);
    for (int n : {c_.nResult, c_.nFrequency, c_.instalmentResult}) showRow(window, n, k == 2);
    showControl(window, c_.nClose, k == 2);
    showRow(window, c_.termResult, k == 3);
    showRow(window, c_.termFrequency, k == 3);
    window.display();
  }

  // The entries are copied into v_ first, because the design's calculation reads v_. Its result
  // then goes to showInvestment together with the interest and periods controls.
  void calculate() override {
    UpdateFromControls();
    showInvestment(window, d_.calculate(v_), c_.interest, c_.periods);
  }

  const AnnuityDesign& d_;
  AnnuityVars& v_;
  const AnnuityControls& c_;
};

// v and c live on this frame for the whole Run, so the references the manager keeps stay valid.
void runAnnuity(const AnnuityDesign& d) {
  AnnuityVars v;
  AnnuityControls c{};
  Window window(annuityWindow(d, v, c), d.procedure);
  AnnuityManager manager(window, d, v, c);
  ThreadResponse = static_cast<BYTE>(manager.Run());
}

}  // namespace

void PeriodicDue() { runAnnuity(Due); }
void PeriodicDef() { runAnnuity(Deferred); }
TREV_PROCEDURE(PeriodicDue);
TREV_PROCEDURE(PeriodicDef);
// The two tools share the investments menu, at places 2 and 3.
TREV_TOOL(PeriodicDue, {.menu = "?FINANCIALINVESTMENTS",
                        .place = 2,
                        .equate = "?FINANCIALINVESTMENTSPERIODIC",
                        .text = "Annuity due",
                        .textAf = "Vooruitbetaalde annuïteit",
                        .help = "financial"});
TREV_TOOL(PeriodicDef, {.menu = "?FINANCIALINVESTMENTS",
                        .place = 3,
                        .equate = "?FINANCIALINVESTMENTSDEFERREDANNUITY",
                        .text = "Deferred annuity",
                        .textAf = "Uitgestelde annuïteit",
                        .help = "financial"});

}  // namespace trev
