/*
 * Builds the spray calibration window and runs it: seven measures, each on its own row and with a
 * unit text where it has one, then four result strings and the Calculate and Exit buttons. One row
 * counter places every control in the order the calls are made. SprayCalibManager hands
 * CalibManager the form's calculate and zeroValues as callbacks. The procedure and tool
 * registrations put the window on the Calculations menu at place 8.
 */
#include "farm/SprayCalib.h"
#include <string>
#include "core/model/DataModel.h"
#include "farm/FarmForms.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

WindowDef sprayCalibWindow(SprayCalibForm& v, CalibControls& c) {
  WindowDef w("Spray calibration");
  // Shared by both lambdas: the inputs take rows 0 to 6, the results rows 7 to 10 and the buttons
  // row 11.
  int row = 0;
  // Each unit text has its own name, so a measure added later renames none of them.
  auto input = [&](const char* caption, const char* name, Var var, const char* picture, const char* unitText = nullptr,
                   const char* unitEquate = nullptr) {
    int entry = promptedEntry(w, row, caption, name, var, picture);
    if (unitText) w.label(unitText).equate(unitEquate).at(row, 2);
    ++row;
    return entry;
  };
  // The tank volume entry is kept as the first input, the control the header names for focus when
  // calculate finds a zero input.
  c.firstInput = input("Volume of tank in liters :", "TANKVOLUME", v.TANKVOLUME, "@N9.2", "L", "?STRING1");
  input("Number of sprayheads on tank :", "NUMHEADS", v.NUMHEADS, "@N_4B");
  input("Recommended dosage per hectare :", "DOSAGE", v.DOSAGE, "@N9.2", "L/Ha", "?STRING2");
  input("Delivery per sprayhead in mL :", "DELIVERY", v.DELIVERY, "@N9.2", "Ml", "?STRING3");
  input("Time taken for delivery :", "DELTIME", v.DELTIME, "@N_5B", "Sek", "?STRING4");
  input("Effective total spraywidth :", "SPRAYWIDTH", v.SPRAYWIDTH, "@N9.2", "M", "?STRING5");
  input("Time over 100m :", "HUNDREDTIME", v.HUNDREDTIME, "@N_5B", "Sek", "?STRING6");
  // Each result string gets a prompt named after the string with :PROMPT added, and it spans two
  // columns from column 1.
  auto output = [&](const char* caption, const char* name, Var var, const char* picture) {
    w.prompt(caption).equate(std::string("?") + name + ":PROMPT").at(row, 0);
    w.string(name, var, picture).at(row, 1, 1, 2);
    ++row;
  };
  output("Total spray coverage :", "ACTIONMESSAGE", v.ACTIONMESSAGE, "@S39");
  output("Area with full tank :", "ACTIONMESSAGE2", v.ACTIONMESSAGE2, "@S19");
  output("Amount of substance in tank :", "ACTIONMESSAGE3", v.ACTIONMESSAGE3, "@S19");
  output("Amount of substance in 100 L :", "ACTIONMESSAGE4", v.ACTIONMESSAGE4, "@S19");
  // The buttons go on the row after the last result, so a row added above moves them down with it.
  calculateButtons(w, row, 1, c.calculate, c.exit, "Exit ", "?BUTTON1", "?BUTTON2");
  return w;
}

class SprayCalibManager : public CalibManager {
 public:
  // Every calibration starts from fresh measures; the window shows them zeroed.
  SprayCalibManager(Window& w, SprayCalibForm& v, const CalibControls& c)
      : CalibManager(
            w, "SprayCalib", c, [&v] { return v.calculate(); }, [&v] { v.zeroValues(); }) {}
};

}  // namespace

void SprayCalib() { runForm<SprayCalibManager>("SprayCalib", sprayCalibWindow); }
TREV_PROCEDURE(SprayCalib);
TREV_TOOL(SprayCalib, {.menu = "?CALCULATIONS",
                       .place = 8,
                       .equate = "?CALCULATIONSSPRAYCALIBRATION",
                       .text = "Spray calibration",
                       .textAf = "Spuitkalibrasie",
                       .help = "calculations"});

}  // namespace trev
