// The movement window: the choice, one group a measure, the results.
#include <array>
#include <string>

#include "core/model/DataModel.h"
#include "farm/FarmForms.h"
#include "farm/Movement.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

// Serves both as the index into MovementControls::groups and ChoiceLayout::shows and as the row
// each group is placed on.
enum Measure { kDistanceGroup, kVelocityGroup, kTimeGroup, kFuelGroup };

// Control numbers that movementWindow fills in and the manager reads to show groups, set colours
// and move focus.
struct MovementControls {
  int choice;
  std::array<int, 4> groups;  // by Measure
  int distance, velocity, hours, fuel;
  int result, result2;
  int calculate, exit;
};

// failureFocus points at the MovementControls entry that takes focus when the choice's inputs are
// missing. The row for no choice has none.
struct ChoiceLayout {
  std::array<bool, 4> shows;  // by Measure
  int MovementControls::*failureFocus;
};
// Indexed by the choice; the groups a choice needs are shown, the others hidden.
constexpr ChoiceLayout kChoices[] = {
    {{true, true, true, true}, nullptr},
    {{true, true, false, false}, &MovementControls::distance},
    {{false, true, true, false}, &MovementControls::velocity},
    {{true, false, true, false}, &MovementControls::distance},
    {{true, false, false, true}, &MovementControls::distance},
};

WindowDef movementWindow(MovementForm& v, MovementControls& c) {
  WindowDef w("Movement");
  // Its radios give 1 to 4 in the order Time, Distance, Velocity, Fuel, which are the values of
  // MovementChoice.
  c.choice = w.option("Choices").equate("?OPTION1").at(0, 0, 4, 1);
  w.radio("Time").equate("?OPTION1:RADIO1");
  w.radio("Distance").equate("?OPTION1:RADIO2");
  w.radio("Velocity").equate("?OPTION1:RADIO3");
  w.radio("Fuel").equate("?OPTION1:RADIO4");
  w.end();

  // One group a measure, on the row of the choice that shows it; the group stays open.
  auto measure = [&](Measure row, const char* caption, const char* name, Var var, const char* picture,
                     const char* unitText, const char* unitEquate) {
    // Each group sits on the row equal to its Measure, with its prompt and entry at row 0 inside
    // it. The caller closes it with end().
    c.groups[row] = w.group().equate("?GROUP" + std::to_string(row + 1)).at(row, 1);
    int entry = promptedEntry(w, 0, caption, name, var, picture);
    w.label(unitText).equate(unitEquate).at(0, 2);
    return entry;
  };
  c.distance = measure(kDistanceGroup, "Distance :", "DISTANCEDATA", v.DISTANCEDATA, "@N14.2", "km", "?STRING1");
  w.end();
  c.velocity = measure(kVelocityGroup, "Velocity :", "VELOCITYDATA", v.VELOCITYDATA, "@N14.2", "km / h", "?STRING2");
  w.end();
  c.hours = measure(kTimeGroup, "Time : ", "TIMEHOURSDATA", v.TIMEHOURSDATA, "@N10", "Hours", "?STRING3");
  // The minutes sit on the second row of the time group, so that group is closed only after them.
  w.entry("TIMEMINUTESDATA", v.TIMEMINUTESDATA, "@N10").at(1, 1);
  w.label("Minutes").equate("?STRING4").at(1, 2);
  w.end();
  c.fuel = measure(kFuelGroup, "Fuel usage:", "FUELUSAGEDATA", v.FUELUSAGEDATA, "@N14.2", "liters", "?STRING5");
  w.end();

  // The two result strings take rows 4 and 5, below the four group rows.
  c.result = w.string("ACTIONMESSAGE", v.ACTIONMESSAGE, "@S39").at(4, 0, 1, 2);
  c.result2 = w.string("ACTIONMESSAGE2", v.ACTIONMESSAGE2, "@S20").at(5, 0, 1, 2);
  calculateButtons(w, 6, 0, c.calculate, c.exit, "Exit", "?BUTTON1", "?BUTTON2");
  return w;
}

// Runs the movement window. The option decides which measure groups show, and Calculate hands the
// choice to MovementForm::calculate and shows its outcome.
class MovementManager : public FormManager {
 public:
  MovementManager(Window& w, MovementForm& v, const MovementControls& c)
      : FormManager(w, formFrame("Movement", c.calculate, c.exit, RelateDbCoins)), v_(v), c_(c) {}

  // calculate picks its words by v_.language, so the form's language is copied in before any
  // Calculate.
  bool Opening() override {
    v_.language = language;
    return true;
  }

  int OnAccepted(int control) override {
    if (control == c_.choice) showChoice(window.choice(control));
    return FormManager::OnAccepted(control);
  }

 private:
  // Choice 0 and anything outside 1 to 4 leave the groups as they are. Otherwise the kChoices row
  // for the choice shows or hides each of the four groups.
  void showChoice(int choice) {
    if (choice < kTime || choice > kFuel) return;
    for (std::size_t g = 0; g < c_.groups.size(); ++g) showControl(window, c_.groups[g], kChoices[choice].shows[g]);
    // Time needs distance and velocity, so focus starts at the distance entry.
    if (choice == kTime) window.select(c_.distance);
  }

  void calculate() override {
    int choice = window.choice(c_.choice);
    auto outcome = v_.calculate(choice);
    // Colours are set only for a computed result; a missing input or no choice leaves them as they
    // were.
    if (!outcome.missing && choice != kNoChoice)
      for (int result : {c_.result, c_.result2}) window.setFontColor(result, fontColour(outcome.colour));
    // Every journey is typed afresh; the window shows the inputs zeroed, and the cleared
    // results, before a message about a missing one.
    v_.zeroInputs();
    window.display();
    if (outcome.missing) {
      tellEnterData();
      // calculate reports a missing input only for choices 1 to 4, and each of their rows names a
      // focus, so the null in row 0 is never reached here. For example, Distance without a time
      // focuses the velocity entry.
      window.select(c_.*kChoices[choice].failureFocus);
    }
  }

  MovementForm& v_;
  const MovementControls& c_;
};

}  // namespace

void Movement() { runForm<MovementManager>("Movement", movementWindow); }
TREV_PROCEDURE(Movement);
TREV_TOOL(Movement, {.menu = "?CALCULATIONS",
                     .place = 2,
                     .equate = "?CALCULATIONSMOVEMENT",
                     .text = "Movement",
                     .textAf = "Beweging",
                     .help = "calculations"});

}  // namespace trev
