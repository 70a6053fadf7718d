/*
 * Reads a test script line by line, drives the program's windows with it, and checks what they
 * show. Each line's first word picks an entry from commands(). line() then waits for the program
 * to come to rest, hands over any pending typed text, and calls that entry's member with the rest
 * of the line. Each command works one of two ways: with a surface_ it clicks, types and reads
 * through the drawn desktop; without one it sends UserInput to the model and reads snapshots from
 * the HeadlessDesktop. The picked window, the field being typed into, the last run program's
 * output and the pass and failure counts all carry from line to line. After each step, run() also
 * counts layout and drawing problems as failures, and shutdown() answers open dialogs and closes
 * the program's threads at the end.
 */
#include "tools/drive/Script.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <thread>

#include "runtime/data/KeyedFile.h"
#include "runtime/values/Date.h"
#include "runtime/values/Ini.h"
#include "runtime/values/Number.h"
#include "runtime/window/DefaultButton.h"
#include "runtime/window/Layout.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/WindowManager.h"
#include "tools/drive/KeyNames.h"

namespace trev {

namespace fs = std::filesystem;

namespace {

// The height of a list row in dialog units, as the Qt desktop draws it (one line).
constexpr int kListRowUnits = 8;

// Returns a copy without whitespace at either end; the cast to unsigned char keeps isspace defined
// for bytes above 127. For example "  ok \t" gives "ok".
std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}
// Upper-cases byte by byte so that names can be compared without regard to case.
std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}
// Lower-cases the command word; line() compares it exactly with the names in commands(), so it
// only matches names written in lower case.
std::string lowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}
// Equal regardless of case and of blanks at either end: " ok" and "OK " are the same. Used for
// words a script writer types loosely, such as choices, buttons and "Cancel".
bool same(std::string_view a, std::string_view b) { return upper(trim(a)) == upper(trim(b)); }
// What a window shows is compared exactly, blanks at both ends aside.
bool shows(std::string_view got, std::string_view want) { return trim(got) == trim(want); }
// First word and the rest of the line.
std::pair<std::string, std::string> split(const std::string& s) {
  // For example "press  ?Ok " gives {"press", "?Ok"}. The rest is trimmed but keeps its inner
  // blanks, and a line with no blank gives an empty rest.
  std::string t = trim(s);
  auto sp = t.find_first_of(" \t");
  if (sp == std::string::npos) return {t, ""};
  return {t.substr(0, sp), trim(t.substr(sp + 1))};
}
// Splits on any run of whitespace and never yields an empty word; quotes have no meaning here
// (quotedWords handles them).
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}
// Drops hot-key marks: a lone '&' is removed and "&&" becomes one '&', so "Save && &Exit" becomes
// "Save & Exit". A lone '&' at the very end also disappears.
std::string withoutAmp(std::string_view s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') r += '&', ++i;
      continue;
    }
    r += s[i];
  }
  return r;
}
// The whole string must be the number. std::stol may skip leading blanks, but `used` must reach
// the end, so "12" gives 12 while "12a", "12 " and "" give nullopt. Out-of-range values throw and
// also give nullopt.
std::optional<long> number(const std::string& s) {
  try {
    std::size_t used = 0;
    long v = std::stol(s, &used);
    if (used == s.size()) return v;
  } catch (...) {
  }
  return std::nullopt;
}
// Words of a line; a double-quoted stretch is one word (or part of one) with its blanks.
std::optional<std::vector<std::string>> quotedWords(const std::string& s) {
  // A quote toggles quoting, is itself dropped, and sticks to the characters around it: a"b c"d is
  // the single word `ab cd`, and "" on its own is an empty word. An unbalanced quote gives nullopt
  // so callers can report it.
  std::vector<std::string> out;
  std::string cur;
  bool inWord = false, quoted = false;
  for (char c : s) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (inWord) out.push_back(cur);
      cur.clear();
      inWord = false;
    } else {
      cur += c;
      inWord = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inWord) out.push_back(cur);
  return out;
}
// dd/mm/yyyy; nullopt when it is no such day.
std::optional<LONG> dayOf(const std::string& s) {
  int d = 0, m = 0, y = 0;
  char a = 0, b = 0;
  std::istringstream in(s);
  // The stream must be used up, so trailing text after the year fails.
  if (!(in >> d >> a >> m >> b >> y) || a != '/' || b != '/' || !in.eof()) return std::nullopt;
  // daysInMonth rejects days such as 31/04/2020 or 29/02/2019, and years outside 1801..9999 are
  // refused. DATE takes the month first.
  if (m < 1 || m > 12 || d < 1 || y < 1801 || y > 9999 || d > daysInMonth(m, y)) return std::nullopt;
  return DATE(m, d, y);
}
// hh:mm as the runtime's time (hundredths since midnight, plus one).
std::optional<LONG> timeOf(const std::string& s) {
  int h = 0, m = 0;
  char c = 0;
  std::istringstream in(s);
  // For example "08:30" gives (8*60+30)*6000+1 = 3060001, and "00:00" gives 1. today() passes 0
  // when no time is given, and no parsed time equals 0.
  if (!(in >> h >> c >> m) || c != ':' || !in.eof() || h < 0 || h > 23 || m < 0 || m > 59) return std::nullopt;
  return (h * 60L + m) * 6000L + 1;
}
// A path the script names: relative to the data directory, never outside it.
std::optional<fs::path> inData(const std::string& name) {
  // Empty and absolute names are refused outright.
  fs::path p(name);
  if (name.empty() || p.is_absolute()) return std::nullopt;
  int depth = 0;
  // Normalising folds inner ".." parts away: "a/../b" becomes "b" and passes, while "a/../../x"
  // becomes "../x", whose first part takes the depth below zero and is refused.
  for (const auto& part : p.lexically_normal()) {
    if (part == "..")
      --depth;
    else if (part != ".")
      ++depth;
    if (depth < 0) return std::nullopt;
  }
  // The accepted path is joined to the current working directory, which serves as the data
  // directory.
  return fs::current_path() / p;
}
// The key code a character typed into a list gives, as the desktop sends it.
std::optional<int> charKey(char c) {
  // A lower-case letter gives its upper-case code ('a', 97, gives 65), an upper-case letter adds
  // the key::Shift flag, and a digit is its own code. The listed punctuation uses the codes shown;
  // any other character has no code, and type() fails on it.
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 'A' && c <= 'Z') return c + key::Shift;
  if (c >= '0' && c <= '9') return c;
  switch (c) {
    case ' ': return key::Space;
    case ',': return 188;
    case '-': return 189;
    case '_': return 189 + key::Shift;
    case '.': return 190;
    case '/': return 191;
    case '\'': return key::Quote;
    default: return std::nullopt;
  }
}
// A popup's items as they are compared: separators left out, hot-key marks dropped, the
// marks for ticked ("+") and disabled ("~") kept.
std::vector<std::string> popupItems(const std::string& items) {
  // For example "~+&Save|-| Open " gives {"+~Save", "Open"}. The marks are sorted so that "~+" and
  // "+~" compare equal, and each item is trimmed before its marks are read.
  std::vector<std::string> out;
  std::istringstream in(items);
  for (std::string item; std::getline(in, item, '|');) {
    item = trim(item);
    if (item == "-") continue;
    std::string marks;
    while (!item.empty() && (item[0] == '+' || item[0] == '~')) marks += item[0], item.erase(0, 1);
    std::sort(marks.begin(), marks.end());
    out.push_back(marks + trim(withoutAmp(item)));
  }
  return out;
}
// Joins with '|' for failure messages, for example {"a", "b"} gives "a|b".
std::string joined(const std::vector<std::string>& v) {
  std::string r;
  for (const auto& x : v) r += (r.empty() ? "" : "|") + x;
  return r;
}
// A property of a control as the model holds it (what the program's own prop read gives).
// A control without a font of its own reports its window's.
std::string modelProp(const ShownWindow& w, const ControlState& c, int number) {
  const FontDef& own = c.font;
  // Menus are drawn in the desktop's font, never the window's: only a font of their own shows.
  const bool menu = c.kind == ControlKind::Menu || c.kind == ControlKind::Item || c.kind == ControlKind::MenuBar;
  const FontDef& win = menu ? FontDef{} : w.snap.def.font;
  // Hide, Disable, ReadOnly and Required read as "1" or "". A zero size, style or charset counts
  // as unset and falls back to the window's value (for menus, to an empty FontDef). The colour
  // never falls back. Any number not listed is looked up in `extra` and is "" when absent.
  switch (number) {
    case prop::Text: return c.text;
    case prop::Tip: return c.tip;
    case prop::Msg: return c.msg;
    case prop::Icon: return c.icon;
    case prop::Hide: return c.hidden ? "1" : "";
    case prop::Disable: return c.disabled ? "1" : "";
    case prop::ReadOnly: return c.readOnly ? "1" : "";
    case prop::Required: return c.required ? "1" : "";
    case prop::FontName: return own.name.empty() ? win.name : own.name;
    case prop::FontSize: return std::to_string(own.size ? own.size : win.size);
    case prop::FontColor: return std::to_string(own.color);
    case prop::FontStyle: return std::to_string(own.style ? own.style : win.style);
    case prop::FontCharset: return std::to_string(own.charset ? own.charset : win.charset);
    case prop::Background: return std::to_string(c.background);
    case prop::Value:
    case prop::Selected:
    case prop::Progress: return std::to_string(c.value);
    case prop::Items: return std::to_string(c.rows.size());
    case prop::RangeLow: return std::to_string(c.rangeLow);
    case prop::RangeHigh: return std::to_string(c.rangeHigh);
    case prop::ColumnCount: return std::to_string(c.columns.size());
    default: {
      auto it = c.extra.find(number);
      return it == c.extra.end() ? std::string() : it->second;
    }
  }
}

// Matches case-blind but does not trim. It returns 0 for an unknown name. answer() tests the
// result with & against the box's buttons, so the values act as bit flags.
int buttonNamed(const std::string& s) {
  static const std::pair<const char*, int> names[] = {
      {"OK", button::Ok},       {"YES", button::Yes},       {"NO", button::No},         {"ABORT", button::Abort},
      {"RETRY", button::Retry}, {"IGNORE", button::Ignore}, {"CANCEL", button::Cancel}, {"HELP", button::Help}};
  for (auto& [n, b] : names)
    if (upper(s) == n) return b;
  return 0;
}
// These words appear in failure messages and are what expect-dialog compares with; "?" only comes
// back for a kind outside the switch.
std::string kindName(ModalKind k) {
  switch (k) {
    case ModalKind::Message: return "message";
    case ModalKind::Popup: return "popup";
    case ModalKind::FileOpen: return "open";
    case ModalKind::FileSave: return "save";
    case ModalKind::Folder: return "folder";
    case ModalKind::Printer: return "printer";
  }
  return "?";
}
// What a control "shows" for expect.
std::string shown(const ShownWindow& w, const ControlState& c) {
  // An option shows the text of its radio child whose radioValue equals the option's value, or ""
  // when none does.
  if (c.kind == ControlKind::Option) {
    for (const auto& d : w.snap.def.controls())
      if (d.kind == ControlKind::Radio && d.parent == c.number && d.radioValue == c.value) return withoutAmp(d.text);
    return "";
  }
  if (c.kind == ControlKind::Check) return c.checked ? "1" : "0";
  // A list's value is 1-based: a value of 2 shows rows[1][0]. An out-of-range value or an empty
  // row shows "".
  if (c.kind == ControlKind::List) {
    if (c.value >= 1 && c.value <= static_cast<long>(c.rows.size()) && !c.rows[c.value - 1].empty())
      return c.rows[c.value - 1][0];
    return "";
  }
  if (c.kind == ControlKind::Progress) return std::to_string(c.value);
  return withoutAmp(c.text);
}

}  // namespace

// desk_ and out_ are kept as references, so the desktop and the stream must outlive the Script.
Script::Script(HeadlessDesktop& desk, std::string name, fs::path folder, std::ostream& out)
    : desk_(desk), name_(std::move(name)), folder_(std::move(folder)), out_(out) {}

// Counts one failure and writes "name:line: text: why". It always returns false, so a command can
// end with `return fail(...)`.
bool Script::fail(const std::string& why) {
  ++result_.failed;
  out_ << name_ << ":" << lineNo_ << ": " << lineText_ << ": " << why << "\n";
  return false;
}
// Only check() counts passes. A malformed command that calls fail() directly counts a failure
// without any matching pass.
bool Script::check(bool ok, const std::string& why) {
  if (ok) {
    ++result_.passed;
    return true;
  }
  return fail(why);
}
bool Script::settled() {
  // Waits up to 60000 ms, through the drawn desktop when there is one, else through the model. A
  // timeout counts one failure.
  const bool ok = surface_ ? surface_->settle(60000) : settle(60000);
  return ok || fail("the program did not come to rest within 60 s");
}
// Surface actions return an empty string on success, else the reason. Empty means wait for the
// program to settle; a reason counts one failure and yields false.
bool Script::done(const std::string& why) { return why.empty() ? settled() : fail(why) && false; }

std::optional<ShownWindow> Script::current() {
  // A window picked by `window` stays current until another one opens.
  if (picked_ && desk_.windowsOpened() == pickedAt_)
    if (auto w = desk_.window(picked_)) return w;
  // Otherwise the pick is dropped for good and the newest window is current.
  picked_ = 0;
  return desk_.newest();
}

std::optional<ShownWindow> Script::windowWith(const std::string& equate, int& n) {
  auto w = current();
  if (!w) {
    fail("no window is open");
    return std::nullopt;
  }
  // n is an out-parameter. A result of 0 means the window has no control with that equate; both
  // this failure and the no-window one are counted here.
  n = w->number(equate);
  if (!n) {
    fail("window \"" + w->snap.caption + "\" has no control " + equate);
    return std::nullopt;
  }
  return w;
}

// The layout model's check of every open window, in fixed metrics: it proves the definitions
// and the grid rules, whatever the desktop draws (each problem told once a run).
std::vector<std::string> Script::modelProblems() {
  // Static, so every window is measured with the same fixed metrics on every step.
  static const FixedMeasure metrics;
  std::vector<std::string> found;
  // Only the windows changedSince(modelSeen_) are checked. Frames are skipped.
  for (const ShownWindow& w : desk_.changedSince(modelSeen_)) {
    if (w.snap.def.type == WindowType::Frame) continue;
    // Headless, the lists read the rows this model gives them in the window's size.
    const WindowLayout l = layOut(w.snap.def, w.snap.controls, metrics,
                                  surface_ ? LayoutSize{} : layoutRoomOf(w.snap.def, w.snap.geometry, metrics));
    // With a surface the layout gets an empty LayoutSize, and the last argument tells
    // layoutProblems that a screen exists. Headless, it gets the room of the window's own
    // geometry.
    for (const std::string& p :
         layoutProblems(w.snap.def, w.snap.controls, l, metrics, w.snap.caption, language_, !surface_))
      if (modelReported_.insert(p).second) found.push_back("layout model: " + p);
    for (const std::string& p : defaultButtonProblems(w.snap.def, w.snap.caption, language_))
      if (modelReported_.insert(p).second) found.push_back("layout model: " + p);
  }
  return found;
}

// Sends to the program by window id and does not wait; callers settle afterwards.
void Script::send(const ShownWindow& w, const UserInput& in) { ProgramPort::input(w.snap.id, in); }

// A user cannot reach a window while its thread shows a dialog or a window above it.
bool Script::reachable(const ShownWindow& w) {
  // Any pending modal on the window's thread blocks it. A message or popup is named plainly, for
  // example "a message of that window's thread is open"; the others add "dialog", as in "a save
  // dialog of ...".
  for (const auto& m : desk_.pendingModals())
    if (m.thread == w.snap.thread)
      return fail("a " + kindName(m.kind) +
                  (m.kind == ModalKind::Message || m.kind == ModalKind::Popup ? "" : " dialog") +
                  " of that window's thread is open");
  // A window of the same thread above this one blocks it too.
  if (auto above = desk_.windowAbove(w.snap.id))
    return fail("window \"" + *above + "\" of the same thread is open above \"" + w.snap.caption + "\"");
  return true;
}

ScriptResult Script::run(std::istream& in) {
  std::string text;
  int n = 0;
  // Lines are numbered from 1. Blank and '#' lines are skipped, including the after-step checks.
  while (std::getline(in, text)) {
    // line() stores the trimmed text in lineText_. Its return value is not needed here because
    // every failure is already counted.
    line(++n, text);
    if (lineText_.empty() || lineText_[0] == '#') continue;
    // The step's own failure aside, what it left on the screen must be laid out right: the
    // layout model's check everywhere, and what is drawn where there is a screen.
    for (const std::string& problem : modelProblems()) fail(problem);
    if (surface_)
      for (const std::string& problem : surface_->afterStep(language_)) fail(problem);
  }
  // When the input ends, the program is shut down and the totals are returned.
  shutdown();
  return result_;
}

bool Script::line(int number_, const std::string& raw) {
  lineNo_ = number_;
  std::string text = trim(raw);
  lineText_ = text;
  // Comments and blank lines do nothing and need no settling.
  if (text.empty() || text[0] == '#') return true;
  auto [name, rest] = split(text);
  const std::string lower = lowerCase(name);
  const auto all = commands();
  const auto command = std::find_if(all.begin(), all.end(), [&](const DriveCommand& c) { return c.name == lower; });
  // An unknown word fails before any waiting.
  if (command == all.end()) return fail("unknown command");
  // Every command starts from a program at rest.
  if (!settled()) return false;
  // A field typed into hands its text over once the user does anything else there (a click
  // elsewhere takes the focus from it); `set` of that field types over it.
  if (typing_ && !command->keepsTyping && commitTyping(0) && !settled()) return false;
  // Calls the command's member function through its pointer, with the rest of the line.
  return (this->*command->run)(rest);
}

bool Script::language(const std::string& rest) {
  // A non-number fails without changing the language.
  auto v = number(rest);
  if (!v) return fail("language needs a number");
  // language_ is what the layout checks use from now on.
  language_ = static_cast<int>(*v);
  FrameHooks& h = frameHooks();
  // If the frame offers setLanguage it is called; otherwise getLanguage is replaced by a lambda
  // that returns the chosen number.
  if (h.setLanguage) {
    h.setLanguage(static_cast<int>(*v));
  } else {
    int lang = static_cast<int>(*v);
    h.getLanguage = [lang] { return lang; };
  }
  // followLanguage_, when set, is told the new number as well.
  if (followLanguage_) followLanguage_(static_cast<int>(*v));
  return true;
}

bool Script::start(const std::string& rest) {
  // findProcedure gives null for an unknown name.
  const Procedure* p = findProcedure(rest);
  if (!p) return fail("no procedure named " + rest);
  START(*p, 25000);
  // Dropping the pick makes the newest window, often the one just started, current.
  picked_ = 0;
  return settled();
}

bool Script::window(const std::string& rest) {
  // Up to 100 tries, each one settling and then sleeping 50 ms, so a window that opens a little
  // later is still found.
  for (int tries = 0; tries < 100; ++tries) {
    if (surface_)
      surface_->settle(60000);
    else
      settle(60000);
    if (auto w = desk_.byCaption(rest)) {
      picked_ = w->snap.id;
      // Recording windowsOpened() makes current() keep this pick until another window opens.
      pickedAt_ = desk_.windowsOpened();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return fail("no window with caption \"" + rest + "\"");
}

std::optional<Script::Target> Script::target(const std::string& rest) {
  auto [equate, arg] = split(rest);
  int n = 0;
  auto w = windowWith(equate, n);
  if (!w) return std::nullopt;
  // If the target is the field being typed into, the typed text is discarded, so `set` types over
  // it.
  if (typing_ && typing_->window == w->snap.id && typing_->control == n)
    typing_.reset();
  else if (typing_ && commitTyping(0) && (!settled() || !(w = windowWith(equate, n))))
    return std::nullopt;
  if (!reachable(*w)) return std::nullopt;
  // Visibility and enablement come from the drawn widget when there is one, else from the model's
  // snapshot.
  if (surface_) {
    const ControlView v = surface_->read(*w, n);
    if (!v.found) {
      fail(equate + " is not drawn");
      return std::nullopt;
    }
    if (!v.visible) {
      fail(equate + " is hidden");
      return std::nullopt;
    }
    if (!v.enabled) {
      fail(equate + " is disabled");
      return std::nullopt;
    }
  } else {
    if (!w->shows(n)) {
      fail(equate + " is hidden");
      return std::nullopt;
    }
    if (!w->enabled(n)) {
      fail(equate + " is disabled");
      return std::nullopt;
    }
  }
  // arg is the line after the equate, with its inner blanks kept.
  return Target{std::move(*w), n, equate, arg};
}

bool Script::set(const std::string& rest) {
  auto t = target(rest);
  if (!t) return false;
  const auto& [w, n, equate, arg] = *t;
  const ControlState* c = w.control(n);
  // An option is set by the text of one of its radios (compared case-blind, hot-key marks ignored)
  // or by a radioValue number; the first radio that matches wins.
  if (c->kind == ControlKind::Option) {
    int radio = 0;
    for (const auto& d : w.snap.def.controls())
      if (d.kind == ControlKind::Radio && d.parent == n &&
          (same(withoutAmp(d.text), arg) || (number(arg) && *number(arg) == d.radioValue))) {
        radio = d.number;
        break;
      }
    // No matching radio means the choice does not exist.
    if (!radio) return fail(equate + " has no choice \"" + arg + "\"");
    if (surface_) return done(surface_->click(w, radio));
    send(w, UserInput{InputKind::Press, radio});
    return settled();
  }
  if (c->kind == ControlKind::Check) {
    // Only "1" and "0" are accepted, with no trimming.
    if (arg != "1" && arg != "0") return fail("a check is set to 1 or 0");
    const bool want = arg == "1";
    const bool now = surface_ ? surface_->read(w, n).checked : c->checked;
    // A check already in the wanted state is not clicked, because a click would toggle it.
    if (want == now) return settled();
    if (surface_) return done(surface_->click(w, n));
    send(w, UserInput{InputKind::Press, n});
    return settled();
  }
  // Read-only fields are refused before typing.
  if (surface_ ? surface_->read(w, n).readOnly : c->readOnly) return fail(equate + " is read-only");
  if (surface_) return done(surface_->type(w, n, arg));
  // Headless typing goes through Focus, Text and Tab (see setHeadless).
  return setHeadless(w, n, arg);
}

bool Script::press(const std::string& rest) {
  auto t = target(rest);
  if (!t) return false;
  // Only a target that passed target()'s checks is pressed.
  if (surface_) return done(surface_->click(t->w, t->n));
  send(t->w, UserInput{InputKind::Press, t->n});
  return settled();
}

bool Script::choose(const std::string& rest) {
  auto t = target(rest);
  if (!t) return false;
  const auto& [w, n, equate, arg] = *t;
  auto row = number(arg);
  // The row must be a whole number; its range is left to the program or the surface.
  if (!row) return fail("choose needs a row number");
  if (surface_) return done(surface_->choose(w, n, static_cast<int>(*row)));
  // A click on a list's row gives it the focus too.
  if (w.control(n)->kind == ControlKind::List && w.snap.focus != n) {
    send(w, UserInput{InputKind::Focus, n});
    if (!settled()) return false;
  }
  UserInput in{InputKind::Choose, n};
  in.row = static_cast<int>(*row);
  send(w, in);
  return settled();
}

bool Script::mouse(const std::string& rest) {
  auto t = target(rest);
  if (!t) return false;
  const auto& [w, n, equate, arg] = *t;
  const ControlState* c = w.control(n);
  // The first word is a mouse code taken through keyCode. Optional x and y are the second and
  // third words; a non-number becomes 0, and with fewer than three words the input keeps its
  // default position.
  auto ws = words(arg);
  std::optional<int> code = ws.empty() ? std::nullopt : keyCode(ws[0]);
  if (!code) return fail("mouse needs a mouse code");
  UserInput in{InputKind::Mouse, n};
  in.code = *code;
  if (ws.size() >= 3)
    in.x = static_cast<int>(number(ws[1]).value_or(0)), in.y = static_cast<int>(number(ws[2]).value_or(0));
  // A control that takes no mouse (a calendar's day cell): the click goes to the region
  // laid over it, at the control's position.
  if (c->kind != ControlKind::Region && c->kind != ControlKind::Image && c->kind != ControlKind::List &&
      c->kind != ControlKind::Graph) {
    const GridCell& at = w.snap.def.find(n)->layout;
    // A point just inside the control: half its width capped at 5 and half its height capped at 4.
    // A cell at (20,10) of size 14×6 gives x = 25 and y = 13.
    const int x = at.x + std::min(at.width / 2, 5), y = at.y + std::min(at.height / 2, 4);
    int region = 0;
    // When several shown overlay regions cover the point, the last one in definition order wins.
    for (const auto& d : w.snap.def.controls())
      if (d.kind == ControlKind::Region && d.overlay && x >= d.layout.x && x < d.layout.x + d.layout.width &&
          y >= d.layout.y && y < d.layout.y + d.layout.height && w.shows(d.number))
        region = d.number;
    if (!region) return fail(equate + " takes no mouse and no region lies over it");
    const GridCell& r = w.snap.def.find(region)->layout;
    // The coordinates become relative to the region: with the region at (16,8), the point (25,13)
    // is sent as (9,5).
    if (surface_) return done(surface_->mouse(w, region, in.code, x - r.x, y - r.y));
    in.control = region;
    in.x = x;
    in.y = y;
  }
  if (surface_) return done(surface_->mouse(w, n, in.code, in.x, in.y));
  // A left or right click on a list's row highlights that row first, as the widget does:
  // the program then reads the row clicked, not the one highlighted before.
  if (c->kind == ControlKind::List && (in.code == key::MouseLeft || in.code == key::MouseLeft2 ||
                                       in.code == key::MouseRight || in.code == key::MouseRight2)) {
    // The row comes from y in list row units: y = 20 gives 20/8+1 = 3. A negative y gives 0, which
    // skips the row pick.
    const int row = in.y >= 0 ? in.y / kListRowUnits + 1 : 0;
    if (w.snap.focus != n) {
      send(w, UserInput{InputKind::Focus, n});
      if (!settled()) return false;
    }
    // A Choose is sent only when the row exists and differs from the one already highlighted; the
    // click itself follows either way.
    if (row >= 1 && row <= static_cast<int>(w.control(n)->rows.size()) && row != w.control(n)->value) {
      UserInput pick{InputKind::Choose, n};
      pick.row = row;
      send(w, pick);
      if (!settled()) return false;
    }
  }
  send(w, in);
  return settled();
}

bool Script::wheel(const std::string& rest) {
  auto t = target(rest);
  if (!t) return false;
  const auto& [w, n, equate, arg] = *t;
  const std::optional<long> notches = number(arg);
  // notches may be negative, which scrolls up.
  if (!notches) return fail("wheel needs a number of notches");
  if (surface_) return done(surface_->wheel(w, n, static_cast<int>(*notches)));
  const ControlState* c = w.control(n);
  // Headless, only images scroll.
  if (c->kind != ControlKind::Image) return fail(equate + " is not an image");
  // Reads an integer property from `extra` with atoi; a missing one is 0.
  auto num = [&](int p) {
    auto it = c->extra.find(p);
    return it == c->extra.end() ? 0 : std::atoi(it->second.c_str());
  };
  // As the drawn page: one taller than its view moves 25 of 255 a notch; one that fits stays.
  const int height = c->extra.count(prop::Height) ? num(prop::Height) : w.snap.def.find(n)->layout.height;
  // A page no taller than its view does not move; the step only settles.
  if (num(prop::NoHeight) <= height) return settled();
  UserInput in{InputKind::Scroll, n};
  // For example position 240 with 2 notches gives 290, clamped to 255; position 50 with -3 notches
  // gives -25, clamped to 0.
  in.row = std::clamp(num(prop::VScrollPos) + 25 * static_cast<int>(*notches), 0, 255);
  // The horizontal position is sent unchanged.
  in.x = num(prop::HScrollPos);
  send(w, in);
  return settled();
}

bool Script::key(const std::string& rest) {
  auto w = current();
  if (!w) return fail("no window is open");
  if (!reachable(*w)) return false;
  // Each word is one key. An unknown word stops the line, and the keys before it have already been
  // sent.
  for (const auto& k : words(rest)) {
    auto code = keyCode(k);
    if (!code) return fail("unknown key " + k);
    if (surface_) {
      // To whatever has the keyboard focus in the active window, as a keyboard does.
      if (auto why = surface_->key(k); !why.empty()) return fail(why);
      if (!settled()) return false;
      continue;
    }
    if (!keyHeadless(*w, k, *code)) return false;
    // A key may open or close windows, so the current window is read again before the next key;
    // the loop stops when none is left.
    w = current();
    if (!w) break;
  }
  return true;
}

bool Script::close(const std::string&) {
  auto w = current();
  if (!w) return fail("no window is open");
  if (!reachable(*w)) return false;
  if (surface_) return done(surface_->close(*w));
  // A close-box click on the current window, headless.
  UserInput in;
  in.kind = InputKind::CloseBox;
  send(*w, in);
  return settled();
}

bool Script::resize(const std::string& rest) {
  std::istringstream in(rest);
  int width = 0, height = 0;
  // Both sizes must be positive whole numbers.
  if (!(in >> width >> height) || width <= 0 || height <= 0) return fail("resize takes a width and a height");
  auto w = current();
  if (!w) return fail("no window is open");
  if (!reachable(*w)) return false;
  if (!w->snap.def.resizable) return fail("window \"" + w->snap.caption + "\" cannot be resized");
  if (surface_) return done(surface_->resize(*w, width, height));
  // Headless, the window keeps its position and only its size changes.
  WindowGeometry g = w->snap.geometry;
  g.width = width;
  g.height = height;
  desk_.resize(w->snap.id, g);
  return settled();
}

bool Script::answer(const std::string& rest) {
  // Only the newest pending modal is answered.
  auto m = desk_.pendingModal();
  if (!m) return fail("no dialog is open");
  ModalAnswer a;
  switch (m->kind) {
    case ModalKind::Message:
      a.button = buttonNamed(rest);
      // The name must be one of the buttons the box offers, tested as a bit flag.
      if (!a.button || !(a.button & m->buttons)) return fail("the message box has no button " + rest);
      break;
    case ModalKind::Popup: {
      auto n = number(rest);
      if (n) {
        // A number is passed as the item without any range check here.
        a.item = static_cast<int>(*n);
      } else {
        std::istringstream items(m->items);
        int i = 0;
        // Separators are skipped and not counted, so items are numbered 1, 2, ... among the rest.
        // When several items match, the last match wins.
        for (std::string item; std::getline(items, item, '|');) {
          if (trim(item) == "-") continue;  // separators are not numbered
          ++i;
          std::string t = item;
          while (!t.empty() && (t[0] == '+' || t[0] == '~')) t.erase(0, 1);
          if (same(withoutAmp(t), rest)) a.item = i;
        }
        // "Cancel" with no matching item leaves item 0.
        if (!a.item && !same(rest, "Cancel")) return fail("the popup has no item " + rest);
      }
      break;
    }
    case ModalKind::Printer:
      // OK keeps the printer; "file PATH" chooses printing to a PDF file; any other text
      // names the printer chosen.
      a.button = same(rest, "Cancel") ? button::Cancel : button::Ok;
      // For example "file out/a.pdf" sets an absolute a.file, "OK" keeps the printer, and "Lab 2"
      // sets a.path to that printer name.
      if (a.button == button::Ok && rest.size() > 5 && same(rest.substr(0, 5), "file "))
        a.file = fs::absolute(trim(rest.substr(5))).string();
      else if (a.button == button::Ok && !same(rest, "OK"))
        a.path = rest;
      break;
    default:
      // File and folder dialogs get the path made absolute against the working directory; Cancel
      // leaves the path empty.
      if (!same(rest, "Cancel")) a.path = fs::absolute(rest).string();
      break;
  }
  // With a surface the drawn dialog is answered; headless, the answer goes straight to the
  // desktop.
  if (surface_) return done(surface_->answer(*m, a));
  desk_.answer(m->id, a);
  return settled();
}

bool Script::today(const std::string& rest) {
  auto ws = words(rest);
  std::optional<LONG> day = ws.empty() ? std::nullopt : dayOf(ws[0]);
  // With no time word the time is 0. Three or more words fail below.
  std::optional<LONG> time = ws.size() == 2 ? timeOf(ws[1]) : std::optional<LONG>(0);
  if (!day || !time || ws.size() > 2) return fail("today needs DD/MM/YYYY and may add HH:MM");
  // The fixed day stays in force until shutdown() clears it with 0.
  fixTodayForTests(*day, *time);
  return true;
}

bool Script::makeFolder(const std::string& rest) {
  auto dir = inData(rest);
  // Only paths inside the data directory are accepted (see inData).
  if (!dir) return fail("mkdir takes a folder inside the data directory");
  std::error_code ec;
  // An existing folder is not an error, since create_directories reports none in that case.
  fs::create_directories(*dir, ec);
  return !ec || fail("cannot make " + rest + ": " + ec.message());
}

// A file of the data directory only (a shipped table, for a script that starts without it).
bool Script::remove(const std::string& rest) {
  // Directories are refused. A missing file makes fs::remove return false with no error code,
  // hence "it is not there".
  auto file = inData(rest);
  if (!file || fs::is_directory(*file)) return fail("remove takes a file inside the data directory");
  std::error_code ec;
  return fs::remove(*file, ec) || fail("cannot remove " + rest + (ec ? ": " + ec.message() : ": it is not there"));
}

bool Script::copy(const std::string& rest) {
  std::error_code ec;
  // The source is relative to the script's folder; the copy lands in the working directory under
  // the file name alone, so "sub/t.dat" becomes "t.dat".
  fs::path from = folder_ / rest;
  // An existing file of that name is overwritten.
  fs::copy_file(from, fs::current_path() / from.filename(), fs::copy_options::overwrite_existing, ec);
  return !ec || fail("cannot copy " + from.string() + ": " + ec.message());
}

bool Script::expectOutput(const std::string& rest) {
  if (!ran_) return check(false, "no program was run");
  // A substring of standard output and standard error together, both caught by one pipe in
  // runProgram.
  return check(ran_->output.find(rest) != std::string::npos, "the program wrote \"" + ran_->output + "\"");
}

bool Script::expectExit(const std::string& rest) {
  if (!ran_) return check(false, "no program was run");
  auto n = number(rest);
  if (!n) return fail("expect-exit needs a number");
  // A program ended by a signal reports 128 plus the signal number (see runProgram).
  return check(*n == ran_->exit, "the program ended with " + std::to_string(ran_->exit));
}

bool Script::expectEmpty(const std::string& rest) {
  std::error_code ec;
  // The name goes through resolveFileName, the same mapping that the other file checks use.
  fs::path dir = resolveFileName(rest);
  if (!fs::is_directory(dir, ec)) return check(false, rest + " is no folder");
  std::vector<std::string> held;
  for (const auto& e : fs::directory_iterator(dir, ec)) held.push_back(e.path().filename().string());
  // Sorted, so the failure message is the same from run to run.
  std::sort(held.begin(), held.end());
  return check(held.empty(), rest + " holds " + joined(held));
}

bool Script::expectSame(const std::string& rest) {
  // Quotes let a file name contain blanks.
  auto ws = quotedWords(rest);
  if (!ws || ws->size() != 2) return fail("expect-same FILE FILE");
  std::string bytes[2];
  for (int i = 0; i < 2; ++i) {
    std::ifstream in(resolveFileName((*ws)[i]), std::ios::binary);
    if (!in) return check(false, (*ws)[i] + " cannot be read");
    bytes[i].assign(std::istreambuf_iterator<char>(in), {});
  }
  if (bytes[0] == bytes[1]) return check(true, "");
  std::size_t at = 0;
  while (at < bytes[0].size() && at < bytes[1].size() && bytes[0][at] == bytes[1][at]) ++at;
  return check(false, "they differ from byte " + std::to_string(at) + " (sizes " + std::to_string(bytes[0].size()) +
                          " and " + std::to_string(bytes[1].size()) + ")");
}

// The newest dialog's text (a message box) or items (a popup menu) as the desktop shows them;
// nullopt, the check failed, when no such dialog is open or it is not drawn.
std::optional<std::string> Script::openDialog(ModalKind kind) {
  // Only the newest pending modal is looked at, so a message box beneath a popup is not found.
  const std::string what = kind == ModalKind::Message ? "message box" : "popup menu";
  auto m = desk_.pendingModal();
  if (!m || m->kind != kind) {
    check(false, "no " + what + " is open");
    return std::nullopt;
  }
  // Headless, the model's text or items are returned as they are; with a surface, request()
  // returns what is drawn or nullopt.
  if (!surface_) return kind == ModalKind::Message ? m->text : m->items;
  auto drawn = surface_->request(*m);
  if (!drawn) check(false, "the " + what + " is not drawn");
  return drawn;
}

bool Script::expectPopupItems(const std::string& rest) {
  const auto items = openDialog(ModalKind::Popup);
  if (!items) return false;
  // Both sides are normalised the same way and compared as whole lists, order included.
  const auto got = popupItems(*items), want = popupItems(rest);
  return check(got == want, "the popup offers \"" + joined(got) + "\"");
}

bool Script::expectMessage(const std::string& rest) {
  const auto text = openDialog(ModalKind::Message);
  // A substring test on the raw text.
  return text && check(text->find(rest) != std::string::npos, "the message box shows \"" + *text + "\"");
}

bool Script::expectPopup(const std::string& rest) {
  const auto items = openDialog(ModalKind::Popup);
  // A substring test on the raw item string, with marks and '|' included.
  return items && check(items->find(rest) != std::string::npos, "the popup offers \"" + *items + "\"");
}

bool Script::expectDialog(const std::string& rest) {
  auto m = desk_.pendingModal();
  if (!m) return check(false, "no dialog is open");
  // With a surface, the dialog must also be drawn.
  if (surface_ && !surface_->request(*m)) return check(false, "the " + kindName(m->kind) + " dialog is not drawn");
  return check(same(kindName(m->kind), rest), "the open dialog is a " + kindName(m->kind) + " dialog");
}

bool Script::expectClosed(const std::string& rest) {
  // A caption no window ever had would pass for any misspelling: it fails.
  if (!rest.empty() && !desk_.everCaptioned(rest)) return check(false, "no window had the caption \"" + rest + "\"");
  // With no caption the check asks for no window at all: none drawn (with a surface) and none in
  // the model.
  if (surface_ && rest.empty()) {
    const int shownCount = surface_->windowsShown();
    if (shownCount) return check(false, std::to_string(shownCount) + " window(s) still drawn");
  }
  if (rest.empty()) {
    auto ws = desk_.windows();
    return check(ws.empty(), std::to_string(ws.size()) + " window(s) still open, the newest \"" +
                                 (ws.empty() ? "" : ws.back().snap.caption) + "\"");
  }
  // With a caption, no open window may carry it.
  return check(!desk_.byCaption(rest), "a window \"" + rest + "\" is still open");
}

bool Script::expectWindows(const std::string& rest) {
  const long count = surface_ ? surface_->windowsShown() : static_cast<long>(desk_.windows().size());
  // A non-number never passes.
  return check(number(rest) && count == *number(rest), std::to_string(count) + " window(s) open");
}

bool Script::expectCaption(const std::string& rest) {
  auto w = current();
  if (!w) return check(false, "no window is open");
  const std::string caption = surface_ ? surface_->caption(*w) : w->snap.caption;
  // The caption must match exactly, apart from blanks at either end.
  return check(shows(caption, rest), "the caption is \"" + caption + "\"");
}

bool Script::expectStatus(const std::string& rest) {
  auto [zone, t] = split(rest);
  auto w = current();
  if (!w) return check(false, "no window is open");
  auto z = number(zone).value_or(0);
  // Zones are 1-based; a missing or out-of-range zone reads "". With a surface, the drawn text
  // replaces the model's.
  std::string s = z >= 1 && z <= static_cast<long>(w->snap.status.size()) ? w->snap.status[z - 1] : "";
  if (surface_) s = surface_->status(*w, static_cast<int>(z));
  return check(shows(s, t), "status zone " + zone + " shows \"" + s + "\"");
}

bool Script::expectClipboard(const std::string& rest) {
  const std::string held = surface_ ? surface_->clipboard() : desk_.clipboard();
  // An exact match with no trimming, unlike the other text checks.
  return check(held == rest, "the clipboard holds \"" + held + "\"");
}

bool Script::expectIni(const std::string& rest) {
  auto ws = words(rest);
  if (ws.size() < 3) return fail("expect-ini FILE SECTION KEY VALUE");
  // VALUE is everything after the third word.
  std::string value = rest;
  // VALUE is everything after the third word: "app.ini Main Size 10 20" gives "10 20".
  for (int i = 0; i < 3; ++i) value = split(value).second;
  // The default is returned unchanged when the key is absent, which tells a missing key apart from
  // an empty one.
  std::string got = GETINI(ws[1], ws[2], "\x01", resolveFileName(ws[0]));
  if (got == "\x01") return check(false, "no key " + ws[2] + " in section " + ws[1] + " of " + ws[0]);
  return check(trim(got) == value, ws[1] + "/" + ws[2] + " is \"" + got + "\"");
}

bool Script::expectFile(const std::string& rest) {
  // Existence only; a folder passes too.
  return check(fs::exists(resolveFileName(rest)), rest + " does not exist");
}
bool Script::expectNoFile(const std::string& rest) {
  return check(!fs::exists(resolveFileName(rest)), rest + " exists");
}

std::optional<Script::Seen> Script::seen(const std::string& rest) {
  // Unlike target(), this reads even a hidden or disabled control, and pending typing is not
  // handed over.
  auto [equate, arg] = split(rest);
  int n = 0;
  auto w = windowWith(equate, n);
  if (!w) return std::nullopt;
  ControlView v;
  if (surface_) {
    v = surface_->read(*w, n);
    if (!v.found) {
      check(false, equate + " is not drawn");
      return std::nullopt;
    }
  } else {
    const ControlState& c = *w->control(n);
    v.found = true;
    // Headless, a field that is being edited shows the text typed so far, not the model's text.
    v.text = typing_ && typing_->window == w->snap.id && typing_->control == n && typing_->field.edited()
                 ? typing_->field.text()
                 : shown(*w, c);
    v.visible = w->shows(n);
    v.enabled = w->enabled(n);
    v.checked = c.checked;
    v.rows = c.rows;
  }
  return Seen{std::move(*w), n, equate, arg, std::move(v)};
}

bool Script::expect(const std::string& rest) {
  auto s = seen(rest);
  // The shown text must match exactly, apart from blanks at either end.
  return s && check(shows(s->v.text, s->arg), s->equate + " shows \"" + trim(s->v.text) + "\"");
}

bool Script::expectProp(const std::string& rest) {
  auto s = seen(rest);
  if (!s) return false;
  auto [num, want] = split(s->arg);
  auto pn = number(num);
  // The property must be given as a number.
  if (!pn) return fail("expect-prop ?EQ NUMBER TEXT");
  std::optional<std::string> got;
  // The surface may be unable to read a property and give nullopt; the model's value is used then.
  if (surface_) got = surface_->prop(s->w, s->n, static_cast<int>(*pn));
  if (!got) got = modelProp(s->w, *s->w.control(s->n), static_cast<int>(*pn));
  return check(shows(*got, want), s->equate + " property " + num + " is \"" + trim(*got) + "\"");
}

bool Script::checkState(const std::string& rest, bool ControlView::*state, bool want, const std::string& otherwise) {
  // The member pointer picks which flag of the view is compared; the six expect-hidden and similar
  // wrappers below differ only in the flag, the wanted value and the message.
  auto s = seen(rest);
  return s && check(s->v.*state == want, s->equate + otherwise);
}
bool Script::expectHidden(const std::string& rest) {
  return checkState(rest, &ControlView::visible, false, " is visible");
}
bool Script::expectVisible(const std::string& rest) {
  return checkState(rest, &ControlView::visible, true, " is hidden");
}
bool Script::expectDisabled(const std::string& rest) {
  return checkState(rest, &ControlView::enabled, false, " is enabled");
}
bool Script::expectEnabled(const std::string& rest) {
  return checkState(rest, &ControlView::enabled, true, " is disabled");
}
bool Script::expectChecked(const std::string& rest) {
  return checkState(rest, &ControlView::checked, true, " is not checked");
}
bool Script::expectUnchecked(const std::string& rest) {
  return checkState(rest, &ControlView::checked, false, " is checked");
}

bool Script::expectFocus(const std::string& rest) {
  auto s = seen(rest);
  if (!s) return false;
  // The focused control's number comes from the drawn desktop when there is one, else from the
  // snapshot.
  const int at = surface_ ? surface_->focus(s->w) : s->w.snap.focus;
  const ControlDef* f = s->w.snap.def.find(at);
  // Headless an option holds the focus for its radios: a radio has it when it is the chosen one.
  if (const ControlDef* want = s->w.snap.def.find(s->n);
      !surface_ && want && want->kind == ControlKind::Radio && want->parent == at && at)
    for (const ControlState& c : s->w.snap.controls)
      if (c.number == at) {
        // The radio counts as chosen when the option's value equals its radioValue. When
        // radioValue is 0, its 1-based place among the option's radios in number order is used
        // instead: for radios 11, 12 and 13, radio 12 counts 2.
        long value = want->radioValue;
        if (!value)
          for (const ControlDef& d : s->w.snap.def.controls())
            if (d.kind == ControlKind::Radio && d.parent == at && d.number <= want->number) ++value;
        if (c.value == value) return check(true, "");
      }
  // The message names the focused control's equate, else its number, else "nothing".
  return check(at == s->n, "the focus is on " + (f ? f->equate.empty() ? std::to_string(f->number) : f->equate
                                                   : std::string("nothing")));
}

bool Script::expectRows(const std::string& rest) {
  auto s = seen(rest);
  // The count must be a whole number equal to the number of rows seen.
  return s && check(number(s->arg) && *number(s->arg) == static_cast<long>(s->v.rows.size()),
                    s->equate + " has " + std::to_string(s->v.rows.size()) + " rows");
}

bool Script::expectRow(const std::string& rest) {
  auto s = seen(rest);
  if (!s) return false;
  const auto& rows = s->v.rows;
  auto [row, cols] = split(s->arg);
  auto r = number(row);
  // Rows are 1-based.
  if (!r || *r < 1 || *r > static_cast<long>(rows.size()))
    return check(false, s->equate + " has no row " + row + " (" + std::to_string(rows.size()) + " rows)");
  std::vector<std::string> want;
  std::istringstream in(cols);
  // The wanted columns are split on '|' and trimmed.
  for (std::string x; std::getline(in, x, '|');) want.push_back(trim(x));
  const auto& got = rows[*r - 1];
  std::string gotText;
  // Only the first want.size() columns are compared, so the row "Ann|Lee|3" matches "Ann|Lee"; a
  // row with fewer columns than wanted fails.
  bool ok = got.size() >= want.size();
  for (std::size_t i = 0; i < got.size(); ++i) {
    gotText += (i ? "|" : "") + trim(got[i]);
    if (i < want.size() && trim(got[i]) != want[i]) ok = false;
  }
  return check(ok, "row " + row + " is \"" + gotText + "\"");
}

// Types the text into the model and leaves the field with Tab: the focus moves on as Tab moves
// it, unless the program refused the text or moved the focus itself.
bool Script::setHeadless(const ShownWindow& w, int n, const std::string& arg) {
  // Focus is sent without settling, so the Text input that follows reaches the field after it.
  if (w.snap.focus != n) send(w, UserInput{InputKind::Focus, n});
  return leaveHeadless(w, n, arg, key::Tab);
}

// The field's text handed over as the field is left with Tab (or Shift+Tab).
bool Script::leaveHeadless(const ShownWindow& w, int n, const std::string& text, int leftBy) {
  // focusMoves is taken before the text goes in, so a focus change made by the program can be seen
  // afterwards.
  const std::uint64_t moves = w.focusMoves;
  UserInput in{InputKind::Text, n};
  in.text = text;
  in.code = leftBy;
  send(w, in);
  if (!settled()) return false;
  // A dialog opened on the window's thread ends the leaving here; it has the focus now.
  for (const auto& m : desk_.pendingModals())
    if (m.thread == w.snap.thread) return true;
  auto now = desk_.window(w.snap.id);
  // If the window is gone, the program moved the focus, or a window came above it, no Tab follows.
  if (!now || now->focusMoves != moves || desk_.windowAbove(w.snap.id)) return true;
  UserInput tab{InputKind::Key, n};
  tab.code = leftBy;
  // Otherwise the Tab (or Shift+Tab) is sent as a key, so the focus moves on as that key would
  // move it.
  send(*now, tab);
  return settled();
}

// A key headless. On a field that takes typing it stays in the field as a line edit keeps it;
// Tab and Enter hand the text over first (a list's open cell hands it over on each key that
// leaves it); every other key goes to the program, as on the Qt desktop.
bool Script::keyHeadless(const ShownWindow& shown, const std::string& name, int code) {
  // A copy, because Ctrl+F8 may redirect the key to the frame.
  ShownWindow w = shown;
  const int at = w.snap.focus;
  const ControlDef* d = w.snap.def.find(at);
  const ControlState* c = w.control(at);
  // The typing path is taken only for a shown, enabled, writable entry that has the focus.
  if (d && c && d->kind == ControlKind::Entry && !c->readOnly && w.shows(at) && w.enabled(at)) {
    if (!typing_ || typing_->window != w.snap.id || typing_->control != at) {
      if (commitTyping(0) && !settled()) return false;
      // A new typing session starts from what the field shows now; any earlier session is handed
      // over first.
      typing_ = Typing{w.snap.id, at, FieldTyping(trev::shown(w, *c))};
    }
    // Editing keys are kept in the field and nothing reaches the program.
    if (typing_->field.key(code, typedChar(name))) return true;
    const ControlState* parent = d->parent ? w.control(d->parent) : nullptr;
    const bool cell = parent && parent->kind == ControlKind::List;
    // Removing the Shift flag lets Shift+Tab count as Tab.
    const int bare = code & ~key::Shift;
    if (cell) {
      // In a list's cell, a key that leaves the cell hands the text over; the key itself is still
      // sent below.
      if (bare == key::Tab || code == key::Enter || code == key::Esc || code == key::Up || code == key::Down)
        commitTyping(0);
    } else if (bare == key::Tab && typing_->field.edited()) {
      const std::string text = typing_->field.text();
      typing_.reset();
      // An edited field left with Tab goes through leaveHeadless, and the key is not sent a second
      // time.
      return leaveHeadless(w, at, text, code);
    } else if (code == key::Enter) {
      // Enter hands the text over with Enter as the leaving key, and is then sent as a key too. An
      // unedited field's Tab is sent as a plain key.
      commitTyping(key::Enter);
    }
  }
  UserInput in;
  in.kind = InputKind::Key;
  in.code = code;
  // The frame's access key reaches the frame whatever has the focus, as on the Qt desktop.
  if (code == key::F(8) + key::Ctrl && w.snap.def.type != WindowType::Frame)
    for (const auto& f : desk_.windows())
      if (f.snap.def.type == WindowType::Frame) {
        const auto modals = desk_.pendingModals();
        if (std::none_of(modals.begin(), modals.end(),
                         [&](const ModalRequest& m) { return m.thread == f.snap.thread; }))
          w = f;
        break;
      }
  send(w, in);
  if (!settled()) return false;
  // The key may have moved the focus or opened a dialog; typingLost hands the typed text over in
  // that case.
  typingLost();
  return true;
}

// Hands the typed text to the program (leftBy: the key that left the field, 0 for none);
// true when there was any.
bool Script::commitTyping(int leftBy) {
  if (!typing_) return false;
  // The session ends even when nothing is sent.
  const Typing t = std::move(*typing_);
  typing_.reset();
  auto w = desk_.window(t.window);
  // Nothing is sent when the window is gone or nothing was edited, and false tells the caller
  // there is nothing to wait for.
  if (!w || !t.field.edited()) return false;
  UserInput in{InputKind::Text, t.control};
  in.text = t.field.text();
  in.code = leftBy;
  // The caller decides whether to settle.
  send(*w, in);
  return true;
}

// The field typed into loses the focus when the program moves it or a dialog or window comes
// over it: its text goes to the program then, as a field hands it over when it loses the focus.
void Script::typingLost() {
  if (!typing_) return;
  // If the window is gone, the typing is dropped.
  auto w = desk_.window(typing_->window);
  if (!w) {
    typing_.reset();
    return;
  }
  // The field counts as covered when the focus has left it, a window lies above, or a modal is
  // pending on the window's thread.
  bool covered = w->snap.focus != typing_->control || desk_.windowAbove(w->snap.id).has_value();
  for (const auto& m : desk_.pendingModals()) covered = covered || m.thread == w->snap.thread;
  if (covered && commitTyping(0)) settled();
}

// A record written through the data layer, for a fixture: FILE FIELD=VALUE ...
bool Script::add(const std::string& rest) {
  // Quoted values may contain blanks, for example Name="Ann Lee".
  auto ws = quotedWords(rest);
  if (!ws || ws->empty()) return fail("add FILE FIELD=VALUE ... (a quote left open?)");
  // files_ maps a file name to its declaration; an unknown name or an unset files_ fails.
  const FileDecl* decl = files_ ? files_((*ws)[0]) : nullptr;
  if (!decl) return fail("no data file " + (*ws)[0]);
  const RecordLayout& layout = decl->layout;
  std::vector<unsigned char> buffer(layout.recordSize);
  void* rec = buffer.data();
  // The record is built in a buffer of recordSize bytes, and the Destroy guard runs destroy on
  // every return below, failures included.
  layout.construct(rec);
  struct Destroy {
    const RecordLayout& l;
    void* r;
    ~Destroy() { l.destroy(r); }
  } destroy{layout, rec};
  std::vector<int> given;
  for (std::size_t i = 1; i < ws->size(); ++i) {
    const std::string& pair = (*ws)[i];
    const auto eq = pair.find('=');
    if (eq == std::string::npos) return fail("\"" + pair + "\" is not FIELD=VALUE");
    const std::string name = pair.substr(0, eq), value = pair.substr(eq + 1);
    const auto colon = name.find(':');
    // A field is named PREFIX:NAME, where the prefix must match the file's own prefix regardless
    // of case.
    const int at = colon != std::string::npos && same(name.substr(0, colon), decl->prefix)
                       ? layout.find(name.substr(colon + 1))
                       : -1;
    if (at < 0) return fail(decl->label + " has no field " + name);
    const FieldDesc& f = layout.fields[static_cast<std::size_t>(at)];
    given.push_back(at);
    const std::string bad = name + "=" + value + ": ";
    switch (f.type) {
      case FieldType::String: {
        // The value must fit in f.size characters as bytesOfChars counts them.
        if (fstring_detail::bytesOfChars(value, static_cast<std::size_t>(f.size)) < value.size())
          return fail(bad + "longer than the field's " + std::to_string(f.size) + " characters");
        f.setText(rec, value);
        break;
      }
      case FieldType::Binary:
        if (value.size() > static_cast<std::size_t>(f.size))
          return fail(bad + "longer than the field's " + std::to_string(f.size) + " bytes");
        f.setBytes(rec, value);
        break;
      case FieldType::Date: {
        // An empty date stores 0.
        auto day = value.empty() ? std::optional<LONG>(0) : dayOf(value);
        if (!day) return fail(bad + "not a date dd/mm/yyyy");
        f.setInt(rec, *day);
        break;
      }
      case FieldType::Decimal: {
        auto v = Number::tryParse(value);
        auto scaled = v ? v->scaledCut(f.places) : std::nullopt;
        // The value must survive being cut to f.places decimals unchanged: with 2 places, "1.234"
        // cuts to 1.23, differs, and fails.
        if (!scaled || compare(Number::fromScaled(*scaled, f.places), *v) != 0)
          return fail(bad + "not a number with at most " + std::to_string(f.places) + " decimals");
        __int128 limit = 1;
        // The scaled value must stay below 10^digits in magnitude: with 5 digits, 123456 is too
        // large. __int128 keeps the limit from overflowing.
        for (int i = 0; i < f.digits; ++i) limit *= 10;
        if (*scaled >= limit || *scaled <= -limit) return fail(bad + "too large for the field");
        try {
          f.setScaled(rec, *scaled);
        } catch (const std::exception&) {
          return fail(bad + "too large for the field");
        }
        break;
      }
      default: {
        auto v = number(value);
        // Any other field type takes a whole number that fitsInteger allows for that type.
        if (!v || !fitsInteger(f.type, *v)) return fail(bad + "not a whole number the field holds");
        f.setInt(rec, *v);
        break;
      }
    }
  }
  KeyedFile file(*decl, rec);
  int err = file.open();
  // A result of 2 from open leads to creating the file and opening it again.
  if (err == 2) {
    err = file.create();
    if (!err) err = file.open();
  }
  if (err) return fail("cannot open " + decl->label + ": " + file.errorText());
  // An auto-numbered key the script leaves out is numbered as an insert numbers it.
  int autoKey = -1;
  // When several keys qualify, the last auto-numbered key whose final part the script did not give
  // is used.
  for (std::size_t k = 0; k < decl->keys.size(); ++k) {
    const KeyDecl& key = decl->keys[k];
    if (!key.autoNumber || key.parts.empty()) continue;
    if (std::find(given.begin(), given.end(), key.parts.back().field) == given.end()) autoKey = static_cast<int>(k);
  }
  err = autoKey >= 0 ? file.addAutoNumbered(autoKey) : file.add();
  const std::string why = file.errorText();
  file.close();
  return !err || fail("the record was not added to " + decl->label + ": " + why);
}

// A program from the argument vector, never through a shell: beside the driver first, then
// the search path; its output and exit code are kept for expect-output and expect-exit.
bool Script::runProgram(const std::string& rest) {
  // Quotes let an argument contain blanks.
  auto args = quotedWords(rest);
  if (!args || args->empty()) return fail("run PROGRAM ARGS ...");
  std::string program = (*args)[0];
  // A bare name is looked for first as an executable regular file in programFolder_; otherwise
  // posix_spawnp searches the path.
  if (program.find('/') == std::string::npos && !programFolder_.empty()) {
    std::error_code ec;
    const fs::path beside = programFolder_ / program;
    if (fs::is_regular_file(beside, ec) && access(beside.c_str(), X_OK) == 0) program = beside.string();
  }
  int out[2];
  // O_CLOEXEC keeps the pipe's own descriptors out of the child; only the dup2 copies reach it.
  if (pipe2(out, O_CLOEXEC) != 0) return fail("cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  // Output and errors share the pipe, and input is /dev/null, so a program that reads its input
  // ends instead of waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (auto& a : *args) argv.push_back(a.data());
  // argv points into the strings in args and into `program`, all of which outlive the spawn;
  // argv[0] is the resolved path.
  argv[0] = program.data();
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (err) {
    ::close(out[0]);
    ran_.reset();
    return fail("cannot start " + (*args)[0] + ": " + std::strerror(err));
  }
  Ran r;
  // A single 60 s deadline for the whole run.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool late = false;
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      late = true;
      break;
    }
    // Any poll error other than EINTR ends the reading.
    if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
    char buf[4096];
    const ssize_t got = read(out[0], buf, sizeof buf);
    // A read of 0 bytes means end of file, the normal end.
    if (got == 0) break;
    if (got > 0)
      r.output.append(buf, static_cast<std::size_t>(got));
    else if (errno != EINTR && errno != EAGAIN)
      break;
  }
  ::close(out[0]);
  // A program still running at the deadline is killed so that waitpid cannot block.
  if (late) kill(pid, SIGKILL);
  int status = 0;
  // waitpid is retried while a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // For example a program killed with SIGKILL (9) reports 137.
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ran_ = r;
  // The output and exit code are kept even for a late program, whose run still counts one failure.
  return !late || fail((*args)[0] + " did not end within 60 s");
}

// A list's row open for editing shows an entry over each editable cell: controls whose parent
// is the list. The cell editor of a column (1-based), 0 when that cell is not open; with column
// 0, the focused editor, else the first one shown.
int Script::cellEditor(const ShownWindow& w, int list, int column) const {
  // Only shown entries whose parent is the list count; the order is the snapshot's.
  int first = 0;
  for (const auto& s : w.snap.controls) {
    if (s.kind != ControlKind::Entry || s.hidden) continue;
    const ControlDef* d = w.snap.def.find(s.number);
    if (!d || d->parent != list) continue;
    // The layout column is 0-based, with negatives taken as 0: a column of 2 asks for the editor
    // with layout.column 1.
    if (column ? std::max(0, d->layout.column) + 1 == column : s.number == w.snap.focus) return s.number;
    if (!first) first = s.number;
  }
  return column ? 0 : first;
}

// The list's open cell: {row, column}, {0, 0} when no row is open. The row is the list's
// selected one; the column the focused editor's (else the first shown).
std::pair<int, int> Script::editingHeadless(const ShownWindow& w, int list) const {
  // The row is the list's value, its selected row.
  const ControlState* c = w.control(list);
  // With no open editor, no row is open, whatever is selected.
  const int editor = c ? cellEditor(w, list, 0) : 0;
  if (!editor) return {0, 0};
  const ControlDef* d = w.snap.def.find(editor);
  return {static_cast<int>(c->value), std::max(0, d ? d->layout.column : 0) + 1};
}

bool Script::expectEditing(const std::string& rest) {
  auto ws = words(rest);
  // The form is ?LIST ROW COLUMN, or ?LIST none.
  if (ws.empty() || (ws.size() != 2 && ws.size() != 3)) return fail("expect-editing ?LIST ROW COLUMN, or ?LIST none");
  int n = 0;
  auto w = windowWith(ws[0], n);
  if (!w) return false;
  // The surface reads the drawn editor; headless, the model's editors are used.
  const auto [row, column] = surface_ ? surface_->editing(*w, n) : editingHeadless(*w, n);
  const std::string now = row || column
                              ? "row " + std::to_string(row) + " column " + std::to_string(column) + " is open"
                              : "no row is open";
  if (ws.size() == 2) {
    if (!same(ws[1], "none")) return fail("expect-editing ?LIST ROW COLUMN, or ?LIST none");
    return check(!row && !column, now);
  }
  auto matches = [](const std::string& want, int got) {
    // "*" accepts any open row or column (above 0); otherwise the number must match exactly, so
    // "?L 2 *" means row 2 open in any column.
    return want == "*" ? got > 0 : number(want) && *number(want) == got;
  };
  return check(matches(ws[1], row) && matches(ws[2], column), now);
}

// Typing into the control with the focus: a list's open cell, else the list's locator.
bool Script::type(const std::string& text) {
  auto w = current();
  if (!w) return fail("no window is open");
  if (!reachable(*w)) return false;
  if (text.empty()) return fail("type needs a text");
  // With a surface, the text is typed as keys into whatever has the focus.
  if (surface_) {
    if (auto why = surface_->typeKeys(*w, text); !why.empty()) return fail(why);
    return settled();
  }
  const int at = w->snap.focus;
  const ControlState* c = w->control(at);
  if (!c) return fail("no control has the focus");
  if (c->kind == ControlKind::List) {
    // The open cell's editor takes the whole text as one input, without a leaving key.
    if (const int editor = cellEditor(*w, at, 0)) {
      // The cell's editor takes the text; the key that leaves it comes from the script.
      UserInput in{InputKind::Text, editor};
      in.text = text;
      send(*w, in);
      return settled();
    }
    // Otherwise each character goes to the list's locator as a key, settling after each. An
    // unmapped character stops the typing, after the earlier ones were sent.
    for (char ch : text) {
      auto code = charKey(ch);
      if (!code) return fail(std::string("a list's locator takes no \"") + ch + "\"");
      UserInput in{InputKind::Key, at};
      in.code = *code;
      send(*w, in);
      if (!settled()) return false;
    }
    return true;
  }
  // The focus may be on a cell's editor itself.
  if (const ControlDef* d = w->snap.def.find(at); d && d->kind == ControlKind::Entry && d->parent) {
    const ControlState* parent = w->control(d->parent);
    if (parent && parent->kind == ControlKind::List) {
      UserInput in{InputKind::Text, at};
      in.text = text;
      send(*w, in);
      return settled();
    }
  }
  const ControlDef* d = w->snap.def.find(at);
  return fail("the focus is on " + (d && !d->equate.empty() ? d->equate : std::to_string(at)) +
              ", neither a list nor an open cell");
}

void Script::shutdown() {
  // Whatever still waits for an answer gets Cancel (or its default), then every window closes.
  for (int round = 0; round < 50 && programThreads() > 0; ++round) {
    settle(5000);
    for (const auto& m : desk_.pendingModals()) {
      ModalAnswer a;
      // Cancel when the modal offers it, else its default button, else OK.
      a.button = m.buttons & button::Cancel ? button::Cancel : m.defaultButton ? m.defaultButton : button::Ok;
      desk_.answer(m.id, a);
    }
    // Message boxes that open later answer themselves with Cancel.
    desk_.autoAnswer(button::Cancel);
    ProgramPort::closeDown();
    // The rounds end early once every thread joins within 200.
    if (joinAll(200)) break;
  }
  desk_.autoAnswer(0);  // a script run after this one sees its message boxes
  // Clears the day fixed by `today`.
  fixTodayForTests(0);
}

}  // namespace trev
