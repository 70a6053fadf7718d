#pragma once
#include "farm/FarmForms.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"
#include "runtime/window/WindowDef.h"

namespace trev {

// The choices of the movement form's option box; 0 while no radio is chosen.
enum MovementChoice : int { kNoChoice = 0, kTime = 1, kDistance = 2, kVelocity = 3, kFuel = 4 };

// The variables of the movement form and its calculation.
struct MovementForm {
  int language = 1;

  Dec<11, 2> DISTANCEDATA;
  Dec<11, 2> VELOCITYDATA;
  Dec<11, 3> TIMEHOURSDATA;
  Dec<11, 3> TIMEMINUTESDATA;
  Dec<11, 2> FUELUSAGEDATA;
  FString<39> ACTIONMESSAGE;
  FString<20> ACTIONMESSAGE2;

  // Work values.
  Dec<7, 2> time;  // hours
  LONG hours = 0;
  LONG minutes = 0;
  Dec<11, 3> distance;
  Dec<11, 3> kmPerLitre;
  Dec<11, 3> litresPer100;
  LONG velocity = 0;

  struct Outcome {
    bool missing = false;  // a needed input is zero: message, focus as failureFocus() says
    Rgb colour;            // of the outputs, when computed
  };
  // Blanks the outputs and computes the choice. A result that divides by zero or does not fit
  // its work value stays blank.
  Outcome calculate(int choice);
  void zeroInputs();
};

// The movement tool: started by the frame on a thread of its own.
void Movement();

}  // namespace trev
