// The entries of one amortization: their list, recalculated when it opens and after every
// use of the entry form (AEntryForm).
#include "financial/Amort.h"

#include "core/forms/DerivedSave.h"
#include "core/model/DataModel.h"
#include "financial/AmortCalc.h"
#include "financial/FormSupport.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/Locator.h"
#include "runtime/browse/UpdateFormManager.h"
#include "runtime/browse/ViewManager.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

// Holds the count that the window's LOC:EntryCount field shows; the window binds to it by
// reference, so it must outlive the window.
struct EntriesVars {
  LONG EntryCount = 0;
};

WindowDef entriesWindow(EntriesVars& v) {
  WindowDef w("Amortization entries");
  w.minWidth = 450;  // most columns in view
  w.icon = "Patt06e.ico";
  w.list("?LIST")
      .column(ColumnDef("Date", 46, 'R', "@d6"))
      .column(ColumnDef("Type", 44, 'L', "@s10"))
      .column(ColumnDef("Interest %", 40, 'R', "@N9.4B"))
      .column(ColumnDef("Amount", 60, 'R', "@N(14.2)"))
      .column(ColumnDef("Redemption", 60, 'R', "@N(14.2)B"))
      .column(ColumnDef("Interest", 60, 'R', "@N(14.2)B"))
      .column(ColumnDef("Total", 60, 'R', "@N(14.2)B"))
      .column(ColumnDef("After Total", 60, 'R', "@N(14.2)B"))
      .at(0, 0, 1, 6);
  w.prompt("Number of entries :").equate("?LOC:EntryCount:PROMPT").at(1, 0, 1, 2);
  w.string("LOC:EntryCount", Var(v.EntryCount), "@N3").at(1, 2);
  w.button("&Insert ").equate("?INSERT").at(2, 0);
  w.button("Change").equate("?CHANGE").at(2, 1);
  w.button("&Delete").equate("?DELETE").at(2, 2);
  w.button("&Select").equate("?SELECT").at(2, 3);
  w.button("Report").equate("?REPORT").hidden().at(2, 4);
  w.button("Close").equate("?CLOSE").at(2, 5);
  return w;
}

class EntriesBrowseManager : public BrowseManager {
 public:
  EntriesBrowseManager(LONG number, LONG frequency, EntriesVars& v) : number_(number), frequency_(frequency), v_(v) {}

  // Every refill counts the amortization's entries first.
  void ResetFromView() override {
    // The view is limited to this amortization's number in BrowseSetup, so n counts only its
    // entries.
    LONG n = 0;
    ForEachInView([&] { ++n; });
    v_.EntryCount = n;
    // Redisplays the count control, because the variable changed outside the window's own input.
    windowManager().window.display(windowManager().window.number("?LOC:EntryCount"));
  }

  // The opening entry changes only through the amortization's own form.
  void UpdateButtonStates() override {
    BrowseManager::UpdateButtonStates();
    // The base class sets the buttons' usual state first; only then are Change and Delete disabled
    // for the opening entry.
    if (!openingHighlighted()) return;
    Window& w = windowManager().window;
    for (LONG c : {CHANGECONTROL, DELETECONTROL})
      if (c) w.disable(c);
  }

  int Ask(int request, int column = 1) override {
    // Refused here as well, so neither request opens the entry form for the opening entry,
    // whatever the buttons' state.
    if ((request == request::Change || request == request::Delete) && openingHighlighted()) return response::Cancelled;
    return BrowseManager::Ask(request, column);
  }

  // Whatever the form answered, the balances follow the entries again: a stored entry brought
  // its recalculation with it, in the same transaction.
  void AfterUpdateForm(int response) override {
    BrowseManager::AfterUpdateForm(response);
    // Only Completed skips the recalculation here; any other response recalculates before
    // refilling.
    if (response == response::Completed)
      Refill();
    else
      recalculate();
  }

  // Lets Opening recalculate at the same frequency the browse was built with.
  LONG frequency() const { return frequency_; }

  // Recomputes the balances and header totals, warns with the failure's text when that fails, and
  // refills the list either way, so it shows what is stored.
  void recalculate() {
    AmortResult r = AmortRecalculate(number_, frequency_);
    if (!r.ok()) message(r.why.text, "DbAEntries", icon::Exclamation);
    Refill();
  }

 private:
  bool openingHighlighted() {
    // UpdateBuffer loads the highlighted row into DbAEntries' buffer; a row that cannot be read
    // counts as not the opening entry.
    if (!RecordAvailable()) return false;
    if (UpdateBuffer() != 0) return false;
    return DbAEntries().rec.Type == amortEntry::Opening;
  }

  LONG number_, frequency_;
  EntriesVars& v_;
};

class EntriesManager : public WindowManager {
 public:
  EntriesManager(Window& w, LONG number, LONG frequency, EntriesVars& v)
      : WindowManager(w, browseFrame("AEntriesBrowse", w.number("?CLOSE"), RelateDbAEntries)),
        number_(number),
        brw(number, frequency, v) {}

  int OpenFiles() override {
    RelateDbAEntries().ForceOpenRelated();
    if (int l = WindowManager::OpenFiles()) return l;
    brw.Init(window.number("?LIST"), view, RelateDbAEntries(), *this);
    brw.SELECTCONTROL = window.number("?SELECT");
    brw.INSERTCONTROL = window.number("?INSERT");
    brw.CHANGECONTROL = window.number("?CHANGE");
    brw.DELETECONTROL = window.number("?DELETE");
    brw.USEWAITCURSOR = 1;
    brw.FILELOADED = 0;
    return level::Benign;
  }

  bool Opening() override {
    // Recalculated before the list is first read, so it shows the balances as they follow.
    AmortResult r = AmortRecalculate(number_, brw.frequency());
    if (!r.ok()) message(r.why.text, "DbAEntries", icon::Exclamation);
    // The Report button stays hidden when no AmortReport procedure is registered.
    if (findProcedure("AmortReport")) window.unhide(window.number("?REPORT"));
    return true;
  }

  void BrowseSetup() override {
    // Date order, limited to this amortization, is the order in which AmortRecalculate walks the
    // entries, so each row's balances follow from the row above.
    brw.AddSortOrder(DbAEntriesFile::KeyDate);
    brw.AddRangeLimit("DAE:AmortNumber", Var(number_));
    locator.Init(0, "DAE:Date", true, brw);
    brw.AddLocator(locator);
    brw.AddField("DAE:Date");
    brw.AddField("DAE:TypeDesc");
    brw.AddField("DAE:InterestRate");
    brw.AddField("DAE:Amount");
    brw.AddField("DAE:Redemption");
    brw.AddField("DAE:Interest");
    brw.AddField("DAE:CalcTotal");
    brw.AddField("DAE:AfterTotal");
    // With ASKPROCEDURE set, update requests go through RunUpdateProcedure below.
    brw.ASKPROCEDURE = 1;
  }

  int RunUpdateProcedure(int, int request) override {
    // REQUEST is this window's own request, not the one passed in: a list opened for viewing never
    // opens the entry form.
    if (REQUEST == request::View) return response::Cancelled;
    // AEntryForm reads its request from ThreadRequest and answers in ThreadResponse, which is
    // returned as this browse's response.
    ThreadRequest = static_cast<BYTE>(request);
    AEntryForm(number_);
    return ThreadResponse;
  }

  int OnAccepted(int control) override {
    if (control == window.number("?REPORT")) {
      // The report prints the amortization whose number is in DbAmort's buffer.
      if (const Procedure* report = findProcedure("AmortReport")) {
        DbAmort().rec.AmortNumber = number_;
        (*report)();
      }
      Reset(true);
      return level::Notify;
    }
    return WindowManager::OnAccepted(control);
  }

  LONG number_;
  ViewManager view{DbAEntries()};
  EntriesBrowseManager brw;
  EntryLocator locator;
};

}  // namespace

void AEntriesBrowse(LONG amortNumber, LONG frequency) {
  // Checked before any window is built, so the list never opens for an amortization whose interest
  // per period cannot be computed.
  if (frequency <= 0) {
    tell("Hierdie amortisasie het geen geldige frekwensie nie. Verander dit eers.",
         "This amortization has no valid frequency. Change it first.");
    ThreadResponse = response::Cancelled;
    return;
  }
  EntriesVars v;
  // v is declared before w and wm, so it outlives the window that binds its count field.
  Window w(entriesWindow(v), "AEntriesBrowse");
  EntriesManager wm(w, amortNumber, frequency, v);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

// Registers the layout under the name AEntriesBrowse; the static EntriesVars gives the bound field
// something that lives as long as the program.
TREV_WINDOW_DEF(AEntriesBrowse, "BrowseWindow", [] {
  static EntriesVars v;
  return entriesWindow(v);
});

}  // namespace trev
