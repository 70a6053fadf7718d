#pragma once
#include "farm/FarmForms.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"
#include "runtime/window/WindowDef.h"

namespace trev {

// Values of RADIOVALUE (unit) and RADIOVALUE2 (figure).
enum AreaUnit : BYTE { kMeters = 1, kCentimeters = 2, kMillimeters = 3 };
enum AreaFigure : BYTE {
  kRectangle = 4,
  kBar = 5,
  kQuadrilateral = 6,
  kTriangle = 7,
  kCircle = 8,
  kBall = 9,
  kCylinder = 10
};

inline constexpr const char* kPiText = "3.14159265358979";

// The variables of the area and volume form and its calculation.
struct AreaVolumeForm {
  int language = 1;

  Dec<15, 6> RECLENGTH;
  Dec<19, 6> RECTWIDTH;
  Dec<21, 6> RECTHEIGHT;
  Dec<11, 6> TRISIDE1, TRISIDE2, TRISIDE3, TRISIDE4, TRIDIAGONAL, TRIHEIGHT;
  Dec<11, 6> CIRCRADIUS, CIRCHEIGHT;
  BYTE RADIOVALUE = kMeters;
  BYTE RADIOVALUE2 = kRectangle;

  FString<39> ACTIONMESSAGE;   // circumference
  FString<40> ACTIONMESSAGE2;  // area
  FString<40> ACTIONMESSAGE3;  // volume

  // Work values.
  Dec<17, 6> circumference, area, volume;
  Dec<11, 6> halfPerimeter1, halfPerimeter2;
  Dec<17, 6> secondTriangle;  // as wide as the area, so a large quadrilateral fits
  FString<20> lengthText, areaText, volumeText;

  struct Outcome {
    bool missing = false;  // a required input is zero: message, focus on the group's first input
    Rgb colour;            // of the output captions, when computed
  };
  // Blanks the outputs, sets the unit texts and computes the chosen figure. A result that has
  // no value (sides that form no triangle) or does not fit its work value stays blank.
  Outcome calculate();
  void zeroInputs();
};

// The area and volume tool: started by the frame on a thread of its own.
void AreaVolume();

}  // namespace trev
