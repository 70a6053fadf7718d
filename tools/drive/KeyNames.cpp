/*
 * Turns a script's key name into a key code of runtime/window/Events.h. Leading Ctrl, Shift and
 * Alt prefixes add their values to the code of the key after them. That key is a letter or digit,
 * a function key F1 to F24, or a word of a fixed table. typedChar maps such a code back to the
 * character it types.
 */
#include "tools/drive/KeyNames.h"

#include <cctype>
#include <map>
#include <string>

#include "runtime/window/Events.h"

namespace trev {

namespace {
std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}
// Upper-case names built once; several words (ESC and ESCAPE, PGUP and PAGEUP) give one code.
const std::map<std::string, int>& names() {
  static const std::map<std::string, int> m = {{"ENTER", key::Enter},
                                               {"ESC", key::Esc},
                                               {"ESCAPE", key::Esc},
                                               {"TAB", key::Tab},
                                               {"BACKSPACE", key::Backspace},
                                               {"SPACE", key::Space},
                                               {"PGUP", key::PgUp},
                                               {"PGDN", key::PgDn},
                                               {"PAGEUP", key::PgUp},
                                               {"PAGEDOWN", key::PgDn},
                                               {"END", key::End},
                                               {"HOME", key::Home},
                                               {"LEFT", key::Left},
                                               {"UP", key::Up},
                                               {"RIGHT", key::Right},
                                               {"DOWN", key::Down},
                                               {"INSERT", key::Insert},
                                               {"DELETE", key::Delete},
                                               {"APPS", key::Apps},
                                               {"PLUS", key::Plus},
                                               {"MINUS", key::Minus},
                                               {"QUOTE", key::Quote},
                                               {"MOUSELEFT", key::MouseLeft},
                                               {"MOUSERIGHT", key::MouseRight},
                                               {"MOUSELEFT2", key::MouseLeft2},
                                               {"MOUSERIGHT2", key::MouseRight2}};
  return m;
}
}  // namespace

std::optional<int> keyCode(std::string_view name) {
  int mods = 0;
  std::string n = upper(name);
  // Prefixes are peeled off while a '+' has something after it: "Ctrl++" gives mod "CTRL", then n
  // is "+", whose '+' ends the name, so the loop stops.
  for (;;) {
    auto plus = n.find('+');
    if (plus == std::string::npos || plus + 1 == n.size()) break;
    std::string mod = n.substr(0, plus);
    if (mod == "CTRL")
      mods += key::Ctrl;
    else if (mod == "SHIFT")
      mods += key::Shift;
    else if (mod == "ALT")
      mods += key::Alt;
    else
      return std::nullopt;
    // Any prefix but CTRL, SHIFT or ALT makes the whole name unknown.
    n = n.substr(plus + 1);
  }
  // The name is upper-cased already, so "a" and "A" both give the code 'A'.
  if (n.size() == 1 && (std::isalnum(static_cast<unsigned char>(n[0])))) return mods + n[0];
  if (n.size() == 1 && n[0] == '+') return mods + key::Plus;
  if (n.size() == 1 && n[0] == '-') return mods + key::Minus;
  // Anything from F1 to F24 is a function key; any other number falls through to the table, which
  // has no such name.
  if (n.size() >= 2 && n[0] == 'F' && std::isdigit(static_cast<unsigned char>(n[1]))) {
    int f = std::stoi(n.substr(1));
    if (f >= 1 && f <= 24) return mods + key::F(f);
  }
  auto it = names().find(n);
  if (it == names().end()) return std::nullopt;
  return mods + it->second;
}

std::optional<char> typedChar(std::string_view name) {
  const std::optional<int> code = keyCode(name);
  // A key held with Ctrl or Alt types nothing, whatever the key.
  if (!code || (*code & (key::Ctrl | key::Alt))) return std::nullopt;
  const bool shift = *code & key::Shift;
  const int bare = shift ? *code - key::Shift : *code;
  // Digits type themselves with or without Shift: "Shift+5" types '5'.
  if (bare >= '0' && bare <= '9') return static_cast<char>(bare);
  // The code of a letter is upper case: "a" types 'a', "Shift+a" types 'A'.
  if (bare >= 'A' && bare <= 'Z') return static_cast<char>(shift ? bare : bare - 'A' + 'a');
  switch (bare) {
    case key::Space: return ' ';
    case key::Plus: return '+';
    case key::Minus: return '-';
    case key::Quote: return '\'';
    // Other named keys, such as Enter, Tab or the arrows, type no character.
    default: return std::nullopt;
  }
}

}  // namespace trev
