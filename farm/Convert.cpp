#include "farm/Convert.h"
#include "core/model/DataModel.h"
#include "farm/FarmForms.h"
#include "runtime/values/Strings.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/WindowManager.h"

namespace trev {

namespace {

constexpr const char* kFactorPicture = "@N-18.9";  // pair 26's first factor is negative

constexpr const char* kResultLineParts[] = {"?INPUT:2", "?UNIT:3",  "?STRING32", "?TOUNIT:3",
                                            "?INPUT:3", "?TOUNIT:4", "?STRING33", "?UNIT:4"};

class ConvertManager : public FormManager {
 public:
  ConvertManager(Window& w, ConvertForm& v)
      : FormManager(w, farmFrame(w, "Convert", RelateDbConv)),
        v_(v),
        option_(w.number("?RADIOVALUE")) {}

  bool Opening() override {
    window.post(ev::Accepted, option_);  // pair 1 is set up before the user acts
    return true;
  }

  void SetAlertKeys() override {
    FormManager::SetAlertKeys();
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
    return FormManager::OnAlertKey(control, keycode);
  }

  int OnAccepted(int control) override {
    int level = FormManager::OnAccepted(control);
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

void Convert() { runForm<ConvertManager>("Convert", convertWindow); }
TREV_PROCEDURE(Convert);

}  // namespace trev
