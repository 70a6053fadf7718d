// The form that changes one yearly entry of a machine.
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

// Filled in by entryChangeWindow. Action is the label whose text Init may replace.
struct ChangeFormControls {
  int ok, cancel, action;
};

// The machine number and year are bound as strings, and the repair cost and resale value as
// entries. All four are bound straight to the entry buffer, so the form shows and edits the record
// the browse loaded.
WindowDef entryChangeWindow(ChangeFormControls& c) {
  DbMEntriesRecord& e = DbMEntries().rec;
  WindowDef w("Update Records...");
  promptedString(w, 0, "Machine number :", "DME:MachNumber", Var(e.MachNumber), "@N4");
  promptedString(w, 1, "Year :", "DME:Year", Var(e.Year), "@N3");
  promptedEntry(w, 2, "Repair Cost :", "DME:RepairCost", Var(e.RepairCost), kMachMoney);
  promptedEntry(w, 3, "Resale Value :", "DME:ResaleValue", Var(e.ResaleValue), kMachMoney);
  c.ok = w.button("OK").equate("?OK").at(4, 0).defaultButton();
  c.cancel = w.button("Cancel").equate("?CANCEL").at(4, 1);
  c.action = w.label("Record will be Changed").equate("?ACTIONMESSAGE").at(5, 0, 1, 2);
  return w;
}

// The action text is set by request once the window is translated: it is told in the window's
// language. The entry and the machine's figures it changes are stored as one.
class EntryChangeManager : public DerivedSaveForm {
 public:
  using DerivedSaveForm::DerivedSaveForm;
  int Init() override {
    // The text is replaced only when the base Init succeeded, a status control was given and
    // language is 2. Otherwise the label keeps its own text.
    int l = UpdateFormManager::Init();
    if (l == level::Benign && statusControl && language == 2) {
      // View and Insert each have their own text; any other request gets the change text.
      const char* af = REQUEST == request::View     ? "Bekyk rekord"
                       : REQUEST == request::Insert ? "Rekord sal bygevoeg word"
                                                    : "Rekord sal verander word";
      window.setText(statusControl, af);
    }
    return l;
  }

 protected:
  // No further files are named. The entry is saved to the entries file, and derive then computes
  // all of that machine's entries again.
  std::vector<KeyedFile*> derivedFiles() override { return {}; }
  FileManager& updated() override { return AccessDbMEntries(); }
  SaveOutcome derive() override { return MachAfterEntry(DbMEntries().rec.MachNumber); }
};

}  // namespace

void MEntryChange() {
  ChangeFormControls c{};
  Window w(entryChangeWindow(c), "MEntryChange");
  EntryChangeManager wm(w, formFrame("MEntryChange", c.ok, c.cancel, RelateDbMEntries));
  wm.AddFileToUpdate(AccessDbMEntries());
  // Set before Run, because Init reads it.
  wm.statusControl = c.action;
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

TREV_WINDOW_DEF(MEntryChange, "FormWindow", [] {
  static ChangeFormControls c{};
  return entryChangeWindow(c);
});

}  // namespace trev
