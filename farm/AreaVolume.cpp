// The area and volume window: the unit, the figure, its measures and the results.
#include <array>
#include <string>

#include "core/model/DataModel.h"
#include "farm/AreaVolume.h"
#include "farm/FarmForms.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

// Holds the control numbers that areaVolumeWindow records as it builds the window. The manager
// uses them to show, hide, select and recolour controls. resultCaptions are the three prompts in
// front of the results.
struct AreaVolumeControls {
  int unit, figure;
  int rectangleGroup, triangleGroup, circleGroup;
  int length, width, height, side1, side2, side3, side4, diagonal, triangleHeight, radius, circleHeight;
  int calculate, exit, clear;
  std::array<int, 3> resultCaptions;
};

WindowDef areaVolumeWindow(AreaVolumeForm& v, AreaVolumeControls& c) {
  WindowDef w("Area & Volume");
  c.unit = w.option("Unit", "RADIOVALUE", v.RADIOVALUE).at(0, 0);
  w.radio("meters", kMeters).equate("?RADIOVALUE:RADIO1");
  w.radio("centimeters", kCentimeters).equate("?RADIOVALUE:RADIO2");
  w.radio("millimeters", kMillimeters).equate("?RADIOVALUE:RADIO3");
  w.end();
  c.figure = w.option("Figure", "RADIOVALUE2", v.RADIOVALUE2).at(1, 0);
  const char* figures[] = {"Rectangle", "Bar", "Quadrilateral", "Triangle", "Circle", "Ball / Sphere", "Cylinder"};
  // Radio i takes value kRectangle + i, so "Cylinder" (i = 6) gives 10, which is kCylinder. The
  // order of the figures array must therefore follow AreaFigure.
  for (int i = 0; i < 7; ++i) w.radio(figures[i], kRectangle + i).equate("?RADIOVALUE2:RADIO" + std::to_string(i + 1));
  w.end();

  // All three groups take the same cell, at(0, 1, 2, 1); showFigure shows one at a time.
  c.rectangleGroup = w.group("Rectangle / Bar").equate("?GROUP1").at(0, 1, 2, 1);
  c.length = promptedEntry(w, 0, "Length :", "RECLENGTH", v.RECLENGTH, "@N18.6B");
  c.width = promptedEntry(w, 1, "Width :", "RECTWIDTH", v.RECTWIDTH, "@N24.6B");
  c.height = promptedEntry(w, 2, "Height :", "RECTHEIGHT", v.RECTHEIGHT, "@N27.6B");
  w.end();
  c.triangleGroup = w.group("Triangle / Quadrilateral").equate("?GROUP2").at(0, 1, 2, 1);
  c.side1 = promptedEntry(w, 0, "Side 1 :", "TRISIDE1", v.TRISIDE1, "@N13.6B");
  c.side2 = promptedEntry(w, 1, "Side 2 :", "TRISIDE2", v.TRISIDE2, "@N13.6B");
  c.side3 = promptedEntry(w, 2, "Side 3 :", "TRISIDE3", v.TRISIDE3, "@N13.6B");
  c.side4 = promptedEntry(w, 3, "Side 4 :", "TRISIDE4", v.TRISIDE4, "@N13.6B");
  c.diagonal = promptedEntry(w, 4, "Diagonal :", "TRIDIAGONAL", v.TRIDIAGONAL, "@N13.6B");
  c.triangleHeight = promptedEntry(w, 5, "Height :", "TRIHEIGHT", v.TRIHEIGHT, "@N13.6B");
  w.end();
  c.circleGroup = w.group("Circle / Ball/Sphere / Cylinder").equate("?GROUP3").at(0, 1, 2, 1);
  c.radius = promptedEntry(w, 0, "Radius :", "CIRCRADIUS", v.CIRCRADIUS, "@N13.6B");
  c.circleHeight = promptedEntry(w, 1, "Height :", "CIRCHEIGHT", v.CIRCHEIGHT, "@N13.6B");
  w.end();

  calculateButtons(w, 2, 0, c.calculate, c.exit, "Exit", "?BUTTON1", "?BUTTON2");
  c.clear = w.button("Clear").equate("?BUTTON3").at(2, 2);

  // These captions are recorded so that calculate can recolour them by figure.
  c.resultCaptions[0] = w.prompt("Circumference :").equate("?ACTIONMESSAGE:PROMPT").at(3, 0);
  w.string("ACTIONMESSAGE", v.ACTIONMESSAGE, "@S39").at(3, 1);
  c.resultCaptions[1] = w.prompt("Area :").equate("?ACTIONMESSAGE2:PROMPT").at(4, 0);
  w.string("ACTIONMESSAGE2", v.ACTIONMESSAGE2, "@S40").at(4, 1);
  c.resultCaptions[2] = w.prompt("Volume :").equate("?ACTIONMESSAGE3:PROMPT").at(5, 0);
  w.string("ACTIONMESSAGE3", v.ACTIONMESSAGE3, "@S40").at(5, 1);
  w.label("1000cm3 = 0.001m3 = 1000ml = 1l").equate("?STRING1").at(6, 0, 1, 2);
  w.label("1000mm3 = 1cm3 = 1ml = 0.001l").equate("?STRING2").at(7, 0, 1, 2);
  return w;
}

class AreaVolumeManager : public FormManager {
 public:
  AreaVolumeManager(Window& w, AreaVolumeForm& v, const AreaVolumeControls& c)
      : FormManager(w, formFrame("AreaVolume", c.calculate, c.exit, RelateDbConv)), v_(v), c_(c) {}

  // Posting Accepted for the unit and figure makes OnAccepted run showFigure once the window runs.
  // The visible group then matches the stored figure from the start.
  bool Opening() override {
    v_.language = language;
    window.post(ev::Accepted, c_.unit);
    window.post(ev::Accepted, c_.figure);
    return true;
  }

  int OnAccepted(int control) override {
    if (control == c_.figure) showFigure();
    // Fields are redrawn from their variables. Because calculate zeroes the inputs, Clear discards
    // anything typed since the last calculation.
    if (control == c_.clear) window.display();  // Clear: the fields from their variables
    // The base handling still runs for every control, including the figure and Clear.
    return FormManager::OnAccepted(control);
  }

 private:
  int firstInput() const {
    switch (v_.RADIOVALUE2) {
      case kRectangle:
      case kBar: return c_.length;
      case kQuadrilateral:
      case kTriangle: return c_.side1;
      // kCircle, kBall, kCylinder and any unexpected value all fall here and select the radius.
      default: return c_.radius;
    }
  }

  void showFigure() {
    BYTE f = v_.RADIOVALUE2;
    // A figure value outside 4 to 10 leaves the groups as they are.
    if (f < kRectangle || f > kCylinder) return;
    // For example, kBar shows the rectangle group with its height row, while kRectangle shows the
    // same group with height hidden.
    bool rect = f == kRectangle || f == kBar, tri = f == kQuadrilateral || f == kTriangle, circ = !rect && !tri;
    showControl(window, c_.rectangleGroup, rect);
    showControl(window, c_.triangleGroup, tri);
    showControl(window, c_.circleGroup, circ);
    showRow(window, c_.height, f == kBar);
    showRow(window, c_.side4, f == kQuadrilateral);
    showRow(window, c_.diagonal, f == kQuadrilateral);
    showRow(window, c_.triangleHeight, false);  // kept in the group but never used
    showRow(window, c_.circleHeight, f == kCylinder);
    window.select(firstInput());
  }

  // Runs in order: controls into variables, compute, then recolour the captions only when nothing
  // is missing. Next the inputs are zeroed and the window redrawn, and only then are the message
  // and focus given.
  void calculate() override {
    UpdateFromControls();
    auto outcome = v_.calculate();
    if (!outcome.missing)
      for (int caption : c_.resultCaptions) window.setFontColor(caption, fontColour(outcome.colour));
    // The measures are typed again for every figure; the window shows them zeroed, and the
    // cleared results, before a message about a missing one.
    v_.zeroInputs();
    window.display();
    if (outcome.missing) {
      tellEnterData();
      window.select(firstInput());
    }
  }

  AreaVolumeForm& v_;
  const AreaVolumeControls& c_;
};

}  // namespace

// runForm receives the form's name and the builder that creates its window and control numbers.
void AreaVolume() { runForm<AreaVolumeManager>("AreaVolume", areaVolumeWindow); }
TREV_PROCEDURE(AreaVolume);
TREV_TOOL(AreaVolume, {.menu = "?CALCULATIONS",
                       .place = 4,
                       .equate = "?CALCULATIONSAREAVOLUME",
                       .text = "Area && Volume",
                       .textAf = "Oppervlakte && volume",
                       .help = "calculations"});

}  // namespace trev
