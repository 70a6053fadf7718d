#pragma once
#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/window/WindowDef.h"

namespace trev {

// The variables of the spray calibration form and its calculation.
struct SprayCalibForm {
  Dec<7, 2> TANKVOLUME;
  Dec<7, 2> NUMHEADS;
  Dec<7, 2> DOSAGE;
  Dec<7, 2> DELIVERY;
  Dec<7, 2> DELTIME;
  Dec<7, 2> SPRAYWIDTH;
  Dec<7, 2> HUNDREDTIME;
  FString<39> ACTIONMESSAGE;   // coverage
  FString<19> ACTIONMESSAGE2;  // area with a full tank
  FString<19> ACTIONMESSAGE3;  // substance in the tank
  FString<19> ACTIONMESSAGE4;  // substance in 100 L

  // Work values, each stored before the next step uses it.
  Dec<7, 2> coverage, area, inTank, per100;

  // False when an input is zero (message, focus on TANKVOLUME). A step that divides by a
  // coverage stored as 0.00, or whose value is too large for its places, leaves its result and
  // the later ones blank.
  bool calculate();
  // The form zeroes the seven inputs and the work values after every Calculate.
  void zeroValues();
};

// The spray calibration tool: started by the frame on a thread of its own.
void SprayCalib();

}  // namespace trev
