/*
 * Builds a window's definition as data. The adders make a ControlDef through make() or bound() and
 * pass it to add(). add() decides whether the control goes on the negative menu side and whether
 * it opens a container. addAt() then numbers it, gives it its parent from the stack of open
 * containers and names its equate. Containers pushed by add() must be closed with end() in nesting
 * order. Each Ctl setter reaches its control through the index it holds into controls_ and returns
 * itself, so calls can be chained.
 */
#include "runtime/window/WindowDef.h"

#include <algorithm>
#include <stdexcept>

#include <cctype>

namespace trev {

namespace {
// Case-blind comparison, one byte at a time through toupper on unsigned char; texts of different
// lengths never match.
bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}
// Upper-cases the variable name so that generated equates such as "?LOC:NPV" share one case.
std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}
}  // namespace

// --- Ctl ---
Ctl::operator int() const { return w_->controls_[i_].number; }
// The handle stores an index, not a pointer, and every setter below writes through this lookup.
ControlDef& Ctl::def() const { return w_->controls_[i_]; }
Ctl& Ctl::equate(std::string_view e) {
  def().equate = std::string(e);
  return *this;
}
Ctl& Ctl::tip(std::string_view t) {
  def().tip = std::string(t);
  return *this;
}
Ctl& Ctl::msg(std::string_view m) {
  def().msg = std::string(m);
  return *this;
}
Ctl& Ctl::icon(std::string_view i) {
  def().icon = std::string(i);
  return *this;
}
Ctl& Ctl::hidden(bool on) {
  def().hidden = on;
  return *this;
}
Ctl& Ctl::disabled(bool on) {
  def().disabled = on;
  return *this;
}
Ctl& Ctl::readOnly(bool on) {
  def().readOnly = on;
  return *this;
}
Ctl& Ctl::required(bool on) {
  def().required = on;
  return *this;
}
Ctl& Ctl::skip(bool on) {
  def().skip = on;
  return *this;
}
Ctl& Ctl::flat(bool on) {
  def().flat = on;
  return *this;
}
Ctl& Ctl::defaultButton(bool on) {
  def().defaultButton = on;
  return *this;
}
Ctl& Ctl::password(bool on) {
  def().password = on;
  return *this;
}
Ctl& Ctl::overlay(bool on) {
  def().overlay = on;
  return *this;
}
Ctl& Ctl::readout(bool on) {
  def().readout = on;
  return *this;
}
// Replaces the whole FontDef, so an earlier fontColor() is lost and charset is reset to 0;
// fontColor() changes only the colour.
Ctl& Ctl::font(std::string_view name, int size, long color, int style) {
  def().font = FontDef{std::string(name), size, color, style, 0};
  return *this;
}
Ctl& Ctl::fontColor(long c) {
  def().font.color = c;
  return *this;
}
Ctl& Ctl::background(long c) {
  def().background = c;
  return *this;
}
// at() and geometry() write different fields of the same GridCell, so a control can have both a
// cell and a rectangle.
Ctl& Ctl::at(int row, int column, int rowSpan, int columnSpan) {
  auto& l = def().layout;
  l.row = row;
  l.column = column;
  l.rowSpan = rowSpan;
  l.columnSpan = columnSpan;
  return *this;
}
Ctl& Ctl::geometry(int x, int y, int width, int height) {
  auto& l = def().layout;
  l.x = x;
  l.y = y;
  l.width = width;
  l.height = height;
  return *this;
}
Ctl& Ctl::maxLength(int n) {
  def().maxLength = n;
  return *this;
}
// Each call appends one column, whereas items() replaces the whole list.
Ctl& Ctl::column(ColumnDef c) {
  def().columns.push_back(std::move(c));
  return *this;
}
Ctl& Ctl::items(std::vector<std::string> list) {
  def().items = std::move(list);
  return *this;
}
Ctl& Ctl::range(long low, long high) {
  def().rangeLow = low;
  def().rangeHigh = high;
  return *this;
}
Ctl& Ctl::link(int control) {
  def().link = control;
  return *this;
}
Ctl& Ctl::justify(char how) {
  def().justify = how;
  return *this;
}

// Only the exact lower-case "close" sets standardClose; any other action is just stored.
Ctl& Ctl::standard(std::string_view action) {
  def().standardAction = std::string(action);
  def().standardClose = action == "close";
  return *this;
}

// --- WindowDef ---
std::string WindowDef::uniqueEquate(std::string base) const {
  // Tries base, then base plus ":2", ":3", and so on. With "?PERIODS" and "?PERIODS:2" taken, the
  // result is "?PERIODS:3". Because find() ignores case, "?periods" counts as taken too.
  if (!find(base)) return base;
  for (int n = 2;; ++n) {
    std::string e = base + ":" + std::to_string(n);
    if (!find(e)) return e;
  }
}

// The menu side counts down from -1 and the rest counts up from 1, so the first menubar is -1 and
// the first entry is 1.
Ctl WindowDef::addAt(ControlDef c, bool menuSide) {
  c.number = menuSide ? --lastNegative_ : ++lastPositive_;
  // A parent set by the caller is kept; otherwise the control lies in the innermost open
  // container.
  if (c.parent == 0 && !open_.empty()) c.parent = open_.back();
  // A given equate wins; then "?" plus the variable name; then "?BUTTONn" for buttons. Other kinds
  // may keep an empty equate.
  if (c.equate.empty()) {
    if (!c.varName.empty())
      c.equate = uniqueEquate("?" + upper(c.varName));
    else if (c.kind == ControlKind::Button)
      c.equate = uniqueEquate("?BUTTON" + std::to_string(++buttons_));
  } else if (c.kind == ControlKind::Button) {
    // Named buttons are counted too, so n is the button's ordinal: an unnamed button after two
    // named ones becomes "?BUTTON3".
    ++buttons_;
  }
  controls_.push_back(std::move(c));
  // The Ctl refers to the element just pushed by its index.
  return Ctl(*this, controls_.size() - 1);
}

Ctl WindowDef::add(ControlDef c) {
  // A control given a negative parent goes on the menu side even when its kind is not a menu kind.
  bool menuSide = isMenuKind(c.kind) || (c.parent < 0);
  bool opens = c.kind == ControlKind::Option || c.kind == ControlKind::Group || c.kind == ControlKind::Sheet ||
               c.kind == ControlKind::Tab || c.kind == ControlKind::MenuBar || c.kind == ControlKind::Menu ||
               c.kind == ControlKind::Toolbar;
  // A positive-side control must not go inside a container with a negative number, that is a menu
  // bar, menu or toolbar; this throws std::logic_error.
  if (!menuSide && !open_.empty() && open_.back() < 0)
    throw std::logic_error("window definition: control added inside a menu or toolbar");
  Ctl r = addAt(std::move(c), menuSide);
  // Pushed only after addAt(), so the container itself takes the outer container as its parent and
  // its own number is known.
  if (opens) open_.push_back(r.number());
  return r;
}

// An unmatched end() throws instead of popping an empty stack.
WindowDef& WindowDef::end() {
  if (open_.empty()) throw std::logic_error("window definition: end() without an open container");
  open_.pop_back();
  return *this;
}

static ControlDef make(ControlKind k, std::string_view text = {}) {
  ControlDef c;
  c.kind = k;
  c.text = std::string(text);
  return c;
}
// Ties the control to a variable and picture; the equate is later derived from varName.
static ControlDef bound(ControlKind k, std::string_view varName, Var v, std::string_view picture) {
  ControlDef c = make(k);
  c.varName = std::string(varName);
  c.var = v;
  c.picture = std::string(picture);
  return c;
}

Ctl WindowDef::prompt(std::string_view text) { return add(make(ControlKind::Prompt, text)); }
Ctl WindowDef::entry(std::string_view varName, Var v, std::string_view picture) {
  return add(bound(ControlKind::Entry, varName, v, picture));
}
Ctl WindowDef::text(std::string_view varName, Var v) { return add(bound(ControlKind::Text, varName, v, {})); }
Ctl WindowDef::spin(std::string_view varName, Var v, std::string_view picture, long low, long high) {
  ControlDef c = bound(ControlKind::Spin, varName, v, picture);
  c.rangeLow = low;
  c.rangeHigh = high;
  return add(std::move(c));
}
Ctl WindowDef::string(std::string_view varName, Var v, std::string_view picture) {
  return add(bound(ControlKind::String, varName, v, picture));
}
Ctl WindowDef::label(std::string_view text) { return add(make(ControlKind::String, text)); }
Ctl WindowDef::button(std::string_view text) { return add(make(ControlKind::Button, text)); }
Ctl WindowDef::check(std::string_view text, std::string_view varName, Var v) {
  ControlDef c = bound(ControlKind::Check, varName, v, {});
  c.text = std::string(text);
  return add(std::move(c));
}
Ctl WindowDef::option(std::string_view text, std::string_view varName, Var v) {
  ControlDef c = bound(ControlKind::Option, varName, v, {});
  c.text = std::string(text);
  return add(std::move(c));
}
// The innermost open container must be an Option. Position is 1 plus the radios already in that
// option, so the third radio gets 3 when value is 0.
Ctl WindowDef::radio(std::string_view text, long value) {
  if (open_.empty()) throw std::logic_error("window definition: radio outside an option");
  const ControlDef* opt = find(open_.back());
  if (!opt || opt->kind != ControlKind::Option) throw std::logic_error("window definition: radio outside an option");
  int optNumber = opt->number;
  long position = 1;
  for (const auto& c : controls_)
    if (c.kind == ControlKind::Radio && c.parent == optNumber) ++position;
  ControlDef c = make(ControlKind::Radio, text);
  c.radioValue = value ? value : position;
  return add(std::move(c));
}
Ctl WindowDef::group(std::string_view text) { return add(make(ControlKind::Group, text)); }
Ctl WindowDef::panel() { return add(make(ControlKind::Panel)); }
Ctl WindowDef::box() { return add(make(ControlKind::Box)); }
Ctl WindowDef::line() { return add(make(ControlKind::Line)); }
Ctl WindowDef::ellipse() { return add(make(ControlKind::Ellipse)); }
Ctl WindowDef::region() { return add(make(ControlKind::Region)); }
Ctl WindowDef::image(std::string_view file) {
  ControlDef c = make(ControlKind::Image);
  c.icon = std::string(file);
  return add(std::move(c));
}
Ctl WindowDef::progress(long low, long high) {
  ControlDef c = make(ControlKind::Progress);
  c.rangeLow = low;
  c.rangeHigh = high;
  return add(std::move(c));
}
Ctl WindowDef::list(std::string_view equate) {
  ControlDef c = make(ControlKind::List);
  c.equate = std::string(equate);
  return add(std::move(c));
}
Ctl WindowDef::dropList(std::string_view varName, Var v, std::string_view picture) {
  return add(bound(ControlKind::DropList, varName, v, picture));
}
Ctl WindowDef::combo(std::string_view varName, Var v, std::string_view picture) {
  return add(bound(ControlKind::Combo, varName, v, picture));
}
Ctl WindowDef::sheet(std::string_view equate) {
  ControlDef c = make(ControlKind::Sheet);
  c.equate = std::string(equate);
  return add(std::move(c));
}
Ctl WindowDef::tab(std::string_view text) { return add(make(ControlKind::Tab, text)); }
Ctl WindowDef::graph(std::string_view equate) {
  ControlDef c = make(ControlKind::Graph);
  c.equate = std::string(equate);
  return add(std::move(c));
}
Ctl WindowDef::menubar() { return add(make(ControlKind::MenuBar)); }
Ctl WindowDef::menu(std::string_view text) { return add(make(ControlKind::Menu, text)); }
// Skips add(): an item is always numbered on the menu side, opens nothing, and has none of add()'s
// checks on what is open.
Ctl WindowDef::item(std::string_view text) {
  ControlDef c = make(ControlKind::Item, text);
  if (!open_.empty()) c.parent = open_.back();
  Ctl r = addAt(std::move(c), true);
  return r;
}
// Like item(), but bound to a flag variable, so its equate becomes "?" plus the upper-cased name.
Ctl WindowDef::tickItem(std::string_view text, std::string_view varName, Var flag) {
  ControlDef c = make(ControlKind::Item, text);
  c.varName = std::string(varName);
  c.var = flag;
  if (!open_.empty()) c.parent = open_.back();
  return addAt(std::move(c), true);
}
Ctl WindowDef::toolbar() { return add(make(ControlKind::Toolbar)); }
// Numbered on the negative side under the innermost open container, usually the toolbar.
Ctl WindowDef::toolButton(std::string_view text) {
  ControlDef c = make(ControlKind::ToolButton, text);
  if (!open_.empty()) c.parent = open_.back();
  return addAt(std::move(c), true);
}

// A linear search returning a pointer into controls_; adding a control can make the vector
// reallocate and leave that pointer dangling.
const ControlDef* WindowDef::find(int number) const {
  for (const auto& c : controls_)
    if (c.number == number) return &c;
  return nullptr;
}
// Controls without an equate are skipped; the first case-blind match wins.
const ControlDef* WindowDef::find(std::string_view equate) const {
  for (const auto& c : controls_)
    if (!c.equate.empty() && sameText(c.equate, equate)) return &c;
  return nullptr;
}
// 0 doubles as "unknown", since no control is numbered 0.
int WindowDef::number(std::string_view equate) const {
  const ControlDef* c = find(equate);
  return c ? c->number : 0;
}

}  // namespace trev
