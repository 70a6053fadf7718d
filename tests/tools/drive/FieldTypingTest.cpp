// The headless stand-in for a line edit: what a field holds after keys, and which keys it
// leaves to the program.
#include "tools/drive/FieldTyping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/drive/KeyNames.h"

namespace trev {
namespace {

// typedChar gives the character a key name types: letters come out lowercase unless Shift is held,
// while Ctrl and Alt chords and keys such as Enter, Tab, F2 and Backspace give nullopt.
TEST(KeyNames, TypedCharactersAsAKeyboardTypesThem) {
  struct Case {
    const char* name;
    std::optional<char> typed;
  };
  const Case cases[] = {{"5", '5'},    {"a", 'a'},  {"A", 'a'},      {"Shift+A", 'A'},  {"Space", ' '},
                        {"Plus", '+'}, {"-", '-'},  {"Quote", '\''}, {"Ctrl+A", {}},    {"Alt+5", {}},
                        {"Enter", {}}, {"Tab", {}}, {"F2", {}},      {"Backspace", {}}, {"Nothing", {}}};
  for (const auto& c : cases) EXPECT_EQ(typedChar(c.name), c.typed) << c.name;
}

// Runs key names on a field that took the focus showing `shown`.
struct Outcome {
  std::string text;
  bool edited;
  std::vector<std::string> passedOn;  // keys the field left to the program
};
// Every key name must be one keyCode knows, since its result is dereferenced; a key the field's
// key() refuses is recorded in passedOn in the order given.
Outcome typeInto(const std::string& shown, const std::vector<std::string>& keys) {
  FieldTyping f(shown);
  Outcome o;
  for (const auto& k : keys)
    if (!f.key(*keyCode(k), typedChar(k))) o.passedOn.push_back(k);
  o.text = f.text();
  o.edited = f.edited();
  return o;
}

// Each case starts a fresh field showing `shown`. Shown text acts as a selection, so the first
// character or Backspace replaces it whole. Trace of the Left/Right case: "1","3" gives "13"; Left
// puts the cursor before 3; "2" gives "123"; Right goes to the end; "4" gives "1234". Pure moves
// leave edited false.
TEST(FieldTyping, KeysEditTheFieldAsALineEditDoes) {
  struct Case {
    const char* what;
    std::string shown;
    std::vector<std::string> keys;
    std::string text;
    bool edited;
  };
  const Case cases[] = {
      {"the first character replaces what was shown", "1,250.00", {"7", "5"}, "75", true},
      {"padding blanks are no text", "      ", {"4"}, "4", true},
      {"Backspace on the selection clears it", "12", {"Backspace"}, "", true},
      {"Backspace takes the character before the cursor", "", {"1", "2", "3", "Backspace"}, "12", true},
      {"Home then typing inserts in front", "", {"2", "Home", "1"}, "12", true},
      {"Left and Right move without selecting", "", {"1", "3", "Left", "2", "Right", "4"}, "1234", true},
      {"Shift+Home selects back to the start", "", {"a", "b", "Shift+Home", "c"}, "c", true},
      {"Home, Shift+End and Delete clear it", "", {"9", "9", "Home", "Shift+End", "Delete"}, "", true},
      {"Delete takes the character after the cursor", "", {"1", "2", "Home", "Delete"}, "2", true},
      {"Left on a selection goes to its start", "abc", {"Left", "x"}, "xabc", true},
      {"moving alone changes nothing", "abc", {"Home", "End", "Left"}, "abc", false},
      {"Backspace at the start keeps the text", "", {"1", "Home", "Backspace"}, "1", true},
  };
  for (const auto& c : cases) {
    const Outcome o = typeInto(c.shown, c.keys);
    EXPECT_EQ(o.text, c.text) << c.what;
    EXPECT_EQ(o.edited, c.edited) << c.what;
    EXPECT_TRUE(o.passedOn.empty()) << c.what << ": " << o.passedOn.front();
  }
}

// "1" replaces the shown "12", every listed non-character key passes on without touching the text,
// and "2" then appends, giving "12" again.
TEST(FieldTyping, KeysTheFieldLeavesToTheProgram) {
  const Outcome o = typeInto(
      "12", {"1", "Tab", "Shift+Tab", "Enter", "Esc", "F2", "Up", "Down", "PgDn", "Ctrl+C", "Alt+X", "Insert", "2"});
  EXPECT_EQ(o.passedOn, (std::vector<std::string>{"Tab", "Shift+Tab", "Enter", "Esc", "F2", "Up", "Down", "PgDn",
                                                  "Ctrl+C", "Alt+X", "Insert"}));
  EXPECT_EQ(o.text, "12");
}

}  // namespace
}  // namespace trev
