// The forms that create a machine's entries one year after the other.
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

namespace trev {

namespace {

struct YearVars {
  LONG year = 0;
};

struct YearControls {
  int year, repair, ok, cancel;
};

WindowDef yearWindow(YearVars& v, YearControls& c) {
  DbMEntriesRecord& e = DbMEntries().rec;
  WindowDef w("Machine entry");
  c.year = promptedString(w, 0, "Year : ", "LOC:Year", Var(v.year), "@N4B");
  c.repair = promptedEntry(w, 1, "Repair Cost :", "DME:RepairCost", Var(e.RepairCost), "@N12.2");
  promptedEntry(w, 2, "Resale Value :", "DME:ResaleValue", Var(e.ResaleValue), "@N12.2");
  c.ok = w.button("OK").equate("?OK").at(3, 0).defaultButton();
  c.cancel = w.button("Cancel").equate("?CANCEL").at(3, 1);
  return w;
}

// OK adds this year's entry, with the machine's figures computed again, and closes with
// Completed; a failed add is told and ends the sequence.
class YearManager : public FormManager {
 public:
  YearManager(Window& w, YearVars& v, YearControls& c, LONG machNumber)
      : FormManager(w, formFrame("MEntryInsert", c.ok, c.cancel, RelateDbMEntries)),
        v_(v),
        c_(c),
        machNumber_(machNumber) {}

  bool added = false;

  int OnAccepted(int control) override {
    int level = FormManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == c_.ok) {
      UpdateFromControls();
      DbMEntriesFile& f = DbMEntries();
      f.rec.MachNumber = machNumber_;
      f.rec.Year = static_cast<SHORT>(v_.year);
      // The year and the figures of every year it changes are stored as one.
      SaveOutcome r =
          storeWithDerived(AccessDbMEntries(), request::Insert, {}, [this] { return MachAfterEntry(machNumber_); });
      if (!r.ok()) {
        // The runtime's text for the user; the path and SQLite's words for standard error.
        std::cerr << "MEntryInsert: " << r.text << "\n";
        // A figure that could not be derived says why itself; a file error gives the runtime's text.
        const std::string error =
            r.code == kNotDerived ? r.text : std::to_string(r.code) + ": " + std::string(fileErrorText(r.code));
        message(
            bilingual(language,
                      "Die inskrywing vir jaar " + std::to_string(v_.year) + " kon nie bygevoeg word nie (fout " +
                          error + ").",
                      "The entry for year " + std::to_string(v_.year) + " could not be added (error " + error + ")."),
            {}, icon::Exclamation, button::Ok);
      } else {
        added = true;
      }
      RESPONSE = added ? response::Completed : response::Cancelled;
      window.post(ev::CloseWindow);
    }
    return level::Benign;
  }

 private:
  YearVars& v_;
  YearControls& c_;
  LONG machNumber_;
};

// One year's form; true when its entry was added.
bool runYearForm(LONG machNumber, LONG year) {
  YearVars v;
  v.year = year;
  YearControls c{};
  Window window(yearWindow(v, c), "MEntryInsert");
  YearManager manager(window, v, c, machNumber);
  manager.Run();
  return manager.added;
}

}  // namespace

// The years one after the other, one form open at a time: OK on year k adds it and opens
// year k + 1 up to the last year to enter; Cancel (or closing) on year k keeps years 1 to k - 1.
void MEntryInsert(LONG machNumber, LONG yearsToEnter, LONG year) {
  // The first year starts blank, never with figures another machine left in the buffer.
  DbMEntries().rec.RepairCost = 0;
  DbMEntries().rec.ResaleValue = 0;
  for (;;) {
    if (!runYearForm(machNumber, year)) break;
    if (--yearsToEnter < 1) break;
    ++year;
  }
}

TREV_WINDOW_DEF(MEntryInsert, "FormWindow", [] {
  static YearVars v;
  static YearControls c{};
  return yearWindow(v, c);
});

}  // namespace trev
