#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/FString.h"

namespace trev {

// The calculator's keys by control number (29 is the box around the keys, 34 the display).
enum class CalcKey : int {
  ZERO = 1,
  ONE,
  TWO,
  THREE,
  FOUR,
  FIVE,
  SIX,
  SEVEN,
  EIGHT,
  NINE,
  DECIMAL = 11,
  CLEAR = 12,
  PI = 13,
  SIGN = 14,
  SQUARE = 15,
  ROOT = 16,
  RECIPRICAL = 17,
  TENTIMES = 18,
  PERCENT = 19,
  LOG = 20,
  LN = 21,
  RECALL = 22,
  STORE = 23,
  ACCUMULATE = 24,
  ADD = 25,
  COPY = 26,
  EXIT = 27,
  SUBTRACT = 28,
  MULTIPLY = 30,
  DIVIDE = 31,
  POWER = 32,
  EQUAL = 33,
};
inline constexpr int kCalcNoOperator = 33;
inline constexpr int kCalcDisplayLength = 16;
inline constexpr std::string_view kCalcErrorText = "Error";

// The calculator without its window: the display text, the first operand, one pending
// operator and the memory. Every number is read from the display's text and every result is
// written back into it, so what the user sees is exactly what the next key works on.
class CalculatorMachine {
 public:
  // A start value other than 0 is put in the display and the first digit extends it.
  explicit CalculatorMachine(double start = 0);

  struct Outcome {
    bool close = false;                    // OK: the window closes and hands back value()
    std::optional<std::string> clipboard;  // Copy: the text to put on the clipboard
  };
  Outcome press(CalcKey key);
  // Backspace: the last character of the display goes; nothing else changes.
  void backspace();
  // The keyboard keys the window registers: a key with a button presses it (see buttonFor),
  // Backspace takes the display's last character. Other keys do nothing.
  Outcome key(int keycode);
  // The button a keyboard key stands for: the digits and the point (main keyboard and keypad),
  // + - * / and =, Enter as =, Shift+C as CE.
  static std::optional<CalcKey> buttonFor(int keycode);
  // Every key the window registers for itself.
  static const std::vector<int>& keyboardKeys();

  std::string display() const { return NUMBER.trimmed(); }
  double value() const;  // the display read as a number
  double memory() const { return memory_; }

  // The display text; what the window shows.
  FString<kCalcDisplayLength> NUMBER;

 private:
  void digit(int d);
  void setDisplay(std::string_view text);
  void setDisplayValue(double v);

  double first_ = 0;
  int pending_ = kCalcNoOperator;
  double memory_ = 0;
  bool newNumber_ = true;
  bool pointPressed_ = false;
  bool pointPending_ = false;
};

// The display text read as a number: its leading number (exponent form too), 0 when none.
double calculatorNumber(std::string_view text);
// A double as the display writes it: within 16 characters, exponent form when plain would lose digits.
std::string calculatorText(double v);

// The calculator window: a plain window with its own event loop. A title that is not blank
// replaces the caption; a start value other than 0 starts the display; the style flag makes the
// buttons flat. Returns the number in the display when the window closes.
double Calculator(std::string_view title = {}, double start = 0, bool style = false);
// What the frame starts: the calculator titled in the user's language.
void StartCalculator();

}  // namespace trev
