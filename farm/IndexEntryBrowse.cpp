// The animals of one beef-index group with the group's totals under them. Every return of the
// entry form recalculates the whole group, so each index refers to the current average gain.
#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "farm/BeefIndexCalc.h"
#include "farm/IndexBeef.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

struct EntriesControls {
  int list = 0, insert = 0, change = 0, remove = 0, report = 0, exit = 0;
  int footerFirst = 0, footerLast = 0;
};

struct EntriesState {
  DbBeefGroupsRecord group{};  // the group as the list was opened with it
  BeefTotals totals;
  EntriesControls c;
};

WindowDef entriesWindow(EntriesState& s) {
  EntriesControls& c = s.c;
  BeefTotals& t = s.totals;
  WindowDef w("Index entries");
  w.width = 660;  // every column in view
  // The day, weight, gain and index columns are wide enough for any 16-bit value ("8,200",
  // "1,000"), which four places would show as "####".
  // The sheet spans a grid column for each list column: the footer's rows stand under them.
  w.sheet("?SHEET1").at(0, 0, 1, 10);
  w.tab("Group").equate("?TAB1");
  c.list = w.list("?LIST")
               .column(ColumnDef("Group Number", 34, 'R', "@n3"))
               .column(ColumnDef("Animal Number", 40, 'L', "@s6"))
               .column(ColumnDef("Begin Date", 40, 'R', "@D6B"))
               .column(ColumnDef("Weight Date", 40, 'R', "@D6B"))
               .column(ColumnDef("Days", 24, 'R', "@N6B"))
               .column(ColumnDef("Begin Weight", 34, 'R', "@N6B"))
               .column(ColumnDef("End Weight", 34, 'R', "@N6B"))
               .column(ColumnDef("Corr Weight", 34, 'R', "@N6B"))
               .column(ColumnDef("ADG", 40, 'R', "@N6B"))  // its sum below shows "32,767"
               .column(ColumnDef("Index", 24, 'R', "@N6B"));
  w.end();
  w.end();
  // The footer: the count, four sums and five averages of the whole group, each under the
  // list column of its measure, the rows captioned in the first column. Read-only fields keep
  // the rows a table, not lines of text.
  auto total = [&](const char* name, Var v, const char* picture, int row, int column) {
    return w.entry(name, v, picture).readOnly().skip().at(row, column);
  };
  c.footerFirst = w.prompt("Animals :").equate("?COUNTER:PROMPT").at(1, 0);
  total("COUNTER", Var(t.COUNTER), "@n-7", 1, 1);
  w.prompt("Sum :").equate("?TOTALBEGIN:PROMPT").at(2, 0);
  total("TOTALBEGIN", Var(t.TOTALBEGIN), "@N13B", 2, 5);
  total("TOTALEND", Var(t.TOTALEND), "@N13B", 2, 6);
  total("TOTALCORR", Var(t.TOTALCORR), "@N13B", 2, 7);
  total("TOTALADG", Var(t.TOTALADG), "@N13B", 2, 8);
  w.prompt("Average :").equate("?DAYSAVG:PROMPT").at(3, 0);
  total("DAYSAVG", Var(t.DAYSAVG), "@N6B", 3, 4);
  total("BEGINAVG", Var(t.BEGINAVG), "@N6B", 3, 5);
  total("ENDAVG", Var(t.ENDAVG), "@N6B", 3, 6);
  total("CORRAVG", Var(t.CORRAVG), "@N6B", 3, 7);
  c.footerLast = total("ADGAVG", Var(t.ADGAVG), "@N6B", 3, 8);
  c.insert = w.button("&Insert").equate("?INSERT").at(4, 0);
  c.change = w.button("&Change").equate("?CHANGE").at(4, 1);
  c.remove = w.button("&Delete").equate("?DELETE").at(4, 2);
  // The printed list shows only once its procedure is part of the program.
  c.report = w.button("Report").equate("?BUTTON5").hidden().at(4, 3);
  c.exit = w.button("Exit").equate("?CLOSE").at(4, 5);
  return w;
}

class EntriesWindow;

// The list's refill reads the whole group for the footer, then the rows in view.
class EntriesList : public BrowseManager {
 public:
  explicit EntriesList(EntriesWindow& owner) : owner_(owner) {}
  void ResetFromView() override;
  void AfterUpdateForm(int response) override;

 private:
  EntriesWindow& owner_;
};

class EntriesWindow : public WindowManager {
 public:
  EntriesWindow(Window& w, EntriesState& s)
      : WindowManager(w, browseFrame("IndexEntryBrowse", s.c.exit, RelateDbBeefEntries, s.c.list)), s_(s) {}

  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    brw_.Init(s_.c.list, view_, RelateDbBeefEntries(), *this);
    if (REQUEST != request::View) {
      brw_.INSERTCONTROL = s_.c.insert;
      brw_.CHANGECONTROL = s_.c.change;
      brw_.DELETECONTROL = s_.c.remove;
    }
    brw_.USEWAITCURSOR = 1;
    return level::Benign;
  }

  bool Opening() override {
    if (findProcedure("BeefIndexReport")) window.unhide(s_.c.report);
    return true;
  }

  void BrowseSetup() override {
    group_ = s_.group.GroupNumber;
    brw_.AddSortOrder(DbBeefEntriesFile::KeyGroup);
    brw_.AddRangeLimit("DBE:GroupNumber", Var(group_));
    locator_.Init(0, "DBE:GroupNumber", true, brw_);
    brw_.AddLocator(locator_);
    for (const char* f : {"DBE:GroupNumber", "DBE:AnimalNumber", "DBE:BeginDate", "DBE:WeightDate", "DBE:Days",
                          "DBE:BeginWeight", "DBE:EndWeight", "DBE:CorrWeight", "DBE:ADG", "DBE:Index"})
      brw_.AddField(f);
    brw_.ASKPROCEDURE = 1;
  }

  int RunUpdateProcedure(int, int request) override {
    // The form reads the group's limits from the group buffer.
    DbBeefGroups().rec = s_.group;
    ThreadRequest = static_cast<BYTE>(request);
    IndexEntryForm();
    return ThreadResponse;
  }

  int OnAccepted(int control) override {
    if (control == s_.c.report) {
      if (const Procedure* report = findProcedure("BeefIndexReport")) {
        UpdateFromControls();
        DbBeefGroups().rec = s_.group;
        ThreadRequest = request::Select;
        (*report)();
        brw_.Refill();
      }
      return level::Notify;
    }
    return WindowManager::OnAccepted(control);
  }

  // The footer of the whole group; a read that fails leaves it as it was.
  void sumEntries() {
    BeefTotals t = s_.totals;
    if (SumBeefEntries(group_, t) == 0) s_.totals = t;
    for (int n = s_.c.footerFirst; n <= s_.c.footerLast; ++n) window.display(n);
  }

  // What follows a form that stored nothing: the group recalculated in one transaction, its
  // indexes against the average of the gains its first run wrote. A stored entry brought its
  // recalculation with it.
  void recalcBeefIndex() {
    DbBeefEntriesFile& f = DbBeefEntries();
    const std::int64_t formRecord = f.hasCurrent() ? f.position() : 0;
    const RecordCopy formBuffer = f.saveBuffer();
    const FileFailure failed = RecalcBeefIndex(group_, s_.group.CorrDays, s_.totals);
    // The list goes on from the record the form left, as it now stands.
    if (!formRecord || f.getPosition(formRecord) != 0) f.restoreBuffer(formBuffer);
    brw_.Refill();
    if (!failed.ok()) {
      const std::string text = userFileErrorText(failed);
      tell("Die vleisindeks kon nie geskryf word nie: " + text, "The beef index could not be written: " + text);
    }
  }

 private:
  EntriesState& s_;
  SHORT group_ = 0;
  ViewManager view_{DbBeefEntries()};
  EntriesList brw_{*this};
  IncrementalLocator locator_;
};

void EntriesList::ResetFromView() { owner_.sumEntries(); }

void EntriesList::AfterUpdateForm(int response) {
  if (response != response::Completed) owner_.recalcBeefIndex();
  BrowseManager::AfterUpdateForm(response);
}

void runEntries(EntriesState& s) {
  s.group = DbBeefGroups().rec;
  Window window(entriesWindow(s), "IndexEntryBrowse");
  EntriesWindow manager(window, s);
  ThreadResponse = static_cast<BYTE>(manager.Run());
  DbBeefGroups().rec = s.group;
}

}  // namespace

void IndexEntryBrowse() {
  EntriesState s;
  runEntries(s);
}

TREV_WINDOW_DEF(IndexEntryBrowse, "BrowseWindow", [] {
  static EntriesState s;
  return entriesWindow(s);
});

}  // namespace trev
