#include "runtime/window/Layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "runtime/values/Decimal.h"

namespace trev {
namespace {

std::vector<ControlState> statesOf(const WindowDef& w) {
  std::vector<ControlState> out;
  for (const ControlDef& d : w.controls()) {
    ControlState s;
    s.number = d.number;
    s.kind = d.kind;
    s.text = d.text;
    s.hidden = d.hidden;
    out.push_back(s);
  }
  return out;
}

const LayoutRect& rectOf(const WindowLayout& l, int n) {
  const PlacedControl* p = l.find(n);
  EXPECT_NE(p, nullptr) << "control " << n << " not placed";
  static const LayoutRect none;
  return p ? p->rect : none;
}

const FixedMeasure metrics;

TEST(Layout, ARowOfThreeOrMoreTextsReadsAsOneLine) {
  struct Case {
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {{"(", "12", "X", "Monthly", ")"}},
      {{"Rate", "per", "annum"}},
      {{"A long first part", "x", "the last"}},
      {{"Years :", " Months :", "Days :"}},  // a part shows without its blanks
  };
  for (const Case& c : cases) {
    Dec<9, 2> AMOUNT;
    WindowDef w("Sentence");
    // A form row above makes the grid's first column wide: the sentence must not follow it.
    w.prompt("A very long prompt for the amount:").at(0, 0);
    w.entry("AMOUNT", AMOUNT, "@N9.2").at(0, 1);
    std::vector<int> parts;
    for (std::size_t i = 0; i < c.parts.size(); ++i) parts.push_back(w.label(c.parts[i]).at(1, int(i)));
    const WindowLayout l = layOut(w, statesOf(w), metrics);
    const LayoutRect first = rectOf(l, parts[0]);
    int x = first.x;
    const int gap = int(2 * metrics.unitX({}) + 0.5);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const LayoutRect r = rectOf(l, parts[i]);
      std::string part = c.parts[i];
      part.erase(0, part.find_first_not_of(' '));
      const int want = metrics.text(part, {}, {}).width;
      EXPECT_EQ(r.y, first.y) << c.parts[i];
      EXPECT_EQ(r.x, x) << c.parts[i] << " stands where the part before it ends";
      EXPECT_EQ(r.width, want) << c.parts[i] << " is as wide as its text";
      x += want + gap;
    }
    EXPECT_TRUE(layoutProblems(w, statesOf(w), l, metrics, w.caption).empty());
  }
  // Two texts are no sentence: each takes its grid column, the second where the fields stand.
  WindowDef two("Two");
  Dec<9, 2> AMOUNT;
  two.prompt("A very long prompt for the amount:").at(0, 0);
  const int field = two.entry("AMOUNT", AMOUNT, "@N9.2").at(0, 1);
  two.label("(").at(1, 0);
  const int second = two.label("12").at(1, 1);
  const WindowLayout l = layOut(two, statesOf(two), metrics);
  EXPECT_EQ(rectOf(l, second).x, rectOf(l, field).x);
}

// A hidden part of a sentence takes no room: the parts after it close up to the part before it.
TEST(Layout, AHiddenPartOfARowOfTextsKeepsNoWidth) {
  struct Case {
    std::vector<int> hide;  // part indexes
  };
  const Case cases[] = {{{0}}, {{1}}, {{3}}, {{1, 2}}};
  const std::vector<std::string> texts = {"Years :", "twelve", "Months :", "seven"};
  const int gap = int(2 * metrics.unitX({}) + 0.5);
  for (const Case& c : cases) {
    WindowDef w("Sentence");
    std::vector<int> parts;
    for (std::size_t i = 0; i < texts.size(); ++i) parts.push_back(w.label(texts[i]).at(0, int(i)));
    auto states = statesOf(w);
    for (int h : c.hide) states[std::size_t(parts[std::size_t(h)] - 1)].hidden = true;
    const WindowLayout l = layOut(w, states, metrics);
    std::string name;
    for (int h : c.hide) name += std::to_string(h) + " ";
    int x = -1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (std::find(c.hide.begin(), c.hide.end(), int(i)) != c.hide.end()) {
        EXPECT_FALSE(l.find(parts[i])->shown) << "hidden " << name;
        continue;
      }
      const LayoutRect r = rectOf(l, parts[i]);
      if (x >= 0) EXPECT_EQ(r.x, x) << texts[i] << " with " << name << "hidden";
      x = r.right() + gap;
    }
    EXPECT_TRUE(layoutProblems(w, states, l, metrics, w.caption).empty()) << name;
  }
}

TEST(Layout, ATextUnderAListColumnStandsUnderThatColumn) {
  // Grid column c of a footer row holds list column c (less the list's first grid column).
  struct Case {
    int listColumn;  // the list's first grid column
    int textColumn;  // the text's grid column
  };
  const Case cases[] = {{0, 1}, {0, 2}, {0, 3}, {1, 3}, {1, 4}};
  const int widths[] = {40, 60, 50, 30, 45};
  for (const Case& c : cases) {
    WindowDef w("Totals");
    Ctl list = w.list("?LIST").at(0, c.listColumn, 1, 5);
    for (int width : widths) list.column(ColumnDef("H", width));
    const int listNumber = list;
    const int other = w.label("Sum :").at(1, c.listColumn);
    const int text = w.label("123.45").at(1, c.textColumn);
    const WindowLayout l = layOut(w, statesOf(w), metrics);
    const LayoutRect lr = rectOf(l, listNumber);
    const int column = c.textColumn - c.listColumn;
    int left = lr.x + 1;
    for (int i = 0; i < column; ++i) left += int(widths[i] * metrics.unitX({}) + 0.5);
    const int right = left + int(widths[column] * metrics.unitX({}) + 0.5);
    const LayoutRect tr = rectOf(l, text);
    EXPECT_GE(tr.x, left) << "text in grid column " << c.textColumn;
    EXPECT_LE(tr.right(), right) << "text in grid column " << c.textColumn;
    EXPECT_GE(tr.y, lr.bottom()) << "below the list";
    EXPECT_LT(rectOf(l, other).x, tr.x);
  }
}

TEST(Layout, HiddenRowsTakeNoRoom) {
  // Three form rows; hiding rows closes them up and the window gets lower, never narrower.
  struct Case {
    std::vector<int> hide;  // row indexes
  };
  const Case cases[] = {{{}}, {{1}}, {{0}}, {{2}}, {{0, 2}}, {{1, 2}}};
  std::optional<WindowLayout> all;
  for (const Case& c : cases) {
    Dec<9, 2> A, B, C;
    WindowDef w("Rows");
    std::vector<int> prompts, entries;
    const char* names[] = {"A", "B", "C"};
    Dec<9, 2>* vars[] = {&A, &B, &C};
    for (int i = 0; i < 3; ++i) {
      prompts.push_back(w.prompt(std::string(names[i]) + (i == 1 ? " with a much longer prompt:" : ":")));
      entries.push_back(w.entry(names[i], *vars[i], "@N9.2"));
    }
    w.button("OK");
    auto states = statesOf(w);
    for (int r : c.hide)
      for (ControlState& s : states)
        if (s.number == prompts[r] || s.number == entries[r]) s.hidden = true;
    const WindowLayout l = layOut(w, states, metrics);
    if (!all) all = l;
    // The shown rows stand where the first rows stand with nothing hidden.
    int slot = 0;
    for (int r = 0; r < 3; ++r) {
      if (std::find(c.hide.begin(), c.hide.end(), r) != c.hide.end()) {
        EXPECT_FALSE(l.find(entries[r])->shown);
        continue;
      }
      EXPECT_EQ(rectOf(l, entries[r]).y, rectOf(*all, entries[slot]).y) << "row " << r;
      ++slot;
    }
    const int rowStep = rectOf(*all, entries[1]).y - rectOf(*all, entries[0]).y;
    EXPECT_EQ(l.client.height, all->client.height - int(c.hide.size()) * rowStep);
    EXPECT_EQ(l.client.width, all->client.width) << "as wide as with every row shown";
    EXPECT_TRUE(layoutProblems(w, states, l, metrics, w.caption).empty());
  }
}

TEST(Layout, FormRowsButtonRowsAndThePicturesRoom) {
  Dec<15, 2> BIG;
  Dec<3, 0> SMALL;
  WindowDef w("Form");
  const int p1 = w.prompt("Amount:");
  const int e1 = w.entry("BIG", BIG, "@N15.2");
  const int p2 = w.prompt("Periods:");
  const int e2 = w.entry("SMALL", SMALL, "@N3");
  const int unit = w.label("months");
  const int ok = w.button("OK");
  const int cancel = w.button("Cancel");
  const WindowLayout l = layOut(w, statesOf(w), metrics);
  // Prompts in one column, fields in the next, the unit right after its field.
  EXPECT_EQ(rectOf(l, p1).x, rectOf(l, p2).x);
  EXPECT_EQ(rectOf(l, e1).x, rectOf(l, e2).x);
  EXPECT_GT(rectOf(l, e1).x, rectOf(l, p1).right());
  EXPECT_GE(rectOf(l, unit).x, rectOf(l, e2).right());
  EXPECT_EQ(rectOf(l, unit).y, rectOf(l, e2).y);
  // A field is at least as wide as its picture's characters in digits.
  EXPECT_GE(rectOf(l, e1).width, 15 * metrics.text("9", {}, {}).width);
  // Buttons in a row of their own, to the right, in order.
  EXPECT_EQ(rectOf(l, ok).y, rectOf(l, cancel).y);
  EXPECT_LT(rectOf(l, ok).x, rectOf(l, cancel).x);
  EXPECT_EQ(rectOf(l, cancel).right(), l.body.right() - int(6 * metrics.unitX({}) + 0.5));
  EXPECT_GE(rectOf(l, ok).y, rectOf(l, e2).bottom());
  EXPECT_TRUE(layoutProblems(w, statesOf(w), l, metrics, w.caption).empty());
}

TEST(Layout, ContainersHoldTheirControlsAndOnlyTheChosenTabShows) {
  WindowDef w("Sheet");
  const int sheet = w.sheet().at(0, 0);
  const int tab1 = w.tab("First");
  const int a = w.button("A button with a long caption");
  w.end();
  w.tab("Second");
  const int b = w.button("B");
  w.end();
  w.end();
  const int group = w.group("Frequency");
  const int check = w.check("Every month");
  w.end();
  auto states = statesOf(w);
  const WindowLayout l = layOut(w, states, metrics);
  EXPECT_TRUE(l.find(a)->shown);
  EXPECT_FALSE(l.find(b)->shown);
  EXPECT_TRUE(LayoutRect(rectOf(l, tab1)).contains(rectOf(l, a)));
  EXPECT_TRUE(LayoutRect(rectOf(l, sheet)).contains(rectOf(l, tab1)));
  EXPECT_TRUE(LayoutRect(rectOf(l, group)).contains(rectOf(l, check)));
  EXPECT_GE(rectOf(l, group).y, rectOf(l, sheet).bottom());
  EXPECT_TRUE(layoutProblems(w, states, l, metrics, w.caption).empty());
  for (ControlState& s : states)
    if (s.number == sheet) s.value = 2;
  const WindowLayout second = layOut(w, states, metrics);
  EXPECT_FALSE(second.find(a)->shown);
  EXPECT_TRUE(second.find(b)->shown);
}

// Definitions a user would see wrong: the check names the controls and what is wrong.
TEST(Layout, TheCheckFailsOnBrokenDefinitions) {
  struct Case {
    const char* name;
    std::function<void(WindowDef&)> build;
    std::function<void(WindowLayout&)> spoil;  // a layout changed behind the model's back
    std::string expect;
  };
  Dec<9, 2> A, B;
  const Case cases[] = {
      {"two fields in one cell",
       [&](WindowDef& w) {
         w.entry("A", A, "@N9.2").at(0, 0);
         w.entry("B", B, "@N9.2").at(0, 0);
       },
       {},
       "?A (9,9 110x24) and ?B (9,9 110x24) lie on top of each other"},
      {"a caption wider than its designed room",
       [&](WindowDef& w) { w.button("A caption far too long").geometry(4, 4, 20, 12); },
       {},
       "?BUTTON1 shows \"A caption far too long\" in 30 px where it needs 132"},
      {"a control outside its window", [&](WindowDef& w) { w.entry("A", A, "@N9.2"); },
       [](WindowLayout& l) { l.client.width = 60; },
       "?A (9,9 110x24) lies outside the window's client area (0,0 60x42)"},
      {"a control outside its group",
       [&](WindowDef& w) {
         w.group("Box");
         w.check("Inside");
         w.end();
       },
       [](WindowLayout& l) {
         l.client = {400, 400};
         l.placed[2].rect.y += 200;
       },
       "#2 (20,234 58x20) lies outside its container's area"},
  };
  for (const Case& c : cases) {
    WindowDef w("Broken");
    c.build(w);
    WindowLayout l = layOut(w, statesOf(w), metrics);
    if (c.spoil) c.spoil(l);
    const auto problems = layoutProblems(w, statesOf(w), l, metrics, w.caption, 2);
    ASSERT_EQ(problems.size(), 1u) << c.name;
    EXPECT_NE(problems[0].find("\"Broken\" language 2: "), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.expect), std::string::npos) << c.name << ": " << problems[0];
  }
}

// A sheet whose tabs hold nothing but choose the list's order is its tab row over the list, in
// flow and in cells alike; the list takes the height the window gains, the tab row none of it.
TEST(Layout, ASheetOfEmptyTabsStandsOverTheListItOrders) {
  for (bool cells : {false, true}) {
    WindowDef w("Orders");
    w.resizable = true;
    Ctl sheetCtl = w.sheet("?SHEET1");
    if (cells) sheetCtl.at(0, 0, 1, 2);
    const int sheet = sheetCtl;
    w.tab("By number");
    w.end();
    w.tab("By name");
    w.end();
    w.end();
    Ctl listCtl = w.list("?LIST");
    listCtl.column(ColumnDef("Name", 80, 'L', "@s20"));
    if (cells) listCtl.at(1, 0, 1, 2);
    const int list = listCtl;
    Ctl insertCtl = w.button("&Insert");
    Ctl closeCtl = w.button("Close");
    if (cells) insertCtl.at(2, 0), closeCtl.at(2, 1);
    const int insert = insertCtl;
    ASSERT_EQ(layoutOrderedList(w, sheet), list) << cells;
    const WindowLayout l = layOut(w, statesOf(w), metrics);
    const LayoutMargins tabs = metrics.frame(*w.find(sheet), {}, {});
    EXPECT_TRUE(rectOf(l, sheet).contains(rectOf(l, list))) << cells;
    EXPECT_EQ(rectOf(l, list).y, rectOf(l, sheet).y + tabs.top) << cells;
    EXPECT_EQ(l.find(list)->onSheet, sheet);
    for (const std::string& p : layoutProblems(w, statesOf(w), l, metrics, w.caption)) ADD_FAILURE() << p;
    const WindowLayout taller = layOut(w, statesOf(w), metrics, {l.body.width, l.body.height + 100});
    EXPECT_EQ(rectOf(taller, list).height, rectOf(l, list).height + 100) << cells;
    EXPECT_EQ(rectOf(taller, list).y, rectOf(l, list).y) << cells;
    EXPECT_EQ(rectOf(taller, insert).y, rectOf(l, insert).y + 100) << cells;  // the buttons stay under it
  }
  // A tab that holds a control of its own keeps its page.
  WindowDef w("Pages");
  const int sheet = w.sheet();
  w.tab("One");
  w.check("Own");
  w.end();
  w.end();
  w.list("?LIST");
  EXPECT_EQ(layoutOrderedList(w, sheet), 0);
}

// A list inside a sheet's tab, in a cell, takes the height too: nothing below its buttons.
TEST(Layout, AListOnATabInACellTakesTheHeightTheWindowGains) {
  WindowDef w("Dates");
  w.resizable = true;
  w.sheet("?SHEET1").at(0, 0, 1, 2);
  w.tab("Name");
  const int list = w.list("?LIST").column(ColumnDef("Name", 100, 'L', "@s25"));
  w.end();
  w.end();
  const int select = w.button("&Select").at(1, 0);
  w.button("Close").at(1, 1);
  const WindowLayout l = layOut(w, statesOf(w), metrics);
  const WindowLayout taller = layOut(w, statesOf(w), metrics, {l.body.width, l.body.height + 90});
  EXPECT_EQ(rectOf(taller, list).height, rectOf(l, list).height + 90);
  EXPECT_EQ(rectOf(taller, select).y, rectOf(l, select).y + 90);  // under the list, not under grey room
  EXPECT_TRUE(layoutProblems(w, statesOf(w), l, metrics, w.caption).empty());
}

// Buttons of one row share one width: in flow, and in cells of columns of different widths.
TEST(Layout, ButtonsOfOneRowShareOneWidth) {
  Dec<16, 2> DEBT;
  WindowDef flow("Flow");
  const int ok = flow.button("OK");
  const int later = flow.button("Remind me much later");
  WindowDef cells("Cells");
  cells.prompt("Start Debt:").at(0, 0);
  cells.entry("DEBT", DEBT, "@N(16.2)").at(0, 1);
  const int cellOk = cells.button("OK").at(1, 0);
  const int cellCancel = cells.button("Cancel").at(1, 1);
  for (auto [w, a, b] : {std::tuple{&flow, ok, later}, std::tuple{&cells, cellOk, cellCancel}}) {
    const WindowLayout l = layOut(*w, statesOf(*w), metrics);
    EXPECT_EQ(rectOf(l, a).width, rectOf(l, b).width) << w->caption;
    EXPECT_EQ(rectOf(l, a).y, rectOf(l, b).y) << w->caption;
    EXPECT_TRUE(layoutProblems(*w, statesOf(*w), l, metrics, w->caption).empty()) << w->caption;
  }
}

// A text in the cell after a radio or check, ending its row, goes on with its caption: it stands
// right after the caption, not after the widest caption of the column.
TEST(Layout, ATextGoingOnWithACaptionStandsRightAfterIt) {
  enum Then { Nothing, AnotherPair, AField };  // what follows the text on its row
  struct Case {
    bool inOption;  // radios of an option, else checks of the window
    bool hideText;
    Then then;
  };
  const Case cases[] = {{true, false, Nothing},
                        {true, false, AnotherPair},
                        {false, false, AnotherPair},
                        {true, true, AnotherPair},
                        {false, false, AField}};
  for (const Case& c : cases) {
    SHORT choice = 1;
    BYTE flag = 0;
    Dec<9, 2> AMOUNT;
    WindowDef w("Pairs");
    if (c.inOption) w.option("Pairs", "CHOICE", Var(choice)).at(0, 0);
    auto box = [&](const char* text) { return c.inOption ? w.radio(text, 1) : w.check(text, "FLAG", Var(flag)); };
    w.label("A").at(0, 0);
    const int longOne = box("A caption much longer than the second one").at(0, 1);
    w.label("B").at(1, 0);
    const int shortOne = box("vt").at(1, 1);
    const int text = w.label("<-> m").at(1, 2);
    if (c.then == AnotherPair) {
      w.label("C").at(1, 3);
      box("ounce <-> g").at(1, 4);
    } else if (c.then == AField) {
      w.entry("AMOUNT", AMOUNT, "@N9.2").at(1, 3);
    }
    if (c.inOption) w.end();
    auto states = statesOf(w);
    for (ControlState& s : states)
      if (s.number == text) s.hidden = c.hideText;
    const WindowLayout l = layOut(w, states, metrics);
    const std::string name = std::string(c.inOption ? "radio" : "check") + (c.hideText ? ", text hidden" : "") +
                             ", then " + std::to_string(int(c.then));
    const LayoutRect caption = rectOf(l, shortOne), tr = rectOf(l, text);
    EXPECT_EQ(caption.width,
              metrics.control(w.controls()[std::size_t(shortOne - 1)], states[std::size_t(shortOne - 1)], {}).width)
        << name;
    if (c.hideText) {
      EXPECT_FALSE(l.find(text)->shown) << name;
    } else if (c.then == AField) {
      EXPECT_GE(tr.x, rectOf(l, longOne).right()) << name << ": the field's prompt keeps its column";
    } else {
      EXPECT_EQ(tr.x, caption.right() + int(2 * metrics.unitX({}) + 0.5)) << name;
      EXPECT_EQ(tr.y, caption.y) << name;
      EXPECT_EQ(tr.width, metrics.text("<-> m", {}, {}).width) << name;
    }
    EXPECT_TRUE(layoutProblems(w, states, l, metrics, w.caption).empty()) << name;
  }
}

// A prompt over several grid columns and its value on the row under a list are no texts under
// the list's columns: they read as one line, the value right after the prompt.
TEST(Layout, APromptAndItsValueUnderAListReadAsOneLine) {
  struct Case {
    std::string prompt;
    int promptSpan;
  };
  const Case cases[] = {{"Number of entries :", 2}, {"Aantal inskrywings :", 2}, {"Entries :", 3}};
  for (const Case& c : cases) {
    LONG count = 0;
    WindowDef w("Entries");
    Ctl list = w.list("?LIST").at(0, 0, 1, 6);
    for (int width : {46, 44, 40, 60, 60, 60}) list.column(ColumnDef("H", width));
    const int listNumber = list;
    const int prompt = w.prompt(c.prompt).at(1, 0, 1, c.promptSpan);
    const int value = w.string("COUNT", Var(count), "@N3").at(1, c.promptSpan);
    for (int i = 0; i < 6; ++i) w.button("Button " + std::to_string(i)).at(2, i);
    const WindowLayout l = layOut(w, statesOf(w), metrics);
    const LayoutRect pr = rectOf(l, prompt), vr = rectOf(l, value);
    EXPECT_EQ(pr.width, metrics.text(c.prompt, {}, {}).width) << c.prompt << " shows whole";
    EXPECT_EQ(vr.x, pr.right() + int(2 * metrics.unitX({}) + 0.5)) << c.prompt;
    EXPECT_EQ(vr.y, pr.y) << c.prompt;
    EXPECT_GE(pr.y, rectOf(l, listNumber).bottom()) << c.prompt;
    EXPECT_TRUE(layoutProblems(w, statesOf(w), l, metrics, w.caption).empty()) << c.prompt;
  }
}

// A tall box beside a shorter one and rows of fields: the boxes' rows take the height the tall
// one needs, not the rows of fields beside it, and a row whose fields are hidden closes up
// though the tall box crosses it: no band opens above or between the fields.
TEST(Layout, RowsOfFieldsBesideATallBoxKeepTheirHeight) {
  Dec<4, 0> PERIODS, PAID, RATE;
  SHORT choice = 1, often = 12;
  WindowDef w("Bands");
  const int calculate = w.option("Calculate", "CHOICE", Var(choice)).at(0, 0, 5, 1);
  for (const char* r : {"Instalment", "Loan amount"}) w.radio(r);
  w.end();
  w.option("Frequency", "OFTEN", Var(often)).at(0, 2, 7, 1);
  for (const char* r : {"Yearly", "6 monthly", "3 monthly", "2 monthly", "Monthly", "Weekly", "Daily"}) w.radio(r);
  w.end();
  w.prompt("Periods:").at(5, 0);
  const int periods = w.entry("PERIODS", PERIODS, "@N4").at(5, 1);
  const int paidPrompt = w.prompt("Number Paid:").at(6, 0);
  const int paid = w.entry("PAID", PAID, "@N4").at(6, 1);
  w.prompt("Interest:").at(7, 0);
  const int rate = w.entry("RATE", RATE, "@N4").at(7, 1);
  auto states = statesOf(w);
  for (ControlState& s : states)
    if (s.number == paid || s.number == paidPrompt) s.hidden = true;
  const WindowLayout l = layOut(w, states, metrics);
  const int gap = metrics.spacing();
  EXPECT_EQ(rectOf(l, periods).y, rectOf(l, calculate).bottom() + gap);
  EXPECT_EQ(rectOf(l, rate).y, rectOf(l, periods).bottom() + gap);
  EXPECT_TRUE(layoutProblems(w, states, l, metrics, w.caption).empty());
}

// What hinders use, on definitions and states that show it: each named with what is wrong.
TEST(Layout, TheCheckFailsOnWindowsThatHinderUse) {
  struct Case {
    const char* name;
    std::function<void(WindowDef&)> build;
    std::function<void(std::vector<ControlState>&)> state;  // what the program shows
    std::function<void(WindowLayout&)> spoil;               // a layout changed behind the model's back
    std::string expect;
  };
  auto rows = [](int n, const char* around) {
    return [n, around](std::vector<ControlState>& states) {
      ControlState& list = states[0];
      list.extra[prop::Imm] = "1";
      if (*around) list.extra[prop::RowsAround] = around;
      list.rows.assign(std::size_t(n), {"row"});
    };
  };
  auto oneList = [](WindowDef& w) { w.list("?LIST").column(ColumnDef("Name", 80, 'L', "@s20")); };
  const Case cases[] = {
      {"a page of rows with room below it while the view holds more",
       oneList,
       rows(10, "0|10|30"),
       {},
       "?LIST shows 10 rows with room for 15 while the view holds 30: room below its last row"},
      {"rows that do not say where they lie",
       oneList,
       rows(10, ""),
       {},
       "?LIST does not say where its 10 rows lie in the view: its scroll bar can show no thumb"},
      {"the tabs of a sheet apart from the list they order",
       [](WindowDef& w) {
         w.sheet("?SHEET1");
         w.tab("By name");
         w.end();
         w.end();
         w.list("?LIST").column(ColumnDef("Name", 80, 'L', "@s20"));
       },
       {},
       [](WindowLayout& l) {
         l.client.height += 400;
         l.placed[3].rect.y += 300;
         l.placed[3].inside = {};
       },
       "the tabs of ?SHEET1 (9,9 "},
      {"a grown window whose height goes to an empty band",
       [](WindowDef& w) {
         w.resizable = true;
         w.group("Fixed").geometry(4, 10, 170, 170);
         w.list("?FIXED").at(0, 0);
         w.end();
       },
       {},
       {},
       "made 120 px taller, it gives 120 px to empty room instead of its growing controls"},
  };
  for (const Case& c : cases) {
    WindowDef w("Hindered");
    c.build(w);
    auto states = statesOf(w);
    if (c.state) c.state(states);
    WindowLayout l = layOut(w, states, metrics);
    if (c.spoil) c.spoil(l);
    const auto problems = layoutProblems(w, states, l, metrics, w.caption, 2);
    for (const std::string& p : problems) SCOPED_TRACE(p);
    ASSERT_EQ(problems.size(), 1u) << c.name << ": " << (problems.empty() ? "" : problems.back());
    EXPECT_NE(problems[0].find("\"Hindered\" language 2: "), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.expect), std::string::npos) << c.name << ": " << problems[0];
  }
  // The same list holding every row it has room for, or every row there is, is right.
  for (const char* around : {"0|15|30", "0|6|0"}) {
    WindowDef w("Right");
    oneList(w);
    auto states = statesOf(w);
    rows(around[2] == '1' ? 15 : 6, around)(states);
    EXPECT_TRUE(layoutProblems(w, states, layOut(w, states, metrics), metrics, w.caption).empty()) << around;
  }
}

}  // namespace
}  // namespace trev
