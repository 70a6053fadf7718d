// The machine-replacement tool: the list of machines (`MachReplace`) with its form
// (`MachInsert`), and a machine's yearly entries (`MEntriesBrowse`) with the forms that create
// them one year after the other (`MEntryInsert`) and change one (`MEntryChange`). Each time the
// entries change, the list computes the present values again and shows the optimum year.
// Each window is in a file of its own, named after its procedure.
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
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

WindowDef machReplaceWindow() {
  WindowDef w("Machines");
  w.sheet("?SHEET1").at(0, 0, 1, 5);
  w.tab("Number").equate("?TAB1");
  w.list("?LIST")
      .column([] {
        ColumnDef c("Mach No", 36, 'R', "@N4");
        c.headerAlign = 'R';
        return c;
      }())
      .column(ColumnDef("Description", 90, 'L', "@s20"));
  w.end();
  w.end();
  w.button("&Insert").equate("?INSERT").at(1, 0);
  // A change is reached by a double click on a row.
  w.button("&Change").equate("?CHANGE").at(1, 1).hidden();
  w.button("&Delete").equate("?DELETE").at(1, 2);
  w.button("&Select").equate("?SELECT").at(1, 3);
  w.button("Close").equate("?CLOSE").at(1, 4);
  return w;
}

class MachReplaceManager : public WindowManager {
 public:
  explicit MachReplaceManager(Window& w)
      : WindowManager(w, browseFrame("MachReplace", w.number("?CLOSE"), RelateDbMachine, w.number("?LIST"))) {}

  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles(); l != level::Benign) return l;
    brw_.Init(window.number("?LIST"), view_, RelateDbMachine(), *this);
    brw_.INSERTCONTROL = window.number("?INSERT");
    brw_.CHANGECONTROL = window.number("?CHANGE");
    brw_.DELETECONTROL = window.number("?DELETE");
    brw_.SELECTCONTROL = window.number("?SELECT");
    brw_.FILELOADED = 1;
    return level::Benign;
  }

  void BrowseSetup() override {
    brw_.AddSortOrder(DbMachineFile::KeyMachNumber);
    locator_.Init(0, "DBM:MachNumber", true, brw_);
    brw_.AddLocator(locator_);
    brw_.AddField("DBM:MachNumber");
    brw_.AddField("DBM:Description");
    brw_.ASKPROCEDURE = 1;
  }

  int RunUpdateProcedure(int, int request) override {
    ThreadRequest = static_cast<BYTE>(request);
    MachInsert();
    return ThreadResponse;
  }

  int OnAccepted(int control) override {
    int level = WindowManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == window.number("?SELECT")) {
      UpdateFromControls();
      if (brw_.UpdateBuffer() == 0) MEntriesBrowse(DbMachine().rec.MachNumber);
      Reset(true);
    }
    return level::Benign;
  }

 private:
  ViewManager view_{DbMachine()};
  BrowseManager brw_;
  EntryLocator locator_;
};

}  // namespace

void MachReplace() {
  Window w(machReplaceWindow(), "MachReplace");
  MachReplaceManager wm(w);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

TREV_PROCEDURE(MachReplace);
TREV_TOOL(MachReplace, {.menu = "?FINANCIAL",
                        .place = 7,
                        .equate = "?FINANCIALMACHINEREPLACEMENT",
                        .text = "Machine replacement",
                        .textAf = "Masjienvervanging",
                        .toolbar = 9,
                        .icon = "Mech01b.ico",
                        .tip = "Machine replacement",
                        .tipAf = "Masjienvervanging",
                        .help = "financial",
                        .files = {"DbMachine", "DbMEntries"}});

}  // namespace trev
