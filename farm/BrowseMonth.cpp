// The month list from which a month is picked; the month table is written first when it is empty.
#include "farm/BrowseMonth.h"
#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "farm/DateDiff.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

struct MonthControls {
  int list = 0, select = 0, close = 0;
};

// A one-column list of month descriptions inside a single sheet tab, with Select and Close beneath
// it.
WindowDef monthWindow(MonthControls& c) {
  WindowDef w("Select a Month");
  w.resizable = true;
  w.sheet("?SHEET1").at(0, 0, 1, 2);
  w.tab("Primary Key, Month").equate("?TAB1");
  c.list = w.list("?LIST").column(ColumnDef("Description", 60, 'L', "@s10"));
  w.end();
  w.end();
  c.select = w.button("&Select").equate("?SELECT").tip("Select the highlighted Month").at(1, 0);
  c.close = w.button("Close").equate("?CLOSE").at(1, 1);
  return w;
}

class MonthWindow : public WindowManager {
 public:
  MonthWindow(Window& w, const MonthControls& c)
      : WindowManager(w, browseFrame("BrowseMonth", c.close, RelateDbMonth, c.list, "QuickWindow")), c_(c) {}

  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    brw_.Init(c_.list, view_, RelateDbMonth(), *this);
    // Select is bound whatever the thread's request, and pageRows sets a page to twelve rows.
    brw_.SELECTCONTROL = c_.select;
    brw_.pageRows = 12;
    return level::Benign;
  }

  bool Opening() override {
    // Fills the month table in the current language when it is empty, so the list has rows to
    // show.
    ensureMonths(currentLanguage());
    return true;
  }

  void BrowseSetup() override {
    // Months are listed by their month-number key, showing only the description.
    brw_.AddSortOrder(DbMonthFile::MonthNrKey);
    brw_.AddField("DMO:Description");
  }

 private:
  const MonthControls& c_;
  ViewManager view_{DbMonth()};
  BrowseManager brw_;
};

}  // namespace

// Runs MonthWindow with the window that monthWindow builds.
void BrowseMonth() { runForm<MonthWindow>("BrowseMonth", monthWindow); }
TREV_PROCEDURE(BrowseMonth);

}  // namespace trev
