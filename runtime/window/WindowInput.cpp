#include "runtime/window/Window.h"

#include <algorithm>
#include <cctype>

#include "runtime/values/Picture.h"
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
// What the user is told when a picture refuses a text.
std::string refusal(std::string_view text, std::string_view picture) {
  std::string what = "value";
  try {
    switch (Picture(picture).kind()) {
      case Picture::Kind::Number:
      case Picture::Kind::Exponent: what = "number"; break;
      case Picture::Kind::Date: what = "date"; break;
      case Picture::Kind::Time: what = "time"; break;
      default: break;
    }
  } catch (...) {
  }
  return "The entry \"" + blankTrimmed(text) + "\" is not a valid " + what + ".";
}

}  // namespace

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
  if (in.kind == InputKind::Key) {
    int code = in.code;
    int at = in.control ? in.control : focus;
    if (alerts.count(code)) {
      push(ev::AlertKey, at, code);
      return;
    }
    CtlRec* f = ctl(at);
    if (code == key::Enter && f && f->def.kind == ControlKind::Button && !owner->isDisabled(at)) {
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
      for (int guard = 0; n && guard < 10000 && (owner->isHidden(n) || owner->isDisabled(n) || !canHoldFocus(ctl(n)->def.kind)); ++guard)
        n = step(n);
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
          message(refusal(in.text, d.picture.empty() ? "@N20" : d.picture), {}, icon::Exclamation);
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
      focus = d.number;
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
      push(in.code ? ev::ScrollDrag : ev::ScrollTrack, d.number);
      return;
    default: return;
  }
}

}  // namespace trev
