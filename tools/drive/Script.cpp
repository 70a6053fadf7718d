#include "tools/drive/Script.h"

#include <algorithm>
#include <fstream>
#include <cctype>
#include <istream>
#include <ostream>
#include <sstream>
#include <thread>

#include "runtime/values/Ini.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/WindowManager.h"
#include "tools/drive/KeyNames.h"

namespace trev {

namespace fs = std::filesystem;

namespace {

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}
std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}
bool same(std::string_view a, std::string_view b) { return upper(trim(a)) == upper(trim(b)); }
// What a window shows is compared exactly, blanks at both ends aside.
bool shows(std::string_view got, std::string_view want) { return trim(got) == trim(want); }
// First word and the rest of the line.
std::pair<std::string, std::string> split(const std::string& s) {
  std::string t = trim(s);
  auto sp = t.find_first_of(" \t");
  if (sp == std::string::npos) return {t, ""};
  return {t.substr(0, sp), trim(t.substr(sp + 1))};
}
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}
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
std::optional<long> number(const std::string& s) {
  try {
    std::size_t used = 0;
    long v = std::stol(s, &used);
    if (used == s.size()) return v;
  } catch (...) {
  }
  return std::nullopt;
}
int buttonNamed(const std::string& s) {
  static const std::pair<const char*, int> names[] = {
      {"OK", button::Ok},         {"YES", button::Yes},       {"NO", button::No},   {"ABORT", button::Abort},
      {"RETRY", button::Retry},   {"IGNORE", button::Ignore}, {"CANCEL", button::Cancel}, {"HELP", button::Help}};
  for (auto& [n, b] : names)
    if (upper(s) == n) return b;
  return 0;
}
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
  if (c.kind == ControlKind::Option) {
    for (const auto& d : w.snap.def.controls())
      if (d.kind == ControlKind::Radio && d.parent == c.number && d.radioValue == c.value) return withoutAmp(d.text);
    return "";
  }
  if (c.kind == ControlKind::Check) return c.checked ? "1" : "0";
  if (c.kind == ControlKind::List) {
    if (c.value >= 1 && c.value <= static_cast<long>(c.rows.size()) && !c.rows[c.value - 1].empty())
      return c.rows[c.value - 1][0];
    return "";
  }
  if (c.kind == ControlKind::Progress) return std::to_string(c.value);
  return withoutAmp(c.text);
}

}  // namespace

Script::Script(HeadlessDesktop& desk, std::string name, fs::path folder, std::ostream& out)
    : desk_(desk), name_(std::move(name)), folder_(std::move(folder)), out_(out) {}

bool Script::fail(const std::string& why) {
  ++result_.failed;
  out_ << name_ << ":" << lineNo_ << ": " << lineText_ << ": " << why << "\n";
  return false;
}
bool Script::check(bool ok, const std::string& why) {
  if (ok) {
    ++result_.passed;
    return true;
  }
  return fail(why);
}
bool Script::settled() {
  const bool ok = surface_ ? surface_->settle(60000) : settle(60000);
  return ok || fail("the program did not come to rest within 60 s");
}
bool Script::done(const std::string& why) { return why.empty() ? settled() : fail(why) && false; }

std::optional<ShownWindow> Script::current() {
  // A window picked by `window` stays current until another one opens.
  if (picked_ && desk_.windowsOpened() == pickedAt_)
    if (auto w = desk_.window(picked_)) return w;
  picked_ = 0;
  return desk_.newest();
}

std::optional<ShownWindow> Script::windowWith(const std::string& equate, int& n) {
  auto w = current();
  if (!w) {
    fail("no window is open");
    return std::nullopt;
  }
  n = w->number(equate);
  if (!n) {
    fail("window \"" + w->snap.caption + "\" has no control " + equate);
    return std::nullopt;
  }
  return w;
}

void Script::send(const ShownWindow& w, const UserInput& in) { ProgramPort::input(w.snap.id, in); }

// A user cannot reach a window while its thread shows a dialog or a window above it.
bool Script::reachable(const ShownWindow& w) {
  for (const auto& m : desk_.pendingModals())
    if (m.thread == w.snap.thread)
      return fail("a " + kindName(m.kind) + (m.kind == ModalKind::Message || m.kind == ModalKind::Popup ? "" : " dialog") +
                  " of that window's thread is open");
  if (auto above = desk_.windowAbove(w.snap.id))
    return fail("window \"" + *above + "\" of the same thread is open above \"" + w.snap.caption + "\"");
  return true;
}

ScriptResult Script::run(std::istream& in) {
  std::string text;
  int n = 0;
  while (std::getline(in, text)) {
    line(++n, text);
    if (surface_) surface_->afterStep(n, text);
  }
  shutdown();
  return result_;
}

bool Script::line(int number_, const std::string& raw) {
  lineNo_ = number_;
  std::string text = trim(raw);
  lineText_ = text;
  if (text.empty() || text[0] == '#') return true;
  auto [cmd, rest] = split(text);
  cmd = upper(cmd);
  if (!settled()) return false;

  if (cmd == "LANGUAGE") {
    auto v = number(rest);
    if (!v) return fail("language needs a number");
    FrameHooks& h = frameHooks();
    if (h.setLanguage) {
      h.setLanguage(static_cast<int>(*v));
    } else {
      int lang = static_cast<int>(*v);
      h.getLanguage = [lang] { return lang; };
    }
    return true;
  }
  if (cmd == "START") {
    const Procedure* p = findProcedure(rest);
    if (!p) return fail("no procedure named " + rest);
    START(*p, 25000);
    picked_ = 0;
    return settled();
  }
  if (cmd == "WINDOW") {
    for (int tries = 0; tries < 100; ++tries) {
      if (surface_) surface_->settle(60000);
      else settle(60000);
      if (auto w = desk_.byCaption(rest)) {
        picked_ = w->snap.id;
        pickedAt_ = desk_.windowsOpened();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return fail("no window with caption \"" + rest + "\"");
  }
  if (cmd == "SET" || cmd == "PRESS" || cmd == "CHOOSE" || cmd == "MOUSE") {
    auto [equate, arg] = split(rest);
    int n = 0;
    auto w = windowWith(equate, n);
    if (!w || !reachable(*w)) return false;
    const ControlState* c = w->control(n);
    if (surface_) {
      const ControlView v = surface_->read(*w, n);
      if (!v.found) return fail(equate + " is not drawn");
      if (!v.visible) return fail(equate + " is hidden");
      if (!v.enabled) return fail(equate + " is disabled");
    } else {
      if (!w->shows(n)) return fail(equate + " is hidden");
      if (!w->enabled(n)) return fail(equate + " is disabled");
    }
    if (cmd == "PRESS") {
      if (surface_) return done(surface_->click(*w, n));
      UserInput in{InputKind::Press, n};
      send(*w, in);
      return settled();
    }
    if (cmd == "CHOOSE") {
      auto row = number(arg);
      if (!row) return fail("choose needs a row number");
      if (surface_) return done(surface_->choose(*w, n, static_cast<int>(*row)));
      UserInput in{InputKind::Choose, n};
      in.row = static_cast<int>(*row);
      send(*w, in);
      return settled();
    }
    if (cmd == "MOUSE") {
      auto ws = words(arg);
      std::optional<int> code = ws.empty() ? std::nullopt : keyCode(ws[0]);
      if (!code) return fail("mouse needs a mouse code");
      UserInput in{InputKind::Mouse, n};
      in.code = *code;
      if (ws.size() >= 3) in.x = static_cast<int>(number(ws[1]).value_or(0)), in.y = static_cast<int>(number(ws[2]).value_or(0));
      if (surface_) return done(surface_->mouse(*w, n, in.code, in.x, in.y));
      send(*w, in);
      return settled();
    }
    if (c->kind == ControlKind::Option) {
      int radio = 0;
      for (const auto& d : w->snap.def.controls())
        if (d.kind == ControlKind::Radio && d.parent == n &&
            (same(withoutAmp(d.text), arg) || (number(arg) && *number(arg) == d.radioValue))) {
          radio = d.number;
          break;
        }
      if (!radio) return fail(equate + " has no choice \"" + arg + "\"");
      if (surface_) return done(surface_->click(*w, radio));
      send(*w, UserInput{InputKind::Press, radio});
      return settled();
    }
    if (c->kind == ControlKind::Check) {
      if (arg != "1" && arg != "0") return fail("a check is set to 1 or 0");
      const bool want = arg == "1";
      const bool now = surface_ ? surface_->read(*w, n).checked : c->checked;
      if (want == now) return settled();
      if (surface_) return done(surface_->click(*w, n));
      send(*w, UserInput{InputKind::Press, n});
      return settled();
    }
    if (surface_ ? surface_->read(*w, n).readOnly : c->readOnly) return fail(equate + " is read-only");
    if (surface_) return done(surface_->type(*w, n, arg));
    return setHeadless(*w, n, arg);
  }
  if (cmd == "KEY") {
    auto w = current();
    if (!w) return fail("no window is open");
    if (!reachable(*w)) return false;
    for (const auto& k : words(rest)) {
      auto code = keyCode(k);
      if (!code) return fail("unknown key " + k);
      if (surface_) {
        // To whatever has the keyboard focus in the active window, as a keyboard does.
        if (auto why = surface_->key(k); !why.empty()) return fail(why);
        if (!settled()) return false;
        continue;
      }
      UserInput in;
      in.kind = InputKind::Key;
      in.code = *code;
      // The frame's access key reaches the frame whatever has the focus, as on the Qt desktop.
      if (*code == key::F(8) + key::Ctrl && w->snap.def.type != WindowType::Frame)
        for (const auto& f : desk_.windows())
          if (f.snap.def.type == WindowType::Frame) {
            const auto modals = desk_.pendingModals();
            if (std::none_of(modals.begin(), modals.end(), [&](const ModalRequest& m) { return m.thread == f.snap.thread; }))
              w = f;
            break;
          }
      send(*w, in);
      if (!settled()) return false;
      w = current();
      if (!w) break;
    }
    return true;
  }
  if (cmd == "CLOSE") {
    auto w = current();
    if (!w) return fail("no window is open");
    if (!reachable(*w)) return false;
    if (surface_) return done(surface_->close(*w));
    UserInput in;
    in.kind = InputKind::CloseBox;
    send(*w, in);
    return settled();
  }
  if (cmd == "ANSWER") {
    auto m = desk_.pendingModal();
    if (!m) return fail("no dialog is open");
    ModalAnswer a;
    switch (m->kind) {
      case ModalKind::Message:
        a.button = buttonNamed(rest);
        if (!a.button || !(a.button & m->buttons)) return fail("the message box has no button " + rest);
        break;
      case ModalKind::Popup: {
        auto n = number(rest);
        if (n) {
          a.item = static_cast<int>(*n);
        } else {
          std::istringstream items(m->items);
          int i = 0;
          for (std::string item; std::getline(items, item, '|');) {
            if (trim(item) == "-") continue;  // separators are not numbered
            ++i;
            std::string t = item;
            while (!t.empty() && (t[0] == '+' || t[0] == '~')) t.erase(0, 1);
            if (same(withoutAmp(t), rest)) a.item = i;
          }
          if (!a.item && !same(rest, "Cancel")) return fail("the popup has no item " + rest);
        }
        break;
      }
      case ModalKind::Printer:
        // OK keeps the printer; any other text names the printer chosen.
        a.button = same(rest, "Cancel") ? button::Cancel : button::Ok;
        if (a.button == button::Ok && !same(rest, "OK")) a.path = rest;
        break;
      default:
        if (!same(rest, "Cancel")) a.path = fs::absolute(rest).string();
        break;
    }
    if (surface_) return done(surface_->answer(*m, a));
    desk_.answer(m->id, a);
    return settled();
  }
  if (cmd == "COPY") {
    std::error_code ec;
    fs::path from = folder_ / rest;
    fs::copy_file(from, fs::current_path() / from.filename(), fs::copy_options::overwrite_existing, ec);
    return !ec || fail("cannot copy " + from.string() + ": " + ec.message());
  }

  if (cmd == "MKDIR") {
    std::error_code ec;
    fs::create_directories(fs::current_path() / rest, ec);
    return !ec || fail("cannot make " + rest + ": " + ec.message());
  }

  // --- checks ---
  if (cmd == "EXPECT-SAME") {
    auto [a, b] = split(rest);
    auto bytes = [](const std::string& p, bool* ok) {
      std::ifstream in(resolveFileName(p), std::ios::binary);
      *ok = static_cast<bool>(in);
      return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    bool okA = false, okB = false;
    const std::string x = bytes(a, &okA), y = bytes(trim(b), &okB);
    if (!okA || !okB) return check(false, "cannot read " + (okA ? trim(b) : a));
    return check(x == y, a + " and " + trim(b) + " differ");
  }
  if (cmd == "EXPECT-MESSAGE") {
    auto m = desk_.pendingModal();
    if (!m || m->kind != ModalKind::Message) return check(false, "no message box is open");
    std::string text = m->text;
    if (surface_) {
      auto shownText = surface_->request(*m);
      if (!shownText) return check(false, "the message box is not drawn");
      text = *shownText;
    }
    return check(text.find(rest) != std::string::npos, "the message box shows \"" + text + "\"");
  }
  if (cmd == "EXPECT-POPUP") {
    auto m = desk_.pendingModal();
    if (!m || m->kind != ModalKind::Popup) return check(false, "no popup menu is open");
    std::string items = m->items;
    if (surface_) {
      auto shownItems = surface_->request(*m);
      if (!shownItems) return check(false, "the popup menu is not drawn");
      items = *shownItems;
    }
    return check(items.find(rest) != std::string::npos, "the popup offers \"" + items + "\"");
  }
  if (cmd == "EXPECT-DIALOG") {
    auto m = desk_.pendingModal();
    if (!m) return check(false, "no dialog is open");
    if (surface_ && !surface_->request(*m)) return check(false, "the " + kindName(m->kind) + " dialog is not drawn");
    return check(same(kindName(m->kind), rest), "the open dialog is a " + kindName(m->kind) + " dialog");
  }
  if (cmd == "EXPECT-CLOSED") {
    // A caption no window ever had would pass for any misspelling: it fails.
    if (!rest.empty() && !desk_.everCaptioned(rest)) return check(false, "no window had the caption \"" + rest + "\"");
    if (surface_ && rest.empty()) {
      const int shownCount = surface_->windowsShown();
      if (shownCount) return check(false, std::to_string(shownCount) + " window(s) still drawn");
    }
    if (rest.empty()) {
      auto ws = desk_.windows();
      return check(ws.empty(), std::to_string(ws.size()) + " window(s) still open, the newest \"" +
                                   (ws.empty() ? "" : ws.back().snap.caption) + "\"");
    }
    return check(!desk_.byCaption(rest), "a window \"" + rest + "\" is still open");
  }
  if (cmd == "EXPECT-WINDOWS") {
    const long count = surface_ ? surface_->windowsShown() : static_cast<long>(desk_.windows().size());
    return check(number(rest) && count == *number(rest), std::to_string(count) + " window(s) open");
  }
  if (cmd == "EXPECT-CAPTION") {
    auto w = current();
    if (!w) return check(false, "no window is open");
    const std::string caption = surface_ ? surface_->caption(*w) : w->snap.caption;
    return check(shows(caption, rest), "the caption is \"" + caption + "\"");
  }
  if (cmd == "EXPECT-STATUS") {
    auto [zone, t] = split(rest);
    auto w = current();
    if (!w) return check(false, "no window is open");
    auto z = number(zone).value_or(0);
    std::string s = z >= 1 && z <= static_cast<long>(w->snap.status.size()) ? w->snap.status[z - 1] : "";
    if (surface_) s = surface_->status(*w, static_cast<int>(z));
    return check(shows(s, t), "status zone " + zone + " shows \"" + s + "\"");
  }
  if (cmd == "EXPECT-CLIPBOARD") {
    const std::string held = surface_ ? surface_->clipboard() : desk_.clipboard();
    return check(held == rest, "the clipboard holds \"" + held + "\"");
  }
  if (cmd == "EXPECT-INI") {
    auto ws = words(rest);
    if (ws.size() < 3) return fail("expect-ini FILE SECTION KEY VALUE");
    std::string value;
    {
      // VALUE is everything after the third word
      std::string r = rest;
      for (int i = 0; i < 3; ++i) r = split(r).second;
      value = r;
    }
    std::string got = GETINI(ws[1], ws[2], "\x01", resolveFileName(ws[0]));
    if (got == "\x01") return check(false, "no key " + ws[2] + " in section " + ws[1] + " of " + ws[0]);
    return check(trim(got) == value, ws[1] + "/" + ws[2] + " is \"" + got + "\"");
  }
  if (cmd == "EXPECT-FILE") return check(fs::exists(resolveFileName(rest)), rest + " does not exist");
  if (cmd == "EXPECT-NO-FILE") return check(!fs::exists(resolveFileName(rest)), rest + " exists");

  if (cmd.rfind("EXPECT", 0) == 0) {
    auto [equate, arg] = split(rest);
    int n = 0;
    auto w = windowWith(equate, n);
    if (!w) return false;
    const ControlState& c = *w->control(n);
    ControlView v;
    if (surface_) {
      v = surface_->read(*w, n);
      if (!v.found) return check(false, equate + " is not drawn");
    } else {
      v.found = true;
      v.text = shown(*w, c);
      v.visible = w->shows(n);
      v.enabled = w->enabled(n);
      v.checked = c.checked;
      v.rows = c.rows;
    }
    if (cmd == "EXPECT") return check(shows(v.text, arg), equate + " shows \"" + trim(v.text) + "\"");
    if (cmd == "EXPECT-HIDDEN") return check(!v.visible, equate + " is visible");
    if (cmd == "EXPECT-VISIBLE") return check(v.visible, equate + " is hidden");
    if (cmd == "EXPECT-DISABLED") return check(!v.enabled, equate + " is enabled");
    if (cmd == "EXPECT-ENABLED") return check(v.enabled, equate + " is disabled");
    if (cmd == "EXPECT-CHECKED") return check(v.checked, equate + " is not checked");
    if (cmd == "EXPECT-UNCHECKED") return check(!v.checked, equate + " is checked");
    if (cmd == "EXPECT-FOCUS") {
      const int at = surface_ ? surface_->focus(*w) : w->snap.focus;
      const ControlDef* f = w->snap.def.find(at);
      return check(at == n, "the focus is on " + (f ? f->equate.empty() ? std::to_string(f->number) : f->equate : std::string("nothing")));
    }
    if (cmd == "EXPECT-ROWS")
      return check(number(arg) && *number(arg) == static_cast<long>(v.rows.size()),
                   equate + " has " + std::to_string(v.rows.size()) + " rows");
    if (cmd == "EXPECT-ROW") {
      auto [row, cols] = split(arg);
      auto r = number(row);
      if (!r || *r < 1 || *r > static_cast<long>(v.rows.size()))
        return check(false, equate + " has no row " + row + " (" + std::to_string(v.rows.size()) + " rows)");
      std::vector<std::string> want;
      std::istringstream in(cols);
      for (std::string x; std::getline(in, x, '|');) want.push_back(trim(x));
      const auto& got = v.rows[*r - 1];
      std::string gotText;
      bool ok = got.size() >= want.size();
      for (std::size_t i = 0; i < got.size(); ++i) {
        gotText += (i ? "|" : "") + trim(got[i]);
        if (i < want.size() && trim(got[i]) != want[i]) ok = false;
      }
      return check(ok, "row " + row + " is \"" + gotText + "\"");
    }
  }
  return fail("unknown command");
}

// Types the text into the model and leaves the field with Tab: the focus moves on as Tab moves
// it, unless the program refused the text or moved the focus itself.
bool Script::setHeadless(const ShownWindow& w, int n, const std::string& arg) {
  if (w.snap.focus != n) send(w, UserInput{InputKind::Focus, n});
  const std::uint64_t moves = w.focusMoves;
  UserInput in{InputKind::Text, n};
  in.text = arg;
  in.code = key::Tab;
  send(w, in);
  if (!settled()) return false;
  for (const auto& m : desk_.pendingModals())
    if (m.thread == w.snap.thread) return true;
  auto now = desk_.window(w.snap.id);
  if (!now || now->focusMoves != moves || desk_.windowAbove(w.snap.id)) return true;
  UserInput tab{InputKind::Key, n};
  tab.code = key::Tab;
  send(*now, tab);
  return settled();
}

void Script::shutdown() {
  // Whatever still waits for an answer gets Cancel (or its default), then every window closes.
  for (int round = 0; round < 50 && programThreads() > 0; ++round) {
    settle(5000);
    for (const auto& m : desk_.pendingModals()) {
      ModalAnswer a;
      a.button = m.buttons & button::Cancel ? button::Cancel : m.defaultButton ? m.defaultButton : button::Ok;
      desk_.answer(m.id, a);
    }
    desk_.autoAnswer(button::Cancel);
    ProgramPort::closeDown();
    if (joinAll(200)) break;
  }
  desk_.autoAnswer(0);  // a script run after this one sees its message boxes
}

}  // namespace trev
