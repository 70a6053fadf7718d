/*
 * Tests CalculatorMachine by pressing its keys and checking the display text. The Keys helper
 * splits a string on spaces: named tokens map to CalcKey values, other tokens are typed one
 * character at a time as digits and points, and "BS" calls backspace. The helper keeps the
 * clipboard text and close flag from each press's Outcome. Other tests drive key() with keyboard
 * codes and check buttonFor, keyboardKeys and the calculatorText and calculatorNumber conversions.
 * Errors, limits on digits and exponent display are pinned as display strings.
 */
#include "farm/Calculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <map>
#include <sstream>

#include "runtime/window/Events.h"

namespace trev {
namespace {

// Presses keys written as on the buttons: "12 + 3 x 2 =". A number is typed key by key
// ("1.5" is 1, point, 5); "BS" is Backspace.
struct Keys {
  CalculatorMachine m;
  std::optional<std::string> clipboard;
  bool closed = false;

  explicit Keys(double start = 0) : m(start) {}

  Keys& operator()(const std::string& keys) {
    static const std::map<std::string, CalcKey> named = {
        {".", CalcKey::DECIMAL}, {"CE", CalcKey::CLEAR},      {"pi", CalcKey::PI},          {"+/-", CalcKey::SIGN},
        {"x2", CalcKey::SQUARE}, {"root", CalcKey::ROOT},     {"1/x", CalcKey::RECIPRICAL}, {"10X", CalcKey::TENTIMES},
        {"%", CalcKey::PERCENT}, {"lg", CalcKey::LOG},        {"ln", CalcKey::LN},          {"MR", CalcKey::RECALL},
        {"M", CalcKey::STORE},   {"M+", CalcKey::ACCUMULATE}, {"+", CalcKey::ADD},          {"Copy", CalcKey::COPY},
        {"OK", CalcKey::EXIT},   {"-", CalcKey::SUBTRACT},    {"x", CalcKey::MULTIPLY},     {"/", CalcKey::DIVIDE},
        {"Exp", CalcKey::POWER}, {"=", CalcKey::EQUAL}};
    std::istringstream in(keys);
    std::string t;
    // Stream extraction splits on any whitespace, so each token is one button or one typed number.
    while (in >> t) {
      if (t == "BS") {
        m.backspace();
        continue;
      }
      auto it = named.find(t);
      if (it != named.end()) {
        note(m.press(it->second));
        continue;
      }
      // A token that is not a named key must be digits and points. Any other character fails the
      // test and drops the rest of the string.
      for (char c : t) {
        if (c == '.') {
          note(m.press(CalcKey::DECIMAL));
          continue;
        }
        if (c < '0' || c > '9') {
          ADD_FAILURE() << "unknown key " << t;
          return *this;
        }
        // Relies on the CalcKey digit keys following ZERO in order, so ZERO + 7 is the 7 key.
        note(m.press(static_cast<CalcKey>(static_cast<int>(CalcKey::ZERO) + c - '0')));
      }
    }
    return *this;
  }
  // Keeps the latest clipboard text a press gave. Once a press asks to close, closed stays true.
  void note(const CalculatorMachine::Outcome& o) {
    if (o.clipboard) clipboard = o.clipboard;
    closed = closed || o.close;
  }
  std::string shown() const { return m.display(); }
};

TEST(Calculator, KeySequences) {
  struct Case {
    const char* keys;
    const char* display;
  };
  // Worked cases: in "12 + 3 x 2 =", the x completes 12 + 3 = 15 and = then gives 15 x 2 = 30. In
  // "200 + 10 %" the 10 becomes 20, a tenth of 200, giving 220. In "4 M 9 MR 2" the 2 extends the
  // recalled "4" to 42.
  const Case cases[] = {
      {"7 + 5 =", "12"},
      {"2 Exp 10 =", "1024"},
      {"9 root", "3"},
      {"2 x2", "4"},
      {"5 +/-", "-5"},
      {"1.5 10X", "15"},
      {"12 + 3 x 2 =", "30"},  // each operator completes the one before
      {"12 - 3 - 4 =", "5"},
      {"200 + 10 %", "220"},
      {"200 - 10 %", "180"},
      {"200 x 10 %", "20"},
      {"200 / 10 %", "2000"},
      {"2 Exp 10 %", "0.2"},    // a pending power: % only rewrites the display ...
      {"2 Exp 10 % =", "0.2"},  // ... and the power is gone
      {"50 %", "50"},           // nothing pending: nothing to take a percentage of
      {"8 / 0 =", "0"},
      {"8 / 0 = =", "0"},
      {". 5", "0.5"},
      {"5 . 2 5", "5.25"},
      {"1 + . 5 =", "1.5"},
      {"5 + 3 CE", "5"},
      {"5 + CE", "0"},
      {"5 + CE 2 =", "2"},  // the addition was cancelled
      {"0 . 1 + 0 . 2 =", "0.3"},
      {"1 / 3 =", "0.33333333333333"},
      {"3 1/x", "0.33333333333333"},
      {"0 1/x", "0"},
      {"pi", "3.141592654"},
      {"pi 2", "2"},
      {"4 M 9 MR 2", "42"},  // MR while typing: the digits extend the recalled text
      {"4 M 5 M+ MR", "9"},
      {"10 M + 5 = MR", "10"},
      {"123 BS", "12"},
      {"123 BS 4", "124"},
      {"100 lg", "2"},
      {"1 ln", "0"},
      {"1234567890123456 7", "1234567890123456"},  // a 17th character is lost
      {". 123456789012345", "0.12345678901234"},
      {"99999999 x2 x2", "9.9999996e+31"},            // too long for 16 characters: exponent form
      {"99999999 x2 x2 x 0 . 1 =", "9.9999996e+30"},  // and read back from it
      {"1 / 3 = x 3 =", "0.99999999999999"},          // the display is what the next key works on
  };
  // A fresh Keys per case, so no memory or pending operator leaks between cases.
  for (const Case& c : cases) EXPECT_EQ(Keys()(c.keys).shown(), c.display) << c.keys;
}

TEST(Calculator, ValuesWithoutAnAnswerShowAnErrorAndCarryOnFromZero) {
  for (const char* keys : {"4 +/- root", "0 lg", "0 ln", "4 +/- ln", "2 +/- Exp . 5 =", "1 +/- M 0 Exp MR ="})
    EXPECT_EQ(Keys()(keys).shown(), kCalcErrorText) << keys;
  // After the error, the next keys start from zero: + 3 = gives 3.
  EXPECT_EQ(Keys()("4 +/- root + 3 =").shown(), "3");
}

// The first Copy takes the typed 3 while the addition is still pending, yet the display then reads
// 8. The second Copy takes that 8.
TEST(Calculator, CopyPutsTheDisplayOnTheClipboardBeforeCompleting) {
  Keys k;
  k("5 + 3 Copy");
  EXPECT_EQ(k.clipboard, "3");
  EXPECT_EQ(k.shown(), "8");
  k("Copy");
  EXPECT_EQ(k.clipboard, "8");
}

TEST(Calculator, OkHandsBackTheDisplay) {
  Keys k;
  k("12 . 5 OK");
  EXPECT_TRUE(k.closed);
  EXPECT_DOUBLE_EQ(k.m.value(), 12.5);
  EXPECT_EQ(k.shown(), "12.5");
}

// With no start value the display is empty and the value 0. A given start value is shown as text
// that typed digits extend, so 12.5 then 3 gives 12.53.
TEST(Calculator, StartsBlankOrWithTheGivenValueThatDigitsExtend) {
  Keys blank;
  EXPECT_EQ(blank.shown(), "");
  EXPECT_DOUBLE_EQ(blank.m.value(), 0);
  EXPECT_EQ(blank("7").shown(), "7");
  Keys given(12.5);
  EXPECT_EQ(given.shown(), "12.5");
  EXPECT_EQ(given("3").shown(), "12.53");
  Keys big(1e20);
  EXPECT_EQ(big.shown(), "1e+20");
  EXPECT_DOUBLE_EQ(big.m.value(), 1e20);
}

// Shift+C acts as CE and drops the typed 3; plain C does nothing.
TEST(Calculator, KeyboardKeys) {
  CalculatorMachine m;
  m.key(key::digit(4));
  m.key(key::digit(2));
  EXPECT_EQ(m.display(), "42");
  m.key(key::Backspace);
  EXPECT_EQ(m.display(), "4");
  m.press(CalcKey::ADD);
  m.key(key::digit(3));
  m.key(key::letter('C') + key::Shift);  // CE
  EXPECT_EQ(m.display(), "4");
  m.key(key::letter('C'));  // without Shift: nothing
  EXPECT_EQ(m.display(), "4");
}

// The keyboard reaches every key a sum needs, on the main keyboard and the keypad.
TEST(Calculator, KeyboardSums) {
  constexpr int S = key::Shift;
  struct Case {
    std::vector<int> keys;
    const char* display;
  } cases[] = {
      {{key::digit(1), key::digit(2), key::Plus, key::digit(3), key::Enter}, "15"},
      {{key::digit(1), key::digit(2), 187 + S, key::digit(3), 187}, "15"},  // main-keyboard + and =
      {{key::digit(9), key::Minus, key::digit(4), key::Enter}, "5"},
      {{key::digit(9), 189, key::digit(4), key::Enter}, "5"},                      // main-keyboard -
      {{96 + 6, 106, 96 + 7, key::Enter}, "42"},                                   // keypad digits and *
      {{key::digit(6), 106 + S, key::digit(7), key::Enter}, "42"},                 // Shift+8 gives *
      {{key::digit(1), 111, key::digit(4), key::Enter}, "0.25"},                   // keypad /
      {{key::digit(1), 191, key::digit(8), key::Enter}, "0.125"},                  // main-keyboard /
      {{key::digit(2), 190, key::digit(5), 106, key::digit(2), key::Enter}, "5"},  // main-keyboard point
      {{key::digit(2), 110, key::digit(5)}, "2.5"},                                // keypad point
      {{key::digit(7), key::Plus, key::digit(3), key::letter('C') + S, key::Enter}, "7"},
  };
  for (const Case& c : cases) {
    CalculatorMachine m;
    for (int k : c.keys) m.key(k);
    EXPECT_EQ(m.display(), c.display) << c.display;
  }
  // These keys have no button, so buttonFor returns no value.
  for (int k : {key::letter('C'), key::letter('X'), key::F(1), key::Esc})
    EXPECT_FALSE(CalculatorMachine::buttonFor(k).has_value()) << k;
  // Every keyboard code used in the sums must appear in keyboardKeys.
  for (const Case& c : cases)
    for (int k : c.keys) {
      const auto& registered = CalculatorMachine::keyboardKeys();
      EXPECT_NE(std::find(registered.begin(), registered.end(), k), registered.end()) << "not registered: " << k;
    }
}

// The display keeps the text as typed, while the value is read only up to the second point.
TEST(Calculator, SecondPointReadsUpToIt) {
  Keys k;
  k("1 . 2 . 3");
  EXPECT_EQ(k.shown(), "1.2.3");
  EXPECT_DOUBLE_EQ(k.m.value(), 1.2);
}

TEST(CalculatorText, NumbersOfTheDisplay) {
  EXPECT_EQ(calculatorText(1234567890123456.0), "1234567890123456");
  EXPECT_EQ(calculatorText(0.1 + 0.7), "0.8");
  EXPECT_EQ(calculatorText(-1e-20), "-1e-20");
  // Leading space and exponent form are read; text with no number gives 0.
  EXPECT_DOUBLE_EQ(calculatorNumber(" -1.5e-3"), -0.0015);
  EXPECT_DOUBLE_EQ(calculatorNumber("abc"), 0);
}

}  // namespace
}  // namespace trev
