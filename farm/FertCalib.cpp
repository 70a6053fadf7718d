#include "farm/FertCalib.h"

#include "core/model/DataModel.h"
#include "farm/FarmForms.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/WindowManager.h"

namespace trev {

bool FertCalibForm::calculate() {
  ACTIONMESSAGE = "";
  if (MASS.isZero() || NUMOUTLETS.isZero() || PLANTERWIDTH.isZero() || DISTANCE.isZero()) return false;
  try {
    rate = Number(MASS) * NUMOUTLETS / (Number(PLANTERWIDTH) * DISTANCE / 10000);
    ACTIONMESSAGE = resultText(rate, 2) + " kg / Ha";
  } catch (const ValueError&) {
    rate = 0;
  }
  return true;
}

}  // namespace trev

// ---------------------------------------------------------------------------------------------
// The window

namespace trev {

namespace {

class FertCalibManager : public CalibManager {
 public:
  FertCalibManager(Window& w, FertCalibForm& v) : CalibManager(w, "FertCalib", "?MASS", [&v] { return v.calculate(); }) {}
};

}  // namespace

WindowDef fertCalibWindow(FertCalibForm& v) {
  WindowDef w("Fertilizer calibration");
  w.prompt("Mass/Amount per outlet :").equate("?MASS:PROMPT").at(0, 0);
  w.entry("MASS", v.MASS, "@N9.2B").at(0, 1);
  w.label("kg").equate("?STRING1").at(0, 2);
  w.prompt("Number of outlets :").equate("?NUMOUTLETS:PROMPT").at(1, 0);
  w.entry("NUMOUTLETS", v.NUMOUTLETS, "@N_4B").at(1, 1);
  w.prompt("Width of planter :").equate("?PLANTERWIDTH:PROMPT").at(2, 0);
  w.entry("PLANTERWIDTH", v.PLANTERWIDTH, "@N9.2B").tip("Row width in meters").at(2, 1);
  w.label("m").equate("?STRING2").at(2, 2);
  w.prompt("Distance measured :").equate("?DISTANCE:PROMPT").at(3, 0);
  w.entry("DISTANCE", v.DISTANCE, "@N9.2B").at(3, 1);
  w.label("m").equate("?STRING3").at(3, 2);
  w.prompt("Fertilizer planted :").equate("?ACTIONMESSAGE:PROMPT").at(4, 0);
  w.string("ACTIONMESSAGE", v.ACTIONMESSAGE, "@S39").at(4, 1, 1, 2);
  w.button("Calculate").icon("Calc.ico").at(5, 1);
  w.button("Cancel").icon("Exit03.ico").at(5, 2);
  return w;
}

void FertCalib() { runFarmForm<FertCalibManager>("FertCalib", fertCalibWindow); }
TREV_PROCEDURE(FertCalib);

}  // namespace trev
