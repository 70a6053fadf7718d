// A beef-index entry's form: one animal's dates and weights, refused when its days between
// the two weighings fall outside its group's limits.
#include "core/forms/DerivedSave.h"
#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "farm/BeefIndexCalc.h"
#include "farm/IndexBeef.h"
#include "runtime/browse/UpdateFormManager.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

struct EntryControls {
  int beginDate = 0, ok = 0, cancel = 0;
};

WindowDef entryWindow(EntryControls& c) {
  DbBeefEntriesRecord& e = DbBeefEntries().rec;
  DbBeefGroupsRecord& g = DbBeefGroups().rec;
  WindowDef w("Beef index entry");
  promptedEntry(w, 0, "Group number :", "DBE:GroupNumber", Var(e.GroupNumber), "@n3");
  promptedEntry(w, 1, "Animal number :", "DBE:AnimalNumber", Var(e.AnimalNumber), "@s6").tip("Any alphanumeric number");
  c.beginDate = promptedEntry(w, 2, "Begin date :", "DBE:BeginDate", Var(e.BeginDate), "@D6B")
                    .tip("Date of start weight (Birthdate or previous weigh date)");
  promptedEntry(w, 3, "Weight date :", "DBE:WeightDate", Var(e.WeightDate), "@D6B").tip("Current weigh date");
  promptedEntry(w, 4, "Begin weight :", "DBE:BeginWeight", Var(e.BeginWeight), "@N5B").tip("Mass as on start date");
  promptedEntry(w, 5, "End weight :", "DBE:EndWeight", Var(e.EndWeight), "@N5B").tip("Current weight");
  promptedString(w, 6, "Min :", "DBI:MinDays", Var(g.MinDays), "@N4B");
  promptedString(w, 7, "Max :", "DBI:MaxDays", Var(g.MaxDays), "@N4B");
  c.ok = w.button("OK").equate("?OK").at(8, 1);
  c.cancel = w.button("Cancel").equate("?CANCEL").at(8, 2);
  return w;
}

// The entry and the figures of its group's other entries are stored as one.
class EntryForm : public DerivedSaveForm {
 public:
  EntryForm(Window& w, const EntryControls& c)
      : DerivedSaveForm(w, formFrame("IndexEntryForm", c.ok, c.cancel, RelateDbBeefEntries)),
        c_(c),
        group_(DbBeefGroups().rec.GroupNumber) {
    AddFileToUpdate(AccessDbBeefEntries());
  }

  // A new entry belongs to the group the list shows.
  void PrimeFields() override { DbBeefEntries().rec.GroupNumber = DbBeefGroups().rec.GroupNumber; }

  int OnAccepted(int control) override {
    // Only what is written is checked: an entry a later group change put out of range can
    // still be viewed or deleted.
    if (control == OKCONTROL && OKCONTROL && (REQUEST == request::Insert || REQUEST == request::Change)) {
      UpdateFromControls();
      DbBeefEntriesRecord& e = DbBeefEntries().rec;
      const DbBeefGroupsRecord& g = DbBeefGroups().rec;
      if (auto days = weighDaysRefused(e.BeginDate, e.WeightDate, g.MinDays, g.MaxDays)) {
        message(weighDaysMessage(*days, language), {}, icon::None, button::Ok);
        window.select(c_.beginDate);
        window.setProp(0, prop::AcceptAll, 0L);
        return level::Notify;
      }
      e.Days = static_cast<SHORT>(e.WeightDate - e.BeginDate);  // within the group's 16-bit limits
    }
    return UpdateFormManager::OnAccepted(control);
  }

 protected:
  std::vector<KeyedFile*> derivedFiles() override { return {}; }
  FileManager& updated() override { return AccessDbBeefEntries(); }
  SaveOutcome derive() override { return BeefAfterEntry(group_, DbBeefEntries().rec.GroupNumber); }

 private:
  const EntryControls& c_;
  SHORT group_;  // the list's group
};

}  // namespace

std::optional<LONG> weighDaysRefused(LONG beginDate, LONG weightDate, SHORT minDays, SHORT maxDays) {
  const long long days = static_cast<long long>(weightDate) - beginDate;
  if (days >= minDays && days <= maxDays) return std::nullopt;
  return static_cast<LONG>(days);
}

std::string weighDaysMessage(LONG days, int language) {
  return std::to_string(days) + (language == 2 ? " dae is buite grense" : " days are not in range");
}

void IndexEntryForm() { runForm<EntryForm>("IndexEntryForm", entryWindow); }

TREV_WINDOW_DEF(IndexEntryForm, "FormWindow", [] {
  static EntryControls c;
  return entryWindow(c);
});

}  // namespace trev
