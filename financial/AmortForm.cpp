// The summary of one amortization's totals.
#include "financial/Amort.h"

#include "core/model/DataModel.h"
#include "financial/AmortCalc.h"
#include "financial/FormSupport.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/Locator.h"
#include "runtime/browse/UpdateFormManager.h"
#include "runtime/browse/ViewManager.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

// Filled in by amortFormWindow with the Edit and Cancel buttons' control numbers; the manager
// compares accepted controls against them.
struct SummaryControls {
  int ok, cancel;
};

// Every row binds to a field of DbAmort's record buffer, so the window shows whatever header that
// buffer holds at display time: rows 0 to 11 are the header's fields, row 12 the two buttons.
WindowDef amortFormWindow(SummaryControls& c) {
  DbAmortRecord& r = DbAmort().rec;
  WindowDef w("Amortization summary");
  w.minWidth = 185;  // room for the caption in either language
  w.icon = "Patt06e.ico";
  promptedString(w, 0, "Amortization number :", "DBA:AmortNumber", Var(r.AmortNumber), "@n3");
  promptedString(w, 1, "Frequency per year :", "DBA:Frequency", Var(r.Frequency), "@N3");
  promptedString(w, 2, "Number of entries :", "DBA:NumbEntries", Var(r.NumbEntries), "@n3");
  promptedString(w, 3, "First entry :", "DBA:FirstEntry", Var(r.FirstEntry), "@d6");
  promptedString(w, 4, "Last entry :", "DBA:LastEntry", Var(r.LastEntry), "@d6");
  promptedString(w, 5, "Start debt :", "DBA:StartDebt", Var(r.StartDebt), "@N(14.2)").justify('R');
  promptedString(w, 6, "Total payments :", "DBA:TotalPayments", Var(r.TotalPayments), "@N(14.2)").justify('R');
  promptedString(w, 7, "Total interest :", "DBA:TotalInterest", Var(r.TotalInterest), "@N(14.2)").justify('R');
  promptedString(w, 8, "Total redemption :", "DBA:TotalRedemption", Var(r.TotalRedemption), "@N(14.2)").justify('R');
  promptedString(w, 9, "Total debit :", "DBA:TotalDebit", Var(r.TotalDebit), "@N(14.2)").justify('R');
  promptedString(w, 10, "Total credit :", "DBA:TotalCredit", Var(r.TotalCredit), "@N(14.2)").justify('R');
  promptedString(w, 11, "Debt balance :", "DBA:DebtBalance", Var(r.DebtBalance), "@N(14.2)").justify('R');
  c.ok = w.button("Edit").equate("?OK").at(12, 0);
  c.cancel = w.button("Cancel").equate("?CANCEL").at(12, 1);
  return w;
}

// Only DbAmort is added as a file to update; DbAEntries comes in through the RelateDbAEntries
// relation given to the form frame.
class AmortFormManager : public UpdateFormManager {
 public:
  AmortFormManager(Window& w, const SummaryControls& c)
      : UpdateFormManager(w, formFrame("AmortForm", c.ok, c.cancel, RelateDbAEntries)), c_(c) {
    AddFileToUpdate(AccessDbAmort());
  }

  // The related files are forced open first, then the form opens its own files as usual.
  int OpenFiles() override {
    RelateDbAEntries().ForceOpenRelated();
    return UpdateFormManager::OpenFiles();
  }

  // At ev::OpenWindow the header in the buffer is re-summed from its stored entries and written
  // back before the first display. A failure is reported, but the form still opens, showing the
  // buffer as AmortTotals left it.
  int OnWindowEvent(int event) override {
    if (event == ev::OpenWindow) {
      // The totals as the stored entries give them.
      AmortResult r = AmortTotals();
      if (!r.ok()) message(r.why.text, "DbAmort", icon::Exclamation);
      Reset(true);
      window.display();
    }
    return UpdateFormManager::OnWindowEvent(event);
  }

  // Edit posts CloseWindow, copies the controls into DbAmort's buffer and runs the entries browse
  // for that number and frequency. Once the browse returns, the form is reset and redisplayed.
  // Only the Edit button skips the base class's accept handling.
  int OnAccepted(int control) override {
    if (control == c_.ok) {
      // Edit: the entries, then back to the list of amortizations.
      window.post(ev::CloseWindow);
      UpdateFromControls();
      AEntriesBrowse(DbAmort().rec.AmortNumber, DbAmort().rec.Frequency);
      Reset(true);
      window.display();
      return level::Notify;
    }
    return UpdateFormManager::OnAccepted(control);
  }

 private:
  // A reference to the caller's controls: AmortForm's local SummaryControls outlives the manager
  // that uses it.
  const SummaryControls& c_;
};

}  // namespace

// A View request always reports Cancelled to the thread, whatever Run returned; any other request
// reports Run's result.
void AmortForm() {
  SummaryControls c{};
  Window w(amortFormWindow(c), "AmortForm");
  AmortFormManager wm(w, c);
  int r = wm.Run();
  ThreadResponse = static_cast<BYTE>(wm.REQUEST == request::View ? response::Cancelled : r);
}

// The controls are static because the registered definition fills them in and they must outlive
// this lambda's call.
TREV_WINDOW_DEF(AmortForm, "FormWindow", [] {
  static SummaryControls c{};
  return amortFormWindow(c);
});

}  // namespace trev
