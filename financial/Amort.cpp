// The amortization register: the list of amortizations, the form that adds, changes and
// deletes one (with its opening entry), and the summary of one amortization's totals.
#include "financial/Amort.h"

#include "core/model/DataModel.h"
#include "financial/AmortCalc.h"
#include "financial/FormSupport.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/Locator.h"
#include "runtime/browse/UpdateFormManager.h"
#include "runtime/browse/ViewManager.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/window/LayoutFixture.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

// ---------------------------------------------------------------- the list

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
  int ChooseSortOrder() override { return windowManager().window.choice(sheet) <= 1 ? 1 : 2; }

  // Deleting an amortization takes its entries with it: the user is told first.
  int Ask(int request, int column = 1) override {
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
    if (SELECTCONTROL) {
      if (DbAmort().records() > 0)
        w.enable(SELECTCONTROL);
      else
        w.disable(SELECTCONTROL);
    }
  }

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
    brw.AddSortOrder(ViewManager::NoKey);
    brw.AddField("DBA:AmortNumber");
    brw.AddField("DBA:Desciption");
    brw.AddField("DBA:FirstEntry");
    brw.AddField("DBA:StartDebt");
    brw.AddField("DBA:Frequency");
    brw.ASKPROCEDURE = 1;
  }

  int RunUpdateProcedure(int, int request) override {
    if (REQUEST == request::View) return response::Cancelled;
    ThreadRequest = static_cast<BYTE>(request);
    AmortInsert();
    return ThreadResponse;
  }

  int OnAccepted(int control) override {
    // Select shows the summary, unless the list was opened to pick an amortization.
    if (control == brw.SELECTCONTROL && REQUEST != request::Select) {
      if (!brw.RecordAvailable() || brw.UpdateBuffer() != 0) {
        Reset(true);
        return level::Notify;
      }
      UpdateFromControls();
      ThreadRequest = request::Select;
      AmortForm();
      Reset(true);
      return level::Notify;
    }
    return WindowManager::OnAccepted(control);
  }

  ViewManager view{DbAmort()};
  AmortBrowseManager brw;
  EntryLocator locator;
};

// ---------------------------------------------------------------- the update form

struct InsertControls {
  int frequency, date, ok, cancel;
};

WindowDef amortInsertWindow(InsertControls& c) {
  DbAmortRecord& r = DbAmort().rec;
  WindowDef w("Amortization input");
  w.minWidth = 185;  // room for the caption in either language
  w.icon = "Patt06e.ico";
  c.frequency = w.option("Frequency", "DBA:Frequency", Var(r.Frequency)).at(0, 0, 1, 2);
  w.radio("Monthly", 12).equate("?DBA:Frequency:RADIO1");
  w.radio("2 monthly", 6).equate("?DBA:Frequency:RADIO2");
  w.radio("3 monthly", 4).equate("?DBA:Frequency:RADIO3");
  w.radio("6 monthly", 2).equate("?DBA:Frequency:RADIO4");
  w.radio("Yearly", 1).equate("?DBA:Frequency:RADIO5");
  w.end();
  promptedEntry(w, 1, "Desciption:", "DBA:Desciption", Var(r.Desciption), "@s16");
  c.date = promptedEntry(w, 2, "Date :", "DBA:FirstEntry", Var(r.FirstEntry), "@d6");
  promptedEntry(w, 3, "&Start Debt:", "DBA:StartDebt", Var(r.StartDebt), "@N(16.2)");
  c.ok = w.button("OK").equate("?OK").at(4, 0);
  c.cancel = w.button("Cancel").equate("?CANCEL").at(4, 1);
  promptedString(w, 5, "&Number:", "DBA:AmortNumber", Var(r.AmortNumber), "@n3");
  return w;
}

thread_local RecordCopy amortHistory;

class AmortInsertManager : public UpdateFormManager {
 public:
  AmortInsertManager(Window& w, const InsertControls& c)
      : UpdateFormManager(w, formFrame("AmortInsert", c.ok, c.cancel, RelateDbAmort)), c_(c) {
    AddFileToUpdate(AccessDbAmort(), &amortHistory);
  }

  int OnAccepted(int control) override {
    int l = UpdateFormManager::OnAccepted(control);
    // In view mode OK only closes.
    if (control == c_.ok && REQUEST == request::View) window.post(ev::CloseWindow);
    return l;
  }

  // The header and its opening entry are written together or not at all.
  int SaveInsert() override { return saveWithOpeningEntry(true); }
  int SaveChange() override { return saveWithOpeningEntry(false); }

 private:
  int saveWithOpeningEntry(bool insert) {
    UpdateFromControls();
    DbAmortRecord& h = DbAmort().rec;
    if (int l = AccessDbAEntries().UseFile()) return l;
    if (LOGOUT(kLockSeconds, {&DbAmort(), &DbAEntries()})) {
      message(userFileErrorText(lastFileFailure()), "DbAmort", icon::Exclamation);
      return level::Notify;
    }
    // Looked at under the locks, so no other window can add the clashing entry meanwhile.
    std::int64_t opening = 0;
    if (clashingDate(h.AmortNumber, h.FirstEntry, opening)) {
      ROLLBACK();  // nothing written; the locks go before the user is asked anything
      tell("Hierdie amortisasie het reeds 'n inskrywing op hierdie datum.",
           "This amortization already has an entry on this date.");
      window.select(c_.date);
      return level::Notify;
    }
    h.LastEntry = h.FirstEntry;
    Number start = h.StartDebt;
    h.DebtBalance = start.sign() > 0 ? -start : start;  // an opening balance is never positive
    h.NumbEntries = 1;
    // Written without messages: a failure is told once both files are rolled back and unlocked.
    FileManager& entries = AccessDbAEntries();
    FileManager& header = AccessDbAmort();
    const bool rewrite = openingEntry(opening);
    if ((rewrite ? entries.TryUpdate() : entries.TryInsert()) != LevelBenign)
      return fail(entries, rewrite ? Msg::PutFailed : Msg::AddFailed);
    // The header's number never changes here, so it has no link to carry to its entries.
    if (!insert) CompareWithOriginal();
    if ((insert ? header.TryInsert() : header.TryUpdate()) != LevelBenign) {
      if (header.file().error() != RecordChangedErr) return fail(header, insert ? Msg::AddFailed : Msg::PutFailed);
      // Saving again would write over the other change: the form shows the header as stored.
      ROLLBACK();
      ShowChangedMeanwhile();
      return level::Notify;
    }
    if (COMMIT()) {
      message(userFileErrorText(lastFileFailure()), "DbAmort", icon::Exclamation);
      return level::Notify;
    }
    CompleteHistoryEntry();
    return level::Benign;
  }

  // Rolls both files back, then shows what went wrong with `fm`'s file.
  static int fail(FileManager& fm, int msg) {
    const FileFailure why = fm.file().failure();
    ROLLBACK();
    fm.errors().setError(why.code, why.text);
    fm.errors().setFile(fm.FILENAMEVALUE);
    if (why.code == DupKeyErr)
      fm.errors().throwMessage(Msg::DuplicateKey, fm.keyDescription(0));
    else
      fm.errors().throwMessage(msg);
    return level::Notify;
  }

  // Whether an entry other than the opening one is dated `date`; `opening` gets the
  // opening entry's position (0 when the amortization has none).
  static bool clashingDate(LONG number, Date date, std::int64_t& opening) {
    DbAEntriesFile& f = DbAEntries();
    bool clash = false;
    opening = 0;
    f.clearBuffer();
    f.rec.AmortNumber = number;
    if (f.setFromBuffer(DbAEntriesFile::KeyNumber) != 0) return false;
    while (f.next() == 0 && f.rec.AmortNumber == number) {
      if (f.rec.Type == amortEntry::Opening && !opening)
        opening = f.position();
      else if (f.rec.Date == date)
        clash = true;
    }
    return clash;
  }

  // Fills DbAEntries' buffer with the opening entry: over the stored one (made current; true)
  // or as a new record (false).
  static bool openingEntry(std::int64_t opening) {
    const DbAmortRecord& h = DbAmort().rec;
    DbAEntriesFile& f = DbAEntries();
    if (opening && f.getPosition(opening) != 0) opening = 0;  // gone meanwhile: added afresh
    if (!opening) f.clearBuffer();
    f.rec.AmortNumber = h.AmortNumber;
    f.rec.Date = h.FirstEntry;
    f.rec.Type = amortEntry::Opening;
    f.rec.TypeDesc = "OpenBal";
    f.rec.InterestRate = 0;
    f.rec.Amount = h.StartDebt;
    f.rec.Redemption = 0;
    f.rec.Interest = 0;
    f.rec.CalcTotal = 0;
    f.rec.AfterTotal = h.DebtBalance;
    return opening != 0;
  }

  const InsertControls& c_;
};

// ---------------------------------------------------------------- the summary

struct SummaryControls {
  int ok, cancel;
};

WindowDef amortFormWindow(SummaryControls& c) {
  DbAmortRecord& r = DbAmort().rec;
  WindowDef w("Amortization summary");
  w.minWidth = 185;  // room for the caption in either language
  w.icon = "Patt06e.ico";
  promptedString(w, 0, "Amortization number :", "DBA:AmortNumber", Var(r.AmortNumber), "@n3");
  promptedString(w, 1, "Frequency per year :", "DBA:Frequency", Var(r.Frequency), "@N3");
  promptedString(w, 2, "Number of entries :", "DBA:NumbEntries", Var(r.NumbEntries), "@n3");
  promptedString(w, 3, "First entry :", "DBA:FirstEntry", Var(r.FirstEntry), "@d6");
  promptedString(w, 4, "Last entry :", "DBA:LastEntry", Var(r.LastEntry), "@d6");
  promptedString(w, 5, "Start debt :", "DBA:StartDebt", Var(r.StartDebt), "@N(14.2)").justify('R');
  promptedString(w, 6, "Total payments :", "DBA:TotalPayments", Var(r.TotalPayments), "@N(14.2)").justify('R');
  promptedString(w, 7, "Total interest :", "DBA:TotalInterest", Var(r.TotalInterest), "@N(14.2)").justify('R');
  promptedString(w, 8, "Total redemption :", "DBA:TotalRedemption", Var(r.TotalRedemption), "@N(14.2)").justify('R');
  promptedString(w, 9, "Total debit :", "DBA:TotalDebit", Var(r.TotalDebit), "@N(14.2)").justify('R');
  promptedString(w, 10, "Total credit :", "DBA:TotalCredit", Var(r.TotalCredit), "@N(14.2)").justify('R');
  promptedString(w, 11, "Debt balance :", "DBA:DebtBalance", Var(r.DebtBalance), "@N(14.2)").justify('R');
  c.ok = w.button("Edit").equate("?OK").at(12, 0);
  c.cancel = w.button("Cancel").equate("?CANCEL").at(12, 1);
  return w;
}

class AmortFormManager : public UpdateFormManager {
 public:
  AmortFormManager(Window& w, const SummaryControls& c)
      : UpdateFormManager(w, formFrame("AmortForm", c.ok, c.cancel, RelateDbAEntries)), c_(c) {
    AddFileToUpdate(AccessDbAmort());
  }

  int OpenFiles() override {
    RelateDbAEntries().ForceOpenRelated();
    return UpdateFormManager::OpenFiles();
  }

  int OnWindowEvent(int event) override {
    if (event == ev::OpenWindow) {
      // The totals as the stored entries give them.
      AmortResult r = AmortTotals();
      if (!r.ok()) message(r.why.text, "DbAmort", icon::Exclamation);
      Reset(true);
      window.display();
    }
    return UpdateFormManager::OnWindowEvent(event);
  }

  int OnAccepted(int control) override {
    if (control == c_.ok) {
      // Edit: the entries, then back to the list of amortizations.
      window.post(ev::CloseWindow);
      UpdateFromControls();
      AEntriesBrowse(DbAmort().rec.AmortNumber, DbAmort().rec.Frequency);
      Reset(true);
      window.display();
      return level::Notify;
    }
    return UpdateFormManager::OnAccepted(control);
  }

 private:
  const SummaryControls& c_;
};

}  // namespace

void Amort() {
  Window w(amortWindow(), "Amort");
  AmortManager wm(w);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}
TREV_PROCEDURE(Amort);

void AmortInsert() { runForm<AmortInsertManager>("AmortInsert", amortInsertWindow); }

void AmortForm() {
  SummaryControls c{};
  Window w(amortFormWindow(c), "AmortForm");
  AmortFormManager wm(w, c);
  int r = wm.Run();
  ThreadResponse = static_cast<BYTE>(wm.REQUEST == request::View ? response::Cancelled : r);
}

TREV_WINDOW_DEF(AmortInsert, "FormWindow", [] {
  static InsertControls c{};
  return amortInsertWindow(c);
});
TREV_WINDOW_DEF(AmortForm, "FormWindow", [] {
  static SummaryControls c{};
  return amortFormWindow(c);
});

namespace {
// One amortization of 1,000.00 from 1 March 2024, monthly, with its opening entry.
void oneAmortization() {
  if (AccessDbAmort().UseFile() || AccessDbAEntries().UseFile()) return;
  if (AccessDbAmort().PrimeRecord()) return;
  DbAmortRecord& h = DbAmort().rec;
  h.Desciption = "Tractor";
  h.FirstEntry = DATE(3, 1, 2024);
  h.StartDebt = 1000;
  AccessDbAmort().Insert();
  DbAEntries().clearBuffer();
  DbAEntries().rec.AmortNumber = h.AmortNumber;
  DbAEntries().rec.Date = h.FirstEntry;
  DbAEntries().rec.Type = amortEntry::Opening;
  DbAEntries().rec.TypeDesc = "OpenBal";
  DbAEntries().rec.Amount = 1000;
  AccessDbAEntries().Insert();
}
// The worked example: that amortization with payments of 100.00 and 5.00 at 12 %, a debit of
// 50.00 and a credit of 64.10.
void workedExample() {
  oneAmortization();
  struct {
    int month;
    SHORT type;
    int rate;
    const char* amount;
  } const entries[] = {{4, amortEntry::Payment, 12, "100"},
                       {5, amortEntry::Payment, 12, "5"},
                       {6, amortEntry::Debit, 0, "50"},
                       {7, amortEntry::Credit, 0, "64.10"}};
  for (const auto& x : entries) {
    DbAEntriesRecord& e = DbAEntries().rec;
    DbAEntries().clearBuffer();
    e.AmortNumber = DbAmort().rec.AmortNumber;
    e.Date = DATE(x.month, 1, 2024);
    e.Type = x.type;
    e.TypeDesc = amortTypeName(x.type);
    e.InterestRate = x.rate;
    e.Amount = Number::parse(x.amount);
    AccessDbAEntries().Insert();
  }
}
void firstAmortization() {
  AccessDbAmort().UseFile();
  DbAmort().clearBuffer();
  DbAmort().rec.AmortNumber = 1;
  AccessDbAmort().TryFetch(DbAmortFile::KeyNumber);
}
}  // namespace

TREV_LAYOUT_FIXTURE(AmortInsert, {.data = oneAmortization, .open = [] {
                                    firstAmortization();
                                    ThreadRequest = request::Change;
                                    AmortInsert();
                                  }});
TREV_LAYOUT_FIXTURE(AmortForm, {.data = oneAmortization, .open = [] {
                                  firstAmortization();
                                  ThreadRequest = request::Select;
                                  AmortForm();
                                }});

TREV_LAYOUT_FIXTURE(AEntriesBrowse, {.data = workedExample, .open = [] {
                                       firstAmortization();
                                       AEntriesBrowse(1, 12);
                                     }});
TREV_LAYOUT_FIXTURE(AEntryForm, {.data = workedExample, .open = [] {
                                   firstAmortization();
                                   ThreadRequest = request::Insert;
                                   AEntryForm(1);
                                 }});

}  // namespace trev
