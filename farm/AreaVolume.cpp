#include "farm/AreaVolume.h"
#include <functional>
#include <string>
#include "core/model/DataModel.h"
#include "farm/FarmForms.h"
#include "runtime/values/Maths.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/WindowManager.h"

namespace trev {

namespace {

class AreaVolumeManager : public FormManager {
 public:
  AreaVolumeManager(Window& w, AreaVolumeForm& v)
      : FormManager(w, farmFrame(w, "AreaVolume", RelateDbConv)),
        v_(v) {}

  bool Opening() override {
    v_.language = language;
    window.post(ev::Accepted, n("?RADIOVALUE"));
    window.post(ev::Accepted, n("?RADIOVALUE2"));
    return true;
  }

  int OnAccepted(int control) override {
    if (control == n("?RADIOVALUE2")) showFigure();
    if (control == n("?BUTTON3")) window.display();  // Clear: the fields from their variables
    int level = FormManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == OKCONTROL) calculate();
    return level::Benign;
  }

 private:
  int n(const char* equate) const { return window.number(equate); }
  void show(const char* field, bool on) {
    int c = n(field);
    int p = n((std::string(field) + ":PROMPT").c_str());
    if (on) {
      window.unhide(c);
      window.unhide(p);
    } else {
      window.hide(c);
      window.hide(p);
    }
  }

  const char* firstInput() const {
    switch (v_.RADIOVALUE2) {
      case kRectangle:
      case kBar: return "?RECLENGTH";
      case kQuadrilateral:
      case kTriangle: return "?TRISIDE1";
      default: return "?CIRCRADIUS";
    }
  }

  void showFigure() {
    BYTE f = v_.RADIOVALUE2;
    if (f < kRectangle || f > kCylinder) return;
    bool rect = f == kRectangle || f == kBar, tri = f == kQuadrilateral || f == kTriangle, circ = !rect && !tri;
    for (auto [group, on] : {std::pair{"?GROUP1", rect}, {"?GROUP2", tri}, {"?GROUP3", circ}})
      on ? window.unhide(n(group)) : window.hide(n(group));
    show("?RECTHEIGHT", f == kBar);
    show("?TRISIDE4", f == kQuadrilateral);
    show("?TRIDIAGONAL", f == kQuadrilateral);
    show("?TRIHEIGHT", false);  // kept in the group but never used
    show("?CIRCHEIGHT", f == kCylinder);
    window.select(n(firstInput()));
  }

  void calculate() {
    UpdateFromControls();
    auto outcome = v_.calculate();
    if (!outcome.missing)
      for (const char* caption : {"?ACTIONMESSAGE:PROMPT", "?ACTIONMESSAGE2:PROMPT", "?ACTIONMESSAGE3:PROMPT"})
        window.setFontColor(n(caption), fontColour(outcome.colour));
    // The measures are typed again for every figure; the window shows them zeroed, and the
    // cleared results, before a message about a missing one.
    v_.zeroInputs();
    window.display();
    if (outcome.missing) {
      tellEnterData();
      window.select(n(firstInput()));
    }
  }

  AreaVolumeForm& v_;
};

}  // namespace

WindowDef areaVolumeWindow(AreaVolumeForm& v) {
  WindowDef w("Area & Volume");
  w.option("Unit", "RADIOVALUE", v.RADIOVALUE).at(0, 0);
  w.radio("meters", kMeters).equate("?RADIOVALUE:RADIO1");
  w.radio("centimeters", kCentimeters).equate("?RADIOVALUE:RADIO2");
  w.radio("millimeters", kMillimeters).equate("?RADIOVALUE:RADIO3");
  w.end();
  w.option("Figure", "RADIOVALUE2", v.RADIOVALUE2).at(1, 0);
  const char* figures[] = {"Rectangle", "Bar", "Quadrilateral", "Triangle", "Circle", "Ball / Sphere", "Cylinder"};
  for (int i = 0; i < 7; ++i)
    w.radio(figures[i], kRectangle + i).equate("?RADIOVALUE2:RADIO" + std::to_string(i + 1));
  w.end();

  auto input = [&w](const char* caption, const char* name, Var var, const char* picture, int row) {
    promptedEntry(w, row, caption, name, var, picture);
  };
  w.group("Rectangle / Bar").equate("?GROUP1").at(0, 1, 2, 1);
  input("Length :", "RECLENGTH", v.RECLENGTH, "@N18.6B", 0);
  input("Width :", "RECTWIDTH", v.RECTWIDTH, "@N24.6B", 1);
  input("Height :", "RECTHEIGHT", v.RECTHEIGHT, "@N27.6B", 2);
  w.end();
  w.group("Triangle / Quadrilateral").equate("?GROUP2").at(0, 1, 2, 1);
  input("Side 1 :", "TRISIDE1", v.TRISIDE1, "@N13.6B", 0);
  input("Side 2 :", "TRISIDE2", v.TRISIDE2, "@N13.6B", 1);
  input("Side 3 :", "TRISIDE3", v.TRISIDE3, "@N13.6B", 2);
  input("Side 4 :", "TRISIDE4", v.TRISIDE4, "@N13.6B", 3);
  input("Diagonal :", "TRIDIAGONAL", v.TRIDIAGONAL, "@N13.6B", 4);
  input("Height :", "TRIHEIGHT", v.TRIHEIGHT, "@N13.6B", 5);
  w.end();
  w.group("Circle / Ball/Sphere / Cylinder").equate("?GROUP3").at(0, 1, 2, 1);
  input("Radius :", "CIRCRADIUS", v.CIRCRADIUS, "@N13.6B", 0);
  input("Height :", "CIRCHEIGHT", v.CIRCHEIGHT, "@N13.6B", 1);
  w.end();

  w.button("Calculate").icon("Calc.ico").at(2, 0);
  w.button("Exit").icon("Exit03.ico").at(2, 1);
  w.button("Clear").at(2, 2);

  w.prompt("Circumference :").equate("?ACTIONMESSAGE:PROMPT").at(3, 0);
  w.string("ACTIONMESSAGE", v.ACTIONMESSAGE, "@S39").at(3, 1);
  w.prompt("Area :").equate("?ACTIONMESSAGE2:PROMPT").at(4, 0);
  w.string("ACTIONMESSAGE2", v.ACTIONMESSAGE2, "@S40").at(4, 1);
  w.prompt("Volume :").equate("?ACTIONMESSAGE3:PROMPT").at(5, 0);
  w.string("ACTIONMESSAGE3", v.ACTIONMESSAGE3, "@S40").at(5, 1);
  w.label("1000cm3 = 0.001m3 = 1000ml = 1l").equate("?STRING1").at(6, 0, 1, 2);
  w.label("1000mm3 = 1cm3 = 1ml = 0.001l").equate("?STRING2").at(7, 0, 1, 2);
  return w;
}

void AreaVolume() { runForm<AreaVolumeManager>("AreaVolume", areaVolumeWindow); }
TREV_PROCEDURE(AreaVolume);

}  // namespace trev
