#include "farm/FertCalib.h"
#include "core/model/DataModel.h"
#include "farm/FarmForms.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/WindowManager.h"

namespace trev {

namespace {

class FertCalibManager : public CalibManager {
 public:
  FertCalibManager(Window& w, FertCalibForm& v)
      : CalibManager(w, "FertCalib", "?MASS", [&v] { return v.calculate(); }) {}
};

}  // namespace

WindowDef fertCalibWindow(FertCalibForm& v) {
  WindowDef w("Fertilizer calibration");
  promptedEntry(w, 0, "Mass/Amount per outlet :", "MASS", v.MASS, "@N9.2B");
  w.label("kg").equate("?STRING1").at(0, 2);
  promptedEntry(w, 1, "Number of outlets :", "NUMOUTLETS", v.NUMOUTLETS, "@N_4B");
  promptedEntry(w, 2, "Width of planter :", "PLANTERWIDTH", v.PLANTERWIDTH, "@N9.2B").tip("Row width in meters");
  w.label("m").equate("?STRING2").at(2, 2);
  promptedEntry(w, 3, "Distance measured :", "DISTANCE", v.DISTANCE, "@N9.2B");
  w.label("m").equate("?STRING3").at(3, 2);
  w.prompt("Fertilizer planted :").equate("?ACTIONMESSAGE:PROMPT").at(4, 0);
  w.string("ACTIONMESSAGE", v.ACTIONMESSAGE, "@S39").at(4, 1, 1, 2);
  w.button("Calculate").icon("Calc.ico").at(5, 1);
  w.button("Cancel").icon("Exit03.ico").at(5, 2);
  return w;
}

void FertCalib() { runForm<FertCalibManager>("FertCalib", fertCalibWindow); }
TREV_PROCEDURE(FertCalib);

}  // namespace trev
