#pragma once
// What owning and running a machine costs, item by item: appliances, vehicles, trailers and
// tractors. Each form is one table of items in order of computation; an item is computed
// only when none of the inputs it needs is zero, otherwise it stays zero, and each item is
// stored before a later one uses it. The totals are items that need nothing.
#include <vector>

#include "runtime/values/Decimal.h"
#include "runtime/values/Number.h"

namespace trev {

// Every input, result and work value of the four forms.
using CostValue = Dec<17, 6>;

struct AppCostVars {
  CostValue LIFEEXPECTANCY, USAGE, PURCHASEPRICE, HAHOUR, REPAIRPERCENT, INTEREST, SALVAGE;
  CostValue DEPRECIATION, INTERESTCOST, REPAIRMAINTENANCE, TOTALFIXEDCOST, TOTALVARCOST, TOTALHOURCOST,
      TOTALHECTARECOST;
  CostValue salvageFactor;  // 1 - SALVAGE / 100
};

struct VehCostVars {
  CostValue LIFEEXPECTKM, USAGEPERYEAR, PURCHASEPRICE, DRIVERWAGE, NUMTYRES, KMPERTYRE, TYRECOST, REPAIRPERC,
      INSURANCEPERC, LICENSECOST, FUELUSAGE, FUELPRICE, OILUSAGEPERC, OILPRICE, INCIDENTALEXP, INTEREST, SALVAGEPERC;
  CostValue DEPRECIATION, INSLICENCE, INTERESTCOST, REPAIRMAINTENANCE, FUELCOST, OILCOST, TYRES, INCEDENTALCOST,
      DRIVERCOST, TOTALFIXEDCOST, TOTALVARCOST, TOTALCPERKM;
  CostValue salvageFactor;  // 1 - SALVAGEPERC / 100
  CostValue averageFactor;  // SALVAGEPERC / 100 + 1: twice the average of price and salvage, per price
};

struct TrailerCostVars {
  CostValue LIFEEXPECTANCY, USAGE, PURCHASEPRICE, HAHOUR, NUMBERTYRES, TYRESETS, TYRECOST, REPAIRPERCENT, INSURANCEPERC,
      LICENCECOST, INTEREST, SALVAGE;
  CostValue DEPRECIATION, INTERESTCOST, REPAIRMAINTENANCE, TYRESCOST, INSLICENSECOST, TOTALFIXEDCOST, TOTALVARCOST,
      TOTALHOURCOST, TOTALHECTARECOST;
  CostValue salvageFactor;
};

struct TractorCostVars {
  CostValue POWERSIZE, LIFEEXPECTANCY, USAGE, PURCHASEPRICE, HAHOUR, DRIVERWAGE, REPAIRPERCENT, INSURANCEPERC,
      POWERPERC, FUELPERKW, FUELPRICE, INTEREST, SALVAGE;
  CostValue DEPRECIATION, INTERESTCOST, REPAIRMAINTENANCE, INSLICENSECOST, FUELUSED, FUELCOST, OPERATERCOST,
      TOTALFIXEDCOST, TOTALVARCOST, TOTALHOURCOST, TOTALHECTARECOST;
  CostValue salvageFactor;
};

// One line of a form's table: the result, the inputs it needs (none: always computed) and
// its formula. A formula may store a work value of its own first.
template <class Vars>
struct CostItem {
  CostValue Vars::*result;
  std::vector<CostValue Vars::*> needs;
  Number (*formula)(Vars&);
};

template <class Vars>
struct CostTable {
  std::vector<CostItem<Vars>> items;    // in order of computation, totals last
  std::vector<CostValue Vars::*> work;  // work values, zeroed with the results
};

const CostTable<AppCostVars>& applianceCostTable();
const CostTable<VehCostVars>& vehicleCostTable();
const CostTable<TrailerCostVars>& trailerCostTable();
const CostTable<TractorCostVars>& tractorCostTable();

enum class CostOutcome {
  Done,
  TooLarge,  // a result does not fit its 17 digits: every result and work value is zero
};

// Calculate: every result and work value to zero, then the items in order.
CostOutcome ApplianceCostCalculate(AppCostVars& v);
CostOutcome VehicleCostCalculate(VehCostVars& v);
CostOutcome TrailerCostCalculate(TrailerCostVars& v);
CostOutcome TractorCostCalculate(TractorCostVars& v);

}  // namespace trev
