// The beef-index groups, from which a group's form and its entries open.
#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "farm/IndexBeef.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

struct GroupsControls {
  int list = 0, insert = 0, change = 0, remove = 0, entries = 0, exit = 0;
};

// Each button's id is recorded in c so that the managers can match them.
WindowDef groupsWindow(GroupsControls& c) {
  WindowDef w("Beef index groups");
  w.width = 465;  // every column in view
  w.sheet("?SHEET1").at(0, 0, 1, 5);
  w.tab("GroupNumber").equate("?TAB1");
  // The six columns follow the same order as the fields that BrowseSetup adds.
  c.list = w.list("?LIST")
               .column(ColumnDef("Group Number", 50, 'R', "@n3"))
               .column(ColumnDef("Group Description", 70, 'L', "@s16"))
               .column(ColumnDef("Index Description", 70, 'L', "@s16"))
               .column(ColumnDef("Corr Days", 36, 'R', "@N4B"))
               .column(ColumnDef("Min Days", 36, 'R', "@N4B"))
               .column(ColumnDef("Max Days", 36, 'R', "@N4B"));
  w.end();
  w.end();
  c.insert = w.button("&Insert").equate("?INSERT").at(1, 0);
  c.change = w.button("&Change").equate("?CHANGE").at(1, 1);
  c.remove = w.button("&Delete").equate("?DELETE").at(1, 2);
  c.entries = w.button("Entries").equate("?BUTTON5").at(1, 3);
  c.exit = w.button("Exit").equate("?CLOSE").at(1, 4);
  return w;
}

// "Entries" follows the group in the buffer: none highlighted, none to open.
class GroupsList : public BrowseManager {
 public:
  void UpdateButtonStates() override {
    BrowseManager::UpdateButtonStates();
    // With no record highlighted, the cleared buffer makes GroupNumber 0, so Entries is disabled.
    if (!RecordAvailable()) DbBeefGroups().clearBuffer();
    Window& w = windowManager().window;
    if (DbBeefGroups().rec.GroupNumber != 0)
      w.enable(entries);
    else
      w.disable(entries);
  }
  // Set from the controls in OpenFiles.
  int entries = 0;
};

class GroupsWindow : public WindowManager {
 public:
  GroupsWindow(Window& w, const GroupsControls& c)
      : WindowManager(w, browseFrame("IndexBeefBrowse", c.exit, RelateDbBeefGroups, c.list)), c_(c) {}

  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    // The list is bound to its control and view before any button is assigned to it.
    brw_.Init(c_.list, view_, RelateDbBeefGroups(), *this);
    // Opened to view, the list changes nothing.
    if (REQUEST != request::View) {
      brw_.INSERTCONTROL = c_.insert;
      brw_.CHANGECONTROL = c_.change;
      brw_.DELETECONTROL = c_.remove;
    }
    // Entries is assigned even when the window opens to view, so entries stay reachable then.
    brw_.entries = c_.entries;
    return level::Benign;
  }

  void BrowseSetup() override {
    // One sort order on group number, with an incremental locator on the same field.
    brw_.AddSortOrder(DbBeefGroupsFile::KeyGroupNumber);
    locator_.Init(0, "DBI:GroupNumber", true, brw_);
    brw_.AddLocator(locator_);
    for (const char* f : {"DBI:GroupNumber", "DBI:GroupDescription", "DBI:IndexDescription", "DBI:CorrDays",
                          "DBI:MinDays", "DBI:MaxDays"})
      brw_.AddField(f);
    brw_.ASKPROCEDURE = 1;
  }

  int RunUpdateProcedure(int, int request) override {
    // In view mode no group form opens, and the browse is told the form was cancelled.
    if (REQUEST == request::View) return response::Cancelled;
    // IndexGroupUpdate reads its request from ThreadRequest and leaves its result in
    // ThreadResponse.
    ThreadRequest = static_cast<BYTE>(request);
    IndexGroupUpdate();
    return ThreadResponse;
  }

  int OnAccepted(int control) override {
    if (control == c_.entries) {
      UpdateFromControls();
      // UpdateBuffer loads the highlighted group into the buffer. The entries list opens only when
      // that succeeds and the group is real.
      if (brw_.UpdateBuffer() == 0 && DbBeefGroups().rec.GroupNumber != 0) {
        ThreadRequest = request::None;
        IndexEntryBrowse();
      }
      // The list is refilled whether or not the entries opened, since the entries list rewrites
      // the group buffer when it closes.
      brw_.Refill();
      return level::Notify;
    }
    return WindowManager::OnAccepted(control);
  }

 private:
  const GroupsControls& c_;
  // Declared before brw_, so the view exists when OpenFiles binds the list to it.
  ViewManager view_{DbBeefGroups()};
  GroupsList brw_;
  IncrementalLocator locator_;
};

}  // namespace

void IndexBeefBrowse() { runForm<GroupsWindow>("IndexBeefBrowse", groupsWindow); }
TREV_PROCEDURE(IndexBeefBrowse);
// Placed first on the calculations menu and on the toolbar, with the groups and entries files
// listed for it.
TREV_TOOL(IndexBeefBrowse, {.menu = "?CALCULATIONS",
                            .place = 1,
                            .equate = "?CALCULATIONSINDEXBEEF",
                            .text = "IndexBeef",
                            .textAf = "Vleisindeks",
                            .toolbar = 1,
                            .icon = "Angus.ico",
                            .tip = "Indexes",
                            .tipAf = "Indekse",
                            .help = "calculations",
                            .files = {"DbBeefGroups", "DbBeefEntries"}});

}  // namespace trev
