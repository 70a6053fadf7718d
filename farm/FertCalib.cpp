#include "farm/FertCalib.h"
#include "core/model/DataModel.h"
#include "farm/FarmForms.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

WindowDef fertCalibWindow(FertCalibForm& v, CalibControls& c) {
  WindowDef w("Fertilizer calibration");
  // Kept as the control that the manager selects when a measure is missing.
  c.firstInput = promptedEntry(w, 0, "Mass/Amount per outlet :", "MASS", v.MASS, "@N9.2B");
  w.label("kg").equate("?STRING1").at(0, 2);
  promptedEntry(w, 1, "Number of outlets :", "NUMOUTLETS", v.NUMOUTLETS, "@N_4B");
  promptedEntry(w, 2, "Width of planter :", "PLANTERWIDTH", v.PLANTERWIDTH, "@N9.2B").tip("Row width in meters");
  w.label("m").equate("?STRING2").at(2, 2);
  promptedEntry(w, 3, "Distance measured :", "DISTANCE", v.DISTANCE, "@N9.2B");
  w.label("m").equate("?STRING3").at(3, 2);
  w.prompt("Fertilizer planted :").equate("?ACTIONMESSAGE:PROMPT").at(4, 0);
  w.string("ACTIONMESSAGE", v.ACTIONMESSAGE, "@S39").at(4, 1, 1, 2);
  // Row 5 holds Calculate and Cancel, and their ids go into the controls that the manager checks.
  calculateButtons(w, 5, 1, c.calculate, c.exit, "Cancel", "?BUTTON1", "?BUTTON2");
  return w;
}

class FertCalibManager : public CalibManager {
 public:
  FertCalibManager(Window& w, FertCalibForm& v, const CalibControls& c)
      : CalibManager(w, "FertCalib", c, [&v] { return v.calculate(); }) {}
};

}  // namespace

// runForm builds the window from fertCalibWindow and runs FertCalibManager over it.
void FertCalib() { runForm<FertCalibManager>("FertCalib", fertCalibWindow); }
TREV_PROCEDURE(FertCalib);
TREV_TOOL(FertCalib, {.menu = "?CALCULATIONS",
                      .place = 7,
                      .equate = "?CALCULATIONSFERTILIZERCALIBRATION",
                      .text = "Fertilizer calibration",
                      .textAf = "Kunsmiskalibrasie",
                      .help = "calculations"});

}  // namespace trev
