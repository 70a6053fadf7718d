/*
 * Builds the calculator window from the key table and runs its own event loop. All arithmetic is
 * left to a CalculatorMachine, and the window shows that machine's display field. Each accepted
 * button's control number is cast straight to a CalcKey and pressed. Registered keyboard keys are
 * either reposted as the matching button's Accepted event or, like Backspace, handed to the
 * machine directly. A press can put text on the clipboard or close the window; the display's
 * number is returned when the loop ends.
 */
#include "farm/Calculator.h"
#include <cctype>
#include <cmath>
#include "core/forms/Form.h"
#include "farm/FarmForms.h"
#include "runtime/values/Maths.h"
#include "runtime/values/Number.h"
#include "runtime/window/Events.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"
#include "runtime/window/Window.h"

namespace trev {

namespace {

// One button: its CalcKey, its equate, its caption, its tooltip (empty for none) and its row and
// column in the button grid.
struct KeyDef {
  CalcKey key;
  const char* equate;
  const char* text;
  const char* tip;
  int row, column;
};

// In control-number order; 29 (the box) sits between SUBTRACT and MULTIPLY.
constexpr KeyDef kKeys[] = {
    {CalcKey::ZERO, "?ZERO", "0", "", 6, 0},
    {CalcKey::ONE, "?ONE", "1", "", 5, 0},
    {CalcKey::TWO, "?TWO", "2", "", 5, 1},
    {CalcKey::THREE, "?THREE", "3", "", 5, 2},
    {CalcKey::FOUR, "?FOUR", "4", "", 4, 0},
    {CalcKey::FIVE, "?FIVE", "5", "", 4, 1},
    {CalcKey::SIX, "?SIX", "6", "", 4, 2},
    {CalcKey::SEVEN, "?SEVEN", "7", "", 3, 0},
    {CalcKey::EIGHT, "?EIGHT", "8", "", 3, 1},
    {CalcKey::NINE, "?NINE", "9", "", 3, 2},
    {CalcKey::DECIMAL, "?DECIMAL", ".", "", 6, 1},
    {CalcKey::CLEAR, "?CLEAR", "CE", "Clear", 1, 3},
    {CalcKey::PI, "?PI", "\u03C0", "Pi", 2, 0},
    {CalcKey::SIGN, "?SIGN", "+/-", "Change Sign", 6, 2},
    {CalcKey::SQUARE, "?SQUARE", "x\u00B2", "Square", 2, 2},
    {CalcKey::ROOT, "?ROOT", "\u221A", "Square Root", 2, 1},
    {CalcKey::RECIPRICAL, "?RECIPRICAL", "1/x", "Reciprocal", 2, 3},
    {CalcKey::TENTIMES, "?TENTIMES", "10X", "Times 10", 2, 4},
    {CalcKey::PERCENT, "?PERCENT", "%", "Percent", 2, 5},
    {CalcKey::LOG, "?LOG", " lg", "", 3, 4},
    {CalcKey::LN, "?LN", " ln", "Ln", 4, 4},
    {CalcKey::RECALL, "?RECALL", "MR", "", 1, 0},
    {CalcKey::STORE, "?STORE", " M", "", 1, 1},
    {CalcKey::ACCUMULATE, "?ACCUMULATE", " M+", "Add To Memmory", 1, 2},
    {CalcKey::ADD, "?ADD", "+", "Add", 6, 3},
    {CalcKey::COPY, "?COPY", "Copy", "", 1, 4},
    {CalcKey::EXIT, "?EXIT", "&OK", "", 1, 5},
    {CalcKey::SUBTRACT, "?SUBTRACT", "-", "Subtract", 5, 3},
    {CalcKey::MULTIPLY, "?MULTIPLY", "x", "Multiply", 4, 3},
    {CalcKey::DIVIDE, "?DIVIDE", "/", "Divide", 3, 3},
    {CalcKey::POWER, "?POWER", "Exp", "Power", 5, 4},
    {CalcKey::EQUAL, "?EQUAL", "=", "", 6, 4},
};

WindowDef calculatorWindow(CalculatorMachine& m, bool style) {
  WindowDef w("Calculator");
  w.type = WindowType::Window;
  w.icon = "TINCALC.ICO";
  for (const KeyDef& k : kKeys) {
    // Controls are created in kKeys' order with the box inserted just before MULTIPLY, so creation
    // follows the control numbers that the event loop casts to CalcKey.
    if (k.key == CalcKey::MULTIPLY) w.box().equate("?BOX1").at(3, 0, 4, 3);  // around the digits
    Ctl b = w.button(k.text);
    b.equate(k.equate).at(k.row, k.column);
    // An empty tip string gives the button no tooltip.
    if (*k.tip) b.tip(k.tip);
    if (style) b.flat().icon("Blank.ico");  // no key has an icon of its own
  }
  // The display: framed like a field, its number to the right; it takes no typing.
  w.string("NUMBER", m.NUMBER, "@S16").at(0, 0, 1, 6).readout();
  return w;
}

}  // namespace

double Calculator(std::string_view title, double start, bool style) {
  CalculatorMachine m(start);
  Window w(calculatorWindow(m, style), "Calculator");
  // An empty or all-blank title keeps the caption Calculator.
  if (title.find_first_not_of(' ') != std::string_view::npos) w.setCaption(title);
  w.open();
  for (int code : CalculatorMachine::keyboardKeys()) w.alert(code);

  for (;;) {
    w.display();
    if (!w.accept()) break;
    if (w.event() == ev::AlertKey) {
      int code = w.keycode();
      // Reposting as Accepted with the button's number lets the next pass press it as if it were
      // clicked; keys without a button, such as Backspace, change only the display.
      if (auto button = CalculatorMachine::buttonFor(code))
        w.post(ev::Accepted, static_cast<int>(*button));  // as its button
      else
        m.key(code);
      continue;
    }
    int c = w.accepted();
    // Anything outside 1 to 33 (such as the display) is no key, and neither is the box at 29.
    if (c < static_cast<int>(CalcKey::ZERO) || c > static_cast<int>(CalcKey::EQUAL) || c == 29) continue;
    CalculatorMachine::Outcome o = m.press(static_cast<CalcKey>(c));
    if (o.clipboard) setClipboard(*o.clipboard);
    if (o.close) {
      w.close();
      break;
    }
  }
  // Both ways out, OK and a failed accept, return whatever number the display holds.
  return m.value();
}

// bilingual picks the Afrikaans or English title by the current language.
void StartCalculator() { Calculator(bilingual(currentLanguage(), "Sakrekenaar", "Calculator")); }
TREV_PROCEDURE(StartCalculator);
TREV_TOOL(StartCalculator, {.menu = "?CALCULATIONS",
                            .place = 6,
                            .equate = "?FINANCIALCALCULATOR",
                            .text = "Calc&ulator",
                            .textAf = "Sak&rekenaar",
                            .toolbar = 3,
                            .icon = "Tincalc.ico",
                            .tip = "Calculator",
                            .tipAf = "Sakrekenaar",
                            .help = "calculations"});

}  // namespace trev
