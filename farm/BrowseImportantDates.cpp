// The important dates by name; EditImportantDates is the form of one.
#include "farm/Calendar.h"

#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "farm/BrowseMonth.h"
#include "farm/CalendarCalc.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/UpdateFormManager.h"
#include "runtime/values/Strings.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

// Control numbers that datesWindow fills in as it creates each control; DatesWindow keeps a const
// reference to them and reads them when binding the browse.
struct DatesControls {
  int list = 0, insert = 0, change = 0, remove = 0, select = 0, close = 0;
};

// One sheet with one tab holding the three-column list; the two end() calls close the tab and then
// the sheet, so the buttons sit outside it. Select starts hidden.
WindowDef datesWindow(DatesControls& c) {
  WindowDef w("Important Dates");
  w.resizable = true;
  w.sheet("?SHEET1").at(0, 0, 1, 5);
  w.tab("Name").equate("?TAB1");
  c.list = w.list("?LIST")
               .column(ColumnDef("Name", 100, 'L', "@s25"))
               .column(ColumnDef("Month", 44, 'L', "@s10"))
               .column(ColumnDef("Day", 16, 'R', "@n3"));
  w.end();
  w.end();
  c.select = w.button("&Select").equate("?SELECT").hidden().at(1, 0);
  c.insert = w.button("&Insert").equate("?INSERT").tip("Insert a new Date").at(1, 1);
  c.change = w.button("&Edit").equate("?CHANGE").tip("Edit the highlighted Date").at(1, 2);
  c.remove = w.button("&Delete").equate("?DELETE").tip("Delete the highlighted Date").at(1, 3);
  c.close = w.button("Close").equate("?CLOSE").at(1, 4);
  return w;
}

class DatesWindow : public WindowManager {
 public:
  DatesWindow(Window& w, const DatesControls& c)
      : WindowManager(w, browseFrame("BrowseImportantDates", c.close, RelateDbBirth, c.list, "QuickWindow")), c_(c) {}

  int OpenFiles() override {
    // A non-zero level from the base opening is returned before the browse is initialised.
    if (int l = WindowManager::OpenFiles()) return l;
    brw_.Init(c_.list, view_, RelateDbBirth(), *this);
    // Only a select request shows Select and makes it the browse's selecting control; a view
    // request leaves Insert, Edit and Delete unbound.
    if (REQUEST == request::Select) {
      window.unhide(c_.select);
      brw_.SELECTCONTROL = c_.select;
    }
    if (REQUEST != request::View) {
      brw_.INSERTCONTROL = c_.insert;
      brw_.CHANGECONTROL = c_.change;
      brw_.DELETECONTROL = c_.remove;
    }
    return level::Benign;
  }

  void BrowseSetup() override {
    // One sort order, by name, with the incremental locator typing into DBB:Name.
    brw_.AddSortOrder(DbBirthFile::NameKey);
    locator_.Init(0, "DBB:Name", true, brw_);
    brw_.AddLocator(locator_);
    brw_.AddField("DBB:Name");
    brw_.AddField("DBB:Month");
    brw_.AddField("DBB:Day");
    brw_.ASKPROCEDURE = 1;
  }

  // The request is handed to EditImportantDates through ThreadRequest, and its answer comes back
  // through ThreadResponse; the first argument is not used.
  int RunUpdateProcedure(int, int request) override {
    ThreadRequest = static_cast<BYTE>(request);
    EditImportantDates();
    return ThreadResponse;
  }

 private:
  const DatesControls& c_;
  ViewManager view_{DbBirth()};
  BrowseManager brw_;
  IncrementalLocator locator_;
};

}  // namespace

void BrowseImportantDates() { runForm<DatesWindow>("BrowseImportantDates", datesWindow); }
TREV_PROCEDURE(BrowseImportantDates);

}  // namespace trev
