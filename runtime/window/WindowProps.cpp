/*
 * Reads and writes window and control properties by number. With control 0 the window itself is
 * meant: reads come from its caption, geometry, timer, status sections and its definition's
 * minimum size and font, and writes update those same fields, marking geometry or font as changed.
 * For any other control the values come from that control's state and definition, and every write
 * marks the control as changed. A number without its own case is stored as text, in the window's
 * props or the control's extra map, and is returned as stored. Numbers that prop::isKnown rejects
 * are reported once per procedure, and the typed helpers at the end all go through prop and
 * setProp.
 */
#include "runtime/window/Window.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "runtime/values/Picture.h"
#include "runtime/window/ListFormat.h"
#include "runtime/window/WindowState.h"

namespace trev {

namespace {

// Any text std::stol cannot read (empty, not a number, out of range) becomes 0; a leading number
// with trailing text is taken, so "12px" gives 12.
long toLong(std::string_view s) {
  try {
    return std::stol(std::string(s));
  } catch (...) {
    return 0;
  }
}

// A number the runtime does not know is most likely a slip in a procedure: it is kept, as
// every property is, but said once per procedure so that it is not lost without a word.
void reportUnknown(int number, const std::string& procedure) {
  if (prop::isKnown(number)) return;
  // Shared by every thread of the process, so the set is guarded; the key is the procedure and the
  // number, so the same number used by two procedures is reported once for each.
  static std::mutex m;
  static std::set<std::pair<std::string, int>> told;
  std::lock_guard<std::mutex> lock(m);
  // insert's second member is false for a pair already in the set: that pair was reported before.
  if (!told.insert({procedure, number}).second) return;
  std::fprintf(stderr, "trev: procedure \"%s\" uses property %d, which the window runtime does not know\n",
               procedure.c_str(), number);
}

}  // namespace

bool prop::isKnown(int number) {
  // Every number from Text to RowsAround counts as known without a lookup; the set lists further
  // known numbers.
  if (number >= Text && number <= RowsAround) return true;
  static const std::set<int> known = {Type,
                                      XPos,
                                      YPos,
                                      Width,
                                      Height,
                                      Centered,
                                      FontName,
                                      FontSize,
                                      FontColor,
                                      FontStyle,
                                      FontCharset,
                                      Pixels,
                                      ClientWidth,
                                      ClientHeight,
                                      MinWidth,
                                      MinHeight,
                                      Maximize,
                                      MdiChild,
                                      InToolbar,
                                      Angle,
                                      LineHeight,
                                      ColumnCount,
                                      ColumnWidth,
                                      ColumnGroup,
                                      GroupWidth,
                                      ColumnFontName,
                                      ColumnFontSize,
                                      ColumnFontColor,
                                      ColumnFontStyle,
                                      ColumnFontCharset,
                                      NextField,
                                      NoWidth,
                                      NoHeight,
                                      WallpaperTile,
                                      WallpaperCentre,
                                      Required,
                                      ReadOnly,
                                      TimerProp,
                                      AcceptAll,
                                      PositionRestored,
                                      FrameReady};
  return known.count(number) > 0;
}

std::string Window::prop(int control, int number, int index) const {
  if (control == 0) {
    const WindowState& w = *s_;
    switch (number) {
      case prop::Text: return w.caption;
      case prop::Icon: return w.icon;
      case prop::XPos: return std::to_string(w.geo.x);
      case prop::YPos: return std::to_string(w.geo.y);
      case prop::Width: return std::to_string(w.geo.width);
      case prop::Height: return std::to_string(w.geo.height);
      // The client size reads back the same stored geometry as Width and Height.
      case prop::ClientWidth: return std::to_string(w.geo.width);
      case prop::ClientHeight: return std::to_string(w.geo.height);
      // Flags read back as "1" or as empty text, never "0"; propNum turns the empty text into 0.
      case prop::Maximize: return w.geo.maximized ? "1" : "";
      case prop::Minimize: return w.geo.minimized ? "1" : "";
      case prop::MinWidth: return std::to_string(w.def.minWidth);
      case prop::MinHeight: return std::to_string(w.def.minHeight);
      case prop::MdiChild: return w.def.type == WindowType::MdiChild ? "1" : "";
      case prop::TimerProp: return std::to_string(w.timer);
      case prop::Type: return std::to_string(windowTypeCode);
      // The index is 1-based: index 0, or one past the last section, reads as empty text.
      case prop::StatusText: return index >= 1 && index <= static_cast<int>(w.status.size()) ? w.status[index - 1] : "";
      case prop::FontName: return w.def.font.name;
      case prop::FontSize: return std::to_string(w.def.font.size);
      case prop::FontColor: return std::to_string(w.def.font.color);
      case prop::FontStyle: return std::to_string(w.def.font.style);
      case prop::FontCharset: return std::to_string(w.def.font.charset);
      case prop::NextField: return std::to_string(nextField(0));
      // Whatever setProp's default case stored under this number comes back; a number never set
      // reads as empty text.
      default: {
        reportUnknown(number, w.procedure);
        auto it = w.props.find(number);
        return it == w.props.end() ? std::string() : it->second;
      }
    }
  }
  const CtlRec& c = s_->need(control);
  const ControlState& st = c.st;
  switch (number) {
    // A bound control with a picture answers its picture, not the text it shows; setProp of Text
    // on such a control replaces the picture in the same way.
    case prop::Text: return c.def.var.isBound() && !c.def.picture.empty() ? c.def.picture : st.text;
    case prop::Tip: return st.tip;
    case prop::Msg: return st.msg;
    case prop::Icon: return st.icon;
    case prop::Hide: return st.hidden ? "1" : "";
    case prop::Disable: return st.disabled ? "1" : "";
    case prop::ReadOnly: return st.readOnly ? "1" : "";
    case prop::Required: return st.required ? "1" : "";
    case prop::Skip: return st.skip ? "1" : "";
    case prop::Flat: return st.flat ? "1" : "";
    case prop::Password: return st.password ? "1" : "";
    // A control without a font of its own shows the window's, and says so.
    case prop::FontName: return st.font.name.empty() ? s_->def.font.name : st.font.name;
    // Zero (for the colour, color::None) means "not set here", so a control whose size is 0 in a
    // window whose font size is 10 reads "10".
    case prop::FontSize: return std::to_string(st.font.size ? st.font.size : s_->def.font.size);
    case prop::FontColor: return std::to_string(st.font.color != color::None ? st.font.color : s_->def.font.color);
    case prop::FontStyle: return std::to_string(st.font.style ? st.font.style : s_->def.font.style);
    case prop::FontCharset: return std::to_string(st.font.charset ? st.font.charset : s_->def.font.charset);
    case prop::Background: return std::to_string(st.background);
    case prop::Type: return std::to_string(typeCode(c.def.kind));
    case prop::XPos: return std::to_string(c.def.layout.x);
    case prop::YPos: return std::to_string(c.def.layout.y);
    case prop::Width: return std::to_string(c.def.layout.width);
    case prop::Height: return std::to_string(c.def.layout.height);
    case prop::InToolbar: {
      // Walks up the parent chain until a toolbar is found; g stops the walk after 64 steps, so a
      // chain that loops back on itself reads as "" instead of never ending.
      for (int p = c.def.parent, g = 0; p && g < 64; ++g) {
        const CtlRec* pc = s_->ctl(p);
        if (!pc) break;
        if (pc->def.kind == ControlKind::Toolbar) return "1";
        p = pc->def.parent;
      }
      return "";
    }
    case prop::Value:
    case prop::Selected:
    // Value, Selected and Progress all read the one stored value.
    case prop::Progress: return std::to_string(st.value);
    case prop::ChoiceFeq: return std::to_string(choice(control));
    case prop::RangeLow: return std::to_string(st.rangeLow);
    case prop::RangeHigh: return std::to_string(st.rangeHigh);
    case prop::Items: return std::to_string(st.rows.size());
    case prop::ColumnCount: return std::to_string(st.columns.size());
    case prop::Format: return listFormatText(st.columns);
    case prop::ColumnWidth:
      // Column index is 1-based, as for the status text; index 0 or past the last column gives
      // empty text.
      return index >= 1 && index <= static_cast<int>(st.columns.size()) ? std::to_string(st.columns[index - 1].width)
                                                                        : "";
    case prop::ColumnGroup:
      return index >= 1 && index <= static_cast<int>(st.columns.size()) ? std::to_string(st.columns[index - 1].group)
                                                                        : "";
    case prop::NextField: return std::to_string(nextField(control));
    default: {
      reportUnknown(number, s_->procedure);
      // An indexed property is kept under number * 1000 + index, so number 500 with index 3 is
      // stored as 500003; index 0 uses the number alone, matching setProp's default case.
      auto it = st.extra.find(index ? number * 1000 + index : number);
      return it == st.extra.end() ? std::string() : it->second;
    }
  }
}

long Window::propNum(int control, int number, int index) const { return toLong(prop(control, number, index)); }

void Window::setProp(int control, int number, long value, int index) {
  setProp(control, number, std::to_string(value), index);
}

// The value is parsed once for all cases: n through toLong, and on is true for any text except
// empty and "0", so "no" or "false" switch a flag on.
void Window::setProp(int control, int number, std::string_view value, int index) {
  s_->touch();
  std::string v(value);
  long n = toLong(v);
  bool on = !v.empty() && v != "0";
  if (control == 0) {
    WindowState& w = *s_;
    switch (number) {
      case prop::Text: setCaption(v); return;
      case prop::Icon: setWindowIcon(v); return;
      // Geometry writes only change the stored values and set geoDirty; nothing here moves the
      // window.
      case prop::XPos:
        w.geo.x = n;
        w.geoDirty = true;
        return;
      case prop::YPos:
        w.geo.y = n;
        w.geoDirty = true;
        return;
      case prop::Width:
        w.geo.width = n;
        w.geoDirty = true;
        return;
      case prop::Height:
        w.geo.height = n;
        w.geoDirty = true;
        return;
      case prop::Maximize:
        w.geo.maximized = on;
        w.geoDirty = true;
        return;
      case prop::Minimize:
        w.geo.minimized = on;
        w.geoDirty = true;
        return;
      case prop::MinWidth: w.def.minWidth = n; return;
      case prop::MinHeight: w.def.minHeight = n; return;
      case prop::TimerProp: setTimer(n); return;
      case prop::StatusText: setStatus(index, v); return;
      // As with geometry, font writes change the definition's font and set fontDirty.
      case prop::FontName:
        w.def.font.name = v;
        w.fontDirty = true;
        return;
      case prop::FontSize:
        w.def.font.size = n;
        w.fontDirty = true;
        return;
      case prop::FontColor:
        w.def.font.color = n;
        w.fontDirty = true;
        return;
      case prop::FontStyle:
        w.def.font.style = n;
        w.fontDirty = true;
        return;
      case prop::FontCharset:
        w.def.font.charset = n;
        w.fontDirty = true;
        return;
      default:  // kept, no effect
        reportUnknown(number, w.procedure);
        w.props[number] = v;
        return;
    }
  }
  CtlRec& c = s_->need(control);
  ControlState& st = c.st;
  // Set before the switch, so a write that changes nothing (a column index out of range) or that
  // fails partway still marks the control as changed.
  c.dirty = true;
  switch (number) {
    case prop::Text:
      if (c.def.var.isBound() && !c.def.picture.empty()) {
        // The check is built before the assignment: when it refuses the text, the old picture
        // stays and the control is not redisplayed.
        Picture check(v);  // refuses a picture it cannot read
        c.def.picture = v;
        s_->displayOne(c);
      } else {
        st.text = v;
      }
      return;
    case prop::Tip: st.tip = v; return;
    case prop::Msg: st.msg = v; return;
    case prop::Icon: st.icon = v; return;
    case prop::Hide: st.hidden = on; return;
    case prop::Disable: st.disabled = on; return;
    case prop::ReadOnly: st.readOnly = on; return;
    case prop::Required: st.required = on; return;
    case prop::Skip: st.skip = on; return;
    case prop::Flat: st.flat = on; return;
    case prop::Password: st.password = on; return;
    case prop::FontName: st.font.name = v; return;
    case prop::FontSize: st.font.size = n; return;
    case prop::FontColor: st.font.color = n; return;
    case prop::FontStyle: st.font.style = n; return;
    case prop::FontCharset: st.font.charset = n; return;
    case prop::Background: st.background = n; return;
    // Position and size writes change the layout and also keep the text under the property number
    // in extra.
    case prop::XPos:
      c.def.layout.x = n;
      st.extra[number] = v;
      return;
    case prop::YPos:
      c.def.layout.y = n;
      st.extra[number] = v;
      return;
    case prop::Width:
      c.def.layout.width = n;
      st.extra[number] = v;
      return;
    case prop::Height:
      c.def.layout.height = n;
      st.extra[number] = v;
      return;
    case prop::Value:
    case prop::Selected:
    case prop::Progress:
      // What the control shows, not its variable: update() copies it there.
      st.value = n;
      // An option button goes through checkRadios, and a check box or menu item keeps value 0 or
      // 1: setting 5 stores checked true and value 1. Either way edited is set for update() to
      // see.
      if (c.def.kind == ControlKind::Option) {
        s_->checkRadios(c);
        c.edited = true;
      } else if (c.def.kind == ControlKind::Check || c.def.kind == ControlKind::Item) {
        st.checked = n != 0;
        st.value = st.checked;
        c.edited = true;
      }
      return;
    case prop::RangeLow: st.rangeLow = n; return;
    case prop::RangeHigh: st.rangeHigh = n; return;
    case prop::ColumnWidth:
      // An index outside 1 to the column count is ignored without a word.
      if (index >= 1 && index <= static_cast<int>(st.columns.size())) st.columns[index - 1].width = n;
      return;
    case prop::Format: {
      // Column groups are not written in the text: keep them when the columns stay the same.
      auto cols = parseListFormat(v);
      // The groups are copied by position only when the count matches: a format with 3 columns
      // over 4 existing ones keeps whatever groups parseListFormat gives.
      if (cols.size() == st.columns.size())
        for (std::size_t i = 0; i < cols.size(); ++i) cols[i].group = st.columns[i].group;
      st.columns = std::move(cols);
      return;
    }
    case prop::ColumnGroup:
      if (index >= 1 && index <= static_cast<int>(st.columns.size())) st.columns[index - 1].group = n;
      return;
    // Stored under the same key that prop() reads in its default case.
    default:
      reportUnknown(number, s_->procedure);
      st.extra[index ? number * 1000 + index : number] = v;
      return;
  }
}

// setRequired and setReadOnly write 1 or 0 through the long overload, which turns them into "1"
// and "0", and "0" reads as off.
std::string Window::text(int control) const { return prop(control, prop::Text); }
void Window::setText(int control, std::string_view t) { setProp(control, prop::Text, t); }
void Window::setFontColor(int control, long c) { setProp(control, prop::FontColor, c); }
void Window::setIcon(int control, std::string_view i) { setProp(control, prop::Icon, i); }
void Window::setRequired(int control, bool on) { setProp(control, prop::Required, on ? 1L : 0L); }
void Window::setReadOnly(int control, bool on) { setProp(control, prop::ReadOnly, on ? 1L : 0L); }
}  // namespace trev
