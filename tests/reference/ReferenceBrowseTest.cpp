// The reference browses headless: rows edited in the list (every key and answer, unchanged
// and blank rows, duplicates), the one editing button of each member, the language copies.
#include <gtest/gtest.h>

#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "reference/ReferenceBrowse.h"
#include "tests/runtime/window/DeskFixture.h"

namespace trev {
namespace {

// One thing the user does.
struct Step {
  // Each kind reads only some of the fields below. DoubleClick and RightClick also use code, as
  // the x position of the mouse on the list. ExpectMessage sends nothing and only checks the
  // pending modal.
  enum Kind { Key, Type, Answer, Choose, Press, DoubleClick, RightClick, Popup, ExpectMessage } kind;
  int code = 0;        // Key: key code; Answer: button; Choose: row; Popup: item
  std::string equate;  // Type / Press
  std::string text;    // Type: what is typed; ExpectMessage: part of the text
};
// These shorthands cover the usual kinds; DoubleClick, RightClick and Popup are written as brace
// lists in the cases, as in {Step::DoubleClick, 70} or {Step::Popup, 1}.
Step K(int code) { return {Step::Key, code}; }
Step T(std::string equate, std::string text) { return {Step::Type, 0, std::move(equate), std::move(text)}; }
Step A(int button) { return {Step::Answer, button}; }
Step Msg(std::string text) { return {Step::ExpectMessage, 0, {}, std::move(text)}; }
Step Row(int row) { return {Step::Choose, row}; }
Step P(std::string equate) { return {Step::Press, 0, std::move(equate)}; }

// One scenario, run against a table emptied and refilled with rows. The fields after editing have
// defaults, so most cases stop at editing.
struct Case {
  const char* name;
  const char* procedure;
  std::vector<std::string> rows;  // the table's first fields, stored order, before
  std::vector<Step> steps;
  std::vector<std::string> stored;    // after; {"*same*"}: as before
  const char* editing;                // the editor with the focus afterwards ("" none)
  int shown = -1;                     // rows the list shows afterwards (-1: as many as stored)
  const char* highlighted = nullptr;  // the highlighted row's first column afterwards, when given
};

// Modifiers are added to a key code: BackTab is Tab plus Shift and Change is Enter plus Ctrl, so
// each is a single code for a Key step.
const int Ins = key::Insert, Del = key::Delete, Up = key::Up, Down = key::Down, Tab = key::Tab,
          BackTab = key::Tab + key::Shift, Enter = key::Enter, Esc = key::Esc, Change = key::Enter + key::Ctrl;
const int Yes = button::Yes, No = button::No, Cancel = button::Cancel, Ok = button::Ok;
// Only the first element of a case's stored list is compared with this marker; a match means the
// table must still hold exactly the rows the case began with.
const char* const Same = "*same*";

class ReferenceBrowseTest : public DeskFixture {
 protected:
  void TearDown() override {
    DeskFixture::TearDown();
    DictionaryKill();
  }
  // The member's table holds these rows, one per first field (the others blank or zero).
  void fill(const ReferenceBrowseTable& t, const std::vector<std::string>& firsts) {
    // The member's file manager is opened around the adds and closed after them, so the browse
    // started later opens the file itself.
    FileManager& fm = t.relate().Me;
    ASSERT_EQ(fm.Open(), 0);
    KeyedFile& f = t.file();
    for (const std::string& s : firsts) {
      f.clearBuffer();
      f.field(1).setText(s);
      ASSERT_EQ(f.add(), 0) << s;
    }
    fm.Close();
  }
  // Reads every row in physical (stored) order rather than key order, one field per row, trimmed
  // because the stored text comes back padded with spaces.
  std::vector<std::string> stored(const ReferenceBrowseTable& t, int field = 1) {
    std::vector<std::string> out;
    FileManager& fm = t.relate().Me;
    EXPECT_EQ(fm.Open(), 0);
    KeyedFile& f = t.file();
    f.setPhysical();
    while (f.next() == 0) out.push_back(trimmed(f.field(field).text()));
    fm.Close();
    return out;
  }
  // An all-blank text ends empty: find_first_not_of gives npos, so the first erase clears
  // everything, and on the empty string npos + 1 wraps to 0, so the second erase removes nothing.
  static std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // The browse is looked up by its procedure name and run on the program thread. rest() lets its
  // window open before the list is told how many rows fit.
  void startBrowse(const char* procedure) {
    const ReferenceBrowseTable* t = findReferenceBrowse(procedure);
    ASSERT_NE(t, nullptr);
    START([t] { runReferenceBrowse(*t); }, 25000);
    rest();
    // A list drawn with room for ten rows: the page is ten rows.
    UserInput in = ui(InputKind::RowsFit, n("?LIST"));
    in.row = 10;
    input(in);
  }
  // Control number of an equate in the newest window, or 0 when no window is open. A Type step
  // treats 0 as a failure.
  int n(const std::string& equate) {
    auto w = desk.newest();
    return w ? w->number(equate) : 0;
  }
  // Returns the equate of the focused control, wrapped in "<hidden …>" when that control is not
  // shown. It returns "<no window>" with no window and "" when the focus matches no control, so
  // the cases can compare focus as plain text.
  std::string focusEquate() {
    auto w = desk.newest();
    if (!w) return "<no window>";
    for (const auto& d : w->snap.def.controls())
      if (d.number == w->snap.focus) return w->shows(d.number) ? d.equate : "<hidden " + d.equate + ">";
    return "";
  }
  // Gives -1 when no window is open. Otherwise it counts the rows the list currently holds, which
  // can be fewer than stored rows when a page is shown.
  int listRows() {
    auto w = desk.newest();
    return w ? static_cast<int>(w->control(w->number("?LIST"))->rows.size()) : -1;
  }
  // The helpers n and input address the newest window, so each step acts on whichever window was
  // opened last.
  void run(const Step& s) {
    switch (s.kind) {
      case Step::Key: {
        UserInput in = ui(InputKind::Key, 0);
        in.code = s.code;
        input(in);
        break;
      }
      case Step::Type: {
        // Typed into the open cell and committed, as the desktop does before the key that leaves it.
        const int c = n(s.equate);
        ASSERT_NE(c, 0) << s.equate;
        UserInput in = ui(InputKind::Text, c);
        in.text = s.text;
        input(in);
        break;
      }
      // Answers the pending modal with a button. An ExpectMessage step before it only looks, so a
      // message must always be followed by an Answer.
      case Step::Answer: answer(s.code); break;
      case Step::ExpectMessage: {
        auto m = desk.pendingModal();
        ASSERT_TRUE(m.has_value()) << "no message for \"" << s.text << "\"";
        // The caption and text are joined with ": ", so an expected string such as "Save Record:
        // Do you want…" can span both parts.
        EXPECT_NE((m->caption + ": " + m->text).find(s.text), std::string::npos) << m->caption << ": " << m->text;
        break;
      }
      case Step::Choose: {
        UserInput in = ui(InputKind::Choose, n("?LIST"));
        in.row = s.code;
        input(in);
        break;
      }
      case Step::Press: press(n(s.equate)); break;
      case Step::DoubleClick:
      case Step::RightClick: {
        UserInput in = ui(InputKind::Mouse, n("?LIST"));
        // x comes from code. In the GenVolumes case an x of 70 lands in the second column, which
        // is why the focus ends in ?TGV:Equivalent.
        in.code = s.kind == Step::DoubleClick ? key::MouseLeft2 : key::MouseRight;
        in.x = s.code;
        input(in);
        break;
      }
      case Step::Popup: {
        auto m = desk.pendingModal();
        ASSERT_TRUE(m.has_value() && m->kind == ModalKind::Popup) << "no popup";
        // Picks popup item s.code. In the cases, item 1 is Insert on Teething's right-click menu
        // and Change on GenVolumes' context-menu key.
        desk.answer(m->id, ModalAnswer{0, s.code, {}});
        rest();
        break;
      }
    }
  }
};

// Every key of an open row, every answer to the save question, unchanged and blank rows,
// duplicates by case and by accent, and the one editing button of each kind of member.
TEST_F(ReferenceBrowseTest, EditingInTheList) {
  const std::vector<std::string> three = {"Cattle", "Sheep", "Goat"};
  const std::vector<std::string> plusHorse = {"Cattle", "Sheep", "Goat", "Horse"};
  // More rows than the list shows at once (ten).
  const std::vector<std::string> twelve = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "B1", "B2", "B3"};
  std::vector<std::string> twelvePlus = twelve;
  twelvePlus.push_back("Horse");
  // Each case gives its name, procedure, starting rows, steps, stored rows afterwards and focused
  // editor. An optional row count and highlighted first column follow.
  const Case cases[] = {
      {"Enter saves a new row", "Teething", three, {K(Ins), T("?TTE:Animal", "Horse"), K(Enter)}, plusHorse, ""},
      {"the new row opens below the highlighted one", "Teething", three, {Row(1), K(Ins)}, {Same}, "?TTE:Animal", 4},
      {"Esc abandons a new row", "Teething", three, {K(Ins), T("?TTE:Animal", "Horse"), K(Esc)}, {Same}, ""},
      {"a blank new row is not written", "Teething", three, {K(Ins), K(Enter)}, {Same}, ""},
      {"Tab moves on, Shift+Tab back, not before the first",
       "Teething",
       three,
       {K(Ins), K(Tab), K(Tab), K(BackTab), K(BackTab), K(BackTab)},
       {Same},
       "?TTE:Animal",
       4},
      {"Tab past the last column asks; Yes saves",
       "Teething",
       three,
       {K(Ins), T("?TTE:Animal", "Horse"), K(Tab), K(Tab), K(Tab), K(Tab), K(Tab), K(Tab),
        Msg("Save Record: Do you want to save the changes to this record?"), A(Yes)},
       plusHorse,
       ""},
      {"No abandons",
       "Teething",
       three,
       {K(Ins), T("?TTE:Animal", "Horse"), K(Tab), K(Tab), K(Tab), K(Tab), K(Tab), K(Tab), A(No)},
       {Same},
       ""},
      {"Cancel keeps the row open in its last column",
       "Teething",
       three,
       {K(Ins), T("?TTE:Animal", "Horse"), K(Tab), K(Tab), K(Tab), K(Tab), K(Tab), K(Tab), A(Cancel)},
       {Same},
       "?TTE:ForththSet",
       4},
      {"Tab past the last column of an unchanged row asks nothing",
       "Teething",
       three,
       {K(Ins), K(Tab), K(Tab), K(Tab), K(Tab), K(Tab), K(Tab)},
       {Same},
       ""},
      {"a duplicate by case is refused and the row stays open",
       "Teething",
       three,
       {K(Ins), T("?TTE:Animal", "cattle"), K(Enter),
        Msg("Duplicate Key Error: Adding this record creates a duplicate entry for the key"), A(Ok)},
       {Same},
       "?TTE:Animal",
       4},
      {"a duplicate by accent is refused too; Esc then leaves it",
       "Teething",
       three,
       {K(Ins), T("?TTE:Animal", "Gôat"), K(Enter), Msg("Duplicate Key Error"), A(Ok), K(Esc)},
       {Same},
       ""},
      {"a corrected duplicate is saved",
       "Teething",
       three,
       {K(Ins), T("?TTE:Animal", "SHEEP"), K(Enter), A(Ok), T("?TTE:Animal", "Horse"), K(Enter)},
       plusHorse,
       ""},
      {"Down saves a new row and opens another",
       "Teething",
       three,
       {K(Ins), T("?TTE:Animal", "Horse"), K(Down)},
       plusHorse,
       "?TTE:Animal",
       5},
      {"Down on a blank new row only closes it", "Teething", three, {K(Ins), K(Down)}, {Same}, ""},
      {"Up saves a new row; no change of stored rows here",
       "Teething",
       three,
       {K(Ins), T("?TTE:Animal", "Horse"), K(Up)},
       plusHorse,
       ""},
      {"moving the focus away saves without asking",
       "Teething",
       three,
       {K(Ins), T("?TTE:Animal", "Horse"), Row(1)},
       plusHorse,
       ""},
      {"a new row below the last one shown: the page moves on by one",
       "Teething",
       twelve,
       {Row(10), K(Ins)},
       {Same},
       "?TTE:Animal",
       10},
      {"a new row at the foot of a page is saved at the table's end",
       "Teething",
       twelve,
       {Row(10), K(Ins), T("?TTE:Animal", "Horse"), K(Enter)},
       twelvePlus,
       "",
       10,
       "Horse"},
      {"Esc at the foot of a page brings the page back",
       "Teething",
       twelve,
       {Row(10), K(Ins), K(Esc)},
       {Same},
       "",
       10,
       "B1"},
      {"an empty table opens its first row",
       "Teething",
       {},
       {K(Ins), T("?TTE:Animal", "Horse"), K(Enter)},
       {"Horse"},
       ""},
      {"the right-click menu inserts",
       "Teething",
       three,
       {{Step::RightClick}, {Step::Popup, 1}, T("?TTE:Animal", "Horse"), K(Enter)},
       plusHorse,
       ""},
      {"Teething neither changes nor deletes", "Teething", three, {Row(2), K(Change), K(Del)}, {Same}, ""},
      {"BroodBrowse deletes at once without a question",
       "BroodBrowse",
       three,
       {Row(2), K(Del)},
       {"Cattle", "Goat"},
       ""},
      {"BroodBrowse inserts nothing", "BroodBrowse", three, {K(Ins)}, {Same}, ""},
      {"GenVolumes changes the highlighted row",
       "GenVolumes",
       three,
       {Row(2), K(Change), T("?TGV:Measure", "Pint"), K(Enter)},
       {"Cattle", "Pint", "Goat"},
       ""},
      {"GenVolumes: Up saves and goes on in the row above, same column",
       "GenVolumes",
       three,
       {Row(3), K(Change), K(Tab), T("?TGV:Equivalent", "x"), K(Up)},
       {Same},
       "?TGV:Equivalent",
       3},
      {"GenVolumes: Down from an unchanged row writes nothing and moves",
       "GenVolumes",
       three,
       {Row(1), K(Change), K(Down), T("?TGV:Measure", "Quart"), K(Esc)},
       {Same},
       ""},
      {"GenVolumes: a change to another row's key is refused",
       "GenVolumes",
       three,
       {Row(1), K(Change), T("?TGV:Measure", "GOAT"), K(Enter), Msg("Duplicate Key Error"), A(Ok), K(Esc)},
       {Same},
       ""},
      {"GenVolumes inserts nothing", "GenVolumes", three, {K(Ins)}, {Same}, ""},
      {"GenVolumes: a double click opens the row in the clicked column",
       "GenVolumes",
       three,
       {Row(3), {Step::DoubleClick, 70}},
       {Same},
       "?TGV:Equivalent",
       3},
      {"GenVolumes: the context-menu key offers Change",
       "GenVolumes",
       three,
       {Row(1), K(key::Apps), {Step::Popup, 1}},
       {Same},
       "?TGV:Measure",
       3},
      {"Close saves the open row and closes",
       "Teething",
       three,
       {K(Ins), T("?TTE:Animal", "Horse"), P("?CLOSE")},
       plusHorse,
       "<no window>"},
  };
  // Each case starts from an empty table and a fresh browse and must leave no window behind, so no
  // case depends on the one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReferenceBrowseTable* t = findReferenceBrowse(c.procedure);
    ASSERT_NE(t, nullptr);
    // The table is emptied inside its own open and close, so rows written by an earlier case never
    // carry over.
    t->relate().Me.Open();
    t->file().empty();
    t->relate().Me.Close();
    fill(*t, c.rows);
    startBrowse(c.procedure);
    for (const Step& s : c.steps) run(s);
    const std::vector<std::string> want = !c.stored.empty() && c.stored[0] == Same ? c.rows : c.stored;
    EXPECT_EQ(stored(*t), want);
    // "<no window>" marks a case whose steps close the browse, so only the absence of a window is
    // checked.
    if (std::string(c.editing) == "<no window>") {
      EXPECT_FALSE(desk.newest().has_value());
    } else {
      // No question may be left waiting once the steps end; every expected message has been
      // answered by then.
      EXPECT_FALSE(desk.pendingModal().has_value()) << desk.pendingModal()->text;
      if (*c.editing)
        EXPECT_EQ(focusEquate(), c.editing);
      else
        EXPECT_EQ(focusEquate(), "?LIST");
      EXPECT_EQ(listRows(), c.shown >= 0 ? c.shown : static_cast<int>(want.size()));
      if (c.highlighted) {
        auto w = desk.newest();
        const ControlState* list = w->control(w->number("?LIST"));
        ASSERT_GE(list->value, 1);
        // The list value is the 1-based highlighted row. For example, a value of 10 reads rows[9],
        // the first column of the tenth row shown.
        EXPECT_EQ(trimmed(list->rows[static_cast<std::size_t>(list->value - 1)][0]), c.highlighted);
      }
      // An open row is abandoned with Esc before closing, since the Close case shows that Close
      // saves an open row.
      if (*c.editing) {
        UserInput esc = ui(InputKind::Key, 0);
        esc.code = Esc;
        input(esc);  // the open row goes
      }
      // The window is closed here, and rest() lets it go before the check that none remains.
      if (desk.newest()) press(n("?CLOSE"));
    }
    rest();
    EXPECT_FALSE(desk.newest().has_value());
  }
}

}  // namespace
}  // namespace trev

namespace trev {
namespace {

// The language decides which copy a browse opens; one already open keeps its copy.
TEST_F(ReferenceBrowseTest, EachBrowseShowsTheCopyOfTheLanguageItOpenedIn) {
  // TabTeeFileName chooses which physical copy the member's file opens. The Afrikaans copy gets
  // two rows and the English copy one, so the row counts tell them apart.
  const ReferenceBrowseTable* t = findReferenceBrowse("Teething");
  const std::string english = TabTeeFileName;
  TabTeeFileName = "TabteeA";
  fill(*t, {"Bees", "Skaap"});
  TabTeeFileName = english;
  fill(*t, {"Cattle"});

  TabTeeFileName = "TabteeA";
  startBrowse("Teething");
  auto first = desk.newest();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(listRows(), 2);
  TabTeeFileName = english;  // the frame switched the language
  startBrowse("Teething");
  EXPECT_EQ(listRows(), 1);
  // The first window, read again, still shows its own copy.
  UserInput in = ui(InputKind::Key, first->number("?LIST"));
  in.code = key::Insert;
  ProgramPort::input(first->snap.id, in);
  rest();
  in.code = key::Esc;
  ProgramPort::input(first->snap.id, in);
  rest();
  auto again = desk.window(first->snap.id);
  ASSERT_TRUE(again.has_value());
  const auto& rows = again->control(again->number("?LIST"))->rows;
  ASSERT_EQ(rows.size(), 2u);
  // Bees was added before Skaap in the other copy, so it is the first row the first window shows.
  EXPECT_EQ(trimmed(rows[0][0]), "Bees");
}

}  // namespace
}  // namespace trev
