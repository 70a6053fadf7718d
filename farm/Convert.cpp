#include "farm/Convert.h"

#include "core/model/DataModel.h"
#include "farm/FarmForms.h"
#include "runtime/values/Strings.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/WindowManager.h"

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
    put(OUTPUT2, (x - 32) * 5 / 9);
    put(OUTPUT1, (x * 9 + 160) / 5);
  } else if (RADIOVALUE == kConvertMilesPerGallon) {
    if (x.isZero()) {  // no consumption to turn round
      OUTPUT1 = "";
      OUTPUT2 = "";
      return;
    }
    put(OUTPUT1, Number(1) / x * Number(CONVFACTOR));
    put(OUTPUT2, Number(1) / x * Number(BACKFACTOR));
  } else {
    put(OUTPUT1, x * Number(CONVFACTOR));
    put(OUTPUT2, x * Number(BACKFACTOR));
  }
}

}  // namespace trev

// ---------------------------------------------------------------------------------------------
// The window

namespace trev {

namespace {

constexpr const char* kFactorPicture = "@N-18.9";  // pair 26's first factor is negative

constexpr const char* kResultLineParts[] = {"?INPUT:2", "?UNIT:3",  "?STRING32", "?TOUNIT:3",
                                            "?INPUT:3", "?TOUNIT:4", "?STRING33", "?UNIT:4"};

class ConvertManager : public WindowManager {
 public:
  ConvertManager(Window& w, ConvertForm& v)
      : WindowManager(w, farmFrame(w, "Convert", RelateDbConv)),
        v_(v),
        option_(w.number("?RADIOVALUE")) {}

  bool Opening() override {
    window.post(ev::Accepted, option_);  // pair 1 is set up before the user acts
    return true;
  }

  void SetAlertKeys() override {
    WindowManager::SetAlertKeys();
    for (int i = 0; i < kConvertPairCount; ++i) window.alert(key::Alt + key::letter(kConvertPairs[i].key));
  }

  // Alt with a pair's letter chooses its radio.
  int OnAlertKey(int control, int keycode) override {
    int letter = keycode - key::Alt;
    if (letter >= key::letter('A') && letter <= key::letter('Z')) {
      v_.RADIOVALUE = static_cast<BYTE>(letter - key::letter('A') + 1);
      window.display(option_);
      window.select(window.number("?RADIOVALUE:RADIO" + std::to_string(v_.RADIOVALUE)));
      window.post(ev::Accepted, option_);
      return level::Benign;
    }
    return WindowManager::OnAlertKey(control, keycode);
  }

  int OnAccepted(int control) override {
    int level = WindowManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == option_) {
      v_.choosePair();
      window.display();
    } else if (control == OKCONTROL) {
      UpdateFromControls();
      for (const char* e : kResultLineParts) window.unhide(window.number(e));
      v_.calculate();
      window.display();
    }
    return level::Benign;
  }

 private:
  ConvertForm& v_;
  int option_;
};

}  // namespace

WindowDef convertWindow(ConvertForm& v) {
  WindowDef w("Conversions");
  w.option("Conversions", "RADIOVALUE", v.RADIOVALUE).at(0, 0, 1, 6);
  for (int i = 0; i < kConvertPairCount; ++i) {
    const ConvertPair& p = kConvertPairs[i];
    int row = i % 13, col = i / 13 * 3;
    w.label(std::string(1, p.key)).equate("?STRING" + std::to_string(i + 1)).at(row, col);
    w.radio(p.caption, i + 1).equate("?RADIOVALUE:RADIO" + std::to_string(i + 1)).at(row, col + 1);
  }
  w.label("<-> m").equate("?STRING27").at(5, 2);  // the rest of pair 6's caption
  w.end();

  w.entry("INPUT", v.INPUT, "@S20").at(1, 0, 1, 2);
  w.button("Calculate").icon("Calc.ico").at(1, 2);
  w.button("Exit").icon("Exit03.ico").at(1, 3);

  w.group().equate("?GROUP1").at(2, 0, 1, 3);
  w.label("1").equate("?STRING28").at(0, 0);
  w.string("UNIT", v.UNIT, "@S6").at(0, 1);
  w.label(" = ").equate("?STRING29").at(0, 2);
  w.string("BACKFACTOR", v.BACKFACTOR, kFactorPicture).at(0, 3);
  w.string("TOUNIT", v.TOUNIT, "@S6").at(0, 4);
  w.end();
  w.group().equate("?GROUP2").at(2, 3, 1, 3);
  w.label("1 ").equate("?STRING30").at(0, 0);
  w.string("TOUNIT", v.TOUNIT, "@S6").at(0, 1);
  w.label(" = ").equate("?STRING31").at(0, 2);
  w.string("CONVFACTOR", v.CONVFACTOR, kFactorPicture).at(0, 3);
  w.string("UNIT", v.UNIT, "@S6").at(0, 4);
  w.end();

  // Result lines: all but the results stay hidden until the first Calculate.
  w.string("INPUT", v.INPUT, "@S20").hidden().at(3, 0);
  w.string("UNIT", v.UNIT, "@S6").hidden().at(3, 1);
  w.label("=").equate("?STRING32").hidden().at(3, 2);
  w.string("OUTPUT2", v.OUTPUT2, "@S20").at(3, 3);
  w.string("TOUNIT", v.TOUNIT, "@S6").hidden().at(3, 4);
  w.string("INPUT", v.INPUT, "@S20").hidden().at(4, 0);
  w.string("TOUNIT", v.TOUNIT, "@S6").hidden().at(4, 1);
  w.label("=").equate("?STRING33").hidden().at(4, 2);
  w.string("OUTPUT1", v.OUTPUT1, "@S20").at(4, 3);
  w.string("UNIT", v.UNIT, "@S6").hidden().at(4, 4);
  return w;
}

void Convert() { runFarmForm<ConvertManager>("Convert", convertWindow); }
TREV_PROCEDURE(Convert);

}  // namespace trev
