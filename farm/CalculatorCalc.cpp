/*
 * Parses the calculator's display text exactly into a Number whenever a key needs an operand, and
 * writes each result back into that text within 16 characters, so the display is the only record
 * of the current number. press handles digits and a few keys at once. For every other key it
 * completes any pending binary operation with the display as its right operand, applies the key's
 * own function, and marks the next digit as starting a new number. Keyboard codes map onto the
 * same CalcKey values, so typing and clicking both go through press.
 */
#include "farm/Calculator.h"

#include <cctype>
#include <cmath>

#include "farm/FarmForms.h"
#include "runtime/values/Maths.h"
#include "runtime/values/Number.h"
#include "runtime/window/Events.h"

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
  // A trailing point is dropped before parsing, so "3." reads as 3.
  if (mantissa.back() == '.') mantissa.pop_back();
  Number v = Number::parse(mantissa);
  // An exponent follows the mantissa: "1.5E3" gives 1.5 times 10 to the 3, which is 1500; an E
  // with no digits leaves the mantissa as it is.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) negative = s[j++] == '-';
    long e = 0;
    bool any = false;
    // Accumulation stops once the exponent reaches 10000, which keeps e within a long however many
    // digits follow.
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
    case CalcKey::POWER: return true;
    default: return false;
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

// A start of 0 leaves newNumber_ set, so the first digit replaces the display rather than
// extending it.
CalculatorMachine::CalculatorMachine(double start) {
  if (start != 0) {
    setDisplayValue(start);
    newNumber_ = false;
  }
}

// Text with no digit at all, such as Error, reads as 0, so a key pressed after an error works on
// 0.
double CalculatorMachine::value() const { return calculatorNumber(NUMBER.view()); }

void CalculatorMachine::setDisplay(std::string_view text) { NUMBER = text; }

void CalculatorMachine::setDisplayValue(double v) { setDisplay(calculatorText(v)); }

void CalculatorMachine::digit(int d) {
  const std::string ds(1, static_cast<char>('0' + d));
  // When newNumber_ is set (after any key that reaches step 4, or at a start of 0), the digit
  // replaces the display and the point state resets.
  if (newNumber_) {
    setDisplay(ds);
    newNumber_ = false;
    pointPressed_ = false;
    return;
  }
  std::string shown = NUMBER.trimmed();
  // A pressed point is shown only with the digit after it: typing 1 2 . 5 shows "12", still "12"
  // after the point, then "12.5". After that, pointPending_ is cleared, so later digits add no
  // second point.
  std::string added = pointPressed_ && pointPending_ ? "." + ds : ds;
  if (shown.size() + added.size() > kCalcDisplayLength) return;  // the digit is lost
  setDisplay(shown + added);
  if (!pointPressed_)
    pointPending_ = true;
  else if (pointPending_)
    pointPending_ = false;
}

// Only a character goes; newNumber_ and the point flags stay as they were.
void CalculatorMachine::backspace() {
  std::string shown = NUMBER.trimmed();
  if (!shown.empty()) shown.pop_back();
  setDisplay(shown);
}

namespace {

// Key codes beyond the named ones: the keypad's digits and signs, and the main keyboard's.
constexpr int kPadDigit0 = 96, kPadMultiply = 106, kPadPoint = 110, kPadDivide = 111;
constexpr int kEquals = 187, kDash = 189, kPeriod = 190, kSlash = 191;

struct KeyButton {
  int code;
  CalcKey button;
};
constexpr KeyButton kKeyButtons[] = {
    {key::Plus, CalcKey::ADD},
    {kEquals + key::Shift, CalcKey::ADD},
    {key::Minus, CalcKey::SUBTRACT},
    {kDash, CalcKey::SUBTRACT},
    {kPadMultiply, CalcKey::MULTIPLY},
    {kPadMultiply + key::Shift, CalcKey::MULTIPLY},
    {kPadDivide, CalcKey::DIVIDE},
    {kSlash, CalcKey::DIVIDE},
    {kPadPoint, CalcKey::DECIMAL},
    {kPeriod, CalcKey::DECIMAL},
    {kEquals, CalcKey::EQUAL},
    {key::Enter, CalcKey::EQUAL},
    {key::letter('C') + key::Shift, CalcKey::CLEAR},
};

}  // namespace

std::optional<CalcKey> CalculatorMachine::buttonFor(int keycode) {
  // Both digit rows map by offset onto ZERO to NINE, whose values run from 1 to 10: the keypad's
  // base plus 7 gives 8, which is SEVEN.
  for (int base : {key::digit(0), kPadDigit0})
    if (keycode >= base && keycode <= base + 9)
      return static_cast<CalcKey>(static_cast<int>(CalcKey::ZERO) + keycode - base);
  for (const KeyButton& k : kKeyButtons)
    if (k.code == keycode) return k.button;
  return std::nullopt;
}

const std::vector<int>& CalculatorMachine::keyboardKeys() {
  // Built once on first use: two codes per digit, every kKeyButtons code and Backspace, 34 in all.
  static const std::vector<int> keys = [] {
    std::vector<int> v;
    for (int d = 0; d <= 9; ++d) v.insert(v.end(), {key::digit(d), kPadDigit0 + d});
    for (const KeyButton& k : kKeyButtons) v.push_back(k.code);
    v.push_back(key::Backspace);
    return v;
  }();
  return keys;
}

CalculatorMachine::Outcome CalculatorMachine::key(int keycode) {
  if (auto button = buttonFor(keycode)) return press(*button);
  if (keycode == key::Backspace) backspace();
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
    // The point only sets its flags here and appears with the next digit; at the start of a number
    // the display becomes 0, so . 5 gives "0.5".
    case CalcKey::DECIMAL:
      pointPressed_ = true;
      pointPending_ = true;
      if (newNumber_) {
        setDisplay("0");
        newNumber_ = false;
      }
      return out;
    // Pi and MR return before step 2, so a pending operator stays and takes pi or the memory as
    // its right operand on the next key; MR leaves newNumber_ as it was.
    case CalcKey::PI:
      setDisplay("3.141592654");
      newNumber_ = true;
      return out;
    case CalcKey::RECALL: setDisplayValue(memory_); return out;
    case CalcKey::EXIT: out.close = true; return out;
    default: break;
  }

  // 1. The key's own first step.
  if (key == CalcKey::CLEAR) {
    // After 5 + 3, CE zeroes the display, and step 2 then completes 5 + 0, showing 5. Pressed
    // right after an operator, CE drops that operator instead.
    if (newNumber_) pending_ = kCalcNoOperator;
    setDisplay("0");
  } else if (key == CalcKey::COPY) {
    out.clipboard = NUMBER.trimmed();
  }

  // 2. Complete the pending operation.
  if (pending_ != kCalcNoOperator) {
    const auto pending = static_cast<CalcKey>(pending_);
    // Percent rewrites the right operand: for 200 * 15 % it turns 15 into 0.15 and step 2 gives
    // 30; for 200 + 15 % it shows 30 and step 2 gives 230.
    if (key == CalcKey::PERCENT) {
      if (pending == CalcKey::MULTIPLY || pending == CalcKey::DIVIDE)
        setDisplayValue(value() / 100);
      else
        setDisplayValue(value() * first_ / 100);
      if (pending == CalcKey::POWER) pending_ = kCalcNoOperator;  // % then only rewrites the display
    }
    if (pending_ != kCalcNoOperator) {
      // Operators chain left to right: 7 - 2 followed by * shows 5, and step 3 makes 5 the first
      // operand of the multiplication.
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
      // Sign, square, times ten and reciprocal work on the exact Number of the display, so 0.1
      // times 10 is exactly 1; root and the logarithms go through doubles.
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
      // The memory keys change only the memory; the display keeps its number.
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
