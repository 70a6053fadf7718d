// The amortization register: the list of amortizations. Its update form is AmortInsert, its
// summary AmortForm, and the entries AEntriesBrowse with AEntryForm, each in a file of its own.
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
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

// Builds the register's list inside a sheet with one tab, with five columns and the buttons that
// OpenFiles wires up.
WindowDef amortWindow() {
  WindowDef w("Amortizations");
  w.icon = "Patt06e.ico";
  w.sheet("?SHEET1").at(0, 0, 1, 5);
  w.tab("Number").equate("?TAB1");
  w.list("?LIST")
      .column(ColumnDef("Number", 36, 'R', "@n3"))
      .column(ColumnDef("Desciption", 80, 'L', "@s16"))
      .column(ColumnDef("First Entry", 46, 'R', "@d6"))
      .column(ColumnDef("Start Debt", 70, 'R', "@N(16.2)"))
      .column(ColumnDef("Freq", 24, 'R', "@N3"));
  w.end();
  w.end();
  w.button("&Insert").equate("?INSERT").at(1, 0);
  w.button("&Change").equate("?CHANGE").at(1, 1);
  w.button("&Delete").equate("?DELETE").at(1, 2);
  w.button("&Select").equate("?SELECT").at(1, 3);
  w.button("Close").equate("?CLOSE").at(1, 4);
  return w;
}

class AmortBrowseManager : public BrowseManager {
 public:
  // A choice of 0 or 1 picks the first sort order added in BrowseSetup (KeyNumber); any later tab
  // would pick the second, which has no key.
  int ChooseSortOrder() override { return windowManager().window.choice(sheet) <= 1 ? 1 : 2; }

  // Deleting an amortization takes its entries with it: the user is told first.
  int Ask(int request, int column = 1) override {
    // The warning appears only when a row is highlighted and the register was not opened for
    // viewing.
    if (request == request::Delete && RecordAvailable() && windowManager().REQUEST != request::View) {
      windowManager().UpdateFromControls();
      tell("Alle transaksies word geskrap!", "All transactions will be deleted!");
    }
    return BrowseManager::Ask(request, column);
  }

  void AfterUpdateForm(int response) override {
    BrowseManager::AfterUpdateForm(response);
    // Select only while there is an amortization to show.
    Window& w = windowManager().window;
    // A zero SELECTCONTROL means no Select button is wired.
    if (SELECTCONTROL) {
      // Counts the whole file, not only the rows in view.
      if (DbAmort().records() > 0)
        w.enable(SELECTCONTROL);
      else
        w.disable(SELECTCONTROL);
    }
  }

  // Control number of the sheet; it is set in OpenFiles and is 0 until then.
  int sheet = 0;
};

class AmortManager : public WindowManager {
 public:
  explicit AmortManager(Window& w) : WindowManager(w, browseFrame("Amort", w.number("?CLOSE"), RelateDbAmort)) {}

  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    brw.Init(window.number("?LIST"), view, RelateDbAmort(), *this);
    brw.sheet = window.number("?SHEET1");
    brw.SELECTCONTROL = window.number("?SELECT");
    // When opened for viewing, the register leaves its update buttons unwired.
    if (REQUEST != request::View) {
      brw.INSERTCONTROL = window.number("?INSERT");
      brw.CHANGECONTROL = window.number("?CHANGE");
      brw.DELETECONTROL = window.number("?DELETE");
    }
    return level::Benign;
  }

  void BrowseSetup() override {
    brw.AddSortOrder(DbAmortFile::KeyNumber);
    locator.Init(0, "DBA:AmortNumber", true, brw);
    brw.AddLocator(locator);
    // The second sort order has no key and serves any tab after the first.
    brw.AddSortOrder(ViewManager::NoKey);
    brw.AddField("DBA:AmortNumber");
    brw.AddField("DBA:Desciption");
    brw.AddField("DBA:FirstEntry");
    brw.AddField("DBA:StartDebt");
    brw.AddField("DBA:Frequency");
    brw.ASKPROCEDURE = 1;
  }

  int RunUpdateProcedure(int, int request) override {
    // A register opened for viewing never opens the update form.
    if (REQUEST == request::View) return response::Cancelled;
    // AmortInsert takes its request from ThreadRequest and leaves its response in ThreadResponse.
    ThreadRequest = static_cast<BYTE>(request);
    AmortInsert();
    return ThreadResponse;
  }

  int OnAccepted(int control) override {
    // Select shows the summary, unless the list was opened to pick an amortization.
    if (control == brw.SELECTCONTROL && REQUEST != request::Select) {
      // When nothing is highlighted, or the row cannot be read, the list is only refreshed.
      if (!brw.RecordAvailable() || brw.UpdateBuffer() != 0) {
        Reset(true);
        return level::Notify;
      }
      // AmortForm works on the amortization in DbAmort's buffer, which UpdateBuffer has just
      // loaded with the highlighted row.
      UpdateFromControls();
      ThreadRequest = request::Select;
      AmortForm();
      // The summary leads on to the entries, whose recalculation rewrites the header's totals, so
      // the list is reset after it.
      Reset(true);
      return level::Notify;
    }
    return WindowManager::OnAccepted(control);
  }

  ViewManager view{DbAmort()};
  AmortBrowseManager brw;
  EntryLocator locator;
};

}  // namespace

// Runs the register on the calling thread and leaves its result in ThreadResponse.
void Amort() {
  Window w(amortWindow(), "Amort");
  AmortManager wm(w);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}
TREV_PROCEDURE(Amort);
// Adds Amort to the FINANCIAL menu and to the toolbar, with English and Afrikaans text; files
// names the two files it uses.
TREV_TOOL(Amort, {.menu = "?FINANCIAL",
                  .place = 1,
                  .equate = "?FINANCIALAMORTIZATION",
                  .text = "Amortization",
                  .textAf = "Amortisasie",
                  .toolbar = 5,
                  .icon = "Patt06e.ico",
                  .tip = "Amortization",
                  .tipAf = "Amortisasie",
                  .help = "financial",
                  .files = {"DbAmort", "DbAEntries"}});

}  // namespace trev
