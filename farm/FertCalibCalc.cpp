/*
 * Converts one outlet's mass over the measured strip into kilograms per hectare.
 */
#include "farm/FertCalib.h"

#include "farm/FarmForms.h"

namespace trev {

bool FertCalibForm::calculate() {
  ACTIONMESSAGE = "";
  if (MASS.isZero() || NUMOUTLETS.isZero() || PLANTERWIDTH.isZero() || DISTANCE.isZero()) return false;
  try {
    // The width in metres times the distance in metres, divided by 10000, gives hectares.
    rate = Number(MASS) * NUMOUTLETS / (Number(PLANTERWIDTH) * DISTANCE / 10000);
    ACTIONMESSAGE = resultText(rate, 2) + " kg / Ha";
  } catch (const ValueError&) {
    rate = 0;
  }
  return true;
}

}  // namespace trev
