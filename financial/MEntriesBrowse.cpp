// A machine's yearly entries, with the present values computed again each time they change.
#include "financial/MachReplace.h"

#include <iostream>
#include <string>

#include "core/forms/DerivedSave.h"
#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "financial/MachReplacementCalc.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/UpdateFormManager.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

// The window's own variables. The manager and the window definition both hold references to them,
// so they must outlive both.
struct EntriesVars {
  LONG machNumber = 0;  // the parameter
  // Every sort order's filter compares DME:MachNumber with this variable through Var. It must
  // therefore be set, by setMachine, before the first Reset applies the filter.
  LONG LocMachNumber = 0;
  // Filled by each calculate. After a failed run it holds year 0 and lowest 0, and the LOC:Optimum
  // string shows that year.
  MachOptimum optimum;
};

// Control numbers recorded by entriesWindow as it builds the window. The manager reads them
// afterwards.
struct EntriesControls {
  int sheet, list, optimum, insert, change, select, close, report;
};

// Builds the layout and writes each control's number into c. The optimum string is bound to
// v.optimum.year, so a display shows whatever the last calculate left there.
WindowDef entriesWindow(EntriesVars& v, EntriesControls& c) {
  WindowDef w("Machine entries");
  w.width = 500;  // every column of the list in view, in either language
  c.sheet = w.sheet("?SHEET1").at(0, 0, 1, 6);
  // The tabs' order is the sort orders' order: ChooseSortOrder turns the chosen tab 1 to 3
  // straight into the order number.
  w.tab("All").equate("?TAB1");
  w.end();
  w.tab("Year").equate("?TAB2");
  w.end();
  w.tab("PV").equate("?TAB3");
  w.end();
  w.end();
  // Every numeric column is right-aligned, header included.
  auto figure = [](const char* header, int width, const char* picture) {
    ColumnDef c(header, width, 'R', picture);
    c.headerAlign = 'R';
    return c;
  };
  // The columns follow the order of the AddField calls in BrowseSetup: Year, repair cost,
  // depreciation, resale value, new cost price, present value.
  c.list = w.list("?LIST")
               .at(1, 0, 1, 6)
               .column(figure("Year", 24, "@N3"))
               .column(figure("Repair Cost", 56, "@N12.2"))
               .column(figure("Depreciation", 56, "@N12.2"))
               .column(figure("Resale Value", 56, "@N12.2"))
               .column(figure("New Cost Price", 60, "@N12.2"))
               .column(figure("Present Value", 60, "@N-13.2B"));
  w.label("Optimum replacement of machine is after :").equate("?STRING1").at(2, 0, 1, 3);
  c.optimum = w.string("LOC:Optimum", Var(v.optimum.year), "@N3").at(2, 3);
  w.label("years").equate("?STRING2").at(2, 4);
  c.insert = w.button("&Insert").equate("?INSERT").at(3, 0);
  c.change = w.button("&Change").equate("?CHANGE").at(3, 1);
  c.select = w.button("&Select").equate("?SELECT").at(3, 2);
  c.close = w.button("Close").equate("?CLOSE").at(3, 3);
  c.report = w.button("Report").equate("?REPORT").at(3, 4);
  return w;
}

// The entries are created once, all together, and afterwards only changed: Insert while the
// list is empty, Change once it is not.
class EntriesList : public BrowseManager {
 public:
  // Control numbers copied in by OpenFiles; they are 0 until then.
  int sheet = 0, insert = 0, change = 0, optimum = 0;
  int ChooseSortOrder() override {
    // Any choice outside 1 to 3 falls back to the first order.
    int tab = windowManager().window.choice(sheet);
    return tab >= 1 && tab <= 3 ? tab : 1;
  }
  void UpdateButtonStates() override {
    BrowseManager::UpdateButtonStates();
    Window& w = windowManager().window;
    // RecordAvailable looks at the filtered view, so empty means this machine has no entries yet.
    const bool empty = !RecordAvailable();
    if (empty)
      w.enable(insert), w.disable(change);
    else
      w.disable(insert), w.enable(change);
  }
  // After every refresh of the list, the optimum string is shown again.
  void ResetFromView() override { windowManager().window.display(optimum); }
};

class EntriesManager : public WindowManager {
 public:
  EntriesManager(Window& w, EntriesVars& v, EntriesControls& c)
      : WindowManager(w, browseFrame("MEntriesBrowse", c.close, RelateDbMEntries, c.list)), v_(v), c_(c) {}

  int OpenFiles() override {
    // The machine file is opened here as well. If it cannot be opened, the window ends with Fatal,
    // and CloseFiles then skips it because machineOpen_ is still false.
    if (int l = WindowManager::OpenFiles(); l != level::Benign) return l;
    if (RelateDbMachine().Open() != level::Benign) return level::Fatal;
    machineOpen_ = true;
    brw_.Init(c_.list, view_, RelateDbMEntries(), *this);
    brw_.SELECTCONTROL = c_.select;
    brw_.FILELOADED = 1;
    brw_.USEWAITCURSOR = 1;
    brw_.sheet = c_.sheet;
    brw_.insert = c_.insert;
    brw_.change = c_.change;
    brw_.optimum = c_.optimum;
    return level::Benign;
  }

  int CloseFiles() override {
    if (machineOpen_) RelateDbMachine().Close();
    machineOpen_ = false;
    return WindowManager::CloseFiles();
  }

  void BrowseSetup() override {
    // All and Year by year, PV by present value (the optimum on top); each only this machine's.
    for (int key : {DbMEntriesFile::KeyYear, DbMEntriesFile::KeyYear, DbMEntriesFile::KeyPresentValue}) {
      // All three orders get the same machine filter. Orders() - 1 is the index of the order just
      // added (0, 1, 2), one per entry of locators_.
      brw_.AddSortOrder(key);
      brw_.SetFilter(Filter().where("DME:MachNumber", Cmp::Eq, Var(v_.LocMachNumber)));
      locators_[brw_.view().orders() - 1].Init(0, "DME:MachNumber", true, brw_);
      brw_.AddLocator(locators_[brw_.view().orders() - 1]);
    }
    brw_.AddField("DME:Year");
    brw_.AddField("DME:RepairCost");
    brw_.AddField("DME:DeprAmount");
    brw_.AddField("DME:ResaleValue");
    brw_.AddField("DME:NewCostPrice");
    brw_.AddField("DME:PresentValue");
    // The report button shows only when a MachReport procedure is registered. OnAccepted looks it
    // up again before calling it.
    if (!findProcedure("MachReport")) window.hide(c_.report);
  }

  int OnWindowEvent(int event) override {
    if (event == ev::OpenWindow) {
      // The number goes into the filter variable and the machine buffer, then the figures are
      // computed before the list is read.
      setMachine();
      calculate();
      Reset(true);
    }
    return WindowManager::OnWindowEvent(event);
  }

  int OnAccepted(int control) override {
    int level = WindowManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == c_.insert) {
      UpdateFromControls();
      const DbMachineRecord& m = DbMachine().rec;
      // One form per year, starting at year 1, for LifeExpectancy years. With a life of 5, OK on
      // each form adds years 1 to 5. With a life of 0, year 1 is still offered once.
      MEntryInsert(m.MachNumber, m.LifeExpectancy, 1);
      setMachine();
      calculate();
      Reset(true);
    } else if (control == c_.change) {
      UpdateFromControls();
      // UpdateBuffer returns 0 when the selected row was loaded into the entry buffer; only then
      // does the change form run. The recalculation runs either way.
      if (brw_.UpdateBuffer() == 0) {
        ThreadRequest = request::Change;
        MEntryChange();
      }
      calculate();
      Reset(true);
    } else if (control == c_.report) {
      UpdateFromControls();
      if (const Procedure* report = findProcedure("MachReport")) {
        // The report reads the machine number from the machine buffer.
        DbMachine().rec.MachNumber = v_.LocMachNumber;
        (*report)();
      }
      Reset();
    }
    return level::Benign;
  }

 private:
  void setMachine() {
    v_.LocMachNumber = v_.machNumber;
    DbMachine().rec.MachNumber = v_.LocMachNumber;
  }

  // A failed run reports its cause in the window's language. The optimum is redisplayed in every
  // case, so after a failure it shows 0.
  void calculate() {
    MachFailure failure;
    if (MachReplacementCalculate(DbMachine().rec, DbMEntries(), v_.optimum, &failure) != 0)
      message(machFailureMessage(failure, language), {}, icon::Exclamation, button::Ok);
    window.display(c_.optimum);
  }

  EntriesVars& v_;
  EntriesControls& c_;
  bool machineOpen_ = false;
  // Declared before brw_, which OpenFiles initializes with this view.
  ViewManager view_{DbMEntries()};
  EntriesList brw_;
  EntryLocator locators_[3];
};

}  // namespace

// The variables and controls live in this frame, which outlasts the manager's Run. Run's result is
// handed back through ThreadResponse.
void MEntriesBrowse(LONG machNumber) {
  EntriesVars v;
  v.machNumber = machNumber;
  EntriesControls c{};
  Window w(entriesWindow(v, c), "MEntriesBrowse");
  EntriesManager wm(w, v, c);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

TREV_WINDOW_DEF(MEntriesBrowse, "BrowseWindow", [] {
  // The variables are static so that the bindings in the returned definition stay valid after the
  // lambda returns.
  static EntriesVars v;
  static EntriesControls c{};
  return entriesWindow(v, c);
});

}  // namespace trev
