/*
 * Defines the test window procedures. Each one builds a WindowDef, wraps it in a Window, runs a
 * WindowManager subclass and leaves Run's result in ThreadResponse. Each subclass wires its list
 * and buttons in OpenFiles and adds sort orders, ranges and fields in BrowseSetup. The
 * amortization and entries browses open their forms by calling AmortForm or EntryForm directly on
 * the same thread. Tests set behaviour through the shared options() object and read results from
 * outcome() and inPlaceCounts().
 */
#include "BrowseProcedures.h"

#include "runtime/browse/EditInPlaceManager.h"
#include "runtime/window/HeadlessDesktop.h"

namespace trev::browsetest {

// A function-local static, so all threads share one Options; the tests reset it by assigning a
// fresh Options before starting a procedure.
Options& options() {
  static Options o;
  return o;
}
Outcome& outcome() {
  static Outcome o;
  return o;
}

namespace {

// One copy per thread, handed to AmortForm's AddFileToUpdate, so forms running on different
// threads never share it.
thread_local RecordCopy amortHistory;

// Reads the whole view once per refill for its total, and marks rows with a large debt.
class TotalsBrowse : public BrowseManager {
 public:
  // Runs only when totals are on. It counts the read, then sums StartDebt over every record in the
  // view and writes the sum to ?TOTAL with two decimals. waitCursorSeen is only ever set to false
  // here, so once one read misses the wait cursor it stays false.
  void ResetFromView() override {
    if (!options().totals) return;
    ++outcome().viewReads;
    auto* desk = dynamic_cast<HeadlessDesktop*>(desktop());
    // The cast yields null on any desktop other than HeadlessDesktop, and that also counts as a
    // read not seen under the wait cursor.
    if (!desk || desk->cursor(THREAD()) != Cursor::Wait) outcome().waitCursorSeen = false;
    Number sum;
    ForEachInView([&] { sum += Number(DbAmort().rec.StartDebt); });
    Window& w = windowManager().window;
    w.setText(w.number("?TOTAL"), sum.text(2));
  }
  void FillQueueEntry(ListEntry& e) override {
    BrowseManager::FillQueueEntry(e);
    // Adds one extra text per row only when totals are on. For example, a start debt of 1000.00
    // gives "" and 1000.01 gives "large".
    if (options().totals) e.texts.push_back(Number(DbAmort().rec.StartDebt) > Number(1000) ? "large" : "");
  }
};

class AmortBrowseWindow : public WindowManager {
 public:
  explicit AmortBrowseWindow(Window& w)
      : WindowManager(w, browseFrame("AmortBrowse", w.number("?CLOSE"), RelateDbAmort)) {}
  // A nonzero level from the base OpenFiles is returned as is, before the list is touched. Only
  // after Init are the controls and paging copied in.
  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    brw.Init(window.number("?LIST"), view, RelateDbAmort(), *this);
    brw.SELECTCONTROL = window.number("?SELECT");
    // Under a View request, Insert, Change and Delete stay unassigned, so only Select is wired.
    if (REQUEST != request::View) {
      brw.INSERTCONTROL = window.number("?INSERT");
      brw.CHANGECONTROL = window.number("?CHANGE");
      brw.DELETECONTROL = window.number("?DELETE");
    }
    brw.FILELOADED = options().fileLoaded;
    brw.pageRows = options().pageRows;
    brw.USEWAITCURSOR = 1;
    return level::Benign;
  }
  void BrowseSetup() override {
    brw.AddSortOrder(DbAmortFile::KeyNumber);
    brw.AddField("DBA:AmortNumber");
    brw.AddField("DBA:Desciption");
    brw.AddField("DBA:StartDebt");
    brw.ASKPROCEDURE = 1;
  }
  // Returns Cancelled at once under View. Otherwise it passes the row's action through
  // ThreadRequest, runs AmortForm on this thread and returns what the form left in ThreadResponse.
  int RunUpdateProcedure(int, int request) override {
    if (REQUEST == request::View) return response::Cancelled;
    ThreadRequest = static_cast<BYTE>(request);
    AmortForm();
    return ThreadResponse;
  }
  ViewManager view{DbAmort()};
  TotalsBrowse brw;
};

class EntriesBrowseWindow : public WindowManager {
 public:
  explicit EntriesBrowseWindow(Window& w)
      : WindowManager(w, browseFrame("EntriesBrowse", w.number("?CLOSE"), RelateDbAEntries)) {}
  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    brw.Init(window.number("?LIST"), view, RelateDbAEntries(), *this);
    brw.INSERTCONTROL = window.number("?INSERT");
    brw.CHANGECONTROL = window.number("?CHANGE");
    brw.DELETECONTROL = window.number("?DELETE");
    brw.FILELOADED = options().fileLoaded;
    brw.pageRows = options().pageRows;
    return level::Benign;
  }
  void BrowseSetup() override {
    // The parent is copied from options() when setup runs. The range limit on the next lines is
    // bound to this member, not to options().
    parent = options().parent;
    brw.AddSortOrder(options().entriesByNumber ? DbAEntriesFile::KeyNumber : DbAEntriesFile::KeyDate);
    brw.AddRangeLimit("DAE:AmortNumber", Var(parent));
    brw.AddField("DAE:Date");
    brw.AddField("DAE:Type");
    brw.AddField("DAE:Amount");
    brw.ASKPROCEDURE = 1;
  }
  int RunUpdateProcedure(int, int request) override {
    ThreadRequest = static_cast<BYTE>(request);
    EntryForm();
    return ThreadResponse;
  }
  LONG parent = 0;
  ViewManager view{DbAEntries()};
  BrowseManager brw;
};

class EntryFormWindow : public UpdateFormManager {
 public:
  using UpdateFormManager::UpdateFormManager;
  // A new entry starts with options().parent as its amortization, the same number the entries
  // browse ranges on.
  void PrimeFields() override { DbAEntries().rec.AmortNumber = options().parent; }
};

class PostBrowseManager : public BrowseManager {
 public:
  // Returns the selected tab of the sheet. Tabs 1 to 3 pick sort orders 1 to 3; anything else,
  // including 0, picks order 4. For example, tab 2 sorts by code, and tab 0 falls to order 4, the
  // post-office key again.
  int ChooseSortOrder() override {
    int tab = windowManager().window.choice(sheet);
    return tab >= 1 && tab <= 3 ? tab : 4;
  }
  // The sheet's control number, set in OpenFiles. It is 0 until then.
  int sheet = 0;
};

class PostBrowseWindow : public WindowManager {
 public:
  explicit PostBrowseWindow(Window& w)
      : WindowManager(w, browseFrame("PostBrowse", w.number("?CLOSE"), RelateTablePos, w.number("?LIST"))) {}
  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    brw.Init(window.number("?LIST"), view, RelateTablePos(), *this);
    brw.sheet = window.number("?SHEET1");
    brw.FILELOADED = options().fileLoaded;
    brw.pageRows = options().pageRows;
    return level::Benign;
  }
  void BrowseSetup() override {
    // The fourth entry repeats the first, so every result of ChooseSortOrder, 1 to 4, names an
    // order that exists.
    const struct {
      int key;
      const char* field;
    } orders[] = {{TablePosFile::NAAMKEY, "POS:PostOffice"},
                  {TablePosFile::KODEKEY, "POS:PosKode"},
                  {TablePosFile::PlekKey, "POS:PlekNaam"},
                  {TablePosFile::NAAMKEY, "POS:PostOffice"}};
    for (int i = 0; i < 4; ++i) {
      brw.AddSortOrder(orders[i].key);
      // 'i' takes an incremental locator and every other letter an entry locator. Only 'e' is
      // given the ?FIND control, so 'c' gets an entry locator with control 0.
      Locator* l = options().locator == 'i' ? static_cast<Locator*>(&incremental[i]) : &entry[i];
      l->Init(options().locator == 'e' ? window.number("?FIND") : 0, orders[i].field, true, brw);
      brw.AddLocator(*l);
    }
    brw.AddField("POS:PostOffice");
    brw.AddField("POS:PosKode");
    brw.AddField("POS:PlekNaam");
  }
  ViewManager view{TablePos()};
  PostBrowseManager brw;
  IncrementalLocator incremental[4];
  EntryLocator entry[4];
};

class EntriesEditor : public EditInPlaceManager {
 public:
  // Every event is counted. An accepted Tab in column 1 (the date) sends the editing to column 3
  // (the amount) and returns Notify; all else returns Benign.
  int TakeEditorEvent(int column, int event, int keycode) override {
    ++inPlaceCounts().editorEvents;
    if (column == 1 && event == ev::Accepted && keycode == key::Tab) {
      EditColumn(3);
      return level::Notify;
    }
    return level::Benign;
  }
  void AfterEditorEvent(int, int, int) override { ++inPlaceCounts().afterEvents; }
  // A zero amount is refused with a message, and returning false keeps the row open for the amount
  // to be typed.
  bool CompleteRow() override {
    if (DbAEntries().rec.Amount.isZero()) {
      message("An entry needs an amount.", "Entry", icon::Exclamation);
      return false;
    }
    return true;
  }
  // Every new row starts with type 7 before the user edits it.
  void PrimeRecord() override { DbAEntries().rec.Type = 7; }
};

class EntriesInPlaceWindow : public WindowManager {
 public:
  explicit EntriesInPlaceWindow(Window& w)
      : WindowManager(w, browseFrame("EntriesInPlace", w.number("?CLOSE"), RelateDbAEntries)) {}
  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    brw.Init(window.number("?LIST"), view, RelateDbAEntries(), *this);
    brw.INSERTCONTROL = window.number("?INSERT");
    brw.CHANGECONTROL = window.number("?CHANGE");
    brw.DELETECONTROL = window.number("?DELETE");
    // With no update procedure and an editor set, rows are edited in the list itself. With
    // DELETEACTION 1, the tests expect Delete to remove a row without a confirmation.
    brw.ASKPROCEDURE = 0;
    brw.EIP = &eip;
    brw.DELETEACTION = 1;
    brw.pageRows = options().pageRows;
    return level::Benign;
  }
  void BrowseSetup() override {
    parent = options().parent;
    brw.AddSortOrder(DbAEntriesFile::KeyNumber);
    brw.AddRangeLimit("DAE:AmortNumber", Var(parent));
    brw.AddField("DAE:Date");
    brw.AddField("DAE:Type");
    brw.AddField("DAE:Amount");
  }
  LONG parent = 0;
  ViewManager view{DbAEntries()};
  BrowseManager brw;
  EntriesEditor eip;
};

// Every browse built here gets all five buttons, including Select, even when its window never
// wires that button.
WindowDef browseDef(const char* caption, std::vector<ColumnDef> columns) {
  WindowDef d(caption);
  auto list = d.list("?LIST");
  for (auto& c : columns) list.column(c);
  d.button("&Insert").equate("?INSERT");
  d.button("&Change").equate("?CHANGE");
  d.button("&Delete").equate("?DELETE");
  d.button("&Select").equate("?SELECT");
  d.button("Close").equate("?CLOSE");
  return d;
}

}  // namespace

void AmortBrowse() {
  WindowDef d =
      browseDef("Amortizations", {ColumnDef("Number", 40, 'R', "@n8"), ColumnDef("Description", 70, 'L', "@s16"),
                                  ColumnDef("Start debt", 50, 'R', "@n12.2")});
  // The Select button's twin, a thousand controls on.
  const int select = d.number("?SELECT");
  while (d.lastField() < select + 999) d.label("").hidden();
  d.button("Select twin").equate("?SELECTTWIN").hidden();
  // The label that TotalsBrowse writes the view's total into. It is declared after the padding, so
  // it does not disturb the twin's number.
  d.label("").equate("?TOTAL");
  Window w(d, "AmortBrowse");
  AmortBrowseWindow wm(w);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

void AmortForm() {
  WindowDef d("Amortization");
  d.prompt("&Description:");
  d.entry("DBA:Desciption", Var(DbAmort().rec.Desciption), "@s16");
  d.prompt("&Start debt:");
  d.entry("DBA:StartDebt", Var(DbAmort().rec.StartDebt), "@n-12.2");
  d.label("").equate("?ACTION");
  d.button("OK").equate("?OK");
  d.button("Cancel").equate("?CANCEL");
  Window w(d, "AmortForm");
  UpdateFormManager wm(w, formFrame("AmortForm", w.number("?OK"), w.number("?CANCEL"), RelateDbAmort));
  // The form updates the amortization file with the thread's amortHistory copy. The description
  // entry is registered for history under its field name.
  wm.AddFileToUpdate(AccessDbAmort(), &amortHistory);
  wm.AddHistoryEntry(w.number("?DBA:DESCIPTION"), "DBA:Desciption");
  wm.statusControl = w.number("?ACTION");
  wm.neverAsk = options().neverAsk;
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

void EntriesBrowse() {
  WindowDef d = browseDef("Entries", {ColumnDef("Date", 50, 'L', "@d6"), ColumnDef("Type", 30, 'R', "@n_5"),
                                      ColumnDef("Amount", 50, 'R', "@n-12.2")});
  Window w(d, "EntriesBrowse");
  EntriesBrowseWindow wm(w);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

void EntryForm() {
  WindowDef d("Entry");
  d.prompt("&Amortization:");
  d.entry("DAE:AmortNumber", Var(DbAEntries().rec.AmortNumber), "@n8");
  d.prompt("&Date:");
  d.entry("DAE:Date", Var(DbAEntries().rec.Date), "@d6");
  d.prompt("A&mount:");
  d.entry("DAE:Amount", Var(DbAEntries().rec.Amount), "@n-12.2");
  d.label("").equate("?ACTION");
  d.button("OK").equate("?OK");
  d.button("Cancel").equate("?CANCEL");
  Window w(d, "EntryForm");
  EntryFormWindow wm(w, formFrame("EntryForm", w.number("?OK"), w.number("?CANCEL"), RelateDbAEntries));
  // Entries are updated without a record copy.
  wm.AddFileToUpdate(AccessDbAEntries());
  wm.statusControl = w.number("?ACTION");
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

void PostBrowse() {
  WindowDef d("Post codes");
  d.sheet("?SHEET1");
  // Three empty tabs, each closed at once, so their order gives the tab numbers 1 to 3 that
  // ChooseSortOrder maps.
  for (const char* tab : {"Post Office", "Code", "Place"}) {
    d.tab(tab);
    d.end();
  }
  d.end();
  d.list("?LIST")
      .column(ColumnDef("Post Office", 100, 'L', "@s40"))
      .column(ColumnDef("P-Code", 27, 'L', "@s4"))
      .column(ColumnDef("Place", 100, 'L', "@s40"));
  // The FIND entry is bound to this local. It is declared before the window and its manager, so it
  // outlives wm.Run().
  FString<40> find;
  d.entry("FIND", Var(find), "@s40");
  d.button("Close").equate("?CLOSE");
  Window w(d, "PostBrowse");
  PostBrowseWindow wm(w);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

// A function-local static shared by all threads. The tests zero both counters in SetUp.
InPlaceCounts& inPlaceCounts() {
  static InPlaceCounts c;
  return c;
}

void EntriesInPlace() {
  WindowDef d = browseDef("Entries in place", {ColumnDef("Date", 50, 'L', "@d6"), ColumnDef("Type", 30, 'R', "@n_5"),
                                               ColumnDef("Amount", 50, 'R', "@n-12.2")});
  Window w(d, "EntriesInPlace");
  EntriesInPlaceWindow wm(w);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

// Sets response to -1 before starting, so -1 means the procedure has not finished. On the new
// thread, amortNumber is stored before response, so once response changes the number is already
// there.
void startWith(void (*proc)(), int request) {
  outcome().response = -1;
  START([proc, request] {
    ThreadRequest = static_cast<BYTE>(request);
    proc();
    outcome().amortNumber = DbAmort().rec.AmortNumber;
    outcome().response = ThreadResponse;
  });
}

}  // namespace trev::browsetest
