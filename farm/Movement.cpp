#include "farm/Movement.h"
#include <string>
#include "core/model/DataModel.h"
#include "farm/FarmForms.h"
#include "runtime/values/Maths.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/WindowManager.h"

namespace trev {

namespace {

struct ChoiceLayout {
  bool distance, velocity, time, fuel;
  const char* failureFocus;
};
// Indexed by the choice; the groups a choice needs are shown, the others hidden.
constexpr ChoiceLayout kChoices[] = {
    {true, true, true, true, nullptr},
    {true, true, false, false, "?DISTANCEDATA"},
    {false, true, true, false, "?VELOCITYDATA"},
    {true, false, true, false, "?DISTANCEDATA"},
    {true, false, false, true, "?DISTANCEDATA"},
};

class MovementManager : public FormManager {
 public:
  MovementManager(Window& w, MovementForm& v)
      : FormManager(w, farmFrame(w, "Movement", RelateDbCoins)),
        v_(v) {}

  bool Opening() override {
    v_.language = language;
    return true;
  }

  int OnAccepted(int control) override {
    if (control == n("?OPTION1")) showChoice(window.choice(control));
    if (control == OKCONTROL) calculate();
    return FormManager::OnAccepted(control);
  }

 private:
  int n(const char* equate) const { return window.number(equate); }

  void showChoice(int choice) {
    if (choice < kTime || choice > kFuel) return;
    const ChoiceLayout& l = kChoices[choice];
    for (auto [group, on] : {std::pair{"?GROUP1", l.distance}, {"?GROUP2", l.velocity}, {"?GROUP3", l.time},
                             {"?GROUP4", l.fuel}})
      on ? window.unhide(n(group)) : window.hide(n(group));
    if (choice == kTime) window.select(n("?DISTANCEDATA"));
  }

  void calculate() {
    int choice = window.choice(n("?OPTION1"));
    auto outcome = v_.calculate(choice);
    if (!outcome.missing && choice != kNoChoice) {
      window.setFontColor(n("?ACTIONMESSAGE"), fontColour(outcome.colour));
      window.setFontColor(n("?ACTIONMESSAGE2"), fontColour(outcome.colour));
    }
    // Every journey is typed afresh; the window shows the inputs zeroed, and the cleared
    // results, before a message about a missing one.
    v_.zeroInputs();
    window.display();
    if (outcome.missing) {
      tellEnterData();
      window.select(n(kChoices[choice].failureFocus));
    }
  }

  MovementForm& v_;
};

}  // namespace

WindowDef movementWindow(MovementForm& v) {
  WindowDef w("Movement");
  w.option("Choices").equate("?OPTION1").at(0, 0, 4, 1);
  w.radio("Time").equate("?OPTION1:RADIO1");
  w.radio("Distance").equate("?OPTION1:RADIO2");
  w.radio("Velocity").equate("?OPTION1:RADIO3");
  w.radio("Fuel").equate("?OPTION1:RADIO4");
  w.end();

  // One group a measure, on the row of the choice that shows it; the group stays open.
  auto measure = [&](int row, const char* caption, const char* name, Var var, const char* picture,
                     const char* unitText, const char* unitEquate) {
    w.group().equate("?GROUP" + std::to_string(row + 1)).at(row, 1);
    promptedEntry(w, 0, caption, name, var, picture);
    w.label(unitText).equate(unitEquate).at(0, 2);
  };
  measure(0, "Distance :", "DISTANCEDATA", v.DISTANCEDATA, "@N14.2", "km", "?STRING1");
  w.end();
  measure(1, "Velocity :", "VELOCITYDATA", v.VELOCITYDATA, "@N14.2", "km / h", "?STRING2");
  w.end();
  measure(2, "Time : ", "TIMEHOURSDATA", v.TIMEHOURSDATA, "@N10", "Hours", "?STRING3");
  w.entry("TIMEMINUTESDATA", v.TIMEMINUTESDATA, "@N10").at(1, 1);
  w.label("Minutes").equate("?STRING4").at(1, 2);
  w.end();
  measure(3, "Fuel usage:", "FUELUSAGEDATA", v.FUELUSAGEDATA, "@N14.2", "liters", "?STRING5");
  w.end();

  w.string("ACTIONMESSAGE", v.ACTIONMESSAGE, "@S39").at(4, 0, 1, 2);
  w.string("ACTIONMESSAGE2", v.ACTIONMESSAGE2, "@S20").at(5, 0, 1, 2);
  w.button("Calculate").icon("Calc.ico").at(6, 0);
  w.button("Exit").icon("Exit03.ico").at(6, 1);
  return w;
}

void Movement() { runForm<MovementManager>("Movement", movementWindow); }
TREV_PROCEDURE(Movement);

}  // namespace trev
