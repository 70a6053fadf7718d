// The hooks of rows edited in a list, on a ranged child browse: a new row takes the range
// value and the hook's priming, a row the hook refuses stays open, the hook moves the editing
// to another column, and the editor's events pass through both hooks.
#include <gtest/gtest.h>

#include "BrowseProcedures.h"
#include "tests/runtime/window/DeskFixture.h"

namespace trev {
namespace {

using namespace browsetest;

class EditInPlaceTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    options() = Options();
    inPlaceCounts().editorEvents = 0;
    inPlaceCounts().afterEvents = 0;
  }
  void TearDown() override {
    DeskFixture::TearDown();
    DictionaryKill();
  }
  int n(const char* equate) {
    auto w = desk.newest();
    return w ? w->number(equate) : 0;
  }
  void key(int code) {
    UserInput in = ui(InputKind::Key, 0);
    in.code = code;
    input(in);
  }
  void typeIn(const char* equate, const char* text, int leftBy) {
    UserInput in = ui(InputKind::Text, n(equate));
    in.text = text;
    in.code = leftBy;
    input(in);
  }
  int focus() {
    auto w = desk.newest();
    return w ? w->snap.focus : -1;
  }
  // Every entry stored, in position order: "amortization|type|amount".
  std::vector<std::string> stored() {
    std::vector<std::string> out;
    EXPECT_EQ(AccessDbAEntries().Open(), 0);
    auto& f = DbAEntries();
    f.setPhysical();
    while (f.next() == 0)
      out.push_back(std::to_string(f.rec.AmortNumber) + "|" + std::to_string(f.rec.Type) + "|" +
                    Number(f.rec.Amount).text(2));
    AccessDbAEntries().Close();
    return out;
  }
};

TEST_F(EditInPlaceTest, HooksPrimeRefuseAndMove) {
  options().parent = 4;
  ASSERT_EQ(AccessDbAmort().Open(), 0);
  DbAmort().clearBuffer();
  DbAmort().rec.AmortNumber = 4;
  ASSERT_EQ(DbAmort().add(), 0);
  AccessDbAmort().Close();
  START(EntriesInPlace, 25000);
  rest();
  key(key::Insert);
  // The new row: the parent's number from the range, type 7 from the hook.
  EXPECT_EQ(focus(), n("?DAE:Date"));
  EXPECT_EQ(shows(n("?DAE:Type")).find_first_not_of(' '), shows(n("?DAE:Type")).find('7'));
  // Leaving the date with Tab: the hook sends the editing on to the amount.
  typeIn("?DAE:Date", "01/02/03", key::Tab);
  EXPECT_EQ(focus(), n("?DAE:Amount"));
  // An amount of 0 is refused by the hook: its message, the row stays open, nothing written.
  key(key::Enter);
  auto m = desk.pendingModal();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->text, "An entry needs an amount.");
  answer(button::Ok);
  EXPECT_EQ(focus(), n("?DAE:Amount"));
  EXPECT_TRUE(stored().empty());
  typeIn("?DAE:Amount", "12.50", 0);
  key(key::Enter);
  EXPECT_FALSE(desk.pendingModal().has_value());
  EXPECT_EQ(stored(), (std::vector<std::string>{"4|7|12.50"}));
  EXPECT_EQ(focus(), n("?LIST"));
  EXPECT_GE(inPlaceCounts().editorEvents.load(), 4);
  // The moved editing finished its event in the hook: nothing came after that one.
  EXPECT_GE(inPlaceCounts().afterEvents.load(), 2);
  EXPECT_LT(inPlaceCounts().afterEvents.load(), inPlaceCounts().editorEvents.load());
  // The saved entry shows in the ranged list; Delete removes it at once.
  auto w = desk.newest();
  EXPECT_EQ(w->control(n("?LIST"))->rows.size(), 1u);
  key(key::Delete);
  EXPECT_FALSE(desk.pendingModal().has_value()) << desk.pendingModal()->caption << ": " << desk.pendingModal()->text;
  EXPECT_TRUE(stored().empty());
}

// A click on a button moves the focus there before it presses it (the Qt desktop sends both):
// a row the hook refuses is told once and the press does nothing; a row it takes is saved
// and the press goes on.
TEST_F(EditInPlaceTest, ClickOnButtonWithRowOpen) {
  options().parent = 4;
  ASSERT_EQ(AccessDbAmort().Open(), 0);
  DbAmort().clearBuffer();
  DbAmort().rec.AmortNumber = 4;
  ASSERT_EQ(DbAmort().add(), 0);
  AccessDbAmort().Close();
  START(EntriesInPlace, 25000);
  rest();
  auto click = [&](const char* equate) {
    input(ui(InputKind::Focus, n(equate)));
    if (desk.pendingModal()) return;
    press(n(equate));
  };
  key(key::Insert);
  typeIn("?DAE:Date", "01/02/03", 0);
  click("?CLOSE");
  auto m = desk.pendingModal();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->text, "An entry needs an amount.");
  answer(button::Ok);
  press(n("?CLOSE"));  // the press of the same click
  EXPECT_FALSE(desk.pendingModal().has_value()) << "told twice";
  ASSERT_TRUE(desk.newest().has_value());
  EXPECT_EQ(focus(), n("?DAE:Date"));
  EXPECT_TRUE(stored().empty());
  // The refusal holds for that one press: the next click, with an amount, saves and closes.
  typeIn("?DAE:Amount", "3", 0);
  click("?CLOSE");
  EXPECT_FALSE(desk.pendingModal().has_value()) << desk.pendingModal()->text;
  EXPECT_EQ(stored(), (std::vector<std::string>{"4|7|3.00"}));
  EXPECT_FALSE(desk.newest().has_value());
}

// Two users change one entry: the open row's save does not write over the other's change.
TEST_F(EditInPlaceTest, ARowChangedByAnotherUserMeanwhileIsShownAsStoredAndStaysOpen) {
  options().parent = 4;
  ASSERT_EQ(AccessDbAmort().Open(), 0);
  DbAmort().clearBuffer();
  DbAmort().rec.AmortNumber = 4;
  ASSERT_EQ(DbAmort().add(), 0);
  AccessDbAmort().Close();
  ASSERT_EQ(AccessDbAEntries().Open(), 0);
  DbAEntries().clearBuffer();
  DbAEntries().rec.AmortNumber = 4;
  DbAEntries().rec.Type = 1;
  DbAEntries().rec.Amount = Number::parse("5");
  ASSERT_EQ(DbAEntries().add(), 0);
  AccessDbAEntries().Close();
  START(EntriesInPlace, 25000);
  rest();
  press(n("?CHANGE"));
  ASSERT_EQ(focus(), n("?DAE:Date"));
  // The other user (this thread, a connection of its own) changes the amount meanwhile.
  ASSERT_EQ(AccessDbAEntries().Open(), 0);
  ASSERT_EQ(DbAEntries().getPosition(1), 0);
  DbAEntries().rec.Amount = Number::parse("9");
  ASSERT_EQ(DbAEntries().put(), 0);
  AccessDbAEntries().Close();
  typeIn("?DAE:Type", "3", 0);
  key(key::Enter);
  auto m = desk.pendingModal();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->text,
            "This record was changed by another user. Your change was not saved; the record is shown as it is now.");
  answer(button::Ok);
  EXPECT_EQ(stored(), (std::vector<std::string>{"4|1|9.00"}));
  // The row stays open on the stored record; the change made again is saved over it.
  EXPECT_EQ(focus(), n("?DAE:Type"));
  std::string type = shows(n("?DAE:Type")), amount = shows(n("?DAE:Amount"));
  EXPECT_EQ(type.substr(type.find_first_not_of(' ')), "1");
  EXPECT_EQ(amount.substr(amount.find_first_not_of(' ')), "9.00");
  typeIn("?DAE:Type", "3", 0);
  key(key::Enter);
  EXPECT_FALSE(desk.pendingModal().has_value()) << desk.pendingModal()->text;
  EXPECT_EQ(stored(), (std::vector<std::string>{"4|3|9.00"}));
  EXPECT_EQ(focus(), n("?LIST"));
}

}  // namespace
}  // namespace trev
