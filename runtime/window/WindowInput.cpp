#include "runtime/window/Window.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "runtime/values/FString.h"
#include "runtime/values/Picture.h"
#include "runtime/window/WindowManager.h"
#include "runtime/window/WindowState.h"

namespace trev {

namespace {

bool sameText(std::string_view a, std::string_view b) {
  std::string x = blankTrimmed(a), y = blankTrimmed(b);
  return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](char p, char q) {
           return std::toupper(static_cast<unsigned char>(p)) == std::toupper(static_cast<unsigned char>(q));
         });
}
bool takesText(ControlKind k) {
  return k == ControlKind::Entry || k == ControlKind::Spin || k == ControlKind::Text || k == ControlKind::Combo ||
         k == ControlKind::DropCombo;
}
// The entry as quoted in a message: a long one is cut, never a character in two.
std::string quoted(std::string_view text) {
  constexpr std::size_t kQuoted = 40;
  std::string t = blankTrimmed(text);
  std::size_t bytes = fstring_detail::bytesOfChars(t, kQuoted);
  if (bytes < t.size()) t = t.substr(0, bytes) + "...";
  return "\"" + t + "\"";
}

// The widest value the picture shows, as it shows it ("9999" for @N4, "99,999" for @N6, "99.99"
// for @N5.2); a negative one always with a minus, also where the picture shows brackets.
std::string largestShown(const Picture& p, bool negative) {
  std::string nines;
  for (int digits = p.width(); digits >= 1; --digits) {
    nines = (negative ? "-" : "") + std::string(static_cast<std::size_t>(digits), '9');
    if (p.places() > 0) nines += "." + std::string(static_cast<std::size_t>(p.places()), '9');
    std::string shown = p.format(Number::parse(nines));
    if (shown.find('#') != std::string::npos) continue;
    shown = blankTrimmed(shown);
    if (shown.size() > 2 && shown.front() == '(' && shown.back() == ')')
      shown = "-" + shown.substr(1, shown.size() - 2);
    return shown;
  }
  return {};
}

}  // namespace

std::string refusedEntryMessage(std::string_view text, std::string_view picture, int language) {
  const bool af = language == 2;
  // A field without a picture takes what its variable takes: a number of any width.
  const bool ownLimit = !picture.empty();
  std::optional<Picture> pic;
  try {
    pic.emplace(ownLimit ? picture : std::string_view("@N-40"));
  } catch (const std::exception&) {
  }
  Picture::Kind kind = pic ? pic->kind() : Picture::Kind::String;
  const char* what = af ? "waarde" : "value";
  if (kind == Picture::Kind::Number || kind == Picture::Kind::Exponent || kind == Picture::Kind::Pattern)
    what = af ? "getal" : "number";
  else if (kind == Picture::Kind::Date)
    what = af ? "datum" : "date";
  else if (kind == Picture::Kind::Time)
    what = af ? "tyd" : "time";
  std::string said = af ? "Die inskrywing " + quoted(text) + " is nie 'n geldige " + what + " nie"
                        : "The entry " + quoted(text) + " is not a valid " + what;
  Picture::Entry e = pic ? pic->parseEntry(text) : Picture::Entry{};
  switch (e.fault) {
    case Picture::Fault::Sign:
      return said +
             (af ? ": hierdie veld neem geen negatiewe getalle nie." : ": this field takes no negative numbers.");
    case Picture::Fault::DecimalComma: {
      const bool point = pic->decimalMark() == '.';
      return said +
             (af ? (point ? ". Gebruik 'n punt vir desimale: " : ". Gebruik 'n komma vir desimale: ")
                 : (point ? ". Use a point for decimals: " : ". Use a comma for decimals: ")) +
             e.meant;
    }
    case Picture::Fault::TooLarge: {
      std::string most = ownLimit && kind == Picture::Kind::Number ? largestShown(*pic, false) : std::string();
      std::string range;
      if (!most.empty() && pic->allowsSign()) {
        std::string least = largestShown(*pic, true);
        range = af ? " (van " + least + " tot " + most + ")" : " (from " + least + " to " + most + ")";
      } else if (!most.empty()) {
        range = af ? " (hoogstens " + most + ")" : " (at most " + most + ")";
      }
      return said + (af ? ": dit is te groot vir hierdie veld" : ": it is too large for this field") + range + ".";
    }
    case Picture::Fault::None:
      // The picture took it; the variable behind the field cannot hold it.
      if (kind == Picture::Kind::Number)
        return said + (af ? ": dit is te groot vir hierdie veld." : ": it is too large for this field.");
      return said + ".";
    case Picture::Fault::NotValid: return said + ".";
  }
  return said + ".";
}

// User input into the model, and the events it makes.
void WindowState::takeInput(const UserInput& in) {
  auto push = [&](int e, int c, int k = 0) { queue.push_back({e, c, k, in.x, in.y}); };
  switch (in.kind) {
    case InputKind::CloseBox: push(ev::CloseWindow, 0); return;
    case InputKind::GainFocus: push(ev::GainFocus, 0); return;
    case InputKind::Geometry: {
      bool sized = in.geometry.width != geo.width || in.geometry.height != geo.height;
      geo = in.geometry;
      if (sized) push(ev::Sized, 0);
      return;
    }
    default: break;
  }
  CtlRec* c = ctl(in.control);
  // A list's room is news even while it is disabled or hidden: it shows that many rows again.
  if (in.kind == InputKind::RowsFit) {
    if (!c || in.row < 1 || in.row == c->rowsFit) return;
    c->rowsFit = in.row;
    push(ev::RowsFit, c->def.number);
    return;
  }
  if (in.kind == InputKind::Key) {
    int code = in.code;
    int at = in.control ? in.control : focus;
    if (alerts.count(code)) {
      push(ev::AlertKey, at, code);
      return;
    }
    CtlRec* f = ctl(at);
    // Enter elsewhere than on a button: the window's default button, or on to the next control.
    // A list and a multi-line text keep Enter for themselves (a row's action, a new line).
    int pressed = 0;
    const bool ownEnter = f && (f->def.kind == ControlKind::Button || f->def.kind == ControlKind::List ||
                                f->def.kind == ControlKind::Text);
    if (code == key::Enter && !ownEnter) {
      for (const auto& r : ctls)
        if (r.def.defaultButton && r.def.kind == ControlKind::Button && !owner->isHidden(r.def.number) &&
            !owner->isDisabled(r.def.number)) {
          pressed = r.def.number;
          break;
        }
      if (!pressed && def.enterMovesOn) code = key::Tab;
    }
    if (pressed) {
      push(ev::Accepted, pressed, key::Enter);
    } else if (code == key::Enter && f && f->def.kind == ControlKind::Button && !owner->isDisabled(at)) {
      push(ev::Accepted, at, code);
    } else if (code == key::Esc) {
      push(ev::CloseWindow, 0);
    } else if (code == key::Tab || code == key::Tab + key::Shift) {
      // Tab walks the chain forward, Shift+Tab back, over controls that can take the focus.
      auto step = [&](int from) {
        if (code == key::Tab) return owner->nextField(from);
        int best = 0;
        for (const auto& r : ctls)
          if (r.def.number > 0 && r.def.number < from && r.def.number > best) best = r.def.number;
        return best;
      };
      int n = step(at);
      auto passedOver = [&](int m) {
        return owner->isHidden(m) || owner->isDisabled(m) || !canHoldFocus(ctl(m)->def.kind);
      };
      for (int guard = 0; n && guard < 10000 && passedOver(n); ++guard) n = step(n);
      if (n) {
        focus = n;
        focusReq = n;  // the desktop moves its focus too
        push(ev::Selected, n);
      }
    }
    return;
  }
  if (!c || owner->isDisabled(c->def.number) || owner->isHidden(c->def.number)) return;
  const ControlDef& d = c->def;
  switch (in.kind) {
    case InputKind::Text: {
      if (c->st.readOnly) return;
      focus = d.number;
      if (d.kind == ControlKind::DropList) {
        for (std::size_t i = 0; i < c->st.rows.size(); ++i)
          if (!c->st.rows[i].empty() && sameText(c->st.rows[i][0], in.text)) {
            UserInput ch = in;
            ch.kind = InputKind::Choose;
            ch.row = static_cast<int>(i + 1);
            takeInput(ch);
            return;
          }
        return;  // a drop list takes only its entries
      }
      if (!takesText(d.kind)) return;
      if (d.var.isBound()) {
        Var v = d.var;
        bool ok = true;
        if (!d.picture.empty()) {
          ok = deformat(v, in.text, d.picture);
        } else {
          try {
            v.setText(in.text);
          } catch (const std::exception&) {
            ok = false;
          }
        }
        if (!ok) {
          c->st.text = in.text;
          c->dirty = true;
          focusReq = d.number;
          const FrameHooks& h = frameHooks();
          message(refusedEntryMessage(in.text, d.picture, h.getLanguage ? h.getLanguage() : 1), {}, icon::Exclamation);
          push(ev::Rejected, d.number);
          return;
        }
        displayOne(*c);
      } else {
        c->st.text = in.text;
        c->edited = true;
      }
      c->dirty = true;
      push(ev::Accepted, d.number, in.code);
      return;
    }
    case InputKind::Press:
      // A radio's option holds the focus for it, as Tab gives it: Tab and Shift+Tab go on from the group.
      focus = d.kind == ControlKind::Radio && d.parent ? d.parent : d.number;
      switch (d.kind) {
        case ControlKind::Radio: {
          CtlRec* opt = ctl(d.parent);
          if (!opt) return;
          if (opt->def.var.isBound()) opt->def.var.setNumber(Number(static_cast<long long>(d.radioValue)));
          opt->st.value = d.radioValue;
          opt->dirty = true;
          displayOne(*opt);
          push(ev::Accepted, opt->def.number, key::MouseLeft);
          return;
        }
        case ControlKind::Check:
          c->st.checked = !c->st.checked;
          c->st.value = c->st.checked;
          if (d.var.isBound()) Var(d.var).setNumber(Number(c->st.checked ? 1 : 0));
          c->dirty = true;
          push(ev::Accepted, d.number, key::MouseLeft);
          return;
        case ControlKind::Item:
          if (d.var.isBound()) {  // a tick item toggles its flag
            c->st.checked = !c->st.checked;
            Var(d.var).setNumber(Number(c->st.checked ? 1 : 0));
            c->dirty = true;
          }
          [[fallthrough]];
        case ControlKind::Button:
        case ControlKind::ToolButton:
          if (d.standardClose)
            push(ev::CloseWindow, 0);
          else
            push(ev::Accepted, d.number, key::MouseLeft);
          return;
        default: return;
      }
    case InputKind::Choose: {
      if (d.kind == ControlKind::Sheet) {
        c->st.value = in.row;
        c->dirty = true;
        push(ev::NewSelection, d.number);
        return;
      }
      if (!isListKind(d.kind)) return;
      if (in.row < 1 || in.row > static_cast<int>(c->st.rows.size())) return;
      c->st.value = in.row;
      c->dirty = true;
      focus = d.number;
      if (d.kind != ControlKind::List) {
        const std::string& entry = c->st.rows[in.row - 1].empty() ? std::string() : c->st.rows[in.row - 1][0];
        if (d.var.isBound()) {
          Var v = d.var;
          if (d.picture.empty() || !deformat(v, entry, d.picture)) v.setText(blankTrimmed(entry));
        }
        c->st.text = entry;
        push(ev::NewSelection, d.number);
        push(ev::Accepted, d.number, key::MouseLeft);
      } else {
        push(ev::NewSelection, d.number);
      }
      return;
    }
    case InputKind::Mouse:
      if (alerts.count(in.code))
        push(ev::AlertKey, d.number, in.code);
      else
        push(ev::MouseDown, d.number, in.code);
      return;
    case InputKind::Focus:
      focus = d.number;
      push(ev::Selected, d.number);
      return;
    case InputKind::Scroll:
      c->st.extra[prop::VScrollPos] = std::to_string(in.row);
      // A page the user moved with its bars or the wheel is moved across as well.
      if (d.kind == ControlKind::Image) {
        c->st.extra[prop::HScrollPos] = std::to_string(in.x);
        c->dirty = true;  // where the desktop shows it is the window's state now, for every reader
      }
      push(in.code ? ev::ScrollDrag : ev::ScrollTrack, d.number);
      return;
    default: return;
  }
}

}  // namespace trev
