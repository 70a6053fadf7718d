/*
 * Works four chained calibration results from seven form inputs, each kept as a two-place figure
 * and written as text; calculate returns false with every text blank when any input is zero, and
 * zeroValues clears inputs and results alike.
 */
#include "farm/SprayCalib.h"

#include <string>

#include "farm/FarmForms.h"

namespace trev {

bool SprayCalibForm::calculate() {
  ACTIONMESSAGE = "";
  ACTIONMESSAGE2 = "";
  ACTIONMESSAGE3 = "";
  ACTIONMESSAGE4 = "";
  for (const Dec<7, 2>* v : {&TANKVOLUME, &NUMHEADS, &DOSAGE, &DELIVERY, &DELTIME, &SPRAYWIDTH, &HUNDREDTIME})
    if (v->isZero()) return false;
  try {
    // E.g. DELIVERY 500, DELTIME 30, HUNDREDTIME 60, NUMHEADS 10, SPRAYWIDTH 50: 500 / 30 * 60 *
    // 10 / 1000 / 0.5 = 20.
    coverage = Number(DELIVERY) / DELTIME * HUNDREDTIME * NUMHEADS / 1000 / (Number(SPRAYWIDTH) / 100);
    ACTIONMESSAGE = resultText(coverage, 2) + " L / Ha";
    area = Number(TANKVOLUME) / coverage;
    ACTIONMESSAGE2 = resultText(area, 2) + " Ha";
    inTank = Number(DOSAGE) * area;
    ACTIONMESSAGE3 = resultText(inTank, 2) + " L / tank";
    per100 = Number(inTank) / (Number(TANKVOLUME) / 100);
    ACTIONMESSAGE4 = resultText(per100, 2) + " L / 100L";
  } catch (const ValueError&) {
    // the results reached so far stay; the rest stay blank
  }
  return true;
}

void SprayCalibForm::zeroValues() {
  for (Dec<7, 2>* v : {&TANKVOLUME, &NUMHEADS, &DOSAGE, &DELIVERY, &DELTIME, &SPRAYWIDTH, &HUNDREDTIME, &coverage,
                       &area, &inTank, &per100})
    *v = 0;
}

}  // namespace trev
