// The form that adds, changes and deletes one machine.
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

// Picture shared by every percentage entry on the form.
constexpr const char* kRate = "@N5.2B";

// The radios' captions, in the order of the methods' numbers (deprMethod::None first).
const char* const kMethods[] = {"None", "Straight line", "Reduced balance", "Changing rates - 3 years",
                                "Capital improvement 100%"};

// Control numbers recorded by machInsertWindow, read by the manager for showing, hiding and
// selecting controls.
struct MachFormControls {
  int method, salvage, rate1, rate2, rate3, ratesPrompt, medium, life, ok, cancel;
};

// The salvage and rate rows start hidden. ShowDeprRates reveals the ones the chosen method uses
// once the window opens.
WindowDef machInsertWindow(MachFormControls& c) {
  DbMachineRecord& m = DbMachine().rec;
  WindowDef w("Machine parameters");
  promptedString(w, 0, "Number :", "DBM:MachNumber", Var(m.MachNumber), "@N4");
  promptedEntry(w, 1, "Description :", "DBM:Description", Var(m.Description), "@s20");
  c.life = promptedEntry(w, 2, "Life Expectancy :", "DBM:LifeExpectancy", Var(m.LifeExpectancy), "@N4B")
               .tip("Life expectancy in years");
  promptedEntry(w, 3, "Purchase Price :", "DBM:PurchasePrice", Var(m.PurchasePrice), kMachMoney);
  promptedEntry(w, 4, "Inflation % :", "DBM:InflationRate", Var(m.InflationRate), kRate).tip("Percentage per year");
  c.medium = promptedEntry(w, 5, "Medium-term % :", "DBM:MediumRate", Var(m.MediumRate), kRate)
                 .tip("Expected gain on an investment");
  promptedEntry(w, 6, "Tax % :", "DBM:TaxRate", Var(m.TaxRate), kRate).tip("Percentage per year");
  c.method = w.option("Depreciation method", "DBM:DeprMethod", Var(m.DeprMethod)).at(7, 0, 1, 4);
  // Radio i carries the value deprMethod::None + i, so kMethods must stay in the methods' numeric
  // order.
  for (int i = 0; i < 5; ++i)
    w.radio(kMethods[i], deprMethod::None + i).equate("?DBM:DeprMethod:RADIO" + std::to_string(i + 1));
  w.end();
  w.prompt("Salvage Value :").equate("?DBM:SalvageValue:PROMPT").at(8, 0).hidden();
  c.salvage = w.entry("DBM:SalvageValue", Var(m.SalvageValue), kMachMoney).at(8, 1).hidden();
  c.ratesPrompt = w.prompt("Depreciation % :").equate("?DBM:DeprRate1:PROMPT").at(9, 0).hidden();
  c.rate1 = w.entry("DBM:DeprRate1", Var(m.DeprRate1), kRate).at(9, 1).hidden();
  c.rate2 = w.entry("DBM:DeprRate2", Var(m.DeprRate2), kRate).at(9, 2).hidden();
  c.rate3 = w.entry("DBM:DeprRate3", Var(m.DeprRate3), kRate).at(9, 3).hidden();
  c.ok = w.button("OK").equate("?OK").at(10, 2).defaultButton();
  c.cancel = w.button("Cancel").equate("?CANCEL").at(10, 3);
  return w;
}

class MachInsertManager : public UpdateFormManager {
 public:
  MachInsertManager(Window& w, MachFormControls& c)
      : UpdateFormManager(w, formFrame("MachInsert", c.ok, c.cancel, RelateDbMachine)), c_(c) {
    AddFileToUpdate(AccessDbMachine());
  }

  int OnWindowEvent(int event) override {
    // When the form opens, the rows match the method already in the record. Changing a
    // reduced-balance machine, for example, opens with the salvage row and the first rate shown.
    if (event == ev::OpenWindow) ShowDeprRates();
    return UpdateFormManager::OnWindowEvent(event);
  }

  int OnAccepted(int control) override {
    // The checks run only for OK, and not for View, after the buffer has taken the controls'
    // values.
    if (control == c_.ok && REQUEST != request::View) {
      UpdateFromControls();
      const DbMachineRecord& m = DbMachine().rec;
      // This only warns. With rates 50, 40 and 20 the sum is 110, and a message appears, but the
      // save goes on.
      if (m.DeprMethod == deprMethod::ThreeRates &&
          Number(m.DeprRate1) + Number(m.DeprRate2) + Number(m.DeprRate3) > Number(100))
        message(bilingual(language, "Totaal is meer as 100 %", "Sum of rates more than 100 %"), {}, icon::None,
                button::Ok);
      // What the calculation cannot work with is not stored.
      if (!(Number(m.MediumRate) > Number(0))) {
        // The calculation stops on a medium-term rate of 0 or less. Notify keeps the form open,
        // with the cursor in that field.
        tell("Die mediumtermynkoers moet bo 0 % wees.", "The medium-term rate must be above 0 %.");
        window.select(c_.medium);
        return level::Notify;
      }
      // Straight line divides the depreciable amount by the life expectancy, so a life of 0 is
      // refused here before anything is stored.
      if (m.DeprMethod == deprMethod::StraightLine && m.LifeExpectancy == 0) {
        tell("Reguitlynwaardevermindering het 'n lewensduur van minstens 1 jaar nodig.",
             "Straight line depreciation needs a life expectancy of at least 1 year.");
        window.select(c_.life);
        return level::Notify;
      }
    }
    // The base handles the save or cancel. Any level other than Benign is passed on unchanged.
    int level = UpdateFormManager::OnAccepted(control);
    if (level != level::Benign) return level;
    // Picking another method shows and hides the rows to match.
    if (control == c_.method) ShowDeprRates();
    if (control == c_.ok) UpdateFromControls();
    return level::Benign;
  }

 private:
  // Shows the entries the method uses; a rate is required exactly while it is shown.
  void ShowDeprRates() {
    const int method = DbMachine().rec.DeprMethod;
    // An unknown method number leaves the controls as they are.
    if (method < deprMethod::None || method > deprMethod::FirstYear) return;
    // For example, straight line shows only the salvage row, reduced balance shows salvage and the
    // first rate, and three rates shows all three rates. None and the first-year method show
    // nothing.
    const bool salvage = method == deprMethod::StraightLine || method == deprMethod::ReducedBalance;
    const bool first = method == deprMethod::ReducedBalance || method == deprMethod::ThreeRates;
    const bool others = method == deprMethod::ThreeRates;
    showRow(window, c_.salvage, salvage);
    showControl(window, c_.ratesPrompt, first);
    showControl(window, c_.rate1, first);
    showControl(window, c_.rate2, others);
    showControl(window, c_.rate3, others);
    // A rate is required only while it is shown, so a hidden rate never blocks OK.
    window.setRequired(c_.rate1, first);
    window.setRequired(c_.rate2, others);
    window.setRequired(c_.rate3, others);
  }

  MachFormControls& c_;
};

}  // namespace

void MachInsert() { runForm<MachInsertManager>("MachInsert", machInsertWindow); }

TREV_WINDOW_DEF(MachInsert, "FormWindow", [] {
  // Static, so the controls the definition records outlive the lambda.
  static MachFormControls c{};
  return machInsertWindow(c);
});

}  // namespace trev
