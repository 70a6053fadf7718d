#include "runtime/window/Layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>
#include <set>

namespace trev {

namespace {

bool isField(ControlKind k) {
  switch (k) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
    case ControlKind::String:
    case ControlKind::Combo:
    case ControlKind::DropList:
    case ControlKind::DropCombo:
    case ControlKind::List:
    case ControlKind::Progress: return true;
    default: return false;
  }
}

// The rows a list has room for at least.
constexpr int kLeastRows = 15;

// Kinds that take the room a window gains when it grows.
bool grows(ControlKind k) {
  return k == ControlKind::List || k == ControlKind::Sheet || k == ControlKind::Text || k == ControlKind::Image ||
         k == ControlKind::Graph;
}

// Kinds the style draws one line high whatever room their cell has.
bool fixedHeight(ControlKind k) {
  switch (k) {
    case ControlKind::Entry:
    case ControlKind::Button:
    case ControlKind::Check:
    case ControlKind::Radio:
    case ControlKind::Spin:
    case ControlKind::Combo:
    case ControlKind::DropList:
    case ControlKind::DropCombo:
    case ControlKind::Progress: return true;
    default: return false;
  }
}

bool isContainer(ControlKind k) {
  return k == ControlKind::Group || k == ControlKind::Tab || k == ControlKind::Panel || k == ControlKind::Box ||
         k == ControlKind::Option;
}

bool placedByPosition(const ControlDef& d) { return d.layout.row < 0 && d.layout.width > 0 && d.layout.height > 0; }

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// One thing a grid holds: a control, or a line of them (a sentence, a button row, a footer).
struct Cell {
  int row = 0, column = 0, rowSpan = 1, columnSpan = 1;  // columnSpan -1: to the last column
  LayoutSize size;
  bool growsAcross = false, growsDown = false;
  bool empty = false;  // nothing shown in it (hidden, placed by position): its lines close up
  std::function<void(const LayoutRect&)> place;
};

struct Grid {
  std::vector<Cell> cells;
  std::map<int, int> columnStretch;
  int stretchRow = -1;  // a row that takes the height the window gains (none: -1)
  LayoutMargins margins;
  int spacing = 6;
  LayoutSize least;  // controls placed by position, margins included

  int columns() const {
    int n = 1;
    for (const Cell& c : cells) n = std::max(n, c.column + std::max(1, c.columnSpan));
    return n;
  }
  int rows() const {
    int n = 0;
    for (const Cell& c : cells) n = std::max(n, c.row + c.rowSpan);
    return std::max(n, stretchRow + 1);
  }

  // Sizes of the lines (rows or columns) along one axis at the grid's preferred size; lines
  // without a cell are empty (no room, no spacing).
  struct Axis {
    std::vector<int> size;
    std::vector<bool> used;
    std::vector<int> stretch;
    std::vector<bool> growing;
  };
  Axis axis(bool across) const {
    const int n = across ? columns() : rows();
    Axis a{std::vector<int>(n, 0), std::vector<bool>(n, false), std::vector<int>(n, 0), std::vector<bool>(n, false)};
    for (auto [i, s] : columnStretch)
      if (across && i < n) a.stretch[i] = s;
    if (!across && stretchRow >= 0 && stretchRow < n) a.stretch[stretchRow] = 1;
    auto span = [&](const Cell& c) {
      const int from = across ? c.column : c.row;
      const int count = across ? (c.columnSpan < 0 ? n - c.column : c.columnSpan) : c.rowSpan;
      return std::pair{from, std::max(1, std::min(count, n - from))};
    };
    // A line whose own controls are all hidden closes up, a cell over several lines or not.
    std::vector<bool> single(std::size_t(n), false), shownSingle(std::size_t(n), false);
    for (const Cell& c : cells)
      if (span(c).second == 1) {
        single[std::size_t(span(c).first)] = true;
        if (!c.empty) shownSingle[std::size_t(span(c).first)] = true;
      }
    for (const Cell& c : cells) {
      if (c.empty) continue;
      auto [from, count] = span(c);
      for (int i = from; i < from + count; ++i)
        if (count == 1 || !single[std::size_t(i)] || shownSingle[std::size_t(i)]) a.used[i] = true;
      if (count == 1) {
        a.size[from] = std::max(a.size[from], across ? c.size.width : c.size.height);
        if (across ? c.growsAcross : c.growsDown) a.growing[from] = true;
      }
    }
    const std::vector<bool>& own = shownSingle;  // lines a control of their own lies in
    // A cell over several lines that needs more than they give: the lines that grow take it.
    for (const Cell& c : cells) {
      if (c.empty) continue;
      auto [from, count] = span(c);
      if (count == 1) continue;
      int have = 0, gaps = -1;
      for (int i = from; i < from + count; ++i)
        if (a.used[i]) have += a.size[i], ++gaps;
      have += std::max(0, gaps) * spacing;
      const int need = (across ? c.size.width : c.size.height) - have;
      if (need <= 0) continue;
      std::vector<int> takers;
      for (int i = from; i < from + count; ++i)
        if (a.stretch[i]) takers.push_back(i);
      if (takers.empty())
        for (int i = from; i < from + count; ++i)
          if (a.growing[i]) takers.push_back(i);
      // Else the lines only such cells use: a row of fields beside a tall box keeps its height
      // (no band opens between the fields); else every line it spans takes a share.
      if (takers.empty())
        for (int i = from; i < from + count; ++i)
          if (a.used[i] && !own[std::size_t(i)]) takers.push_back(i);
      if (takers.empty())
        for (int i = from; i < from + count; ++i)
          if (a.used[i]) takers.push_back(i);
      if (takers.empty()) takers.push_back(from + count - 1);
      for (std::size_t k = 0; k < takers.size(); ++k)
        a.size[takers[k]] += need / int(takers.size()) + (int(k) < need % int(takers.size()) ? 1 : 0);
    }
    return a;
  }

  static int total(const Axis& a, int spacing) {
    int sum = 0, used = 0;
    for (std::size_t i = 0; i < a.size.size(); ++i)
      if (a.used[i]) sum += a.size[i], ++used;
    return sum + std::max(0, used - 1) * spacing;
  }

  LayoutSize size() const {
    const LayoutSize inner{total(axis(true), spacing), total(axis(false), spacing)};
    return {std::max(least.width, margins.left + inner.width + margins.right),
            std::max(least.height, margins.top + inner.height + margins.bottom)};
  }

  // Start of each line within `length` pixels, the room beyond the preferred size going to the
  // stretching lines, else the growing ones, else all.
  static std::vector<std::pair<int, int>> lines(Axis a, int start, int length, int spacing) {
    const int extra = length - total(a, spacing);
    if (extra > 0) {
      std::vector<int> weight(a.size.size(), 0);
      for (std::size_t i = 0; i < weight.size(); ++i) weight[i] = a.used[i] || a.stretch[i] ? a.stretch[i] : 0;
      if (std::accumulate(weight.begin(), weight.end(), 0) == 0)
        for (std::size_t i = 0; i < weight.size(); ++i) weight[i] = a.used[i] && a.growing[i] ? 1 : 0;
      if (std::accumulate(weight.begin(), weight.end(), 0) == 0)
        for (std::size_t i = 0; i < weight.size(); ++i) weight[i] = a.used[i] ? 1 : 0;
      const int sum = std::accumulate(weight.begin(), weight.end(), 0);
      int given = 0, last = -1;
      for (std::size_t i = 0; i < weight.size(); ++i)
        if (weight[i]) {
          const int part = extra * weight[i] / sum;
          a.size[i] += part;
          given += part;
          a.used[i] = true;
          last = int(i);
        }
      if (last >= 0) a.size[last] += extra - given;
    }
    std::vector<std::pair<int, int>> out(a.size.size());
    int at = start;
    bool first = true;
    for (std::size_t i = 0; i < a.size.size(); ++i) {
      if (!a.used[i]) {
        out[i] = {at, 0};
        continue;
      }
      if (!first) at += spacing;
      first = false;
      out[i] = {at, a.size[i]};
      at += a.size[i];
    }
    return out;
  }

  void place(const LayoutRect& r) const {
    const LayoutRect in{r.x + margins.left, r.y + margins.top, r.width - margins.left - margins.right,
                        r.height - margins.top - margins.bottom};
    const auto cols = lines(axis(true), in.x, in.width, spacing);
    const auto rws = lines(axis(false), in.y, in.height, spacing);
    const int n = int(cols.size());
    for (const Cell& c : cells) {
      const int last = c.columnSpan < 0 ? n - 1 : std::min(n - 1, c.column + c.columnSpan - 1);
      const int lastRow = std::min(int(rws.size()) - 1, c.row + c.rowSpan - 1);
      const int x = cols[c.column].first, y = rws[c.row].first;
      LayoutRect cell{x, y, cols[last].first + cols[last].second - x, rws[lastRow].first + rws[lastRow].second - y};
      if (c.place) c.place(cell);
    }
  }
};

class Builder {
 public:
  Builder(const WindowDef& def, const std::vector<ControlState>& states, const Measure& m, bool everyShown,
          LayoutSize bodyAtLeast = {})
      : def_(def), measure_(m), windowFont_(def.font), everyShown_(everyShown), bodyAtLeast_(bodyAtLeast) {
    unitX_ = m.unitX(windowFont_);
    unitY_ = m.unitY(windowFont_);
    for (const ControlDef& d : def.controls()) {
      defs_[d.number] = &d;
      ControlState s;
      s.number = d.number;
      s.kind = d.kind;
      s.text = d.text;
      s.hidden = d.hidden;
      s.checked = d.checked;
      s.font = d.font;
      states_[d.number] = s;
    }
    for (const ControlState& s : states)
      if (defs_.count(s.number)) states_[s.number] = s;
    for (const ControlDef& d : def.controls())
      if (d.kind == ControlKind::Sheet)
        if (const int list = layoutOrderedList(def, d.number)) ordered_[d.number] = list, onSheet_.insert(list);
    for (const ControlDef& d : def.controls()) {
      if (onSheet_.count(d.number)) continue;  // on its sheet's page
      if (isMenuKind(d.kind) || d.kind == ControlKind::Tab || cellEditor(d)) continue;
      if (d.kind == ControlKind::Radio && defs_.count(d.parent) && defs_.at(d.parent)->kind == ControlKind::Option)
        continue;  // an option's own grid
      kids_[containerOf(d.parent)].push_back(d.number);
    }
    // A text in the cell right after a radio or check goes on with its caption, unless a field
    // follows it (then it is that field's prompt).
    for (const ControlDef& r : def.controls()) {
      if ((r.kind != ControlKind::Radio && r.kind != ControlKind::Check) || r.layout.row < 0 || r.layout.rowSpan != 1 ||
          r.layout.columnSpan != 1)
        continue;
      int text = 0;
      bool own = true;
      for (const ControlDef& t : def.controls()) {
        if (t.parent != r.parent || t.layout.row != r.layout.row || t.number == r.number) continue;
        const bool fixedText = t.kind == ControlKind::Prompt || (t.kind == ControlKind::String && t.varName.empty());
        if (t.layout.column == r.layout.column + 1 && fixedText && t.layout.rowSpan == 1 && t.layout.columnSpan == 1)
          text = t.number;
        else if (t.layout.column == r.layout.column + 2 && isField(t.kind) && !fixedText)
          own = false;  // the text is that field's prompt
      }
      if (text && own) captions_[r.number] = text, captionTexts_.insert(text);
    }
  }

  int acrossPixels(int du) const { return int(du * unitX_ + 0.5); }
  int downPixels(int du) const { return int(du * unitY_ + 0.5); }

  WindowLayout run() {
    WindowLayout out;
    out_ = &out;
    int top = 0, bottom = 0;
    if (def_.type != WindowType::Frame)
      for (const ControlDef& d : def_.controls())
        if (d.kind == ControlKind::MenuBar || d.kind == ControlKind::Toolbar)
          top += measure_.control(d, states_.at(d.number), windowFont_).height;
    if (!def_.statusWidths.empty()) {
      bottom = measure_.text("X", {}, windowFont_).height + 6;
    }
    Grid body = grid(0, LayoutMargins{acrossPixels(6), acrossPixels(6), acrossPixels(6), acrossPixels(6)});
    const LayoutSize need = body.size();
    LayoutSize client{
        std::max({need.width, acrossPixels(def_.width), acrossPixels(def_.minWidth), bodyAtLeast_.width}),
        top + bottom +
            std::max({need.height, downPixels(def_.height), downPixels(def_.minHeight), bodyAtLeast_.height})};
    out.client = client;
    out.body = {0, top, client.width, client.height - top - bottom};
    pendingInside_ = out.body;
    body.place(out.body);
    for (std::size_t i = 0; i < late_.size(); ++i) late_[i]();
    for (int n : hiddenRoots_) hideTree(n);
    return out;
  }

 private:
  bool cellEditor(const ControlDef& d) const {
    if (d.kind != ControlKind::Entry || !d.parent) return false;
    auto it = defs_.find(d.parent);
    return it != defs_.end() && it->second->kind == ControlKind::List;
  }
  int containerOf(int parent) const {
    auto it = defs_.find(parent);
    return parent && it != defs_.end() && isContainer(it->second->kind) ? parent : 0;
  }
  const ControlDef& defOf(int n) const { return *defs_.at(n); }
  const ControlState& stateOf(int n) const { return states_.at(n); }
  bool hidden(int n) const { return !everyShown_ && stateOf(n).hidden; }

  // What a leaf control asks for: the style's room and what its picture and kind add.
  LayoutSize leafSize(int n) const {
    const ControlDef& c = defOf(n);
    const ControlState& st = stateOf(n);
    LayoutSize z = measure_.control(c, st, windowFont_);
    const int chars = std::min(layoutPictureChars(c.picture), 40);
    const FontDef& font = st.font.own() ? st.font : c.font;
    auto digits = [&] { return chars * measure_.text("9", font, windowFont_).width; };
    switch (c.kind) {
      case ControlKind::String: {
        int room = acrossPixels(4 * chars);
        if (layoutNumericPicture(c.picture)) room = std::max(room, digits());
        if (c.readout) room += 2 * (1 + acrossPixels(2));
        z.width = std::max(z.width, room);
        break;
      }
      case ControlKind::Entry:
        if (chars) z.width = std::max(z.width, acrossPixels(4 * chars + 8));
        if (chars && layoutNumericPicture(c.picture)) z.width = std::max(z.width, digits() + acrossPixels(8));
        break;
      case ControlKind::Button: z.width = std::max(z.width, acrossPixels(50)); break;
      case ControlKind::List: {
        // Room for a good number of rows: a list read a page at a time reads as many as it shows.
        z.height =
            std::max({z.height, downPixels(60),
                      2 + measure_.listHeader(c, st, windowFont_) + kLeastRows * measure_.listRow(c, st, windowFont_)});
        // A window that cannot grow shows its list's columns whole.
        int sum = 2 + 18;  // the frame and the scroll bar
        for (int w : layoutColumnWidths(columnsOf(n), measure_, font, windowFont_)) sum += w;
        z.width = std::max(z.width, std::min(sum, def_.resizable ? 1100 : measure_.widestList(c)));
        break;
      }
      case ControlKind::DropList:
      case ControlKind::Combo:
      case ControlKind::DropCombo:
        if (chars) z.width = std::max(z.width, acrossPixels(4 * chars + 20));
        break;
      case ControlKind::Graph:
        z.width = std::max(z.width, acrossPixels(120));
        z.height = std::max(z.height, downPixels(80));
        break;
      case ControlKind::Region:
        if (auto h = st.extra.find(prop::Height); h != st.extra.end() && c.layout.row >= 0)
          z.height = std::max(z.height, downPixels(std::atoi(h->second.c_str())));
        break;
      default: break;
    }
    return z;
  }

  const std::vector<ColumnDef>& columnsOf(int list) const {
    return stateOf(list).columns.empty() ? defOf(list).columns : stateOf(list).columns;
  }

  // A control's cell: its size and how it takes the rectangle the grid gives it.
  Cell cellOf(int n, LayoutRect inside) {
    Cell c;
    const ControlDef& cd = defOf(n);
    // A display string is as wide as its text and picture ask; fields take the room a window gains.
    c.growsAcross = (isField(cd.kind) && cd.kind != ControlKind::String) || cd.kind == ControlKind::Sheet ||
                    cd.kind == ControlKind::Graph;
    c.growsDown = grows(cd.kind);
    if (cd.kind == ControlKind::Sheet && ordered_.count(n)) {
      c = sheetOverListCell(n);
    } else if (cd.kind == ControlKind::Sheet) {
      c.size = sheetSize(n);
      c.place = [this, n](const LayoutRect& r) {
        put(n, r, pendingInside_);
        placeSheet(n, r);
      };
    } else if (isContainer(cd.kind) && cd.kind != ControlKind::Tab &&
               (cd.kind == ControlKind::Group || cd.kind == ControlKind::Option || !kids_[n].empty())) {
      auto g = std::make_shared<Grid>(containerGrid(n));
      c.size = g->size();
      const LayoutSize own = measure_.control(cd, stateOf(n), windowFont_);
      c.size.width = std::max(c.size.width, own.width);
      c.size.height = std::max(c.size.height, own.height);
      c.place = [this, n, g](const LayoutRect& r) {
        put(n, r, pendingInside_);
        const LayoutRect keep = pendingInside_;
        pendingInside_ = r;
        g->place(r);
        pendingInside_ = keep;
      };
    } else {
      c.size = leafSize(n);
      const bool fixed = fixedHeight(cd.kind);
      // A radio or check is as wide as its text: a click beside the text reaches nothing.
      const bool ownWidth = cd.kind == ControlKind::Radio || cd.kind == ControlKind::Check ||
                            (cd.kind == ControlKind::Button && rowWidth_.count(n));
      // Buttons of one row are as wide as its widest.
      if (auto w = rowWidth_.find(n); w != rowWidth_.end()) c.size.width = std::max(c.size.width, w->second);
      const LayoutSize own = c.size;
      c.place = [this, n, fixed, ownWidth, own](const LayoutRect& r) {
        LayoutRect at = r;
        if (fixed) at.height = std::min(r.height, own.height);
        if (ownWidth) at.width = std::min(r.width, own.width);
        put(n, at, pendingInside_);
      };
      if (auto t = captions_.find(n); t != captions_.end()) {
        // The text that goes on with its caption stands right after it, in the same cell.
        const int text = t->second;
        const int gap = acrossPixels(2);
        const LayoutSize z = hidden(text) ? LayoutSize{} : leafSize(text);
        if (!hidden(text)) c.size = {own.width + gap + z.width, std::max(own.height, z.height)};
        auto placeOwn = c.place;
        c.place = [this, placeOwn, text, own, gap, z](const LayoutRect& r) {
          placeOwn(r);
          const int x = std::min(r.right(), r.x + own.width + gap);
          put(text, {x, r.y, std::min(z.width, r.right() - x), r.height}, pendingInside_);
          if (hidden(text)) hiddenRoots_.insert(text);
        };
      }
    }
    (void)inside;
    if (hidden(n)) {
      // Hidden: no room; its rectangle (for later showing) is not the model's concern.
      c.size = {};
      auto place = c.place;
      const int caption = captions_.count(n) ? captions_.at(n) : 0;
      c.place = [this, n, place, caption](const LayoutRect& r) {
        place(r);
        hiddenRoots_.insert(n);
        if (caption) hiddenRoots_.insert(caption);
      };
      c.growsAcross = c.growsDown = false;
      c.empty = true;
    }
    return c;
  }

  // A sheet of empty tabs: its tab row over the list it orders, the list on its page; only the
  // list grows.
  Cell sheetOverListCell(int n) {
    Cell c;
    const ControlDef& cd = defOf(n);
    const int list = ordered_.at(n);
    const Cell inner = cellOf(list, {});
    const LayoutMargins f = frameOf(n);
    const LayoutSize own = measure_.control(cd, stateOf(n), windowFont_);
    c.size = {std::max(own.width, f.left + inner.size.width + f.right),
              std::max(own.height, f.top + inner.size.height + f.bottom)};
    c.growsAcross = inner.growsAcross;
    c.growsDown = inner.growsDown;
    c.place = [this, n, list, inner](const LayoutRect& r) {
      put(n, r, pendingInside_);
      const LayoutMargins f = frameOf(n);
      const LayoutRect page{r.x + f.left, r.y + f.top, r.width - f.left - f.right, r.height - f.top - f.bottom};
      const int chosen = chosenTab(n);
      for (int t : tabsOf(n)) {
        put(t, page, page);
        if (t != chosen || hidden(t)) hiddenRoots_.insert(t);
      }
      const LayoutRect keep = pendingInside_;
      pendingInside_ = page;
      if (inner.place) inner.place(page);
      pendingInside_ = keep;
      out_->placed[list].onSheet = n;
    };
    return c;
  }

  void put(int n, const LayoutRect& r, const LayoutRect& inside) {
    PlacedControl& p = out_->placed[n];
    p.number = n;
    p.rect = r;
    p.inside = inside;
    p.shown = !hidden(n);
  }
  void hideTree(int n) {
    for (auto& [m, p] : out_->placed)
      for (int a = m; a; a = defs_.count(a) ? defs_.at(a)->parent : 0)
        if (a == n) p.shown = false;
  }

  LayoutMargins frameOf(int n) const { return measure_.frame(defOf(n), stateOf(n), windowFont_); }

  std::vector<int> tabsOf(int sheet) const {
    std::vector<int> out;
    for (const ControlDef& c : def_.controls())
      if (c.kind == ControlKind::Tab && c.parent == sheet) out.push_back(c.number);
    return out;
  }
  int chosenTab(int sheet) const {
    const auto tabs = tabsOf(sheet);
    const long v = stateOf(sheet).value;
    if (v >= 1 && v <= long(tabs.size())) return tabs[std::size_t(v - 1)];
    return tabs.empty() ? 0 : tabs.front();
  }
  LayoutSize sheetSize(int sheet) {
    const LayoutMargins f = frameOf(sheet);
    LayoutSize inner;
    for (int t : tabsOf(sheet)) {
      const LayoutSize z = containerGrid(t).size();
      inner.width = std::max(inner.width, z.width);
      inner.height = std::max(inner.height, z.height);
    }
    LayoutSize own = measure_.control(defOf(sheet), stateOf(sheet), windowFont_);
    return {std::max(own.width, f.left + inner.width + f.right), std::max(own.height, f.top + inner.height + f.bottom)};
  }
  void placeSheet(int sheet, const LayoutRect& r) {
    const LayoutMargins f = frameOf(sheet);
    const LayoutRect page{r.x + f.left, r.y + f.top, r.width - f.left - f.right, r.height - f.top - f.bottom};
    const int chosen = chosenTab(sheet);
    for (int t : tabsOf(sheet)) {
      put(t, page, page);
      Grid g = containerGrid(t);
      const LayoutRect keep = pendingInside_;
      pendingInside_ = page;
      g.place(page);
      pendingInside_ = keep;
      if (t != chosen || hidden(t)) hiddenRoots_.insert(t);
    }
  }

  Grid containerGrid(int n) {
    if (defOf(n).kind == ControlKind::Option) return optionGrid(n);
    return grid(n, frameOf(n));
  }

  // An option's radios: those with a cell in it, the others flowing down its columns below them;
  // what else it holds goes below the radios.
  Grid optionGrid(int option) {
    Grid g;
    g.margins = frameOf(option);
    g.spacing = measure_.spacing();
    std::vector<int> flow, cellRadios;
    int columns = 1;
    for (const ControlDef& c : def_.controls())
      if (c.kind == ControlKind::Radio && c.parent == option) {
        if (c.layout.row >= 0)
          cellRadios.push_back(c.number);
        else
          flow.push_back(c.number);
        if (c.layout.row < 0 && c.layout.column > 0) columns = c.layout.column + 1;
      }
    int first = 0;
    for (int r : cellRadios) {
      const GridCell& l = defOf(r).layout;
      Cell c = cellOf(r, {});
      c.row = l.row, c.column = std::max(0, l.column), c.rowSpan = std::max(1, l.rowSpan), c.columnSpan = l.columnSpan;
      g.cells.push_back(c);
      first = std::max(first, l.row + std::max(1, l.rowSpan));
    }
    const int rows = std::max(1, (int(flow.size()) + columns - 1) / columns);
    for (std::size_t i = 0; i < flow.size(); ++i) {
      Cell c = cellOf(flow[i], {});
      c.row = first + int(i) % rows;
      c.column = int(i) / rows;
      g.cells.push_back(c);
    }
    int next = g.rows();
    for (int k : kids_[option]) {
      if (captionTexts_.count(k)) continue;  // in its radio's cell
      const GridCell& l = defOf(k).layout;
      Cell c = cellOf(k, {});
      c.growsAcross = false;  // a radio's letter is as wide as it is
      if (l.row >= 0) {
        c.row = l.row, c.column = std::max(0, l.column), c.rowSpan = l.rowSpan, c.columnSpan = l.columnSpan;
      } else {
        c.row = next++, c.column = 0, c.columnSpan = -1;
      }
      g.cells.push_back(c);
    }
    // A box taller than its radios (beside a taller one) keeps them together at its top.
    g.stretchRow = g.rows();
    return g;
  }

  // Footers: texts on the rows right under a list, each in a grid column the list spans.
  struct Footer {
    int placed, list;
    std::vector<int> texts;
  };
  // What a container's grid is built from, rule by rule.
  struct GridParts {
    Grid grid;
    std::set<int> taken;                        // rows a cell claims: flow rows fill the others
    std::map<int, Footer> footers;              // by row
    std::set<int> linesUnder;                   // rows of texts under a list, not one to a column: sentences
    std::map<int, std::vector<int>> sentences;  // by row, the parts in column order
    std::vector<int> flow;
    LayoutSize positioned;  // the room controls placed by position take
    int flowRow = 0;        // the next row flow may take
    bool anyGrows = false;
  };

  // The grid of a container (0: the window's body).
  Grid grid(int container, LayoutMargins margins) {
    GridParts parts;
    parts.grid.margins = margins;
    parts.grid.spacing = measure_.spacing();
    const std::vector<int>& kids = kids_[container];
    findFooters(kids, parts);
    addFooters(parts);
    findSentences(kids, parts);
    addSentences(parts);
    shareButtonWidths(kids);
    for (int n : kids) {
      const ControlDef& c = defOf(n);
      if (captionTexts_.count(n)) continue;  // in its radio's or check's cell
      if (c.layout.row >= 0 && (parts.sentences.count(c.layout.row) || parts.footers.count(c.layout.row)) &&
          c.layout.rowSpan == 1)
        continue;
      if (c.layout.row >= 0)
        addCell(n, parts);
      else if (placedByPosition(c))
        addPositioned(n, parts);
      else
        parts.flow.push_back(n);
    }
    if (container == 0 && (parts.positioned.width || parts.positioned.height)) {
      const int m = acrossPixels(6);
      parts.grid.least = {parts.positioned.width + m, parts.positioned.height + m};
    }
    addFlow(parts);
    // A list, text or image in a cell takes the room the window gains as much as one in flow.
    for (int n : kids)
      if (defOf(n).layout.row >= 0 && grows(defOf(n).kind) && !hidden(n)) parts.anyGrows = true;
    if (!parts.anyGrows)
      parts.grid.stretchRow = std::max(parts.flowRow, parts.taken.empty() ? 0 : *parts.taken.rbegin() + 1);
    return parts.grid;
  }

  // The one list a sheet's tabs hold (0: none or several).
  int listIn(int sheet) const {
    int found = 0, lists = 0;
    for (const auto& [m, c] : defs_)
      if (c->kind == ControlKind::List && c->parent && defs_.count(c->parent) && defOf(c->parent).parent == sheet) {
        found = m;
        ++lists;
      }
    return lists == 1 ? found : 0;
  }

  // The rows of texts right under a list (or a sheet holding one) spanning two grid columns or
  // more: one text to a list column makes a footer, else the row reads as one line.
  void findFooters(const std::vector<int>& kids, GridParts& parts) const {
    for (int n : kids) {
      const ControlDef& l = defOf(n);
      if ((l.kind != ControlKind::List && l.kind != ControlKind::Sheet) || l.layout.row < 0 || l.layout.columnSpan < 2)
        continue;
      const int list = l.kind == ControlKind::List ? n : listIn(n);
      if (!list) continue;
      const int first = std::max(0, l.layout.column), columns = int(defOf(list).columns.size());
      for (int row = l.layout.row + l.layout.rowSpan;; ++row) {
        std::vector<int> texts;
        bool only = true, lines = true;
        for (int m : kids) {
          const ControlDef& t = defOf(m);
          if (t.layout.row < 0 || t.layout.row > row || t.layout.row + t.layout.rowSpan <= row) continue;
          const int at = t.layout.column - first;
          const bool text = t.kind == ControlKind::String || t.kind == ControlKind::Prompt ||
                            (t.kind == ControlKind::Entry && t.readOnly);
          lines = lines && text && t.layout.row == row && t.layout.rowSpan == 1;
          only = only && lines && t.layout.columnSpan == 1 && at >= 0 && at < l.layout.columnSpan && at < columns;
          texts.push_back(m);
        }
        if (!lines || texts.size() < 2) break;
        // Texts that are not one to a list column (a prompt over several) read as one line.
        if (only)
          parts.footers[row] = {n, list, texts};
        else
          parts.linesUnder.insert(row);
      }
    }
  }

  // A footer row spans the list's grid columns; its texts take their places under the list's
  // columns once the list has its own.
  void addFooters(GridParts& parts) {
    for (const auto& [r, f] : parts.footers) {
      const ControlDef& l = defOf(f.placed);
      Cell c;
      c.row = r;
      c.column = std::max(0, l.layout.column);
      c.columnSpan = l.layout.columnSpan;
      c.empty = true;
      for (int n : f.texts)
        if (!hidden(n)) c.size.height = std::max(c.size.height, leafSize(n).height), c.empty = false;
      const Footer foot = f;
      const int first = std::max(0, l.layout.column);
      c.place = [this, foot, first](const LayoutRect& row) {
        const LayoutRect inside = pendingInside_;
        late_.push_back([this, foot, first, row, inside] { placeFooter(foot.list, foot.texts, first, row, inside); });
      };
      parts.grid.cells.push_back(c);
      parts.grid.columnStretch[c.column + c.columnSpan - 1] = 1;
      parts.taken.insert(r);
    }
  }

  // Sentences: a row of three or more texts (two under a list) reads as one line.
  void findSentences(const std::vector<int>& kids, GridParts& parts) const {
    std::map<int, std::vector<int>> rows;
    for (int n : kids)
      if (defOf(n).layout.row >= 0 && defOf(n).layout.rowSpan == 1) rows[defOf(n).layout.row].push_back(n);
    for (auto& [r, ns] : rows) {
      if (parts.footers.count(r)) continue;
      const bool texts = std::all_of(ns.begin(), ns.end(), [&](int n) {
        return defOf(n).kind == ControlKind::Prompt || defOf(n).kind == ControlKind::String;
      });
      if ((ns.size() >= 3 || (ns.size() >= 2 && parts.linesUnder.count(r))) && texts) {
        std::stable_sort(ns.begin(), ns.end(),
                         [&](int a, int b) { return defOf(a).layout.column < defOf(b).layout.column; });
        parts.sentences[r] = ns;
      }
    }
  }

  // Each part as wide as its text without the blanks around it; a hidden part takes no room.
  void addSentences(GridParts& parts) {
    for (const auto& [r, ns] : parts.sentences) {
      Cell c;
      c.row = r;
      c.columnSpan = -1;
      std::vector<std::pair<int, LayoutSize>> words;
      const int gap = acrossPixels(2);
      bool any = false;
      for (int n : ns) {
        if (hidden(n)) {
          words.push_back({n, {}});
          continue;
        }
        ControlState st = stateOf(n);
        st.text = trimmed(st.text);
        const LayoutSize z = measure_.control(defOf(n), st, windowFont_);
        words.push_back({n, z});
        c.size.width += (any ? gap : 0) + z.width;
        c.size.height = std::max(c.size.height, z.height);
        any = true;
      }
      c.empty = !any;
      c.place = [this, words, gap](const LayoutRect& row) {
        const LayoutRect inside = pendingInside_;
        int x = row.x;
        for (const auto& [n, z] : words) {
          put(n, {x, row.y, z.width, row.height}, inside);
          out_->placed[n].trimmed = true;
          if (!hidden(n)) x += z.width + gap;
        }
      };
      parts.grid.cells.push_back(c);
      parts.taken.insert(r);
    }
  }

  // Buttons alone in their cells share the width of their row's widest.
  void shareButtonWidths(const std::vector<int>& kids) {
    std::map<int, int> widest;  // by row
    auto single = [&](const ControlDef& c) {
      return c.kind == ControlKind::Button && c.layout.row >= 0 && c.layout.rowSpan == 1 && c.layout.columnSpan == 1 &&
             !placedByPosition(c);
    };
    for (int n : kids)
      if (single(defOf(n)) && !hidden(n))
        widest[defOf(n).layout.row] = std::max(widest[defOf(n).layout.row], leafSize(n).width);
    for (int n : kids)
      if (single(defOf(n)) && widest.count(defOf(n).layout.row)) rowWidth_[n] = widest[defOf(n).layout.row];
  }

  // A control in its own cell.
  void addCell(int n, GridParts& parts) {
    const ControlDef& c = defOf(n);
    Cell cell = cellOf(n, {});
    cell.row = c.layout.row;
    cell.column = std::max(0, c.layout.column);
    cell.rowSpan = c.layout.rowSpan;
    cell.columnSpan = c.layout.columnSpan;
    if (c.kind == ControlKind::Box) {
      // A box drawn around controls that share its cells takes them grown by a margin.
      const int m = acrossPixels(2);
      auto inner = cell.place;
      cell.place = [inner, m](const LayoutRect& r) { inner({r.x - m, r.y - m, r.width + 2 * m, r.height + 2 * m}); };
    }
    parts.grid.cells.push_back(cell);
    for (int r = c.layout.row; r < c.layout.row + cell.rowSpan; ++r) parts.taken.insert(r);
    // The rows of the list on its page close up: the sheet's row holds both.
    if (auto o = ordered_.find(n); o != ordered_.end() && defOf(o->second).layout.row >= 0)
      for (int r = defOf(o->second).layout.row; r < defOf(o->second).layout.row + defOf(o->second).layout.rowSpan; ++r)
        parts.taken.insert(r);
  }

  // A control placed by position: no room in the grid; placed against its container's corner
  // once that has its place.
  void addPositioned(int n, GridParts& parts) {
    const ControlDef& c = defOf(n);
    // The program may move it (the previewer's page views): where it says now.
    auto num = [&](int p, int fallback) {
      auto e = stateOf(n).extra.find(p);
      return e == stateOf(n).extra.end() ? fallback : std::atoi(e->second.c_str());
    };
    const LayoutRect at{acrossPixels(num(prop::XPos, c.layout.x)), downPixels(num(prop::YPos, c.layout.y)),
                        acrossPixels(num(prop::Width, c.layout.width)), downPixels(num(prop::Height, c.layout.height))};
    positioned_.push_back(n);
    Cell cell;
    cell.row = 0;
    cell.column = 0;
    cell.size = {};
    cell.empty = true;
    cell.place = [this, n, at](const LayoutRect&) {
      const LayoutRect inside = pendingInside_;
      late_.push_back([this, n, at, inside] {
        const LayoutRect origin = originOf(n);
        const LayoutRect r{origin.x + at.x, origin.y + at.y, at.width, at.height};
        put(n, r, inside);
        // A container placed by position lays out what it holds in its own rectangle.
        if (isContainer(defOf(n).kind) && defOf(n).kind != ControlKind::Tab) {
          Grid g = containerGrid(n);
          const LayoutRect keep = pendingInside_;
          pendingInside_ = r;
          g.place(r);
          pendingInside_ = keep;
        }
      });
    };
    // The window holds where the definition puts it; where the program moves it later
    // follows the window's size (a window that grew for it would move it further out).
    if (!hidden(n)) {
      parts.positioned.width = std::max(parts.positioned.width, acrossPixels(c.layout.x + c.layout.width));
      parts.positioned.height = std::max(parts.positioned.height, downPixels(c.layout.y + c.layout.height));
    }
    parts.grid.cells.push_back(cell);
  }

  // Controls without a cell, in the rows no cell claimed: form rows, button rows, checks under
  // form rows in the field column, anything else across every column.
  void addFlow(GridParts& parts) {
    const std::vector<int>& flow = parts.flow;
    Grid& g = parts.grid;
    auto nextRow = [&] {
      while (parts.taken.count(parts.flowRow)) ++parts.flowRow;
      return parts.flowRow++;
    };
    bool formRows = false;
    for (std::size_t i = 0; i + 1 < flow.size(); ++i)
      if (defOf(flow[i]).kind == ControlKind::Prompt && isField(defOf(flow[i + 1]).kind)) formRows = true;
    auto add = [&](int n, int r, int column, int span) {
      Cell c = cellOf(n, {});
      c.row = r, c.column = column, c.columnSpan = span;
      g.cells.push_back(c);
    };
    for (std::size_t i = 0; i < flow.size(); ++i) {
      const ControlDef& c = defOf(flow[i]);
      parts.anyGrows = parts.anyGrows || grows(c.kind);
      if (c.kind == ControlKind::Prompt && i + 1 < flow.size() && isField(defOf(flow[i + 1]).kind)) {
        const int r = nextRow();
        add(flow[i], r, 0, 1);
        const ControlDef& field = defOf(flow[i + 1]);
        parts.anyGrows = parts.anyGrows || grows(field.kind);
        if (i + 2 < flow.size() && defOf(flow[i + 2]).kind == ControlKind::String &&
            field.kind != ControlKind::String) {
          add(flow[i + 1], r, 1, 1);
          add(flow[i + 2], r, 2, 1);
          i += 2;
        } else {
          add(flow[i + 1], r, 1, grows(field.kind) ? -1 : 1);
          i += 1;
        }
      } else if (c.kind == ControlKind::Button) {
        std::vector<int> buttons;
        while (i < flow.size() && defOf(flow[i]).kind == ControlKind::Button) buttons.push_back(flow[i++]);
        --i;
        Cell line = buttonRow(buttons, g.spacing);
        line.row = nextRow();
        g.cells.push_back(line);
      } else if (c.kind == ControlKind::Check && formRows) {
        add(flow[i], nextRow(), 1, -1);
      } else {
        add(flow[i], nextRow(), 0, -1);
      }
    }
    if (formRows) g.columnStretch[1] = 1;
  }

  // A run of buttons in flow: one line to the right, the buttons sharing the widest one's width.
  Cell buttonRow(const std::vector<int>& numbers, int gap) {
    Cell line;
    line.columnSpan = -1;
    std::vector<std::pair<int, LayoutSize>> buttons;
    bool any = false;
    int common = 0;
    for (int n : numbers) {
      const LayoutSize z = hidden(n) ? LayoutSize{} : leafSize(n);
      buttons.push_back({n, z});
      common = std::max(common, z.width);
    }
    for (auto& [n, z] : buttons)
      if (!hidden(n)) {
        z.width = common;
        line.size.width += (any ? gap : 0) + z.width;
        line.size.height = std::max(line.size.height, z.height);
        any = true;
      }
    line.empty = !any;
    line.place = [this, buttons, gap](const LayoutRect& r) {
      const LayoutRect inside = pendingInside_;
      int x = r.right();
      for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        if (hidden(it->first)) {
          put(it->first, {x, r.y, 0, 0}, inside);
          continue;
        }
        x -= it->second.width;
        put(it->first, {x, r.y, it->second.width, std::min(r.height, it->second.height)}, inside);
        x -= gap;
      }
    };
    return line;
  }

  // The corner a control placed by position counts from: its container's inner area (the
  // body's for the window's own).
  LayoutRect originOf(int n) const {
    const int c = containerOf(defOf(n).parent);
    if (!c) return out_->body;
    auto it = out_->placed.find(c);
    if (it == out_->placed.end()) return out_->body;
    return it->second.rect;
  }

  void placeFooter(int list, const std::vector<int>& texts, int first, const LayoutRect& row,
                   const LayoutRect& inside) {
    auto at = out_->placed.find(list);
    if (at == out_->placed.end()) return;
    const LayoutRect lr = at->second.rect;
    const ControlState& ls = stateOf(list);
    const auto columns =
        layoutColumnWidths(columnsOf(list), measure_, ls.font.own() ? ls.font : defOf(list).font, windowFont_);
    const int inset = 2;
    const int viewLeft = lr.x + 1, viewRight = lr.right() - 1;
    for (int n : texts) {
      const int c = defOf(n).layout.column - first;
      int left = viewLeft;
      for (int i = 0; i < c && i < int(columns.size()); ++i) left += columns[std::size_t(i)];
      const int width = c < int(columns.size()) ? columns[std::size_t(c)] : 0;
      const int from = std::max(left + inset, viewLeft), to = std::min(left + width - inset, viewRight);
      put(n, {from, row.y, std::max(0, to - from), row.height}, inside);
      out_->placed[n].underList = list;
      out_->placed[n].underColumn = c;
    }
  }

  const WindowDef& def_;
  const Measure& measure_;
  FontDef windowFont_;
  bool everyShown_;
  LayoutSize bodyAtLeast_;
  double unitX_ = 2, unitY_ = 2;
  std::map<int, const ControlDef*> defs_;
  std::map<int, ControlState> states_;
  std::map<int, std::vector<int>> kids_;
  std::map<int, int> ordered_;   // a sheet of empty tabs and the list it orders
  std::set<int> onSheet_;        // those lists
  std::map<int, int> rowWidth_;  // buttons in cells: the width their row's buttons share
  std::map<int, int> captions_;  // a radio or check and the text that goes on with its caption
  std::set<int> captionTexts_;   // those texts
  std::vector<int> positioned_;
  std::set<int> hiddenRoots_;
  std::vector<std::function<void()>> late_;
  LayoutRect pendingInside_;
  WindowLayout* out_ = nullptr;
};

}  // namespace

int Measure::listRow(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const {
  return std::max(1, text("X", state.font.own() ? state.font : def.font, windowFont).height);
}

int Measure::listHeader(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const {
  return text("X", state.font.own() ? state.font : def.font, windowFont).height + 6;
}

int layoutListRows(const ControlDef& list, const ControlState& state, const LayoutRect& rect, const Measure& measure,
                   const FontDef& windowFont) {
  const int frame = 2;
  const int room = rect.height - frame - measure.listHeader(list, state, windowFont);
  return std::max(1, room / measure.listRow(list, state, windowFont));
}

int layoutOrderedList(const WindowDef& def, int sheet) {
  const ControlDef* sd = def.find(sheet);
  if (!sd || sd->kind != ControlKind::Sheet) return 0;
  std::set<int> inside = {sheet};
  bool tabs = false;
  for (const ControlDef& c : def.controls())  // a container's controls follow it
    if (inside.count(c.parent)) {
      if (c.kind != ControlKind::Tab && !isMenuKind(c.kind)) return 0;  // a tab holds a control of its own
      tabs = tabs || c.kind == ControlKind::Tab;
      inside.insert(c.number);
    }
  if (!tabs) return 0;
  const ControlDef* next = nullptr;
  bool after = false;
  for (const ControlDef& c : def.controls()) {
    if (c.number == sheet) {
      after = true;
      continue;
    }
    if (inside.count(c.number) || c.parent != sd->parent || isMenuKind(c.kind)) continue;
    if (sd->layout.row < 0) {
      // In flow: the control right after it.
      if (after && !next) next = &c;
    } else if (c.kind == ControlKind::List && c.layout.row == sd->layout.row + sd->layout.rowSpan &&
               c.layout.column == sd->layout.column && c.layout.columnSpan == sd->layout.columnSpan) {
      next = &c;
    }
  }
  if (!next || next->kind != ControlKind::List) return 0;
  if ((sd->layout.row < 0) != (next->layout.row < 0) || placedByPosition(*next) || placedByPosition(*sd)) return 0;
  return next->number;
}

LayoutSize layoutRoomOf(const WindowDef& def, const WindowGeometry& g, const Measure& measure) {
  if (g.width <= 0 || g.height <= 0) return {};
  return {int(g.width * measure.unitX(def.font) + 0.5), int(g.height * measure.unitY(def.font) + 0.5)};
}

const PlacedControl* WindowLayout::find(int number) const {
  auto it = placed.find(number);
  return it == placed.end() ? nullptr : &it->second;
}

int layoutPictureChars(const std::string& picture) {
  if (picture.size() < 2 || picture[0] != '@') return 0;
  const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(picture[1])));
  if (type == 'D') return 12;
  if (type == 'T') return 10;
  if (type == 'P' || type == 'K') return static_cast<int>(picture.size()) - 3;
  std::size_t i = 2;
  while (i < picture.size() && !std::isdigit(static_cast<unsigned char>(picture[i]))) ++i;
  int n = 0;
  while (i < picture.size() && std::isdigit(static_cast<unsigned char>(picture[i]))) n = n * 10 + (picture[i++] - '0');
  return n;
}

bool layoutNumericPicture(const std::string& picture) {
  return picture.size() >= 2 && picture[0] == '@' &&
         (picture[1] == 'N' || picture[1] == 'n' || picture[1] == 'E' || picture[1] == 'e');
}

std::vector<int> layoutColumnWidths(const std::vector<ColumnDef>& columns, const Measure& measure, const FontDef& font,
                                    const FontDef& windowFont) {
  const double ux = measure.unitX(windowFont);
  const int digit = measure.text("9", font, windowFont).width;
  const int average = measure.text("x", font, windowFont).width;
  std::vector<int> out;
  for (const ColumnDef& c : columns) {
    int width = int(c.width * ux + 0.5);
    if (const int chars = layoutPictureChars(c.picture); chars > 0 && width > 0)
      width = std::max(width, chars * digit + average);
    if (c.width > 0 && !c.header.empty()) width = std::max(width, measure.text(c.header, font, windowFont).width + 12);
    out.push_back(width);
  }
  return out;
}

WindowLayout layOut(const WindowDef& def, const std::vector<ControlState>& states, const Measure& measure,
                    LayoutSize bodyAtLeast) {
  WindowLayout now = Builder(def, states, measure, false, bodyAtLeast).run();
  // As wide as the window is with every control shown: showing rows later never widens it.
  const WindowLayout full = Builder(def, states, measure, true).run();
  if (full.client.width > now.client.width) {
    WindowDef wide = def;
    // The least width in dialog units that gives at least the full width in pixels.
    const double ux = measure.unitX(def.font);
    int du = static_cast<int>(std::ceil(full.client.width / ux));
    while (du > 0 && int((du - 1) * ux + 0.5) >= full.client.width) --du;
    wide.minWidth = std::max(def.minWidth, du);
    now = Builder(wide, states, measure, false, bodyAtLeast).run();
  }
  return now;
}

// ---- fixed metrics ----

int FixedMeasure::pointsOf(const FontDef& font, const FontDef& windowFont) const {
  if (font.size > 0) return font.size;
  if (windowFont.size > 0) return windowFont.size;
  return points_;
}

double FixedMeasure::unitX(const FontDef& windowFont) const { return charWidth(pointsOf({}, windowFont)) / 4.0; }
double FixedMeasure::unitY(const FontDef& windowFont) const { return lineHeight(pointsOf({}, windowFont)) / 8.0; }

LayoutSize FixedMeasure::text(std::string_view text, const FontDef& font, const FontDef& windowFont) const {
  const int points = pointsOf(font, windowFont);
  // In halves of a character: a blank is half as wide as the average character.
  int widest = 0, chars = 0, lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      widest = std::max(widest, chars);
      chars = 0;
      ++lines;
      continue;
    }
    if (c == ' ') {
      ++chars;
      continue;
    }
    if (c == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;  // a hot key's mark
    if (c == '&') ++i;
    // One character per code point.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    chars += 2;
  }
  widest = std::max(widest, chars);
  int width = (widest * charWidth(points) + 1) / 2;
  if ((font.style & 0xFFF) >= 600) width += width / 8;  // bold
  return {width, lines * lineHeight(points)};
}

LayoutSize FixedMeasure::control(const ControlDef& d, const ControlState& s, const FontDef& wf) const {
  const FontDef& font = s.font.own() ? s.font : d.font;
  const LayoutSize t = text(s.text, font, wf);
  const int line = lineHeight(pointsOf(font, wf));
  const int cw = charWidth(pointsOf(font, wf));
  switch (d.kind) {
    case ControlKind::Prompt:
    case ControlKind::String: return {t.width, std::max(t.height, line)};
    case ControlKind::Entry: return {17 * cw + 8, line + 8};
    case ControlKind::Spin: return {10 * cw + 24, line + 8};
    case ControlKind::Combo:
    case ControlKind::DropList:
    case ControlKind::DropCombo: {
      int widest = t.width;
      for (const std::string& item : d.items) widest = std::max(widest, text(item, font, wf).width);
      return {widest + 32, line + 8};
    }
    case ControlKind::Button: return {std::max(80, t.width + 24), line + 10};
    case ControlKind::Check:
    case ControlKind::Radio: return {t.width + 22, std::max(line, 16) + 4};
    case ControlKind::List: return {200, 150};
    case ControlKind::Text: return {200, 100};
    case ControlKind::Progress: return {100, line + 4};
    case ControlKind::Image: return {16, 16};
    case ControlKind::Group:
    case ControlKind::Option: return {t.width + 24, 0};
    case ControlKind::Sheet: {
      int tabs = 0;
      return {tabs, 0};
    }
    case ControlKind::MenuBar: return {0, line + 6};
    case ControlKind::Toolbar: return {0, 32};
    case ControlKind::Line: return {2, 2};
    default: return {0, 0};
  }
}

int FixedMeasure::need(const ControlDef& d, const ControlState& s, const FontDef& wf) const {
  if (d.kind != ControlKind::Button) return control(d, s, wf).width;
  return text(s.text, s.font.own() ? s.font : d.font, wf).width + 12;
}

LayoutMargins FixedMeasure::frame(const ControlDef& d, const ControlState& s, const FontDef& wf) const {
  const int line = lineHeight(pointsOf(s.font.own() ? s.font : d.font, wf));
  switch (d.kind) {
    case ControlKind::Group:
    case ControlKind::Option: return {11, s.text.empty() ? 11 : line + 9, 11, 11};
    case ControlKind::Sheet: return {2, line + 10, 2, 2};
    default: return {9, 9, 9, 9};
  }
}

// ---- the check ----

namespace {

bool drawnFrame(ControlKind k) { return k == ControlKind::Box || k == ControlKind::Panel; }

bool showsText(ControlKind k) {
  return k == ControlKind::Prompt || k == ControlKind::Button || k == ControlKind::Check || k == ControlKind::Radio ||
         k == ControlKind::Group || k == ControlKind::Option;
}

std::string rectText(const LayoutRect& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height) + ")";
}

std::string nameOf(const ControlDef& d) { return d.equate.empty() ? "#" + std::to_string(d.number) : d.equate; }

// Where a list the program scrolls says its rows lie: TOP|SHOWN|TOTAL; nullopt when it says nothing.
struct RowsAroundText {
  long top = 0, shown = 0, total = 0;
};
std::optional<RowsAroundText> rowsAroundOf(const ControlState& s) {
  auto it = s.extra.find(prop::RowsAround);
  if (it == s.extra.end()) return std::nullopt;
  RowsAroundText r;
  if (std::sscanf(it->second.c_str(), "%ld|%ld|%ld", &r.top, &r.shown, &r.total) != 3) return std::nullopt;
  return r;
}

bool programScrolled(const ControlState& s) {
  auto it = s.extra.find(prop::Imm);
  return it != s.extra.end() && it->second == "1";
}

// Pixels of the body's height that no shown control other than a container covers.
int emptyHeight(const WindowDef& def, const WindowLayout& l) {
  std::vector<std::pair<int, int>> spans;
  for (const auto& [n, p] : l.placed) {
    const ControlDef* d = def.find(n);
    if (!d || !p.shown || p.rect.empty() || isContainer(d->kind) || d->kind == ControlKind::Sheet) continue;
    spans.push_back({std::max(p.rect.y, l.body.y), std::min(p.rect.bottom(), l.body.bottom())});
  }
  std::sort(spans.begin(), spans.end());
  int covered = 0, reach = l.body.y;
  for (auto [from, to] : spans) {
    from = std::max(from, reach);
    if (to > from) covered += to - from, reach = to;
  }
  return l.body.height - covered;
}

}  // namespace

std::vector<std::string> layoutUseProblems(const WindowDef& def, const std::vector<ControlState>& states,
                                           const WindowLayout& layout, const Measure& measure, bool rowsFromModel) {
  std::vector<std::string> out;
  std::map<int, const ControlState*> st;
  for (const ControlState& s : states) st[s.number] = &s;
  // While a row is open in a list (its editors shown), the list reads again once it is saved.
  auto openRow = [&](int list) {
    for (const ControlDef& c : def.controls())
      if (c.parent == list && c.kind == ControlKind::Entry)
        if (auto e = st.find(c.number); e != st.end() ? !e->second->hidden : !c.hidden) return true;
    return false;
  };
  for (const auto& [n, p] : layout.placed) {
    const ControlDef* d = def.find(n);
    if (!d || !p.shown || p.rect.empty()) continue;
    if (d->kind == ControlKind::List && st.count(n) && programScrolled(*st.at(n))) {
      const ControlState& s = *st.at(n);
      const auto around = rowsAroundOf(s);
      if (!around) {
        if (!s.rows.empty())
          out.push_back(nameOf(*d) + " does not say where its " + std::to_string(s.rows.size()) +
                        " rows lie in the view: its scroll bar can show no thumb for rows above or below");
      } else if (rowsFromModel && !openRow(n)) {
        const int fit = layoutListRows(*d, s, p.rect, measure, def.font);
        const long held = long(s.rows.size());
        if (around->total > held && held < fit)
          out.push_back(nameOf(*d) + " shows " + std::to_string(held) + " rows with room for " + std::to_string(fit) +
                        " while the view holds " + std::to_string(around->total) + ": room below its last row");
      }
    }
    if (d->kind == ControlKind::Sheet)
      if (const int list = layoutOrderedList(def, n)) {
        const PlacedControl* lp = layout.find(list);
        if (lp && lp->shown && !p.rect.contains(lp->rect))
          out.push_back("the tabs of " + nameOf(*d) + " " + rectText(p.rect) + " hold nothing and stand apart from " +
                        "the list " + nameOf(*def.find(list)) + " " + rectText(lp->rect) +
                        " they order: they belong over it, the list on their page");
      }
  }
  // A window made taller gives the height to its lists, texts, images and graphs.
  bool growing = false;
  for (const auto& [n, p] : layout.placed)
    if (const ControlDef* d = def.find(n);
        d && p.shown && grows(d->kind) && d->kind != ControlKind::Sheet && !placedByPosition(*d))
      growing = true;
  if (def.resizable && def.type != WindowType::Frame && growing) {
    const int extra = 120;
    const WindowLayout taller = layOut(def, states, measure, {layout.body.width, layout.body.height + extra});
    const int before = emptyHeight(def, layout), after = emptyHeight(def, taller);
    if (after - before > 2)
      out.push_back("made " + std::to_string(extra) + " px taller, it gives " + std::to_string(after - before) +
                    " px to empty room instead of its growing controls");
  }
  return out;
}

std::vector<std::string> layoutProblems(const WindowDef& def, const std::vector<ControlState>& states,
                                        const WindowLayout& layout, const Measure& measure, const std::string& caption,
                                        int language, bool rowsFromModel) {
  std::vector<std::string> out;
  std::string name = "\"" + caption + "\"";
  if (language > 0) name += " language " + std::to_string(language);
  auto add = [&](const std::string& text) { out.push_back(name + ": " + text); };
  std::map<int, const ControlDef*> defs;
  for (const ControlDef& d : def.controls()) defs[d.number] = &d;
  std::map<int, const ControlState*> st;
  for (const ControlState& s : states) st[s.number] = &s;
  const LayoutRect client{0, 0, layout.client.width, layout.client.height};
  for (const std::string& p : layoutUseProblems(def, states, layout, measure, rowsFromModel)) add(p);

  std::vector<const PlacedControl*> shown;
  for (const auto& [n, p] : layout.placed)
    if (p.shown && defs.count(n) && !p.rect.empty()) shown.push_back(&p);

  for (const PlacedControl* p : shown) {
    const ControlDef& d = *defs.at(p->number);
    if (!client.contains(p->rect))
      add(nameOf(d) + " " + rectText(p->rect) + " lies outside the window's client area " + rectText(client));
    else if (!p->inside.empty() && !p->inside.contains(p->rect) && d.kind != ControlKind::Box)
      add(nameOf(d) + " " + rectText(p->rect) + " lies outside its container's area " + rectText(p->inside));
    if (showsText(d.kind)) {
      ControlState s;
      s.number = d.number;
      s.kind = d.kind;
      s.text = d.text;
      if (auto it = st.find(d.number); it != st.end()) s = *it->second;
      if (p->trimmed) s.text = trimmed(s.text);
      if (!s.text.empty()) {
        const int need = measure.need(d, s, def.font);
        if (need > p->rect.width)
          add(nameOf(d) + " shows \"" + s.text + "\" in " + std::to_string(p->rect.width) + " px where it needs " +
              std::to_string(need));
      }
    }
  }
  // Siblings on top of each other.
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const ControlDef& a = *defs.at(shown[i]->number);
      const ControlDef& b = *defs.at(shown[j]->number);
      auto excepted = [](const ControlDef& c) {
        return drawnFrame(c.kind) || c.overlay || placedByPosition(c) || c.kind == ControlKind::Tab;
      };
      if (excepted(a) || excepted(b)) continue;
      // A container and what it holds.
      auto holds = [&](const ControlDef& outer, const ControlDef& inner) {
        for (int p = inner.parent; p; p = defs.count(p) ? defs.at(p)->parent : 0)
          if (p == outer.number) return true;
        return false;
      };
      if (holds(a, b) || holds(b, a)) continue;
      // A list on the page of the sheet that orders it.
      if (shown[i]->onSheet == b.number || shown[j]->onSheet == a.number) continue;
      if (shown[i]->rect.overlaps(shown[j]->rect))
        add(nameOf(a) + " " + rectText(shown[i]->rect) + " and " + nameOf(b) + " " + rectText(shown[j]->rect) +
            " lie on top of each other");
    }
  return out;
}

}  // namespace trev
