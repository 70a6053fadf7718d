/*
 * Works out the cost of one call and writes it as "R " and an amount into ACTIONMESSAGE: a land
 * line is charged per second with a minimum charge, a cellphone a minimum cost and then per
 * started increment. CallCostCalculate picks the path from RADIOVALUE, and CallCostClearInputs
 * then zeroes that path's inputs.
 */
#include "financial/CallCostCalc.h"

#include "runtime/values/Maths.h"

namespace trev {

// Formats with four decimals, then strips trailing zeros until two decimals remain: 12.3400 gives
// 12.34, while 2.5050 gives 2.505.
std::string randText(const Number& amount) {
  std::string text = amount.text(4);
  // Drop the third and fourth decimals only when they are zeros.
  while (text.size() > 3 && text.back() == '0' && text[text.size() - 3] != '.') text.pop_back();
  return text;
}

namespace {

CallCostResult landLine(CallCostVars& v) {
  CallCostResult missing{CallCostOutcome::Missing, false};
  if (v.LMINUTES == 0 && v.LSECONDS == 0) return missing;
  if (v.LTARIFF.isZero() || v.LMINCHARGE.isZero()) return missing;
  // Example: 3 minutes 10 seconds give 190 seconds; a tariff of 0.0100 costs 1.90, so a minimum
  // charge of 2.5000 shows R 2.50.
  long long seconds = static_cast<long long>(v.LMINUTES) * 60 + v.LSECONDS;
  try {
    v.landLineCost = Number(v.LTARIFF) * Number(seconds);
  } catch (const DecimalOverflow&) {
    return {CallCostOutcome::TooLarge, false};
  }
  Number shown = Number(v.landLineCost) < Number(v.LMINCHARGE) ? Number(v.LMINCHARGE) : Number(v.landLineCost);
  v.ACTIONMESSAGE = "R " + randText(shown);
  return {CallCostOutcome::Done, false};
}

CallCostResult cellphone(CallCostVars& v) {
  CallCostResult missing{CallCostOutcome::Missing, true};
  if (v.CMINTIME == 0 || v.CINCREMENTS == 0 || v.CINCTARIFF.isZero() || v.CMINCOST.isZero()) return missing;
  if (v.CMINUTES == 0 && v.CSECONDS == 0) return missing;
  // Example: a 60-second minimum with 30-second increments and a 2:05 call leaves 65 seconds. That
  // is 2 full increments plus 5 seconds, so 3 are charged.
  long long beyond = static_cast<long long>(v.CMINUTES) * 60 + v.CSECONDS - v.CMINTIME;
  if (beyond < 0) {
    // Within the minimum time the call costs the minimum, never a started increment more.
    v.increments = 0;
  } else {
    v.increments = beyond / v.CINCREMENTS;
    if (beyond % v.CINCREMENTS != 0) ++v.increments;  // a started increment is charged in full
  }
  try {
    v.cellphoneCost = Number(v.increments) * v.CINCTARIFF + v.CMINCOST;
  } catch (const DecimalOverflow&) {
    return {CallCostOutcome::TooLarge, true};
  }
  Number shown = Number(v.cellphoneCost) < Number(v.CMINCOST) ? Number(v.CMINCOST) : Number(v.cellphoneCost);
  v.ACTIONMESSAGE = "R " + randText(shown);
  return {CallCostOutcome::Done, true};
}

}  // namespace

CallCostResult CallCostCalculate(CallCostVars& v) {
  // Blanked first, so a Missing or TooLarge outcome shows no earlier result. Any RADIOVALUE other
  // than 2 is treated as a land line.
  v.ACTIONMESSAGE = " ";
  return v.RADIOVALUE == 2 ? cellphone(v) : landLine(v);
}

void CallCostClearInputs(CallCostVars& v) {
  if (v.RADIOVALUE == 2) {
    v.CMINTIME = 0;
    v.CINCREMENTS = 0;
    v.CINCTARIFF = 0;
    v.CMINCOST = 0;
    v.cellphoneCost = 0;
    v.CMINUTES = 0;
    v.CSECONDS = 0;
  } else {
    v.LMINUTES = 0;
    v.LSECONDS = 0;
    v.LTARIFF = 0;
    v.LMINCHARGE = 0;
  }
}

}  // namespace trev
