/*
 * Computes ownership costs from one table per vars type. Each table lists its result items in the
 * order they are worked out, each with the inputs it needs and a formula, and also lists the work
 * fields that formulas set along the way. calculate clears the results and work fields, then runs
 * each item whose needed inputs are all non-zero, so later items read the totals of earlier ones
 * and a skipped item stays 0. The tables are function-local statics, built on the first call.
 */
#include "financial/OwnershipCostCalc.h"

#include "runtime/values/ValueError.h"

namespace trev {

namespace {

template <class Vars>
void zero(Vars& v, const CostTable<Vars>& t) {
  for (const auto& item : t.items) v.*item.result = 0;
  for (auto work : t.work) v.*work = 0;
}

template <class Vars>
CostOutcome calculate(Vars& v, const CostTable<Vars>& t) {
  // Totals with an empty needs list always run and add up whatever earlier items left, zeros
  // included. For example, an appliance with HAHOUR 0 gets every result except TOTALHECTARECOST,
  // which stays 0.
  zero(v, t);
  try {
    for (const auto& item : t.items) {
      bool ready = true;
      // Testing stops at the first zero need; a negative value counts as present.
      for (auto need : item.needs) ready = ready && !(v.*need).isZero();
      if (ready) v.*item.result = item.formula(v);
    }
  } catch (const ValueError&) {
    // Only a result too wide for its digits gets here (every divisor is among the needs):
    // no half-computed totals are left to look like an answer.
    zero(v, t);
    return CostOutcome::TooLarge;
  }
  return CostOutcome::Done;
}

// Turns a whole percentage into a fraction: 15 gives 0.15.
Number percent(const Number& v) { return v / 100; }

// The items that appliances, trailers and tractors share, per hour.
template <class V>
Number depreciationPerHour(V& v) {
  // Sets salvageFactor as it goes, which is why that is a work field cleared before each run.
  // Price 100000, salvage 20 %, life 10 years, 500 hours a year: 100000 × 0.8 / 10 / 500 = 16 per
  // hour.
  v.salvageFactor = 1 - percent(v.SALVAGE);
  return Number(v.PURCHASEPRICE) * v.salvageFactor / v.LIFEEXPECTANCY / v.USAGE;
}
// Interest on the average of the price and the salvage value.
template <class V>
Number interestPerHour(V& v) {
  // Price 100000, salvage 20 %, interest 10 %, 500 hours: (20000 + 100000) / 2 × 0.1 / 500 = 12
  // per hour.
  return (percent(v.SALVAGE) * v.PURCHASEPRICE + v.PURCHASEPRICE) / 2 * percent(v.INTEREST) / v.USAGE;
}
template <class V>
Number repairPerHour(V& v) {
  // Repair at 5 % of 100000 over 10 years of 500 hours: 5000 / 10 / 500 = 1 per hour.
  return percent(v.REPAIRPERCENT) * v.PURCHASEPRICE / v.LIFEEXPECTANCY / v.USAGE;
}
template <class V>
Number perHectare(V& v) {
  // Reads TOTALHOURCOST, so it must come after that item in any table. HAHOUR is its need, so a
  // zero rate causes the item to be skipped rather than divided by.
  return Number(v.TOTALHOURCOST) / v.HAHOUR;
}

}  // namespace

// Seven items in display order; the hour total adds REPAIRMAINTENANCE directly, which is the same
// value as TOTALVARCOST here.
const CostTable<AppCostVars>& applianceCostTable() {
  using V = AppCostVars;
  static const CostTable<V> t{
      {
          {&V::DEPRECIATION, {&V::LIFEEXPECTANCY, &V::USAGE, &V::PURCHASEPRICE}, depreciationPerHour<V>},
          {&V::INTERESTCOST, {&V::PURCHASEPRICE, &V::INTEREST, &V::USAGE}, interestPerHour<V>},
          {&V::REPAIRMAINTENANCE,
           {&V::PURCHASEPRICE, &V::REPAIRPERCENT, &V::LIFEEXPECTANCY, &V::USAGE},
           repairPerHour<V>},
          {&V::TOTALFIXEDCOST, {}, [](V& v) { return Number(v.DEPRECIATION) + v.INTERESTCOST; }},
          // Repair and maintenance is the only variable item.
          {&V::TOTALVARCOST, {}, [](V& v) { return Number(v.REPAIRMAINTENANCE); }},
          {&V::TOTALHOURCOST, {}, [](V& v) { return Number(v.TOTALFIXEDCOST) + v.REPAIRMAINTENANCE; }},
          {&V::TOTALHECTARECOST, {&V::HAHOUR}, perHectare<V>},
      },
      {&V::salvageFactor}};
  return t;
}

const CostTable<VehCostVars>& vehicleCostTable() {
  using V = VehCostVars;
  // Everything in cents per km.
  static const CostTable<V> t{
      {
          {&V::DEPRECIATION,
           {&V::LIFEEXPECTKM},
           [](V& v) {
             v.salvageFactor = 1 - percent(v.SALVAGEPERC);
             // Price 100000, salvage 20 %, 200000 km: 100000 × 0.8 / 200000 × 100 = 40 cents per
             // km.
             return Number(v.PURCHASEPRICE) * v.salvageFactor / v.LIFEEXPECTKM * 100;
           }},
          {&V::INSLICENCE,
           {&V::PURCHASEPRICE, &V::USAGEPERYEAR},
           [](V& v) {
             // INSURANCEPERC is used as a whole number, so price × percentage is already in cents,
             // and the licence is turned into cents by × 100. Price 100000, insurance 2 %, licence
             // 1000, 20000 km: (200000 + 100000) / 20000 = 15 cents per km.
             return (Number(v.PURCHASEPRICE) * v.INSURANCEPERC + Number(v.LICENSECOST) * 100) / v.USAGEPERYEAR;
           }},
          {&V::INTERESTCOST,
           {&V::USAGEPERYEAR, &V::INTEREST, &V::PURCHASEPRICE},
           [](V& v) {
             // averageFactor is the second work field; zero clears it together with salvageFactor.
             v.averageFactor = percent(v.SALVAGEPERC) + 1;
             return Number(v.PURCHASEPRICE) * v.averageFactor / 2 * v.INTEREST / v.USAGEPERYEAR;
           }},
          {&V::REPAIRMAINTENANCE,
           {&V::PURCHASEPRICE, &V::REPAIRPERC, &V::LIFEEXPECTKM},
           [](V& v) { return Number(v.PURCHASEPRICE) * v.REPAIRPERC / v.LIFEEXPECTKM; }},
          // Litres per 100 km times the price of a litre.
          {&V::FUELCOST, {&V::FUELUSAGE, &V::FUELPRICE}, [](V& v) { return Number(v.FUELUSAGE) * v.FUELPRICE; }},
          {&V::OILCOST,
           {&V::FUELUSAGE, &V::OILUSAGEPERC, &V::OILPRICE},
           [](V& v) { return percent(v.OILUSAGEPERC) * v.FUELUSAGE * v.OILPRICE; }},
          {&V::TYRES,
           {&V::NUMTYRES, &V::TYRECOST, &V::KMPERTYRE},
           [](V& v) { return Number(v.NUMTYRES) * v.TYRECOST / v.KMPERTYRE * 100; }},
          // A share of the running cost so far.
          {&V::INCEDENTALCOST,
           {&V::INCIDENTALEXP},
           [](V& v) {
             // TOTALVARCOST is filled early as the subtotal the incidental share is taken from;
             // its own item later overwrites it with the incidental cost added. With INCIDENTALEXP
             // 0 this item is skipped, and the later item still writes the total.
             v.TOTALVARCOST = Number(v.REPAIRMAINTENANCE) + v.FUELCOST + v.OILCOST + v.TYRES;
             return percent(v.INCIDENTALEXP) * v.TOTALVARCOST;
           }},
          {&V::DRIVERCOST,
           {&V::DRIVERWAGE, &V::USAGEPERYEAR},
           [](V& v) { return Number(v.DRIVERWAGE) / v.USAGEPERYEAR * 100; }},
          {&V::TOTALFIXEDCOST, {}, [](V& v) { return Number(v.DEPRECIATION) + v.INSLICENCE + v.INTERESTCOST; }},
          {&V::TOTALVARCOST,
           {},
           [](V& v) { return Number(v.REPAIRMAINTENANCE) + v.FUELCOST + v.OILCOST + v.TYRES + v.INCEDENTALCOST; }},
          // The driver lies outside the variable total and inside the grand total.
          {&V::TOTALCPERKM, {}, [](V& v) { return Number(v.TOTALFIXEDCOST) + v.TOTALVARCOST + v.DRIVERCOST; }},
      },
      {&V::salvageFactor, &V::averageFactor}};
  return t;
}

// Tyres are spread over the machine's lifetime hours: number × cost × sets / (life × usage per
// year).
const CostTable<TrailerCostVars>& trailerCostTable() {
  using V = TrailerCostVars;
  static const CostTable<V> t{
      {
          {&V::DEPRECIATION, {&V::LIFEEXPECTANCY, &V::USAGE, &V::PURCHASEPRICE}, depreciationPerHour<V>},
          {&V::INTERESTCOST, {&V::PURCHASEPRICE, &V::INTEREST, &V::USAGE}, interestPerHour<V>},
          {&V::REPAIRMAINTENANCE,
           {&V::PURCHASEPRICE, &V::REPAIRPERCENT, &V::LIFEEXPECTANCY, &V::USAGE},
           repairPerHour<V>},
          {&V::TYRESCOST,
           {&V::NUMBERTYRES, &V::TYRESETS, &V::TYRECOST, &V::LIFEEXPECTANCY, &V::USAGE},
           [](V& v) { return Number(v.NUMBERTYRES) * v.TYRECOST * v.TYRESETS / (Number(v.LIFEEXPECTANCY) * v.USAGE); }},
          // The licence counts without an insurance percentage.
          {&V::INSLICENSECOST,
           {&V::PURCHASEPRICE, &V::USAGE},
           [](V& v) { return (percent(v.INSURANCEPERC) * v.PURCHASEPRICE + v.LICENCECOST) / v.USAGE; }},
          {&V::TOTALFIXEDCOST, {}, [](V& v) { return Number(v.DEPRECIATION) + v.INTERESTCOST + v.INSLICENSECOST; }},
          {&V::TOTALVARCOST, {}, [](V& v) { return Number(v.REPAIRMAINTENANCE) + v.TYRESCOST; }},
          {&V::TOTALHOURCOST, {}, [](V& v) { return Number(v.TOTALFIXEDCOST) + v.TOTALVARCOST; }},
          {&V::TOTALHECTARECOST, {&V::HAHOUR}, perHectare<V>},
      },
      {&V::salvageFactor}};
  return t;
}

// FUELUSED comes before FUELCOST because FUELCOST needs it to be non-zero; with any fuel input at
// 0, both stay 0.
const CostTable<TractorCostVars>& tractorCostTable() {
  using V = TractorCostVars;
  static const CostTable<V> t{
      {
          {&V::DEPRECIATION, {&V::LIFEEXPECTANCY, &V::USAGE, &V::PURCHASEPRICE}, depreciationPerHour<V>},
          {&V::INTERESTCOST, {&V::PURCHASEPRICE, &V::INTEREST, &V::USAGE}, interestPerHour<V>},
          {&V::REPAIRMAINTENANCE,
           {&V::PURCHASEPRICE, &V::REPAIRPERCENT, &V::LIFEEXPECTANCY, &V::USAGE},
           repairPerHour<V>},
          {&V::INSLICENSECOST,
           {&V::INSURANCEPERC, &V::PURCHASEPRICE, &V::USAGE},
           [](V& v) { return percent(v.INSURANCEPERC) * v.PURCHASEPRICE / v.USAGE; }},
          // Litres per hour.
          {&V::FUELUSED,
           {&V::POWERPERC, &V::FUELPERKW, &V::POWERSIZE},
           [](V& v) { return percent(v.POWERPERC) * v.POWERSIZE * v.FUELPERKW; }},
          {&V::FUELCOST, {&V::FUELUSED, &V::FUELPRICE}, [](V& v) { return Number(v.FUELUSED) * v.FUELPRICE; }},
          {&V::OPERATERCOST, {&V::DRIVERWAGE, &V::USAGE}, [](V& v) { return Number(v.DRIVERWAGE) / v.USAGE; }},
          {&V::TOTALFIXEDCOST, {}, [](V& v) { return Number(v.DEPRECIATION) + v.INTERESTCOST + v.INSLICENSECOST; }},
          {&V::TOTALVARCOST, {}, [](V& v) { return Number(v.REPAIRMAINTENANCE) + v.FUELCOST; }},
          {&V::TOTALHOURCOST, {}, [](V& v) { return Number(v.TOTALFIXEDCOST) + v.TOTALVARCOST + v.OPERATERCOST; }},
          {&V::TOTALHECTARECOST, {&V::HAHOUR}, perHectare<V>},
      },
      {&V::salvageFactor}};
  return t;
}

// Each public entry point pairs a vars type with its table.
CostOutcome ApplianceCostCalculate(AppCostVars& v) { return calculate(v, applianceCostTable()); }
CostOutcome VehicleCostCalculate(VehCostVars& v) { return calculate(v, vehicleCostTable()); }
CostOutcome TrailerCostCalculate(TrailerCostVars& v) { return calculate(v, trailerCostTable()); }
CostOutcome TractorCostCalculate(TractorCostVars& v) { return calculate(v, tractorCostTable()); }

}  // namespace trev
