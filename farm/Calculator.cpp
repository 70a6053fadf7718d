#include "farm/Calculator.h"

#include <cctype>
#include <cmath>

#include "farm/FarmForms.h"
#include "runtime/values/Maths.h"
#include "runtime/values/Number.h"
#include "runtime/window/Events.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Window.h"
#include "runtime/window/WindowManager.h"

namespace trev {

namespace {

// The display's text exactly: sign, digits, one point (a second one ends the number), and an
// exponent as the display writes large and small values.
Number exactNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::string mantissa;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) mantissa += s[i++];
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      mantissa += c;
      digits = true;
    } else if (c == '.' && !point) {
      mantissa += c;
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return Number(0);
  if (mantissa.back() == '.') mantissa.pop_back();
  Number v = Number::parse(mantissa);
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) negative = s[j++] == '-';
    long e = 0;
    bool any = false;
    for (; j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])) && e < 10000; ++j) {
      e = e * 10 + (s[j] - '0');
      any = true;
    }
    if (any) v = v * power(Number(10), negative ? -e : e);
  }
  return v;
}

bool isOperator(int key) {
  switch (static_cast<CalcKey>(key)) {
    case CalcKey::ADD:
    case CalcKey::SUBTRACT:
    case CalcKey::MULTIPLY:
    case CalcKey::DIVIDE:
    case CalcKey::POWER:
      return true;
    default:
      return false;
  }
}

// A decimal result as the display writes it; beyond a double's range it is an error, since
// the next key may work on it in doubles.
std::string decimalText(const Number& v) {
  if (!std::isfinite(v.toDouble())) return std::string(kCalcErrorText);
  return fitText(v, kCalcDisplayLength);
}

}  // namespace

double calculatorNumber(std::string_view text) { return exactNumber(text).toDouble(); }

std::string calculatorText(double v) {
  if (!std::isfinite(v)) return std::string(kCalcErrorText);
  // A whole number a double holds exactly keeps every digit (a typed 16-digit number too).
  if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0)
    return fitText(Number(static_cast<long long>(v)), kCalcDisplayLength);
  return fitText(Number::fromDouble(v), kCalcDisplayLength);
}

CalculatorMachine::CalculatorMachine(double start) {
  if (start != 0) {
    setDisplayValue(start);
    newNumber_ = false;
  }
}

double CalculatorMachine::value() const { return calculatorNumber(NUMBER.view()); }

void CalculatorMachine::setDisplay(std::string_view text) { NUMBER = text; }

void CalculatorMachine::setDisplayValue(double v) { setDisplay(calculatorText(v)); }

void CalculatorMachine::digit(int d) {
  const std::string ds(1, static_cast<char>('0' + d));
  if (newNumber_) {
    setDisplay(ds);
    newNumber_ = false;
    pointPressed_ = false;
    return;
  }
  std::string shown = NUMBER.trimmed();
  std::string added = pointPressed_ && pointPending_ ? "." + ds : ds;
  if (shown.size() + added.size() > kCalcDisplayLength) return;  // the digit is lost
  setDisplay(shown + added);
  if (!pointPressed_)
    pointPending_ = true;
  else if (pointPending_)
    pointPending_ = false;
}

void CalculatorMachine::backspace() {
  std::string shown = NUMBER.trimmed();
  if (!shown.empty()) shown.pop_back();
  setDisplay(shown);
}

CalculatorMachine::Outcome CalculatorMachine::key(int keycode) {
  if (keycode >= key::digit(0) && keycode <= key::digit(9))
    return press(static_cast<CalcKey>(static_cast<int>(CalcKey::ZERO) + keycode - key::digit(0)));
  if (keycode == key::Backspace) backspace();
  if (keycode == key::letter('C') + key::Shift) return press(CalcKey::CLEAR);
  return {};
}

CalculatorMachine::Outcome CalculatorMachine::press(CalcKey key) {
  Outcome out;
  const int k = static_cast<int>(key);
  if (k >= static_cast<int>(CalcKey::ZERO) && k <= static_cast<int>(CalcKey::NINE)) {
    digit(k - static_cast<int>(CalcKey::ZERO));
    return out;
  }
  switch (key) {
    case CalcKey::DECIMAL:
      pointPressed_ = true;
      pointPending_ = true;
      if (newNumber_) {
        setDisplay("0");
        newNumber_ = false;
      }
      return out;
    case CalcKey::PI:
      setDisplay("3.141592654");
      newNumber_ = true;
      return out;
    case CalcKey::RECALL:
      setDisplayValue(memory_);
      return out;
    case CalcKey::EXIT:
      out.close = true;
      return out;
    default:
      break;
  }

  // 1. The key's own first step.
  if (key == CalcKey::CLEAR) {
    if (newNumber_) pending_ = kCalcNoOperator;
    setDisplay("0");
  } else if (key == CalcKey::COPY) {
    out.clipboard = NUMBER.trimmed();
  }

  // 2. Complete the pending operation.
  if (pending_ != kCalcNoOperator) {
    const auto pending = static_cast<CalcKey>(pending_);
    if (key == CalcKey::PERCENT) {
      if (pending == CalcKey::MULTIPLY || pending == CalcKey::DIVIDE)
        setDisplayValue(value() / 100);
      else
        setDisplayValue(value() * first_ / 100);
      if (pending == CalcKey::POWER) pending_ = kCalcNoOperator;  // % then only rewrites the display
    }
    if (pending_ != kCalcNoOperator) {
      const double x = value(), a = first_;
      try {
        switch (pending) {
          case CalcKey::ADD: setDisplayValue(a + x); break;
          case CalcKey::SUBTRACT: setDisplayValue(a - x); break;
          case CalcKey::MULTIPLY: setDisplayValue(a * x); break;
          case CalcKey::DIVIDE:
            if (x != 0) setDisplayValue(a / x);  // by zero: the display stays
            break;
          case CalcKey::POWER: setDisplayValue(POWER(a, x)); break;
          default: break;
        }
      } catch (const ValueError&) {
        setDisplay(kCalcErrorText);
      }
      pending_ = kCalcNoOperator;
    }
  }

  // 3. The key's own function on the display's value.
  try {
    switch (key) {
      case CalcKey::SIGN: setDisplay(decimalText(exactNumber(NUMBER.view()) * -1)); break;
      case CalcKey::SQUARE: {
        Number x = exactNumber(NUMBER.view());
        setDisplay(decimalText(x * x));
        break;
      }
      case CalcKey::TENTIMES: setDisplay(decimalText(exactNumber(NUMBER.view()) * 10)); break;
      case CalcKey::RECIPRICAL: {
        Number x = exactNumber(NUMBER.view());
        if (!x.isZero()) setDisplay(decimalText(Number(1) / x));
        break;
      }
      case CalcKey::ROOT: setDisplayValue(SQRT(value())); break;
      case CalcKey::LOG: setDisplayValue(LOG10(value())); break;
      case CalcKey::LN: setDisplayValue(LOGE(value())); break;
      case CalcKey::STORE: memory_ = value(); break;
      case CalcKey::ACCUMULATE: memory_ = memory_ + value(); break;
      default:
        if (isOperator(k)) {
          pending_ = k;
          first_ = value();
        }
        break;
    }
  } catch (const ValueError&) {
    setDisplay(kCalcErrorText);  // root of a negative, logarithm of zero or less
  }

  // 4. The next digit starts a new number.
  newNumber_ = true;
  pointPending_ = true;
  return out;
}

}  // namespace trev

// ---------------------------------------------------------------------------------------------
// The window

namespace trev {

namespace {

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
    if (k.key == CalcKey::MULTIPLY) w.box().equate("?BOX1").at(3, 0, 4, 3);  // around the digits
    Ctl b = w.button(k.text);
    b.equate(k.equate).at(k.row, k.column);
    if (*k.tip) b.tip(k.tip);
    if (style) b.flat().icon("Blank.ico");  // no key has an icon of its own
  }
  w.string("NUMBER", m.NUMBER, "@S16").at(0, 0, 1, 6).readout();
  return w;
}

}  // namespace

double Calculator(std::string_view title, double start, bool style) {
  CalculatorMachine m(start);
  Window w(calculatorWindow(m, style), "Calculator");
  if (title.find_first_not_of(' ') != std::string_view::npos) w.setCaption(title);
  w.open();
  for (int d = 0; d <= 9; ++d) w.alert(key::digit(d));
  w.alert(key::Backspace);
  w.alert(key::letter('C') + key::Shift);

  for (;;) {
    w.display();
    if (!w.accept()) break;
    if (w.event() == ev::AlertKey) {
      int code = w.keycode();
      if (code >= key::digit(0) && code <= key::digit(9))
        w.post(ev::Accepted, static_cast<int>(CalcKey::ZERO) + code - key::digit(0));  // as its button
      else if (code == key::letter('C') + key::Shift)
        w.post(ev::Accepted, static_cast<int>(CalcKey::CLEAR));
      else
        m.key(code);
      continue;
    }
    int c = w.accepted();
    if (c < static_cast<int>(CalcKey::ZERO) || c > static_cast<int>(CalcKey::EQUAL) || c == 29) continue;
    CalculatorMachine::Outcome o = m.press(static_cast<CalcKey>(c));
    if (o.clipboard) setClipboard(*o.clipboard);
    if (o.close) {
      w.close();
      break;
    }
  }
  return m.value();
}

void StartCalculator() {
  const FrameHooks& h = frameHooks();
  int language = h.getLanguage ? h.getLanguage() : 1;
  Calculator(language == 2 ? "Sakrekenaar" : "Calculator");
}
TREV_PROCEDURE(StartCalculator);

}  // namespace trev
