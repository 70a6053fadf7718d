// The conversions window: the pair radios, the input, the factor lines and the result lines.
#include <array>

#include "core/model/DataModel.h"
#include "farm/Convert.h"
#include "farm/FarmForms.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

constexpr const char* kFactorPicture = "@N-18.9";  // pair 26's first factor is negative

struct ConvertControls {
  int option;
  std::array<int, kConvertPairCount> radios;
  int calculate, exit;
  std::array<int, 8> resultParts;  // the result lines but their results: shown by the first Calculate
};

WindowDef convertWindow(ConvertForm& v, ConvertControls& c) {
  WindowDef w("Conversions");
  // Two columns of 13 pairs, each radio with its letter before it; pair 6's caption goes on
  // in a text of its own.
  c.option = w.option("Conversions", "RADIOVALUE", v.RADIOVALUE).at(0, 0, 1, 6);
  for (int i = 0; i < kConvertPairCount; ++i) {
    const ConvertPair& p = kConvertPairs[i];
    int row = i % 13, col = i / 13 * 3;
    w.label(std::string(1, p.key)).equate("?STRING" + std::to_string(i + 1)).at(row, col);
    c.radios[i] = w.radio(p.caption, i + 1).equate("?RADIOVALUE:RADIO" + std::to_string(i + 1)).at(row, col + 1);
  }
  w.label("<-> m").equate("?STRING27").at(5, 2);
  w.end();

  w.entry("INPUT", v.INPUT, "@S20").at(1, 0, 1, 2);
  calculateButtons(w, 1, 2, c.calculate, c.exit, "Exit", "?BUTTON1", "?BUTTON2");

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
  auto part = [&](std::size_t i, Ctl ctl) { c.resultParts[i] = ctl.hidden(); };
  part(0, w.string("INPUT", v.INPUT, "@S20").at(3, 0));
  part(1, w.string("UNIT", v.UNIT, "@S6").at(3, 1));
  part(2, w.label("=").equate("?STRING32").at(3, 2));
  w.string("OUTPUT2", v.OUTPUT2, "@S20").at(3, 3);
  part(3, w.string("TOUNIT", v.TOUNIT, "@S6").at(3, 4));
  part(4, w.string("INPUT", v.INPUT, "@S20").at(4, 0));
  part(5, w.string("TOUNIT", v.TOUNIT, "@S6").at(4, 1));
  part(6, w.label("=").equate("?STRING33").at(4, 2));
  w.string("OUTPUT1", v.OUTPUT1, "@S20").at(4, 3);
  part(7, w.string("UNIT", v.UNIT, "@S6").at(4, 4));
  return w;
}

class ConvertManager : public FormManager {
 public:
  ConvertManager(Window& w, ConvertForm& v, const ConvertControls& c)
      : FormManager(w, formFrame("Convert", c.calculate, c.exit, RelateDbConv)), v_(v), c_(c) {}

  bool Opening() override {
    window.post(ev::Accepted, c_.option);  // pair 1 is set up before the user acts
    return true;
  }

  void SetAlertKeys() override {
    FormManager::SetAlertKeys();
    for (const ConvertPair& p : kConvertPairs) window.alert(key::Alt + key::letter(p.key));
  }

  // Alt with a pair's letter chooses its radio.
  int OnAlertKey(int control, int keycode) override {
    int letter = keycode - key::Alt;
    if (letter >= key::letter('A') && letter <= key::letter('Z')) {
      v_.RADIOVALUE = static_cast<BYTE>(letter - key::letter('A') + 1);
      window.display(c_.option);
      window.select(c_.radios[v_.RADIOVALUE - 1]);
      window.post(ev::Accepted, c_.option);
      return level::Benign;
    }
    return FormManager::OnAlertKey(control, keycode);
  }

  int OnAccepted(int control) override {
    int level = FormManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == c_.option) {
      v_.choosePair();
      window.display();
    }
    return level::Benign;
  }

 private:
  void calculate() override {
    UpdateFromControls();
    for (int part : c_.resultParts) window.unhide(part);
    v_.calculate();
    window.display();
  }

  ConvertForm& v_;
  const ConvertControls& c_;
};

}  // namespace

void Convert() { runForm<ConvertManager>("Convert", convertWindow); }
TREV_PROCEDURE(Convert);
TREV_TOOL(Convert, {.menu = "?CALCULATIONS",
                    .place = 3,
                    .equate = "?CALCULATIONSCONVERSIONS",
                    .text = "Conversions",
                    .textAf = "Omskakelings",
                    .toolbar = 2,
                    .icon = "123.ico",
                    .tip = "Conversions",
                    .tipAf = "Omskakelings",
                    .help = "calculations"});

}  // namespace trev
