// The form for one payment, debit or credit of an amortization.
#include "financial/Amort.h"

#include "core/forms/DerivedSave.h"
#include "core/model/DataModel.h"
#include "financial/AmortCalc.h"
#include "financial/FormSupport.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/Locator.h"
#include "runtime/browse/UpdateFormManager.h"
#include "runtime/browse/ViewManager.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

// Control numbers that entryWindow fills in and the form manager reads to tell which control was
// accepted.
struct EntryControls {
  int type, date, rate, ok, cancel;
};

WindowDef entryWindow(EntryControls& c) {
  // Every field is bound to DbAEntries' shared record buffer, so the form shows and edits the
  // record that the browse loaded or PrimeFields prepared.
  DbAEntriesRecord& r = DbAEntries().rec;
  WindowDef w("Amortization entry");
  w.minWidth = 185;  // room for the caption in either language
  w.icon = "Patt06e.ico";
  // The radio values are the entry-type constants, so choosing one stores that type in r.Type.
  c.type = w.option("Transaction", "DAE:Type", Var(r.Type)).at(0, 0, 1, 2);
  w.radio("Payment", amortEntry::Payment).equate("?DAE:Type:RADIO1");
  w.radio("Debit", amortEntry::Debit).equate("?DAE:Type:RADIO2");
  w.radio("Credit", amortEntry::Credit).equate("?DAE:Type:RADIO3");
  w.end();
  c.date = promptedEntry(w, 1, "&Date :", "DAE:Date", Var(r.Date), "@d6");
  c.rate =
      promptedEntry(w, 2, "Interest % :", "DAE:InterestRate", Var(r.InterestRate), "@N7.4B").tip("Interest per year");
  promptedEntry(w, 3, "&Amount :", "DAE:Amount", Var(r.Amount), "@N12.2");
  c.ok = w.button("OK").equate("?OK").at(4, 0);
  c.cancel = w.button("Cancel").equate("?CANCEL").at(4, 1);
  return w;
}

// The entry and the balances and totals it changes are stored as one.
class EntryFormManager : public DerivedSaveForm {
 public:
  EntryFormManager(Window& w, const EntryControls& c, LONG number)
      : DerivedSaveForm(w, formFrame("AEntryForm", c.ok, c.cancel, RelateDbAEntries)), c_(c), number_(number) {
    // Registers DbAEntries as the file that this form inserts into, changes and deletes from.
    AddFileToUpdate(AccessDbAEntries());
    neverAsk = true;  // only a completed OK stores anything
  }

  // A new entry belongs to the amortization the list was opened for.
  void PrimeFields() override { DbAEntries().rec.AmortNumber = number_; }

  int OnWindowEvent(int event) override {
    if (event == ev::OpenWindow) {
      // The rate row is shown only for payments, as typeAccepted also does.
      if (DbAEntries().rec.Type != amortEntry::Payment) showRow(window, c_.rate, false);
      DbAEntries().rec.AmortNumber = number_;
      // The header gives the first date for the date check.
      DbAmort().rec.AmortNumber = number_;
      // A header that cannot be read leaves a cleared buffer rather than another amortization's
      // dates.
      if (AccessDbAmort().TryFetch(DbAmortFile::KeyNumber) != 0) DbAmort().clearBuffer();
    }
    return UpdateFormManager::OnWindowEvent(event);
  }

  int OnAccepted(int control) override {
    if (control == c_.type) {
      typeAccepted();
      return level::Benign;
    }
    if (control == c_.rate) {
      rateAccepted();
      return level::Benign;
    }
    // UpdateFromControls first copies what is on screen into the buffer; the type's defaults and
    // the rate check then run as if their controls had just been accepted.
    if (control == c_.ok && (REQUEST == request::Insert || REQUEST == request::Change)) {
      UpdateFromControls();
      typeAccepted();
      // A rate outside the range keeps the form open with the rate selected.
      if (!rateAccepted()) return level::Notify;
      // An entry dated before the first entry would come ahead of the opening entry in date order.
      // It is refused, and the form closes as Cancelled with nothing stored.
      if (DbAEntries().rec.Date < DbAmort().rec.FirstEntry) {
        tell("Datum voor begin datum. Invoeg gekanselleer!", "Date before opening entry. Insert cancelled!");
        RESPONSE = response::Cancelled;
        window.post(ev::CloseWindow);
        return level::Notify;
      }
    }
    return UpdateFormManager::OnAccepted(control);
  }

 protected:
  std::vector<KeyedFile*> derivedFiles() override { return {&DbAmort()}; }
  FileManager& updated() override { return AccessDbAEntries(); }
  // Runs inside the entry's save and recomputes every entry of this amortization and its header,
  // so a failure here is the save's failure.
  SaveOutcome derive() override { return AmortAfterEntry(number_); }

 private:
  void typeAccepted() {
    DbAEntriesRecord& r = DbAEntries().rec;
    // A Type outside the range from Payment to Credit leaves both the record and the rate row
    // untouched.
    if (r.Type < amortEntry::Payment || r.Type > amortEntry::Credit) return;
    r.TypeDesc = amortTypeName(r.Type);
    if (r.Type != amortEntry::Payment) {
      // computeEntry uses the rate only for payments, so for any other type a leftover rate or
      // interest value is cleared rather than stored.
      r.InterestRate = 0;
      r.Interest = 0;
    }
    showRow(window, c_.rate, r.Type == amortEntry::Payment);
    window.display(c_.rate);
  }

  // The rate must lie within the file's range; a rate outside it keeps the entry from being
  // stored, without a message.
  bool rateAccepted() {
    if (AccessDbAEntries().CheckField(5, false) != LevelBenign) {
      window.select(c_.rate);
      return false;
    }
    return true;
  }

  const EntryControls& c_;
  LONG number_;
};

}  // namespace

const char* amortTypeName(SHORT type) {
  // Language 2 gives the Afrikaans names; any other language gives the English ones.
  const bool af = currentLanguage() == 2;
  switch (type) {
    case amortEntry::Payment: return af ? "Betaling" : "Payment";
    case amortEntry::Debit: return af ? "Debiet" : "Debit";
    case amortEntry::Credit: return af ? "Krediet" : "Credit";
    case amortEntry::Opening: return "OpenBal";
    default: return "";
  }
}

// c is filled in while the window is built, before the manager that reads it is made.
void AEntryForm(LONG amortNumber) {
  EntryControls c{};
  Window w(entryWindow(c), "AEntryForm");
  EntryFormManager wm(w, c, amortNumber);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

// Registers the layout under the name AEntryForm; the static controls outlive the definition that
// fills them.
TREV_WINDOW_DEF(AEntryForm, "FormWindow", [] {
  static EntryControls c{};
  return entryWindow(c);
});

}  // namespace trev
