/*
 * Holds the table of the 26 unit pairs and the form's two operations. choosePair copies the chosen
 * pair's unit texts and parsed factors into the form. calculate reads INPUT and writes both
 * directions as text fitted to 20 characters, using the factors choosePair last set, so choosePair
 * must have run for the current RADIOVALUE. Fahrenheit uses formulas instead of the factors, and
 * miles per gallon divides by the input rather than multiplying.
 */
#include "farm/Convert.h"

#include "farm/FarmForms.h"
#include "runtime/values/Strings.h"

namespace trev {

// The factors are kept exactly as published, every digit, so a factor line shows them unchanged.
const std::array<ConvertPair, kConvertPairCount> kConvertPairs = {{
    {'A', "dm <-> cm", "dm", "cm", "2.54", "0.393700787"},
    {'B', "vt <-> m", "ft", "m", "0.3048", "3.280839895"},
    {'C', "jrt <-> m", "yrd", "m", "0.9144", "1.093613298"},
    {'D', "mile <-> km", "mile", "km", "1.609344", "0.621371192"},
    {'E', "dm3 <-> cm3", "dm3", "cm3", "16.387063999", "0.061023744"},
    {'F', "vt", "ft3", "m3", "0.028316847", "35.314666213"},
    {'G', "yrd3 <-> m3", "yrd3", "m3", "0.764554860", "1.307950616"},
    {'H', "dm2 <-> cm2", "dm2", "cm2", "6.4516", "0.155000310"},
    {'I', "ft2 <-> m2", "ft2", "m2", "0.092903040", "10.763910417"},
    {'J', "jrt2 <-> m2", "yrd2", "m2", "0.836127360", "1.195990046"},
    {'K', "US gal <-> l", "USgal", "l", "3.785411801", "0.264172051"},
    {'L', "Imp gal <-> l", "Impgal", "l", "4.54609", "0.219969248"},
    {'M', "mile / gal <-> km / l", "mile/gal", "km/l", "0.354006190", "2.824809366"},
    {'N', "mile / gal <-> l / 100km", "miles/gal", "l/100km", "282.480936600", "282.480936600"},
    {'O', "pint <-> l", "pint", "l", "0.567859170", "1.761000003"},
    {'P', "ounce <-> ml", "liqounce", "ml", "29.573530001", "0.033814022"},
    {'Q', "acre <-> ha", "acre", "ha", "0.4047", "2.470966148"},
    {'R', "morg <-> ha", "morg", "ha", "0.85654998", "1.167474197"},
    {'S', "lb per dm2 <-> 100kPa", "lb/dm2", "100kPa or Bar", "0.06895", "14.503263234"},
    {'T', "ounce <-> g", "ounce", "g", "28.349523004", "0.035273962"},
    {'U', "lb <-> kg", "pound", "kg", "0.453592370", "2.204622622"},
    {'V', "imp ton <-> kg", "Impton", "kg", "1015.999967488", "0.000984252"},
    {'W', "lb per acre <-> kg / ha", "lb/acre", "kg / ha", "1.123595506", "0.89"},
    {'X', "200 lb per morg<-> kg / ha", "per200lb", "kg / ha", "105.82013581", "0.00945"},
    {'Y', "horsepower <-> kW", "horsepower", "kW", "0.745999763", "1.340483"},
    {'Z', "Fahrenheit <-> Celsius", "fahrenheit", "celsius", "-17.22222", "33.8"},
}};

void ConvertForm::choosePair() {
  // A radio value outside 1 to 26 leaves the units and factors as they were.
  if (RADIOVALUE < 1 || RADIOVALUE > kConvertPairCount) return;
  const ConvertPair& p = kConvertPairs[RADIOVALUE - 1];
  UNIT = p.unit;  // the 6-character field keeps the front of a longer text
  TOUNIT = p.toUnit;
  BACKFACTOR = Number::parse(p.backFactor);
  CONVFACTOR = Number::parse(p.convFactor);
}

void ConvertForm::calculate() {
  // Any text converts: its leading number, 0 when there is none.
  Number x = lenientNumber(INPUT.view());
  auto put = [](FString<20>& out, const Number& v) { out = fitText(v, FString<20>::size); };
  if (RADIOVALUE == kConvertFahrenheit) {
    // 212 gives (212 - 32) * 5 / 9 = 100. OUTPUT1 reads the input as Celsius: (100 * 9 + 160) / 5
    // = 212.
    put(OUTPUT2, (x - 32) * 5 / 9);
    put(OUTPUT1, (x * 9 + 160) / 5);
  } else if (RADIOVALUE == kConvertMilesPerGallon) {
    if (x.isZero()) {  // no consumption to turn round
      OUTPUT1 = "";
      OUTPUT2 = "";
      return;
    }
    // Both directions divide the same factor by the input: 10 l/100km gives 282.4809366 / 10 =
    // 28.24809366 mile/gal, and the reverse works the same way.
    put(OUTPUT1, Number(1) / x * Number(CONVFACTOR));
    put(OUTPUT2, Number(1) / x * Number(BACKFACTOR));
  } else {
    // Pair B with 10: OUTPUT2 = 10 * 0.3048 = 3.048 (ft to m), and OUTPUT1 = 10 * 3.280839895 =
    // 32.80839895 (m to ft).
    put(OUTPUT1, x * Number(CONVFACTOR));
    put(OUTPUT2, x * Number(BACKFACTOR));
  }
}

}  // namespace trev
