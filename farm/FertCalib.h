#pragma once
#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/window/WindowDef.h"

namespace trev {

// The variables of the fertilizer calibration form and its calculation.
struct FertCalibForm {
  Dec<7, 2> MASS;
  Dec<7, 2> NUMOUTLETS;
  Dec<7, 2> PLANTERWIDTH;
  Dec<7, 2> DISTANCE;
  FString<39> ACTIONMESSAGE;
  Dec<7, 2> rate;  // kg per hectare

  // False when an input is zero (message, focus on MASS). A rate too large for its places
  // leaves the result blank. The inputs keep their values.
  bool calculate();
};

// The fertilizer calibration tool: started by the frame on a thread of its own.
void FertCalib();

}  // namespace trev
