/*
 * Computes the result of the movement form's choice and writes it into the two message texts.
 * calculate first blanks both messages, then checks the two inputs the choice needs, and carries
 * each figure through a stored work value before it formats the text. It returns whether an input
 * was missing and the colour for the results. zeroInputs clears the five inputs after each
 * Calculate.
 */
#include "farm/Movement.h"

#include <string>

#include "farm/FarmForms.h"
#include "runtime/values/Maths.h"

namespace trev {

MovementForm::Outcome MovementForm::calculate(int choice) {
  ACTIONMESSAGE = "";
  ACTIONMESSAGE2 = "";
  const bool afrikaans = language == 2;
  const bool timeSet = !TIMEHOURSDATA.isZero() || !TIMEMINUTESDATA.isZero();
  // Hours and minutes taken as one figure: 1 h 30 min gives 1.5.
  const Number t = Number(TIMEMINUTESDATA) / 60 + TIMEHOURSDATA;
  Outcome o;
  try {
    switch (choice) {
      case kTime: {
        if (DISTANCEDATA.isZero() || VELOCITYDATA.isZero()) return {true, {}};
        o.colour = kBlue;
        // Stored first into the two-decimal time: 25 km at 10 km/h gives 2.50, which reads as 2
        // Hours and 30 minutes.
        time = Number(DISTANCEDATA) / VELOCITYDATA;
        // Minutes from the stored hours in decimals: 1.20 h is 12 minutes, not 11.
        Number whole = INT(time);
        hours = static_cast<LONG>(whole.toDouble());
        minutes = static_cast<LONG>(INT(FRACTION(time) * 60).toDouble());
        ACTIONMESSAGE = std::to_string(hours) + (afrikaans ? " Ure en" : " Hours and");
        ACTIONMESSAGE2 = std::to_string(minutes) + (afrikaans ? " minute" : " minutes");
        break;
      }
      case kDistance:
        if (!timeSet || VELOCITYDATA.isZero()) return {true, {}};
        o.colour = kGreen;
        distance = t * VELOCITYDATA;
        ACTIONMESSAGE = resultText(distance, 3) + " kilometers";
        break;
      case kVelocity: {
        if (!timeSet || DISTANCEDATA.isZero()) return {true, {}};
        o.colour = kRed;
        Number v = INT(Number(DISTANCEDATA) / t);  // hours and minutes may cancel out: DivideByZero
        // A speed beyond the LONG range stops here and leaves the text blank, though the colour is
        // already set.
        if (ABS(v) > Number(2147483647)) break;
        velocity = static_cast<LONG>(v.toDouble());
        ACTIONMESSAGE = std::to_string(velocity) + (afrikaans ? " km/u" : " km/h");
        break;
      }
      case kFuel:
        if (DISTANCEDATA.isZero() || FUELUSAGEDATA.isZero()) return {true, {}};
        o.colour = kBlue;
        // For example, 300 km on 25 litres gives 12.000 km per litre and about 8.333 litres per
        // 100 km.
        kmPerLitre = Number(DISTANCEDATA) / FUELUSAGEDATA;
        ACTIONMESSAGE = resultText(kmPerLitre, 3) + " km / l";
        litresPer100 = Number(1) / kmPerLitre * 100;  // DivideByZero when k stored as 0.000
        ACTIONMESSAGE2 = resultText(litresPer100, 3) + " l / 100 km";
        break;
      default: break;
    }
  } catch (const ValueError&) {
    // what was shown so far stays; the rest stays blank
  }
  return o;
}

void MovementForm::zeroInputs() {
  DISTANCEDATA = 0;
  VELOCITYDATA = 0;
  TIMEHOURSDATA = 0;
  TIMEMINUTESDATA = 0;
  FUELUSAGEDATA = 0;
}

}  // namespace trev
