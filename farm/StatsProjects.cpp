// The list of statistics projects, edited in the list itself; Select opens a project's pairs.
#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "farm/StatsWindows.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/EditInPlaceManager.h"
#include "runtime/browse/Locator.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

bool statsProjectComplete(SHORT number, const std::string& description) {
  return number != 0 && description.find_first_not_of(' ') != std::string::npos;
}

namespace {

WindowDef projectsWindow() {
  WindowDef d("Statistic projects");
  d.resizable = true;
  d.sheet("?SHEET1");
  d.tab("ProjNumber").equate("?TAB1");
  d.end();
  d.tab("Desc").equate("?TAB2");
  d.end();
  d.end();
  d.list("?LIST").column(ColumnDef("Proj Number", 50, 'R', "@n-7")).column(ColumnDef("Description", 120, 'L', "@s30"));
  d.button("&Insert").equate("?INSERT");
  d.button("&Change").equate("?CHANGE");
  d.button("&Delete").equate("?DELETE");
  d.button("Select").equate("?SELECT");
  d.button("Close").equate("?CLOSE");
  return d;
}

// The number goes to its field as it is typed, so the description knows whether there is
// one; a row without both is refused and left unstored.
class ProjectRows : public EditInPlaceManager {
 public:
  int TakeEditorEvent(int column, int event, int keycode) override {
    if (refused_) {
      refused_ = false;
      Finish(Leave::Abandon);
      return level::Notify;
    }
    if (column == 1 && window) window->update(editorControl(1));
    // A new row confirmed untouched is not stored silently: it is refused as any incomplete row.
    const bool enter = (event == ev::AlertKey || event == ev::Accepted) && keycode == key::Enter;
    if (enter && request() == request::Insert && !RowChanged()) {
      refuse();
      Finish(Leave::Abandon);
      return level::Notify;
    }
    const bool esc = event == ev::AlertKey && keycode == key::Esc;
    if (column == 2 && !esc && StatsProjects().rec.ProjNumber == 0) {
      EditColumn(1);
      return level::Notify;
    }
    return level::Benign;
  }

  void AfterEditorEvent(int column, int event, int keycode) override {
    if (column == 1 && editing() && window) window->update(editorControl(1));
    if (refused_ && editing()) {
      refused_ = false;
      Finish(Leave::Abandon);
      return;
    }
    // Moved on to the description without a number.
    const bool esc = event == ev::AlertKey && keycode == key::Esc;
    if (!esc && editing() && this->column() == 2 && StatsProjects().rec.ProjNumber == 0) EditColumn(1);
  }

  bool CompleteRow() override {
    const StatsProjectsRecord& r = StatsProjects().rec;
    if (statsProjectComplete(r.ProjNumber, std::string(r.Description.view()))) return true;
    refuse();
    // The row then ends unstored: at once after a key of the row, else at the editor's next event.
    refused_ = true;
    if (window) window->post(ev::Selected, editorControl(column()));
    return false;
  }

  Window* window = nullptr;

 private:
  static void refuse() {
    // This message has no Afrikaans text.
    message("No number/description inserted. Action cancelled", "Stats function", icon::Exclamation);
  }

  bool refused_ = false;
};

class ProjectsList : public BrowseManager {
 public:
  int ChooseSortOrder() override { return windowManager().window.choice(sheet) == 2 ? 2 : 1; }
  int sheet = 0;
};

class ProjectsWindow : public WindowManager {
 public:
  explicit ProjectsWindow(Window& w)
      : WindowManager(
            w, browseFrame("StatsProjects", w.number("?CLOSE"), RelateStatsProjects, w.number("?LIST"), "Window")) {}

  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    brw_.Init(window.number("?LIST"), view_, RelateStatsProjects(), *this);
    brw_.sheet = window.number("?SHEET1");
    brw_.ASKPROCEDURE = 0;
    brw_.EIP = &rows_;
    brw_.DELETEACTION = 1;  // rows edited in the list are deleted at once
    rows_.window = &window;
    brw_.USEWAITCURSOR = 1;
    brw_.SELECTCONTROL = window.number("?SELECT");
    if (REQUEST != request::View) {
      brw_.INSERTCONTROL = window.number("?INSERT");
      brw_.CHANGECONTROL = window.number("?CHANGE");
      brw_.DELETECONTROL = window.number("?DELETE");
    }
    return level::Benign;
  }

  // The list, not the sheet before it, has the focus first.
  bool Opening() override {
    window.select(FIRSTFIELD);
    return true;
  }

  void BrowseSetup() override {
    brw_.AddSortOrder(ViewManager::NoKey);
    brw_.AddSortOrder(StatsProjectsFile::KeyDesc);
    locator_.Init(0, "STP:Description", true, brw_);
    brw_.AddLocator(locator_);
    brw_.AddField("STP:ProjNumber");
    brw_.AddField("STP:Description");
  }

  int OnAccepted(int control) override {
    if (control == brw_.SELECTCONTROL) {
      UpdateFromControls();
      if (brw_.RecordAvailable() && brw_.UpdateBuffer() == 0) {
        ThreadRequest = request::Select;
        ProjectEntries();
      }
      Reset(true);
      return level::Notify;
    }
    return WindowManager::OnAccepted(control);
  }

 private:
  ViewManager view_{StatsProjects()};
  ProjectsList brw_;
  IncrementalLocator locator_;
  ProjectRows rows_;
};

}  // namespace

void StatsProjectsList() {
  Window w(projectsWindow(), "StatsProjects");
  ProjectsWindow wm(w);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

TREV_PROCEDURE_AS("StatsProjects", StatsProjectsList);
TREV_TOOL(StatsProjects, {.menu = "?CALCULATIONS",
                          .place = 5,
                          .equate = "?CALCULATIONSSTATISTICS",
                          .text = "Statisti&cs",
                          .textAf = "Statisti&ek",
                          .help = "calculations",
                          .files = {"StatsProjects", "StatsEntries"}});

}  // namespace trev
