// The form that adds, changes and deletes one amortization, with its opening entry.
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
#include "runtime/window/WindowDef.h"

namespace trev {

namespace {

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

}  // namespace

void AmortInsert() { runForm<AmortInsertManager>("AmortInsert", amortInsertWindow); }

TREV_WINDOW_DEF(AmortInsert, "FormWindow", [] {
  static InsertControls c{};
  return amortInsertWindow(c);
});

}  // namespace trev
