/*
 * Checks the tractor, trailer, vehicle and appliance cost calculations against hand-worked
 * figures, each run on a fresh vars struct filled by name through pointers to members. Each test
 * fills inputs with with(), calls the matching ...Calculate, expects Done (or TooLarge), then
 * compares results as two-place text with expectShown. The zero-input cases start from the same
 * baseline tables and clear one field. Each expected figure therefore differs from the baseline
 * only by the items that field feeds.
 */
#include "financial/OwnershipCostCalc.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FormVars.h"

namespace trev {
namespace {

using test::num;

// Values set by name and read back as the forms show them (2 places).
template <class V>
using Field = std::pair<CostValue V::*, const char*>;

// Starts from a default V and sets each listed member from its text through num, so members not
// listed keep their default; a later entry for the same member overwrites an earlier one.
template <class V>
V with(const std::vector<Field<V>>& inputs) {
  V v;
  for (const auto& [member, text] : inputs) v.*member = num(text);
  return v;
}

// Compares each listed result through value().text(2) and reports each mismatch with its expected
// text; members not listed go unchecked.
template <class V>
void expectShown(const V& v, const std::vector<Field<V>>& results) {
  for (const auto& [member, text] : results) EXPECT_EQ((v.*member).value().text(2), text) << "expected " << text;
}

using T = TractorCostVars;
using R = TrailerCostVars;
using H = VehCostVars;
using A = AppCostVars;

// Tractor baseline: 500000 less 20% salvage over 10 years of 1000 hours writes off 40.00 an hour,
// interest on the average of price and salvage (300000 at 10%) is 30.00, and fuel is 60 kW at 50%
// by 0.3, 9 litres at 10 each.
const std::vector<Field<T>> kTractor = {
    {&T::PURCHASEPRICE, "500000"},
    {&T::SALVAGE, "20"},
    {&T::LIFEEXPECTANCY, "10"},
    {&T::USAGE, "1000"},
    {&T::INTEREST, "10"},
    {&T::REPAIRPERCENT, "50"},
    {&T::INSURANCEPERC, "2"},
    {&T::POWERSIZE, "60"},
    {&T::POWERPERC, "50"},
    {&T::FUELPERKW, "0.3"},
    {&T::FUELPRICE, "10"},
    {&T::DRIVERWAGE, "30000"},
    {&T::HAHOUR, "2"},
};

// Trailer baseline: tyres are 4 tyres by 2 sets at 2500, 20000 over 10 years of 500 hours, giving
// 4.00; 1% insurance on 100000 plus the 500 licence over 500 hours gives 3.00.
const std::vector<Field<R>> kTrailer = {
    {&R::PURCHASEPRICE, "100000"}, {&R::SALVAGE, "10"},       {&R::LIFEEXPECTANCY, "10"}, {&R::USAGE, "500"},
    {&R::INTEREST, "10"},          {&R::REPAIRPERCENT, "50"}, {&R::NUMBERTYRES, "4"},     {&R::TYRESETS, "2"},
    {&R::TYRECOST, "2500"},        {&R::INSURANCEPERC, "1"},  {&R::LICENCECOST, "500"},   {&R::HAHOUR, "4"},
};

// Vehicle baseline: items are per km and scaled by 100, so 150000 written off over 500000 km is
// 0.3, shown as 30.00; incidentals are 5% of repairs, fuel, oil and tyres (188.00), giving 9.40.
const std::vector<Field<H>> kVehicle = {
    {&H::PURCHASEPRICE, "200000"}, {&H::SALVAGEPERC, "25"},  {&H::LIFEEXPECTKM, "500000"}, {&H::USAGEPERYEAR, "25000"},
    {&H::INSURANCEPERC, "3"},      {&H::LICENSECOST, "600"}, {&H::INTEREST, "10"},         {&H::REPAIRPERC, "40"},
    {&H::FUELUSAGE, "10"},         {&H::FUELPRICE, "15"},    {&H::OILUSAGEPERC, "2"},      {&H::OILPRICE, "50"},
    {&H::NUMTYRES, "4"},           {&H::TYRECOST, "1500"},   {&H::KMPERTYRE, "50000"},     {&H::INCIDENTALEXP, "5"},
    {&H::DRIVERWAGE, "60000"},
};

TEST(OwnershipCost, WorkedExamples) {
  {
    SCOPED_TRACE("tractor");
    T v = with(kTractor);
    ASSERT_EQ(TractorCostCalculate(v), CostOutcome::Done);
    // Fixed is depreciation, interest and insurance (80), variable is repairs plus fuel (115), the
    // hour total adds the operator's 30000 over 1000 hours (225), and HAHOUR divides it for the
    // hectare cost (112.50).
    expectShown<T>(v, {{&T::DEPRECIATION, "40.00"},
                       {&T::INTERESTCOST, "30.00"},
                       {&T::REPAIRMAINTENANCE, "25.00"},
                       {&T::INSLICENSECOST, "10.00"},
                       {&T::FUELUSED, "9.00"},
                       {&T::FUELCOST, "90.00"},
                       {&T::OPERATERCOST, "30.00"},
                       {&T::TOTALFIXEDCOST, "80.00"},
                       {&T::TOTALVARCOST, "115.00"},
                       {&T::TOTALHOURCOST, "225.00"},
                       {&T::TOTALHECTARECOST, "112.50"}});
  }
  {
    SCOPED_TRACE("trailer");
    R v = with(kTrailer);
    ASSERT_EQ(TrailerCostCalculate(v), CostOutcome::Done);
    // Fixed is 18 + 11 + 3, variable is repairs 10 plus tyres 4, and 46.00 an hour over 4 ha an
    // hour is 11.50.
    expectShown<R>(v, {{&R::DEPRECIATION, "18.00"},
                       {&R::INTERESTCOST, "11.00"},
                       {&R::REPAIRMAINTENANCE, "10.00"},
                       {&R::TYRESCOST, "4.00"},
                       {&R::INSLICENSECOST, "3.00"},
                       {&R::TOTALFIXEDCOST, "32.00"},
                       {&R::TOTALVARCOST, "14.00"},
                       {&R::TOTALHOURCOST, "46.00"},
                       {&R::TOTALHECTARECOST, "11.50"}});
  }
  {
    SCOPED_TRACE("vehicle");
    H v = with(kVehicle);
    ASSERT_EQ(VehicleCostCalculate(v), CostOutcome::Done);
    // 106.40 fixed plus 197.40 variable plus the driver's 60000 over 25000 km (240.00) gives
    // 543.80.
    expectShown<H>(v, {{&H::DEPRECIATION, "30.00"},
                       {&H::INSLICENCE, "26.40"},
                       {&H::INTERESTCOST, "50.00"},
                       {&H::REPAIRMAINTENANCE, "16.00"},
                       {&H::FUELCOST, "150.00"},
                       {&H::OILCOST, "10.00"},
                       {&H::TYRES, "12.00"},
                       {&H::INCEDENTALCOST, "9.40"},
                       {&H::DRIVERCOST, "240.00"},
                       {&H::TOTALFIXEDCOST, "106.40"},
                       {&H::TOTALVARCOST, "197.40"},
                       {&H::TOTALCPERKM, "543.80"}});
  }
}

// An item whose needs include a zero stays zero; the totals add what there is.
TEST(OwnershipCost, AZeroNeedLeavesItsItemsAtZero) {
  // Each case zeroes one tractor input; shown lists only the results that case pins down.
  struct Case {
    const char* what;
    CostValue T::*zeroed;
    std::vector<Field<T>> shown;
  };
  // With no USAGE every per-year item falls to zero, but fuel, figured per hour, keeps 90.00, so
  // the hour total is 90.00 and the hectare cost 45.00; with no POWERSIZE the variable total is
  // repairs alone and the hour total 80 + 25 + 30.
  const Case cases[] = {
      {"no use per year: every item that divides by it",
       &T::USAGE,
       {{&T::DEPRECIATION, "0.00"},
        {&T::INTERESTCOST, "0.00"},
        {&T::REPAIRMAINTENANCE, "0.00"},
        {&T::INSLICENSECOST, "0.00"},
        {&T::OPERATERCOST, "0.00"},
        {&T::FUELCOST, "90.00"},
        {&T::TOTALFIXEDCOST, "0.00"},
        {&T::TOTALVARCOST, "90.00"},
        {&T::TOTALHOURCOST, "90.00"},
        {&T::TOTALHECTARECOST, "45.00"}}},
      {"no ha per hour: no cost per hectare",
       &T::HAHOUR,
       {{&T::TOTALHOURCOST, "225.00"}, {&T::TOTALHECTARECOST, "0.00"}}},
      // The fuel cost needs the fuel used, itself an item.
      {"no power size: no fuel used, so no fuel cost",
       &T::POWERSIZE,
       {{&T::FUELUSED, "0.00"}, {&T::FUELCOST, "0.00"}, {&T::TOTALVARCOST, "25.00"}, {&T::TOTALHOURCOST, "135.00"}}},
      {"no interest: the rest stands",
       &T::INTEREST,
       {{&T::INTERESTCOST, "0.00"}, {&T::DEPRECIATION, "40.00"}, {&T::TOTALFIXEDCOST, "50.00"}}},
      // Salvage is needed by nothing: a zero salvage writes off the whole price.
      {"no salvage", &T::SALVAGE, {{&T::DEPRECIATION, "50.00"}, {&T::INTERESTCOST, "25.00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    T v = with(kTractor);
    // Only this input is cleared; the rest of the struct keeps its baseline values.
    v.*c.zeroed = 0;
    ASSERT_EQ(TractorCostCalculate(v), CostOutcome::Done);
    expectShown(v, c.shown);
  }
}

TEST(OwnershipCost, TheFormsOtherCases) {
  {
    SCOPED_TRACE("an appliance with only price, life and use");
    // 60000 over 10 years of 200 hours is 30.00; with no HAHOUR the hectare cost stays 0.00 rather
    // than dividing by zero.
    A v = with<A>({{&A::PURCHASEPRICE, "60000"}, {&A::LIFEEXPECTANCY, "10"}, {&A::USAGE, "200"}});
    ASSERT_EQ(ApplianceCostCalculate(v), CostOutcome::Done);
    expectShown<A>(v, {{&A::DEPRECIATION, "30.00"},
                       {&A::INTERESTCOST, "0.00"},
                       {&A::REPAIRMAINTENANCE, "0.00"},
                       {&A::TOTALFIXEDCOST, "30.00"},
                       {&A::TOTALVARCOST, "0.00"},
                       {&A::TOTALHOURCOST, "30.00"},
                       {&A::TOTALHECTARECOST, "0.00"}});
  }
  {
    SCOPED_TRACE("an appliance in full: repairs are its variable cost");
    // 10% salvage leaves 54000 over 2000 hours (27.00); interest on 33000 at 12% over 200 hours is
    // 19.80; 40% repairs on 60000 over 2000 hours is 12.00; and 58.80 over 3 ha an hour is 19.60.
    A v = with<A>({{&A::PURCHASEPRICE, "60000"},
                   {&A::LIFEEXPECTANCY, "10"},
                   {&A::USAGE, "200"},
                   {&A::HAHOUR, "3"},
                   {&A::REPAIRPERCENT, "40"},
                   {&A::INTEREST, "12"},
                   {&A::SALVAGE, "10"}});
    ASSERT_EQ(ApplianceCostCalculate(v), CostOutcome::Done);
    expectShown<A>(v, {{&A::DEPRECIATION, "27.00"},
                       {&A::INTERESTCOST, "19.80"},
                       {&A::REPAIRMAINTENANCE, "12.00"},
                       {&A::TOTALFIXEDCOST, "46.80"},
                       {&A::TOTALVARCOST, "12.00"},
                       {&A::TOTALHOURCOST, "58.80"},
                       {&A::TOTALHECTARECOST, "19.60"}});
  }
  {
    SCOPED_TRACE("a trailer's licence counts without insurance");
    R v = with(kTrailer);
    // With no insurance the 500 licence over 500 hours still gives 1.00, so fixed falls from 32.00
    // to 30.00.
    v.INSURANCEPERC = 0;
    ASSERT_EQ(TrailerCostCalculate(v), CostOutcome::Done);
    expectShown<R>(v, {{&R::INSLICENSECOST, "1.00"}, {&R::TOTALFIXEDCOST, "30.00"}, {&R::TOTALHOURCOST, "44.00"}});
  }
  {
    SCOPED_TRACE("a trailer without tyre sets");
    R v = with(kTrailer);
    // No tyre sets removes the 4.00 tyre cost: variable is 10.00, and 42.00 an hour over 4 ha is
    // 10.50.
    v.TYRESETS = 0;
    ASSERT_EQ(TrailerCostCalculate(v), CostOutcome::Done);
    expectShown<R>(v, {{&R::TYRESCOST, "0.00"}, {&R::TOTALVARCOST, "10.00"}, {&R::TOTALHECTARECOST, "10.50"}});
  }
  {
    SCOPED_TRACE("a vehicle without incidentals: the variable total is the running items");
    H v = with(kVehicle);
    // The variable total becomes 16 + 150 + 10 + 12 = 188.00, and the per-km total 106.40 + 188.00
    // + 240.00.
    v.INCIDENTALEXP = 0;
    ASSERT_EQ(VehicleCostCalculate(v), CostOutcome::Done);
    expectShown<H>(v, {{&H::INCEDENTALCOST, "0.00"}, {&H::TOTALVARCOST, "188.00"}, {&H::TOTALCPERKM, "534.40"}});
  }
  {
    SCOPED_TRACE("a vehicle without fuel usage has no oil cost either");
    H v = with(kVehicle);
    // Oil is figured from fuel use, so both go; incidentals are then 5% of repairs 16 and tyres
    // 12, giving 1.40.
    v.FUELUSAGE = 0;
    ASSERT_EQ(VehicleCostCalculate(v), CostOutcome::Done);
    expectShown<H>(v, {{&H::FUELCOST, "0.00"}, {&H::OILCOST, "0.00"}, {&H::INCEDENTALCOST, "1.40"}});
  }
}

// Each item and work value is stored with 6 places before a later one uses it, and a
// negative input passes the test for missing ones.
TEST(OwnershipCost, StoresAndSigns) {
  // Every divisor is 1 so only the six-place storage shows; the stored values drop digits rather
  // than round, since 0.00123456 keeps 0.001234.
  T v = with<T>({{&T::PURCHASEPRICE, "1000000"},
                 {&T::LIFEEXPECTANCY, "1"},
                 {&T::USAGE, "1"},
                 {&T::SALVAGE, "12.345678"},  // w = 0.87654322 is kept as 0.876543
                 {&T::POWERPERC, "1"},
                 {&T::POWERSIZE, "1"},
                 {&T::FUELPERKW, "0.123456"},  // 0.00123456 litres are kept as 0.001234
                 {&T::FUELPRICE, "1000"}});
  ASSERT_EQ(TractorCostCalculate(v), CostOutcome::Done);
  EXPECT_EQ(v.salvageFactor.text(), "0.876543");
  EXPECT_EQ(v.DEPRECIATION.text(), "876543.000000");
  EXPECT_EQ(v.FUELUSED.text(), "0.001234");
  // 1.234000 is the stored 0.001234 times 1000, so the fuel cost is built from the cut value.
  EXPECT_EQ(v.FUELCOST.text(), "1.234000");

  T n = with(kTractor);
  // Only zero counts as missing, so the negative wage is used: operator cost is -30.00 and the
  // hour total 225 - 60 = 165.00.
  n.DRIVERWAGE = num("-30000");  // a subsidy rather than a wage
  ASSERT_EQ(TractorCostCalculate(n), CostOutcome::Done);
  EXPECT_EQ(n.OPERATERCOST.value().text(2), "-30.00");
  EXPECT_EQ(n.TOTALHOURCOST.value().text(2), "165.00");
}

// Calculate starts from zero: an item whose input was cleared since does not keep its old value.
TEST(OwnershipCost, CalculateAgainAfterAChange) {
  H v = with(kVehicle);
  ASSERT_EQ(VehicleCostCalculate(v), CostOutcome::Done);
  // Reusing the struct: tyres must drop to 0.00 rather than keep 12.00, incidentals are 5% of 176
  // (8.80), the driver is 30000 over 25000 km (120.00), and 106.40 + 184.80 + 120.00 gives 411.20.
  v.KMPERTYRE = 0;
  v.DRIVERWAGE = num("30000");
  ASSERT_EQ(VehicleCostCalculate(v), CostOutcome::Done);
  expectShown<H>(v, {{&H::TYRES, "0.00"},
                     {&H::INCEDENTALCOST, "8.80"},
                     {&H::DRIVERCOST, "120.00"},
                     {&H::TOTALVARCOST, "184.80"},
                     {&H::TOTALCPERKM, "411.20"}});
}

// A result beyond 17 digits is told, and nothing half-computed is left.
TEST(OwnershipCost, AResultTooLargeLeavesEveryResultZero) {
  T v = with(kTractor);
  // 99999999999 over a use of 0.000001 makes the operator cost too large for a result.
  v.USAGE = num("0.000001");
  v.DRIVERWAGE = num("99999999999");
  EXPECT_EQ(TractorCostCalculate(v), CostOutcome::TooLarge);
  // Every result in tractorCostTable's items is checked, so items computed before the overflow
  // must also be cleared, as must the salvage factor.
  for (const auto& item : tractorCostTable().items) EXPECT_TRUE((v.*item.result).isZero());
  EXPECT_TRUE(v.salvageFactor.isZero());
  EXPECT_EQ(v.PURCHASEPRICE.value().text(0), "500000");  // inputs stay as typed
}

}  // namespace
}  // namespace trev
