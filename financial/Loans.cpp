// The loan calculator: payment, number of payments, loan amount, balance or rate of an
// annuity loan.
#include "core/model/DataModel.h"
#include "financial/FormSupport.h"
#include "financial/LoanCalc.h"
#include "financial/PaymentFrequency.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

void Loans();

namespace {

// Control numbers that loanWindow fills as it makes the controls; the n…, count… and …Result
// groups are the result lines that layOut shows for one choice each.
struct LoanControls {
  int choice, frequency;
  int periods, numberPaid, interest, startAmount, payment;
  int ok, cancel, clear;
  int nOpen, nResult, nTimes, nFrequency, nClose, paymentResult;
  int countOpen, countFrequency, countClose, countResult;
  int startResult, redeemable, rate, totalLoan, totalPaid, totalInterest;
};

WindowDef loanWindow(LoanVars& v, LoanControls& c) {
  WindowDef w("Loans");
  w.icon = "TINCALC.ICO";
  // The five radios take the values 1 to 5 of LoanChoice, so RADIOVALUE2 picks both the solver and
  // the rows shown.
  c.choice = w.option("Calculate", "RADIOVALUE2", Var(v.RADIOVALUE2)).at(0, 0, 5, 1);
  w.radio("Instalment", 1).equate("?RADIOVALUE2:RADIO1");
  w.radio("# Instalments", 2).equate("?RADIOVALUE2:RADIO2");
  w.radio("Loan amount", 3).equate("?RADIOVALUE2:RADIO3");
  w.radio("Redeemable", 4).equate("?RADIOVALUE2:RADIO4");
  w.radio("Interest rate", 5).equate("?RADIOVALUE2:RADIO5");
  w.end();
  // The frequency stores periods a year in RADIOVALUE, which the solvers divide the yearly rate
  // by.
  frequencyOption(w, v.RADIOVALUE, 0, 2);
  c.frequency = w.number("?RADIOVALUE");
  c.periods = promptedEntry(w, 5, "Periods:", "PERIODS", v.PERIODS, "@N4B");
  c.numberPaid = promptedEntry(w, 6, "Number Paid:", "NUMBERPAID", v.NUMBERPAID, "@N4B");
  c.interest = promptedEntry(w, 7, "Interest:", "INTEREST", v.INTEREST, "@N5.2B").tip("Interest rate per year");
  c.startAmount = promptedEntry(w, 8, "Start Amount:", "STARTAMOUNT", v.STARTAMOUNT, "@N14.2B");
  c.payment = promptedEntry(w, 9, "Payment:", "PAYMENT", v.PAYMENT, "@N14.2B");
  c.ok = w.button("Calculate").equate("?OK").icon("Calc.ico").at(10, 0);

  // n payments of the payment found: "( n X Monthly )  Payments :".
  c.nOpen = w.prompt("(").equate("?STRING1").at(11, 0);
  // The result line of choice 1 reuses PERIODS and FREQUENCY, reading for example "( 12 X Monthly
  // ) Payments : 88.85".
  c.nResult = w.string("PERIODS", v.PERIODS, "@N4B").at(11, 1);
  c.nTimes = w.prompt("X").equate("?FREQUENCY:PROMPT").at(11, 2);
  c.nFrequency = w.string("FREQUENCY", v.FREQUENCY, "@S12").at(11, 3);
  c.nClose = w.prompt(")").equate("?FREQUENCY:CLOSE").at(11, 4);
  c.paymentResult = promptedString(w, 12, "?STRING2", "Payments :", "PAYMENT", v.PAYMENT, "@N12.2B");
  c.cancel = w.button("Exit").equate("?CANCEL").icon("Exit03.ico").at(10, 1);

  // "Number of ( Monthly ) payments :"
  c.countOpen = w.prompt("Number of (").equate("?STRING3").at(13, 0);
  c.countFrequency = w.string("FREQUENCY", v.FREQUENCY, "@S12").at(13, 1);
  c.countClose = w.prompt(") payments :").equate("?STRING4").at(13, 2);
  // Two decimals here, as the number of payments is rounded to two places.
  c.countResult = w.string("PERIODS", v.PERIODS, "@N7.2B").at(13, 3);

  c.startResult = promptedString(w, 14, "?STRING5", "Start amount :", "STARTAMOUNT", v.STARTAMOUNT, "@N12.2B");
  c.redeemable = promptedString(w, 15, "Redeemable balance :", "REDEEMABLE", v.REDEEMABLE, "@N12.2B");
  c.rate = promptedString(w, 16, "Annual Interest rate :", "INTERESTRATE", v.INTERESTRATE, "@N10.4B");
  c.clear = w.button("Clear").equate("?BUTTON3").at(10, 2);
  c.totalLoan = promptedString(w, 17, "Total loan amount :", "REDEEMABLE2", v.REDEEMABLE2, "@N12.2");
  c.totalPaid = promptedString(w, 18, "Total amount paid :", "TOTALPAID", v.TOTALPAID, "@N12.2B");
  c.totalInterest = promptedString(w, 19, "Total interest paid :", "TOTALINTEREST", v.TOTALINTEREST, "@N12.2B");
  return w;
}

class LoansManager : public ChoiceFormManager {
 public:
  LoansManager(Window& w, LoanVars& v, const LoanControls& c)
      : ChoiceFormManager(w, "Loans", {c.choice, c.frequency, c.ok, c.cancel, c.clear}, RelateDbMonth, v.FREQUENCY,
                          v.RADIOVALUE),
        v_(v),
        c_(c) {}

 private:
  void clear() override { LoanClear(v_); }

  // Shows only the inputs the chosen solver reads, as its missing-input test names them: choice 1
  // needs periods, interest and start amount; choice 4 needs number paid, interest, start amount
  // and payment.
  void layOut() override {
    int choice = v_.RADIOVALUE2;
    auto in = [&](std::initializer_list<int> choices) {
      for (int k : choices)
        if (k == choice) return true;
      return false;
    };
    showRow(window, c_.periods, in({1, 3, 5}));
    showRow(window, c_.numberPaid, in({4}));
    showRow(window, c_.interest, in({1, 2, 3, 4}));
    showRow(window, c_.startAmount, in({1, 2, 4, 5}));
    showRow(window, c_.payment, in({2, 3, 4, 5}));
    // These result pieces are single controls, not rows, so each is shown or hidden on its own.
    for (int k : {c_.nOpen, c_.nResult, c_.nTimes, c_.nFrequency, c_.nClose}) showControl(window, k, choice == 1);
    showRow(window, c_.paymentResult, choice == 1);
    for (int k : {c_.countOpen, c_.countFrequency, c_.countClose, c_.countResult}) showControl(window, k, choice == 2);
    showRow(window, c_.startResult, choice == 3);
    showRow(window, c_.redeemable, choice == 4);
    showRow(window, c_.totalLoan, choice == 4);
    showRow(window, c_.rate, choice == 5);
    window.display();
  }

  void calculate() override {
    // The typed values are read into v_ first, so the solver sees what is on screen.
    UpdateFromControls();
    LoanResult r = LoanCalculate(v_);
    // Displayed before any message, so the restored or blanked values are visible while it is
    // read.
    window.display();
    switch (r.outcome) {
      case LoanOutcome::Done:
      // Done and Undefined give no message; Undefined has already blanked its result.
      case LoanOutcome::Undefined: return;
      case LoanOutcome::Missing: tell("Tik data in asb.", "Please enter data"); break;
      case LoanOutcome::LogError: tell("LOG10 berekenings fout.", "LOG10 calculation error."); break;
      case LoanOutcome::PaidOff: tell("Lening reeds afbetaal!", "Loan already paid off!"); break;
      case LoanOutcome::TooSmall: tell("Periodes X betalings te klein", "Periods X Payments too small"); break;
      case LoanOutcome::TooLarge:
        tell("Die resultaat is te groot om te wys.", "The result is too large to be shown.");
        break;
    }
    // Selects the input the outcome names, for example the interest after a logarithm refusal.
    window.select(focusControl(r.focus));
  }

  int focusControl(LoanInput input) const {
    switch (input) {
      case LoanInput::Periods: return c_.periods;
      case LoanInput::NumberPaid: return c_.numberPaid;
      case LoanInput::Interest: return c_.interest;
      case LoanInput::StartAmount: return c_.startAmount;
      case LoanInput::Payment: return c_.payment;
    }
    return c_.periods;
  }

  LoanVars& v_;
  const LoanControls& c_;
};

}  // namespace

// Opens the form with loanWindow building its window and LoansManager handling its events.
void Loans() { runForm<LoansManager>("Loans", loanWindow); }
TREV_PROCEDURE(Loans);
// Puts Loans on the financial menu and the toolbar, with text and tip in both languages.
TREV_TOOL(Loans, {.menu = "?FINANCIAL",
                  .place = 2,
                  .equate = "?FINANCIALLOANS",
                  .text = "Loans",
                  .textAf = "Lenings",
                  .toolbar = 6,
                  .icon = "Line01m.ico",
                  .tip = "Loans",
                  .tipAf = "Lenings",
                  .help = "financial"});

}  // namespace trev
