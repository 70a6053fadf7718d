// The ownership-cost forms: appliance, vehicle, trailer and tractor. Each is its inputs on the
// left, its results on the right in the order they are read, and Calculate and Exit below.
#include <string>
#include <vector>

#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "financial/OwnershipCostCalc.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

// Input pictures: costWindow gives an input with places 6 kInput6, and an input with any other
// places value kInput2.
constexpr const char* kInput2 = "@N17.2B";
constexpr const char* kInput6 = "@N21.6B";
constexpr const char* kResult = "@N-18.2B";  // a salvage above 100 % makes items negative

// One input row of a cost form. places picks the picture, and an empty tip or unit means none is
// added.
template <class V>
struct CostInput {
  const char* caption;
  const char* var;
  // A pointer to member: costWindow reaches the field through v.*value, so one table of rows works
  // with any instance of V.
  CostValue V::*value;
  int places;
  const char* tip = "";
  const char* unit = "";  // a text after the entry
};

// One result row: shown as a string rather than edited, and bound to its member of V in the same
// way as an input.
template <class V>
struct CostResult {
  const char* caption;
  const char* var;
  CostValue V::*value;
};

// Filled by costWindow: firstInput is the control of the first input row, which takes the focus
// after a too-large result; ok and cancel come from calculateButtons.
struct CostControls {
  int firstInput, ok, cancel;
};

// Builds a two-group form: ?GROUP1 holds the inputs one per row in vector order, ?GROUP2 holds the
// results in theirs, and the buttons sit in row 1 under both. Reordering a vector moves its rows
// on screen.
template <class V>
WindowDef costWindow(const char* caption, V& v, CostControls& c, const std::vector<CostInput<V>>& inputs,
                     const std::vector<CostResult<V>>& results) {
  WindowDef w(caption);
  // Spans row 0 over columns 0 and 1; ?GROUP2 takes columns 2 and 3 of the same row.
  w.group().equate("?GROUP1").at(0, 0, 1, 2);
  int row = 0, texts = 0;
  for (const CostInput<V>& in : inputs) {
    // Vehicle inputs all give places 6 and so take kInput6; appliance inputs all give 2 and take
    // kInput2; trailers and tractors mix both.
    Ctl e = promptedEntry(w, row, in.caption, in.var, v.*in.value, in.places == 6 ? kInput6 : kInput2);
    if (*in.tip) e.tip(in.tip);
    // Only the entry on row 0 is recorded; it is where the focus goes after a too-large result.
    if (row == 0) c.firstInput = e;
    // Unit labels are numbered in the order they occur, counting only rows that have a unit: the
    // trailer's "years" becomes ?STRING1 and "hours" becomes ?STRING2, each placed in column 2 of
    // its row.
    if (*in.unit) w.label(in.unit).equate("?STRING" + std::to_string(++texts)).at(row, 2);
    ++row;
  }
  // Closes ?GROUP1 so that the controls that follow are not placed in it.
  w.end();
  w.group().equate("?GROUP2").at(0, 2, 1, 2);
  row = 0;
  // Results take rows 0, 1, 2 and onward in vector order, all with the kResult picture.
  for (const CostResult<V>& r : results) promptedString(w, row++, r.caption, r.var, v.*r.value, kResult);
  w.end();
  calculateButtons(w, 1, 0, c.ok, c.cancel);
  return w;
}

// Calculate computes and shows every value again; a result too large for its digits is told.
template <class V>
class CostManager : public FormManager {
 public:
  // procedure names the form's frame; calculate is the table-driven function for V that fills in
  // v's results.
  CostManager(Window& w, const char* procedure, V& v, const CostControls& c, CostOutcome (*calculate)(V&))
      : FormManager(w, formFrame(procedure, c.ok, c.cancel, RelateDbConv)), v_(v), c_(c), calculate_(calculate) {}

 private:
  // Controls are copied into v_ first so the calculation sees what was typed. The window is
  // redisplayed even on TooLarge, when the calculation has set every result back to 0, and the
  // message follows with the focus on the first input.
  void calculate() override {
    UpdateFromControls();
    CostOutcome outcome = calculate_(v_);
    window.display();
    // Only TooLarge is told; Done leaves the results shown as computed, including 0 for items
    // whose needed inputs were 0.
    if (outcome == CostOutcome::TooLarge) {
      tell("Die resultaat is te groot om te wys.", "The result is too large to be shown.");
      window.select(c_.firstInput);
    }
  }

  // The form's variables, which calculate_ reads and writes, and the controls built for this
  // window.
  V& v_;
  const CostControls& c_;
  CostOutcome (*calculate_)(V&);
};

// Seven inputs, all at 2 places and none with a unit, and seven per-hour results.
WindowDef applianceWindow(AppCostVars& v, CostControls& c) {
  using V = AppCostVars;
  return costWindow<V>("Appliance cost", v, c,
                       {
                           {"Life expectancy:", "LIFEEXPECTANCY", &V::LIFEEXPECTANCY, 2, "Life expectancy in years"},
                           {"Usage per year:", "USAGE", &V::USAGE, 2, "Average hours used per year"},
                           {"Purchase Price:", "PURCHASEPRICE", &V::PURCHASEPRICE, 2},
                           {"Ha per Hour:", "HAHOUR", &V::HAHOUR, 2, "Average ha per hour"},
                           {"Repair % :", "REPAIRPERCENT", &V::REPAIRPERCENT, 2, "Repair cost as % of purchase price"},
                           {"Interest % :", "INTEREST", &V::INTEREST, 2, "Percentage per year"},
                           {"Salvage % :", "SALVAGE", &V::SALVAGE, 2},
                       },
                       {
                           {"Depreciation :", "DEPRECIATION", &V::DEPRECIATION},
                           {"Interest cost :", "INTERESTCOST", &V::INTERESTCOST},
                           {"Total fixed cost :", "TOTALFIXEDCOST", &V::TOTALFIXEDCOST},
                           {"Repair && Maintenance :", "REPAIRMAINTENANCE", &V::REPAIRMAINTENANCE},
                           {"Total variable cost :", "TOTALVARCOST", &V::TOTALVARCOST},
                           {"Total cost per hour :", "TOTALHOURCOST", &V::TOTALHOURCOST},
                           {"Total cost per hectare :", "TOTALHECTARECOST", &V::TOTALHECTARECOST},
                       });
}

// Every input is at 6 places. The twelve results are in cents per km, as the calculation table
// works them out, and the driver wage is shown after the variable total it lies outside.
WindowDef vehicleWindow(VehCostVars& v, CostControls& c) {
  using V = VehCostVars;
  return costWindow<V>("Vehicle cost", v, c,
                       {
                           {"Life expect (km) :", "LIFEEXPECTKM", &V::LIFEEXPECTKM, 6},
                           {"Usage per year :", "USAGEPERYEAR", &V::USAGEPERYEAR, 6, "Average km per year"},
                           {"Purchase price :", "PURCHASEPRICE", &V::PURCHASEPRICE, 6},
                           {"Driver wage :", "DRIVERWAGE", &V::DRIVERWAGE, 6, "Drywer wage per year"},
                           {"Number of tyres :", "NUMTYRES", &V::NUMTYRES, 6},
                           {"Km per tyre :", "KMPERTYRE", &V::KMPERTYRE, 6, "Km per set of tyres"},
                           {"Cost per tyre :", "TYRECOST", &V::TYRECOST, 6},
                           {"Repair % :", "REPAIRPERC", &V::REPAIRPERC, 6, "Repair cost as % of purchase price"},
                           {"Insurance % :", "INSURANCEPERC", &V::INSURANCEPERC, 6, "Insurance es % of purchase price"},
                           {"License cost :", "LICENSECOST", &V::LICENSECOST, 6},
                           {"Fuel usage :", "FUELUSAGE", &V::FUELUSAGE, 6, "Fuel usage in liters per 100 km"},
                           {"Fuel price :", "FUELPRICE", &V::FUELPRICE, 6, "Fuel price per liter"},
                           {"Oil usage % :", "OILUSAGEPERC", &V::OILUSAGEPERC, 6, "Oil usage as % of fuel used"},
                           {"Oil price / litre :", "OILPRICE", &V::OILPRICE, 6},
                           {"Incidental expense % :", "INCIDENTALEXP", &V::INCIDENTALEXP, 6, "% of running cost"},
                           {"Interest % :", "INTEREST", &V::INTEREST, 6, "% gain on an investment"},
                           {"Salvage price % :", "SALVAGEPERC", &V::SALVAGEPERC, 6},
                       },
                       {
                           {"Depreciation :", "DEPRECIATION", &V::DEPRECIATION},
                           {"Insurance && Licence :", "INSLICENCE", &V::INSLICENCE},
                           {"Interest cost :", "INTERESTCOST", &V::INTERESTCOST},
                           {"Total Fixed Cost :", "TOTALFIXEDCOST", &V::TOTALFIXEDCOST},
                           {"Repair && Maintenance :", "REPAIRMAINTENANCE", &V::REPAIRMAINTENANCE},
                           {"Fuel cost :", "FUELCOST", &V::FUELCOST},
                           {"Oil cost :", "OILCOST", &V::OILCOST},
                           {"Tyres :", "TYRES", &V::TYRES},
                           {"Incidental expenses :", "INCEDENTALCOST", &V::INCEDENTALCOST},
                           {"Total variable cost :", "TOTALVARCOST", &V::TOTALVARCOST},
                           {"Driver wage per km :", "DRIVERCOST", &V::DRIVERCOST},
                           {"Total cost (cent per km) :", "TOTALCPERKM", &V::TOTALCPERKM},
                       });
}

// Twelve inputs mixing 2 and 6 places; the two unit labels sit beside life expectancy and usage on
// rows 0 and 1.
WindowDef trailerWindow(TrailerCostVars& v, CostControls& c) {
  using V = TrailerCostVars;
  return costWindow<V>("Trailer cost", v, c,
                       {
                           {"Life expectancy :", "LIFEEXPECTANCY", &V::LIFEEXPECTANCY, 2, "", "years"},
                           {"Usage per year :", "USAGE", &V::USAGE, 2, "", "hours"},
                           {"Purchase price :", "PURCHASEPRICE", &V::PURCHASEPRICE, 2},
                           {"Ha per Hour :", "HAHOUR", &V::HAHOUR, 2},
                           {"Number tyres :", "NUMBERTYRES", &V::NUMBERTYRES, 6},
                           {"Tyre sets :", "TYRESETS", &V::TYRESETS, 6, "Expected tyre sets over life expectancy"},
                           {"Tyre cost :", "TYRECOST", &V::TYRECOST, 6, "Cost per tyre"},
                           {"Repair % :", "REPAIRPERCENT", &V::REPAIRPERCENT, 2, "Repair cost as % of purchase price"},
                           {"Insurance % :", "INSURANCEPERC", &V::INSURANCEPERC, 6, "Insurance as % of purchase price"},
                           {"Licence cost :", "LICENCECOST", &V::LICENCECOST, 6},
                           {"Interest % :", "INTEREST", &V::INTEREST, 2, "Percentage per year"},
                           {"Salvage % :", "SALVAGE", &V::SALVAGE, 2},
                       },
                       {
                           {"Depreciation :", "DEPRECIATION", &V::DEPRECIATION},
                           {"Insurance && licence :", "INSLICENSECOST", &V::INSLICENSECOST},
                           {"Interest cost :", "INTERESTCOST", &V::INTERESTCOST},
                           {"Total fixed cost :", "TOTALFIXEDCOST", &V::TOTALFIXEDCOST},
                           {"Repair && Maintenance :", "REPAIRMAINTENANCE", &V::REPAIRMAINTENANCE},
                           {"Tyre cost :", "TYRESCOST", &V::TYRESCOST},
                           {"Total variable cost :", "TOTALVARCOST", &V::TOTALVARCOST},
                           {"Total cost per hour :", "TOTALHOURCOST", &V::TOTALHOURCOST},
                           {"Total cost per hectare :", "TOTALHECTARECOST", &V::TOTALHECTARECOST},
                       });
}

// Power size comes first, so it is the first input and takes the focus after a too-large result;
// the unit labels move down to rows 1 and 2.
WindowDef tractorWindow(TractorCostVars& v, CostControls& c) {
  using V = TractorCostVars;
  return costWindow<V>("Tractor cost", v, c,
                       {
                           {"Power Size:", "POWERSIZE", &V::POWERSIZE, 6, "Enjin size in kw"},
                           {"Life expectancy :", "LIFEEXPECTANCY", &V::LIFEEXPECTANCY, 2, "", "years"},
                           {"Usage per year :", "USAGE", &V::USAGE, 2, "", "hours"},
                           {"Purchase price :", "PURCHASEPRICE", &V::PURCHASEPRICE, 2},
                           {"Ha per Hour :", "HAHOUR", &V::HAHOUR, 2},
                           {"Driver Wage:", "DRIVERWAGE", &V::DRIVERWAGE, 6, "Driver wage per year"},
                           {"Repair % :", "REPAIRPERCENT", &V::REPAIRPERCENT, 2, "Repair as % of purchase price"},
                           {"Insurance % :", "INSURANCEPERC", &V::INSURANCEPERC, 6, "Insurance as % of purchase price"},
                           {"Power % :", "POWERPERC", &V::POWERPERC, 6, "% for fuel usage based on available power"},
                           {"Fuel / kw- hour :", "FUELPERKW", &V::FUELPERKW, 6, "Liters fuel used per kw per hour"},
                           {"Fuel price :", "FUELPRICE", &V::FUELPRICE, 6, "Fuel price per liter"},
                           {"Interest % :", "INTEREST", &V::INTEREST, 2, "Interest % per year"},
                           {"Salvage % :", "SALVAGE", &V::SALVAGE, 2},
                       },
                       {
                           {"Depreciation :", "DEPRECIATION", &V::DEPRECIATION},
                           {"Insurance && licence :", "INSLICENSECOST", &V::INSLICENSECOST},
                           {"Interest cost :", "INTERESTCOST", &V::INTERESTCOST},
                           {"Total fixed cost :", "TOTALFIXEDCOST", &V::TOTALFIXEDCOST},
                           {"Repair && Maintenance :", "REPAIRMAINTENANCE", &V::REPAIRMAINTENANCE},
                           {"Fuel cost :", "FUELCOST", &V::FUELCOST},
                           {"Total variable cost :", "TOTALVARCOST", &V::TOTALVARCOST},
                           {"Fuel used :", "FUELUSED", &V::FUELUSED},
                           {"Driver cost :", "OPERATERCOST", &V::OPERATERCOST},
                           {"Total cost per hour :", "TOTALHOURCOST", &V::TOTALHOURCOST},
                           {"Total cost per hectare :", "TOTALHECTARECOST", &V::TOTALHECTARECOST},
                       });
}

// Binds a vars type to its calculation at compile time and gives CostManager a constructor that
// takes only the window, vars and controls. The procedure name comes from the static member,
// specialised for each alias below.
template <class V, CostOutcome (*Calculate)(V&)>
struct CostForm : CostManager<V> {
  // Only declared here; each alias gets its value through the explicit specialisations below.
  static const char* procedure;
  CostForm(Window& w, V& v, const CostControls& c) : CostManager<V>(w, procedure, v, c, Calculate) {}
};

using ApplianceForm = CostForm<AppCostVars, ApplianceCostCalculate>;
using VehicleForm = CostForm<VehCostVars, VehicleCostCalculate>;
using TrailerForm = CostForm<TrailerCostVars, TrailerCostCalculate>;
using TractorForm = CostForm<TractorCostVars, TractorCostCalculate>;
// Each alias's procedure name, matching the name its tool passes to runForm below.
template <>
const char* ApplianceForm::procedure = "AppCost";
template <>
const char* VehicleForm::procedure = "VehCost";
template <>
const char* TrailerForm::procedure = "TrailerCost";
template <>
const char* TractorForm::procedure = "TractorCost";

}  // namespace

// Each entry point pairs a form type with the window builder for the same vars type, so the bound
// members and the calculation agree.
void AppCost() { runForm<ApplianceForm>("AppCost", applianceWindow); }
void VehCost() { runForm<VehicleForm>("VehCost", vehicleWindow); }
void TrailerCost() { runForm<TrailerForm>("TrailerCost", trailerWindow); }
void TractorCost() { runForm<TractorForm>("TractorCost", tractorWindow); }
TREV_PROCEDURE(AppCost);
TREV_PROCEDURE(VehCost);
TREV_PROCEDURE(TrailerCost);
TREV_PROCEDURE(TractorCost);
// The four tools share one menu, in places 1 to 4; only the tractor cost also gets a toolbar
// button, icon and tip.
TREV_TOOL(AppCost, {.menu = "?FINANCIALVEHICLECOST",
                    .place = 1,
                    .equate = "?FINANCIALVEHICLECOSTAPPLIANCECOST",
                    .text = "Appliance cost",
                    .textAf = "Toestelkoste",
                    .help = "financial"});
TREV_TOOL(VehCost, {.menu = "?FINANCIALVEHICLECOST",
                    .place = 2,
                    .equate = "?FINANCIALVEHICLECOSTVEHICLECOST",
                    .text = "Vehicle cost",
                    .textAf = "Voertuigkoste",
                    .help = "financial"});
TREV_TOOL(TrailerCost, {.menu = "?FINANCIALVEHICLECOST",
                        .place = 3,
                        .equate = "?FINANCIALVEHICLECOSTTRAILERCOST",
                        .text = "Trailer cost",
                        .textAf = "Sleepwakoste",
                        .help = "financial"});
TREV_TOOL(TractorCost, {.menu = "?FINANCIALVEHICLECOST",
                        .place = 4,
                        .equate = "?FINANCIALVEHICLECOSTTRACTORCOST",
                        .text = "Tractor cost",
                        .textAf = "Trekkerkoste",
                        .toolbar = 8,
                        .icon = "Tract00a.ico",
                        .tip = "Tractor/Vehicle Cost",
                        .tipAf = "Trekker-/voertuigkoste",
                        .help = "financial"});

}  // namespace trev
