// Browses and their update forms through the headless desktop: the amortizations with their
// form, and one amortization's entries (ranged on its number) with theirs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "BrowseProcedures.h"
#include "runtime/data/ErrorManager.h"
#include "tests/runtime/window/DeskFixture.h"

namespace trev {
namespace {

using namespace browsetest;
using Rows = std::vector<std::vector<std::string>>;

class BrowseTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    // Sets the options back to a default `Options` before each test, so a flag one test set
    // (totals, fileLoaded, neverAsk, pageRows, locator) never reaches the next.
    options() = Options();
  }
  void TearDown() override {
    DeskFixture::TearDown();
    DictionaryKill();
  }
  // Records written before a procedure starts; the files are closed again afterwards.
  void amort(LONG number, const char* desc, long long debt = 0) {
    // A fatal assertion in a helper returns only from the helper, so the calling test goes on
    // after it.
    ASSERT_EQ(AccessDbAmort().Open(), 0);
    auto& f = DbAmort();
    f.clearBuffer();
    f.rec.AmortNumber = number;
    f.rec.Desciption = desc;
    // `debt` is stored in whole units. For example, `amort(i, "Item", i * 100)` for i = 1..25
    // stores 100 to 2,500, which add up to 32,500.
    f.rec.StartDebt = Number(debt);
    ASSERT_EQ(f.add(), 0);
    AccessDbAmort().Close();
  }
  // Adds `count` entries to amortization `amort` with types `firstType`, `firstType + 1`, and so
  // on. For example, `entries(1, 3)` writes types 1 to 3, and `entries(2, 1, 10)` writes one entry
  // of type 10.
  void entries(LONG amort, int count, int firstType = 1) {
    ASSERT_EQ(AccessDbAEntries().Open(), 0);
    auto& f = DbAEntries();
    // The adds are bracketed by `stream()` and the `flush()` after the loop; the paging test
    // writes 10,000 entries through this.
    f.stream();
    for (int i = 0; i < count; ++i) {
      f.clearBuffer();
      f.rec.AmortNumber = amort;
      // Sets the day number directly rather than through `DATE`. 80000 + `firstType` + i gives
      // each entry of one call its own date, rising with its type, so date order and type order
      // agree. `entries(1, 3)` gets days 80001 to 80003.
      f.rec.Date.day = 80000 + firstType + i;
      f.rec.Type = static_cast<SHORT>(firstType + i);
      ASSERT_EQ(f.add(), 0);
    }
    f.flush();
    AccessDbAEntries().Close();
  }
  template <class F>
  std::int64_t count(F& access) {
    // Uses `EXPECT` rather than `ASSERT` so the helper still returns a count, which the caller
    // then compares.
    EXPECT_EQ(access.Open(), 0);
    std::int64_t n = access.file().records();
    access.Close();
    return n;
  }
  void start(void (*proc)(), int request = 0) {
    // `request` reaches the procedure as it starts. It is 0 for a plain browse, or one of the
    // `request::` values such as Select or View.
    startWith(proc, request);
    rest();
  }
  int n(const char* equate) {
    auto w = desk.newest();
    return w ? w->number(equate) : 0;
  }
  // The rows shown, each text trimmed.
  Rows rows() {
    auto w = desk.newest();
    // Reads the rows of the `?LIST` control and trims blanks from both ends of every cell.
    Rows r = w ? w->control(w->number("?LIST"))->rows : Rows{};
    for (auto& row : r)
      for (auto& s : row) s = trim(s);
    return r;
  }
  static std::string trim(std::string s) {
    // For an all-blank string, both erases leave it empty. For example, "  1,234.50 " becomes
    // "1,234.50".
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  std::string shown(const char* equate) { return trim(shows(n(equate))); }
  // The first column of every row shown, trimmed.
  std::vector<std::string> firstColumn() {
    std::vector<std::string> out;
    for (auto& r : rows()) {
      // A row without cells counts as an empty string, so the vector keeps one entry per row.
      std::string s = r.empty() ? "" : r[0];
      s.erase(0, s.find_first_not_of(' '));
      out.push_back(s);
    }
    return out;
  }
  std::string cell(int row, int column) {
    Rows r = rows();
    // Rows and columns count from 1. A row outside the list gives "<no row>", so a failed `EXPECT`
    // prints that instead of indexing past the end.
    if (row < 1 || row > static_cast<int>(r.size())) return "<no row>";
    std::string s = r[row - 1][column - 1];
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  long highlighted() {
    auto w = desk.newest();
    // The list control's value is the highlighted row, counted from 1. It is 0 when the list is
    // empty or no window is open.
    return w ? w->control(w->number("?LIST"))->value : 0;
  }
  std::string caption() {
    auto w = desk.newest();
    return w ? w->snap.caption : std::string("<none>");
  }
  void key(int code) {
    // Sent to control 0, the window as a whole, not to any one field.
    UserInput in = ui(InputKind::Key, 0);
    in.code = code;
    input(in);
  }
  // The desktop tells the list's room: it shows `rows` rows at once.
  void fit(int rows) {
    UserInput in = ui(InputKind::RowsFit, n("?LIST"));
    // The row count travels in `in.row` of a `RowsFit` input addressed to the list.
    in.row = rows;
    input(in);
  }
  void choose(int row) {
    UserInput in = ui(InputKind::Choose, n("?LIST"));
    // `row` counts from 1. Choosing row 2 and pressing Select returns amortization number 2.
    in.row = row;
    input(in);
  }
  void mouse(int code) {
    UserInput in = ui(InputKind::Mouse, n("?LIST"));
    // Takes codes such as `key::MouseLeft2` (double click) and `key::MouseRight` (popup) on the
    // list.
    in.code = code;
    input(in);
  }
  std::string messageText() {
    auto m = desk.pendingModal();
    return m ? m->caption + ": " + m->text : std::string("<none>");
  }
  bool enabled(const char* equate) {
    auto w = desk.newest();
    return w && w->enabled(w->number(equate));
  }
};

TEST_F(BrowseTest, ButtonsFollowWhetherARecordIsHighlighted) {
  start(AmortBrowse);
  // An empty list offers only Insert. Change, Delete and Select need a highlighted record.
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(enabled("?INSERT"));
  EXPECT_FALSE(enabled("?CHANGE"));
  EXPECT_FALSE(enabled("?DELETE"));
  EXPECT_FALSE(enabled("?SELECT"));
  // The Select button's twin takes its hidden state.
  auto w = desk.newest();
  int select = w->number("?SELECT"), twin = w->number("?SELECTTWIN");
  // The twin's equate is the Select button's number plus 1000.
  ASSERT_EQ(twin, select + 1000);
  EXPECT_TRUE(w->shows(twin));

  press(n("?INSERT"));
  ASSERT_EQ(caption(), "Amortization");
  type(n("?DBA:DESCIPTION"), "Tractor");
  press(n("?OK"));
  ASSERT_EQ(caption(), "Amortizations");
  // The form gave the new record number 1, and the start debt left untyped shows as 0.00.
  EXPECT_EQ(rows(), (Rows{{"1", "Tractor", "0.00"}}));
  EXPECT_TRUE(enabled("?CHANGE"));
  EXPECT_TRUE(enabled("?DELETE"));
  EXPECT_TRUE(enabled("?SELECT"));
}

TEST_F(BrowseTest, ARefillMayReadTheWholeViewUnderTheWaitCursor) {
  // Start debts of 100 to 2,500 total 32,500. After the insert of 99.5, the total is 32,599.50.
  for (int i = 1; i <= 25; ++i) amort(i, "Item", i * 100);
  options().totals = true;
  // The count is reset before the browse starts, so the 2 checked below covers only the start and
  // the refill after the insert.
  outcome().viewReads = 0;
  start(AmortBrowse);
  fit(10);
  // Column 4 stays blank on the first page and shows "large" only on row 10 after End. That row
  // holds the last record, 25, with 2,500.
  EXPECT_EQ(rows().size(), 10u);           // page-loaded: the page only ...
  EXPECT_EQ(shown("?TOTAL"), "32500.00");  // ... the total over all 25
  EXPECT_EQ(cell(10, 4), "");
  EXPECT_EQ(cell(1, 4), "");
  key(key::End);
  EXPECT_EQ(cell(10, 4), "large");  // the procedure's own column
  press(n("?INSERT"));
  type(n("?DBA:STARTDEBT"), "99.5");
  press(n("?OK"));
  EXPECT_EQ(shown("?TOTAL"), "32599.50");
  EXPECT_EQ(outcome().viewReads, 2);
  EXPECT_TRUE(outcome().waitCursorSeen);
  // The cursor is back to Normal once the whole-view reads end.
  EXPECT_EQ(desk.cursor(desk.newest()->snap.thread), Cursor::Normal);
}

TEST_F(BrowseTest, AChangeThatCannotBeWrittenMayBeTriedAgain) {
  amort(1, "Plough");
  amort(2, "Truck");
  start(AmortBrowse);
  press(n("?CHANGE"));
  type(n("?DBA:DESCIPTION"), "Harrow");
  // The disk refuses every write back meanwhile (a file made here may carry a trigger).
  sqlite3* db = nullptr;
  // Through a connection of its own, this adds a trigger to the file's `data` table that aborts
  // every UPDATE with "disk trouble".
  ASSERT_EQ(sqlite3_open("DBAMORT.tps", &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER stop BEFORE UPDATE ON data BEGIN SELECT RAISE(ABORT, 'disk trouble'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // Each round gives the error message and then the "Record Not Saved" question. Yes tries the
  // write again, which fails on the same trigger, so the second round gets the same two modals
  // without another OK. No ends the loop.
  for (int answerRetry : {button::Yes, button::No}) {
    // Only the first round presses OK. The second round's modals come from the retry.
    if (answerRetry == button::Yes) press(n("?OK"));
    ASSERT_TRUE(desk.pendingModal().has_value());
    EXPECT_EQ(desk.pendingModal()->caption, "Error Changing Record");
    EXPECT_EQ(desk.pendingModal()->text.find("disk trouble"), std::string::npos) << "SQLite's words are not the user's";
    answer(button::Ok);
    ASSERT_TRUE(desk.pendingModal().has_value());
    EXPECT_EQ(desk.pendingModal()->caption, "Record Not Saved");
    answer(answerRetry);
  }
  EXPECT_EQ(caption(), "Amortization");  // refused: the form stays for the user to cancel
  press(n("?CANCEL"));
  // The description was changed to Harrow, so Cancel asks whether to save it. No leaves the
  // records as they were.
  answer(button::No);  // do not save the changes
  EXPECT_EQ(caption(), "Amortizations");
  EXPECT_EQ(firstColumn(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(BrowseTest, FormsShowTheirRequestInTheStatusText) {
  const struct {
    int request;
    const char* text;
  } cases[] = {{request::Insert, "Record will be Added"},
               {request::Change, "Record will be Changed"},
               {request::View, "View Record"},
               {request::Select, ""}};
  for (const auto& c : cases) {
    // Opens the form on its own with the request. Select shows an empty status text.
    start(AmortForm, c.request);
    ASSERT_EQ(caption(), "Amortization") << c.request;
    EXPECT_EQ(shown("?ACTION"), c.text) << c.request;
    press(n("?CANCEL"));
    EXPECT_EQ(outcome().response, response::Cancelled) << c.request;
  }
}

TEST_F(BrowseTest, InsertAndChangeGoThroughTheFormAndHighlightTheRecord) {
  amort(1, "Plough", 100);
  amort(2, "Truck", 200);
  start(AmortBrowse);
  EXPECT_EQ(firstColumn(), (std::vector<std::string>{"1", "2"}));
  press(n("?INSERT"));
  type(n("?DBA:DESCIPTION"), "Baler");
  type(n("?DBA:STARTDEBT"), "1234.5");
  press(n("?OK"));
  // The inserted record takes the next number, 3, and is highlighted. Its 1234.5 shows as
  // "1,234.50" in column 3.
  EXPECT_EQ(firstColumn(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(highlighted(), 3);
  EXPECT_EQ(cell(3, 3), "1,234.50");

  choose(1);
  press(n("?CHANGE"));
  EXPECT_EQ(shown("?DBA:DESCIPTION"), "Plough");
  type(n("?DBA:DESCIPTION"), "Disc plough");
  press(n("?OK"));
  EXPECT_EQ(cell(1, 2), "Disc plough");
  EXPECT_EQ(highlighted(), 1);
  // Ctrl+Enter and a double click change too; Insert opens the form for a new record.
  const struct {
    int code;
    bool mouse;
    const char* shows;
  } ways[] = {{key::Enter + key::Ctrl, false, "Truck"}, {key::MouseLeft2, true, "Truck"}, {key::Insert, false, ""}};
  for (const auto& w : ways) {
    choose(2);
    if (w.mouse)
      mouse(w.code);
    else
      key(w.code);
    ASSERT_EQ(caption(), "Amortization") << w.code;
    EXPECT_EQ(shown("?DBA:DESCIPTION"), w.shows) << w.code;
    press(n("?CANCEL"));
  }
  // Every form in the loop was cancelled, so only the three records remain.
  EXPECT_EQ(count(AccessDbAmort()), 3);
}

TEST_F(BrowseTest, SelectingReturnsTheHighlightedRecord) {
  amort(1, "Plough");
  amort(2, "Truck");
  amort(3, "Baler");
  const struct {
    const char* how;
    int response;
    LONG number;
  } cases[] = {{"select", response::Completed, 2},
               {"double click", response::Completed, 2},
               {"close", response::Cancelled, -1},
               {"close box", response::Cancelled, -1}};
  for (const auto& c : cases) {
    start(AmortBrowse, request::Select);
    choose(2);
    std::string how = c.how;
    if (how == "select")
      press(n("?SELECT"));
    else if (how == "double click")
      mouse(key::MouseLeft2);
    else if (how == "close")
      press(n("?CLOSE"));
    else
      input(ui(InputKind::CloseBox));
    EXPECT_EQ(outcome().response, c.response) << how;
    if (c.number >= 0) EXPECT_EQ(outcome().amortNumber, c.number) << how;
    // Every way ends the procedure and closes the browse window.
    EXPECT_FALSE(desk.newest().has_value()) << how;
  }
  // Without a select request Close completes.
  start(AmortBrowse);
  press(n("?CLOSE"));
  EXPECT_EQ(outcome().response, response::Completed);
}

TEST_F(BrowseTest, ViewingOffersNoInsertChangeOrDelete) {
  amort(1, "Plough");
  start(AmortBrowse, request::View);
  // Counts windows before the attempts. Every button, key and double click below must leave the
  // count unchanged.
  const auto opened = desk.windowsOpened();
  press(n("?INSERT"));
  press(n("?CHANGE"));
  press(n("?DELETE"));
  for (int k : {key::Insert, key::Delete, key::Enter + key::Ctrl}) key(k);
  mouse(key::MouseLeft2);
  EXPECT_EQ(desk.windowsOpened(), opened);
  EXPECT_FALSE(desk.pendingModal().has_value());
  EXPECT_EQ(count(AccessDbAmort()), 1);
}

TEST_F(BrowseTest, DeletingAParentAsksThenTakesItsChildren) {
  const struct {
    int answer;
    std::vector<std::string> left;
    std::int64_t entriesLeft;
  } cases[] = {{button::Yes, {"2"}, 1}, {button::No, {"1", "2"}, 4}};
  for (const auto& c : cases) {
    amort(1, "Plough");
    amort(2, "Truck");
    entries(1, 3);
    entries(2, 1, 10);
    start(AmortBrowse);
    choose(1);
    press(n("?DELETE"));
    EXPECT_EQ(messageText(), "Confirm Delete: Are you sure you want to delete the highlighted record?");
    answer(c.answer);
    EXPECT_EQ(caption(), "Amortizations");  // the form never opened
    EXPECT_EQ(firstColumn(), c.left);
    // In both cases the highlight is on row 1.
    EXPECT_EQ(highlighted(), 1);
    press(n("?CLOSE"));
    EXPECT_EQ(count(AccessDbAEntries()), c.entriesLeft);
    // Next case from empty files.
    ASSERT_EQ(AccessDbAmort().Open(), 0);
    // Empties both files so the next case's `amort(1, ...)` and `amort(2, ...)` do not meet
    // records of the same numbers.
    DbAmort().empty();
    AccessDbAmort().Close();
    ASSERT_EQ(AccessDbAEntries().Open(), 0);
    DbAEntries().empty();
    AccessDbAEntries().Close();
  }
}

TEST_F(BrowseTest, ARowWhoseRecordWentMeanwhileIsDroppedNotEdited) {
  const struct {
    int request;
    bool selecting;
  } cases[] = {{request::Change, false}, {request::Delete, false}, {request::Select, true}};
  for (const auto& c : cases) {
    amort(1, "Plough");
    amort(2, "Truck");
    start(AmortBrowse, c.selecting ? request::Select : 0);
    // Another program deletes the highlighted record.
    ASSERT_EQ(AccessDbAmort().Open(), 0);
    // Deletes the first record by position, which is the row the browse highlights.
    ASSERT_EQ(DbAmort().getPosition(1), 0);
    ASSERT_EQ(DbAmort().del(), 0);
    AccessDbAmort().Close();
    press(n(c.request == request::Change ? "?CHANGE" : c.request == request::Delete ? "?DELETE" : "?SELECT"));
    // In every case, including Select, the browse neither asks nor opens the form. It drops the
    // row and shows only record 2.
    EXPECT_FALSE(desk.pendingModal().has_value()) << c.request;
    EXPECT_EQ(caption(), "Amortizations") << c.request;
    EXPECT_EQ(firstColumn(), std::vector<std::string>{"2"}) << c.request;
    press(n("?CLOSE"));
    ASSERT_EQ(AccessDbAmort().Open(), 0);
    DbAmort().empty();
    AccessDbAmort().Close();
  }
}

TEST_F(BrowseTest, DuplicateKeepsTheFormOpenForCorrection) {
  amort(1, "Plough");
  // The entries browse lists one amortization's entries, so this needs amortization 1 to exist.
  start(EntriesBrowse);
  press(n("?INSERT"));
  type(n("?DAE:DATE"), "10/01/2020");
  press(n("?OK"));
  ASSERT_EQ(rows().size(), 1u);
  press(n("?INSERT"));
  type(n("?DAE:DATE"), "10/01/2020");
  press(n("?OK"));
  // The second entry on the same date clashes on `KeyDate`. After OK the form stays open, and a
  // new date saves the entry as row 2, highlighted.
  EXPECT_EQ(messageText(), "Duplicate Key Error: Adding this record creates a duplicate entry for the key: KeyDate");
  answer(button::Ok);
  ASSERT_EQ(caption(), "Entry");
  type(n("?DAE:DATE"), "11/01/2020");
  press(n("?OK"));
  EXPECT_EQ(caption(), "Entries");
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_EQ(highlighted(), 2);
}

// A change that clashes is written back through the relation manager: it names the key too.
TEST_F(BrowseTest, AChangeOntoAnotherRecordsKeyNamesTheKey) {
  amort(1, "Plough");
  entries(1, 2);
  start(EntriesBrowse);
  ASSERT_EQ(rows().size(), 2u);
  const std::string first = cell(1, 1);
  choose(2);
  press(n("?CHANGE"));
  // Typing row 1's date into row 2's form clashes on update just as an insert does.
  type(n("?DAE:DATE"), first);
  press(n("?OK"));
  EXPECT_EQ(messageText(), "Duplicate Key Error: Adding this record creates a duplicate entry for the key: KeyDate");
  answer(button::Ok);
  EXPECT_EQ(caption(), "Entry");
}

// Two users change one record: the form's save does not write over the other's change.
TEST_F(BrowseTest, AChangeOverAnotherUsersChangeIsRefusedAndTheFormShowsTheStoredRecord) {
  struct Case {
    int language;
    const char* text;
  };
  const Case cases[] = {
      {1, "This record was changed by another user. Your change was not saved; the record is shown as it is now."},
      {2,
       "Hierdie rekord is intussen deur 'n ander gebruiker verander. Jou verandering is nie gestoor nie; die rekord "
       "word gewys soos dit nou is."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The hook holds a reference into `cases`, which ends with this test, so it is cleared at the
    // end.
    frameHooks().getLanguage = [&c] { return c.language; };
    amort(1, "Plough", 100);
    start(AmortBrowse);
    press(n("?CHANGE"));
    ASSERT_EQ(caption(), "Amortization");
    // The other user (this thread, a connection of its own) renames it meanwhile.
    ASSERT_EQ(AccessDbAmort().Open(), 0);
    DbAmort().rec.AmortNumber = 1;
    ASSERT_EQ(DbAmort().get(DbAmortFile::KeyNumber), 0);
    DbAmort().rec.Desciption = "Tractor";
    ASSERT_EQ(DbAmort().put(), 0);
    AccessDbAmort().Close();
    type(n("?DBA:STARTDEBT"), "250");
    // The other user's rename means this save is refused, with the message in the hook's language.
    press(n("?OK"));
    auto m = desk.pendingModal();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text, c.text);
    answer(button::Ok);
    // Still open, showing what is stored now; nothing of this form was written.
    ASSERT_EQ(caption(), "Amortization");
    EXPECT_EQ(shown("?DBA:DESCIPTION"), "Tractor");
    // The form now shows the stored record: the other user's Tractor and the stored 100.00, not
    // the typed 250.
    EXPECT_EQ(shown("?DBA:STARTDEBT"), "100.00");
    // Made again on the stored record, the change is saved over it and keeps the other's.
    type(n("?DBA:STARTDEBT"), "250");
    press(n("?OK"));
    EXPECT_FALSE(desk.pendingModal().has_value()) << messageText();
    EXPECT_EQ(caption(), "Amortizations");
    ASSERT_EQ(AccessDbAmort().Open(), 0);
    DbAmort().rec.AmortNumber = 1;
    ASSERT_EQ(DbAmort().get(DbAmortFile::KeyNumber), 0);
    EXPECT_EQ(DbAmort().rec.Desciption.trimmed(), "Tractor");
    EXPECT_EQ(Number(DbAmort().rec.StartDebt).text(2), "250.00");
    // Empties the file while the browse is still open, so the next case can add number 1 again.
    DbAmort().empty();
    AccessDbAmort().Close();
    press(n("?CLOSE"));
  }
  frameHooks().getLanguage = nullptr;
}

// Two users and one record: a Delete on the row as shown does not remove what another user
// made of it meanwhile, whether that was before the Delete or while its question was open.
TEST_F(BrowseTest, ADeleteOfARecordAnotherUserChangedIsRefusedAndTheListShowsTheStoredRows) {
  struct Case {
    const char* what;
    bool whileAsked;  // the other user renames while the question to delete is open
    int language;
    const char* text;
  };
  const Case cases[] = {
      {"before the Delete", false, 1,
       "This record was changed by another user. Your change was not saved; the record is shown as it is now."},
      {"while the question is open", true, 2,
       "Hierdie rekord is intussen deur 'n ander gebruiker verander. Jou verandering is nie gestoor nie; die rekord "
       "word gewys soos dit nou is."},
  };
  auto rename = [] {
    ASSERT_EQ(AccessDbAmort().Open(), 0);
    DbAmort().rec.AmortNumber = 1;
    ASSERT_EQ(DbAmort().get(DbAmortFile::KeyNumber), 0);
    DbAmort().rec.Desciption = "Tractor";
    ASSERT_EQ(DbAmort().put(), 0);
    AccessDbAmort().Close();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frameHooks().getLanguage = [&c] { return c.language; };
    amort(1, "Plough", 100);
    amort(2, "Truck", 200);
    start(AmortBrowse);
    ASSERT_EQ(firstColumn(), (std::vector<std::string>{"1", "2"}));
    // When the record changed before the press, the refusal comes in place of the question to
    // delete. When it changes while the question is open, the refusal comes after Yes.
    if (!c.whileAsked) rename();
    press(n("?DELETE"));
    if (c.whileAsked) {
      ASSERT_TRUE(desk.pendingModal().has_value()) << "the question to delete";
      rename();
      answer(button::Yes);
    }
    auto m = desk.pendingModal();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text, c.text);
    answer(button::Ok);
    EXPECT_FALSE(desk.pendingModal().has_value()) << messageText();
    EXPECT_EQ(caption(), "Amortizations");
    // Both rows remain, and the stored record keeps the other user's description.
    EXPECT_EQ(firstColumn(), (std::vector<std::string>{"1", "2"})) << "nothing was deleted";
    ASSERT_EQ(AccessDbAmort().Open(), 0);
    DbAmort().rec.AmortNumber = 1;
    ASSERT_EQ(DbAmort().get(DbAmortFile::KeyNumber), 0);
    EXPECT_EQ(DbAmort().rec.Desciption.trimmed(), "Tractor");
    DbAmort().empty();
    AccessDbAmort().Close();
    press(n("?CLOSE"));
  }
  frameHooks().getLanguage = nullptr;
}

TEST_F(BrowseTest, AChangeToARecordDeletedMeanwhileIsToldAndNothingIsAdded) {
  amort(1, "Plough", 100);
  amort(2, "Truck", 200);
  start(AmortBrowse);
  press(n("?CHANGE"));
  ASSERT_EQ(AccessDbAmort().Open(), 0);
  DbAmort().rec.AmortNumber = 1;
  ASSERT_EQ(DbAmort().get(DbAmortFile::KeyNumber), 0);
  // Deletes record 1 while its change form is open, by key this time.
  ASSERT_EQ(DbAmort().del(), 0);
  AccessDbAmort().Close();
  type(n("?DBA:STARTDEBT"), "250");
  press(n("?OK"));
  // The write fails with Record Not Found. Unlike the refused write earlier, no question to try
  // again follows, and Cancel asks nothing about saving.
  EXPECT_EQ(messageText(),
            "Error Changing Record: An error was encountered changing a record of DbAmort.|Error: Record Not Found "
            "(35).");
  answer(button::Ok);
  EXPECT_FALSE(desk.pendingModal().has_value()) << "no question to try again: " << messageText();
  press(n("?CANCEL"));
  EXPECT_FALSE(desk.pendingModal().has_value()) << "no question to save: " << messageText();
  EXPECT_EQ(caption(), "Amortizations");
  EXPECT_EQ(firstColumn(), std::vector<std::string>{"2"});
  // Only record 2 is left, and the failed change did not add the record back.
  EXPECT_EQ(count(AccessDbAmort()), 1);
}

TEST_F(BrowseTest, AChildMovedToAnotherParentLeavesTheRangedList) {
  amort(1, "Plough");
  amort(2, "Truck");
  entries(1, 3);
  entries(2, 2, 10);
  start(EntriesBrowse);
  ASSERT_EQ(rows().size(), 3u);
  choose(2);
  press(n("?CHANGE"));
  // Moves the entry of type 2 to amortization 2. The list is ranged on amortization 1, so the
  // entry leaves it and types 1 and 3 remain.
  type(n("?DAE:AMORTNUMBER"), "2");
  press(n("?OK"));
  ASSERT_EQ(caption(), "Entries");
  std::vector<std::string> types;
  for (auto& r : rows()) types.push_back(r[1]);
  EXPECT_EQ(types, (std::vector<std::string>{"1", "3"}));
  EXPECT_TRUE(enabled("?CHANGE"));
  // A new entry takes the browse's parent.
  press(n("?INSERT"));
  // An insert from this browse starts with the browse's amortization, 1.
  EXPECT_EQ(shown("?DAE:AMORTNUMBER"), "1");
  press(n("?CANCEL"));
}

TEST_F(BrowseTest, PagingBothWaysOverTenThousandEqualKeys) {
  amort(1, "Plough");
  entries(1, 10000);
  for (bool fileLoaded : {false, true}) {
    // Every entry has the same key value, so only position orders them. Page p starts at type p *
    // 10 + 1, and the 999th PgDn shows 9991 to 10000.
    options().entriesByNumber = true;  // the key holds the amortization only: ties by position
    options().fileLoaded = fileLoaded;
    start(EntriesBrowse);
    fit(10);
    auto firstType = [&] { return std::stoi(cell(1, 2)); };
    ASSERT_EQ(rows().size(), 10u);
    for (int page = 1; page < 1000; ++page) {
      key(key::PgDn);
      ASSERT_EQ(firstType(), page * 10 + 1) << "page down " << page << (fileLoaded ? " file-loaded" : "");
    }
    key(key::PgDn);  // past the end: the last page stays, the highlight goes to its last row
    EXPECT_EQ(firstType(), 9991);
    EXPECT_EQ(highlighted(), 10);
    EXPECT_EQ(std::stoi(cell(10, 2)), 10000);
    // 999 PgUps walk back from page 999 to page 0, whose first type is 1. The highlight stays on
    // row 10 throughout.
    for (int page = 998; page >= 0; --page) {
      key(key::PgUp);
      ASSERT_EQ(firstType(), page * 10 + 1) << "page up to " << page << (fileLoaded ? " file-loaded" : "");
    }
    EXPECT_EQ(highlighted(), 10);  // the highlight kept its row
    // Lines: Up on the first record stays; Down past the last row shown reads one on.
    key(key::Home);
    EXPECT_EQ(highlighted(), 1);
    key(key::Up);
    EXPECT_EQ(firstType(), 1);
    EXPECT_EQ(highlighted(), 1);
    // The first nine Downs move the highlight to row 10. The tenth scrolls by one, so types 2 to
    // 11 show.
    for (int i = 0; i < 10; ++i) key(key::Down);
    EXPECT_EQ(firstType(), 2);
    EXPECT_EQ(std::stoi(cell(10, 2)), 11);
    EXPECT_EQ(highlighted(), 10);
    key(key::End);
    EXPECT_EQ(std::stoi(cell(10, 2)), 10000);
    EXPECT_EQ(highlighted(), 10);
    key(key::Home);
    EXPECT_EQ(firstType(), 1);
    EXPECT_EQ(highlighted(), 1);
    press(n("?CLOSE"));
  }
}

TEST_F(BrowseTest, ThumbDropMovesNearItsShare) {
  for (int i = 1; i <= 100; ++i) amort(i, "Item");
  for (bool fileLoaded : {false, true}) {
    options().fileLoaded = fileLoaded;
    start(AmortBrowse);
    UserInput in = ui(InputKind::Scroll, n("?LIST"));
    // The scroll input uses row 50 and code 1 on 100 records. The top row must land between 45 and
    // 55, in both loading modes.
    in.row = 50;
    in.code = 1;
    input(in);
    int first = std::stoi(cell(1, 1));
    EXPECT_GE(first, 45) << fileLoaded;
    EXPECT_LE(first, 55) << fileLoaded;
    press(n("?CLOSE"));
  }
}

// A list read a page at a time reads as many rows as the desktop says it shows, again when that
// changes, and says where they lie in the whole view: no thumb with every row shown, a thumb
// at either end and in between.
TEST_F(BrowseTest, AListReadsTheRowsItHasRoomForAndSaysWhereTheyLie) {
  for (int i = 1; i <= 40; ++i) amort(i, "Item");
  for (bool fileLoaded : {false, true}) {
    options().fileLoaded = fileLoaded;
    start(AmortBrowse);
    auto around = [&] {
      auto w = desk.newest();
      const ControlState* s = w ? w->control(w->number("?LIST")) : nullptr;
      // `decltype` does not evaluate `s->extra`, so a null `s` is not read there. The default
      // iterator is only compared when `s` is set.
      auto it = s ? s->extra.find(prop::RowsAround) : decltype(s->extra.find(0)){};
      return s && it != s->extra.end() ? it->second : std::string("<none>");
    };
    fit(10);
    EXPECT_EQ(rows().size(), 10u) << fileLoaded;
    // The first field counts the rows above those shown. At End it is "30|10|40" because rows 31
    // to 40 show.
    EXPECT_EQ(around(), "0|10|40") << fileLoaded;
    key(key::End);
    EXPECT_EQ(cell(10, 1), "40") << fileLoaded;
    EXPECT_EQ(around(), "30|10|40") << fileLoaded;
    key(key::PgUp);
    const std::string between = around();
    // `stoi` reads the leading number and stops at the first "|".
    const int top = std::stoi(between);
    EXPECT_GT(top, 0) << between;
    EXPECT_LT(top, 30) << between;
    // Grown to hold every row: all of them, and nothing to scroll to.
    fit(60);
    EXPECT_EQ(rows().size(), 40u) << fileLoaded;
    EXPECT_EQ(cell(1, 1), "1") << fileLoaded;
    // With every row shown, the last field is 0.
    EXPECT_EQ(around(), "0|40|0") << fileLoaded;
    press(n("?CLOSE"));
  }
}

TEST_F(BrowseTest, CancelAsksToSaveAChangedRecord) {
  const struct {
    bool neverAsk;
    int answer;  // 0: no question expected
    bool stillOpen;
    const char* stored;
  } cases[] = {{false, button::Yes, false, "Harrow"},
               {false, button::No, false, "Plough"},
               {false, button::Cancel, true, "Plough"},
               {true, 0, false, "Plough"}};
  for (const auto& c : cases) {
    options().neverAsk = c.neverAsk;
    amort(1, "Plough");
    start(AmortBrowse);
    press(n("?CHANGE"));
    type(n("?DBA:DESCIPTION"), "Harrow");
    press(n("?CANCEL"));
    if (c.answer) {
      EXPECT_EQ(messageText(), "Save Changes: Do you want to save the changes to this record?");
      answer(c.answer);
    } else {
      EXPECT_FALSE(desk.pendingModal().has_value());
    }
    EXPECT_EQ(caption(), c.stillOpen ? "Amortization" : "Amortizations");
    if (c.stillOpen) {
      // With the field typed back to its stored value the record counts as unchanged, so this
      // Cancel closes without a question.
      type(n("?DBA:DESCIPTION"), "Plough");  // back as it was: Cancel no longer asks
      press(n("?CANCEL"));
      EXPECT_FALSE(desk.pendingModal().has_value());
    }
    EXPECT_EQ(cell(1, 2), c.stored);
    press(n("?CLOSE"));
    ASSERT_EQ(AccessDbAmort().Open(), 0);
    DbAmort().empty();
    AccessDbAmort().Close();
  }
  // An unchanged record closes without a question.
  amort(1, "Plough");
  start(AmortBrowse);
  press(n("?CHANGE"));
  press(n("?CANCEL"));
  EXPECT_FALSE(desk.pendingModal().has_value());
  EXPECT_EQ(caption(), "Amortizations");
}

TEST_F(BrowseTest, ACancelledInsertReleasesItsNumber) {
  amort(1, "Plough");
  start(AmortBrowse);
  press(n("?INSERT"));
  // The open insert form holds a reserved record for the new number, so the file has 2 records.
  EXPECT_EQ(count(AccessDbAmort()), 2);  // the number is reserved while the form is open
  press(n("?CANCEL"));
  EXPECT_FALSE(desk.pendingModal().has_value());  // nothing typed: nothing to save
  // The cancelled insert removed its reserved record, so the next insert takes number 2 again.
  EXPECT_EQ(count(AccessDbAmort()), 1);
  EXPECT_EQ(firstColumn(), std::vector<std::string>{"1"});
  press(n("?INSERT"));
  type(n("?DBA:DESCIPTION"), "Truck");
  press(n("?OK"));
  EXPECT_EQ(firstColumn(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(BrowseTest, HistoryKeyPutsBackTheLastSavedValue) {
  start(AmortBrowse);
  press(n("?INSERT"));
  type(n("?DBA:DESCIPTION"), "Tractor");
  type(n("?DBA:STARTDEBT"), "500");
  press(n("?OK"));
  press(n("?INSERT"));
  UserInput in = ui(InputKind::Key, n("?DBA:DESCIPTION"));
  // Ctrl+Quote on the description field puts back the value last saved into that field, Tractor.
  // The start debt is untouched.
  in.code = key::Quote + key::Ctrl;
  input(in);
  EXPECT_EQ(shown("?DBA:DESCIPTION"), "Tractor");
  EXPECT_EQ(shown("?DBA:STARTDEBT"), "0.00");  // only the field asked for
  press(n("?OK"));
  EXPECT_EQ(cell(2, 2), "Tractor");
}

TEST_F(BrowseTest, PopupOffersTheBrowsesActions) {
  amort(1, "Plough");
  start(AmortBrowse);
  mouse(key::MouseRight);
  auto m = desk.pendingModal();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->items, "&Insert|&Change|&Delete");
  // The second item is picked, Change, which opens the form on the highlighted Plough.
  desk.answer(m->id, ModalAnswer{0, 2, {}});
  rest();
  EXPECT_EQ(caption(), "Amortization");
  EXPECT_EQ(shown("?DBA:DESCIPTION"), "Plough");
  press(n("?CANCEL"));
  // On an empty list Change and Delete are offered disabled.
  ASSERT_EQ(AccessDbAmort().Open(), 0);
  // Empties the file while the browse is open. The browse is then closed and started again, so it
  // reads an empty list.
  DbAmort().empty();
  AccessDbAmort().Close();
  press(n("?CLOSE"));
  start(AmortBrowse);
  mouse(key::MouseRight);
  m = desk.pendingModal();
  ASSERT_TRUE(m.has_value());
  // A leading "~" marks an item as offered disabled. Picking item 3, Delete, opens no question.
  EXPECT_EQ(m->items, "&Insert|~&Change|~&Delete");
  desk.answer(m->id, ModalAnswer{0, 3, {}});
  rest();
  EXPECT_FALSE(desk.pendingModal().has_value());
}

}  // namespace
}  // namespace trev

namespace trev {
namespace {

// Adds seven post offices to `TablePos` before each locator test: mixed case, and one name given
// as escaped bytes.
class LocatorTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    ASSERT_EQ(AccessTablePos().Open(), 0);
    const char* rows[][3] = {{"Durban", "4001", "Durban Central"},   {"Bloemfontein", "9301", "Bainsvlei"},
                             {"blouberg", "7441", "Table View"},     {"Aberdeen", "6270", "Aberdeen"},
                             {"Bultfontein", "9670", "Bultfontein"}, {"Ermelo", "2351", "Ermelo"},
                             {"\xC3\x8Alim", "7284", "Elim"}};
    for (auto& r : rows) {
      auto& f = TablePos();
      f.clearBuffer();
      f.rec.PostOffice = r[0];
      f.rec.PosKode = r[1];
      f.rec.PlekNaam = r[2];
      ASSERT_EQ(f.add(), 0);
    }
    AccessTablePos().Close();
  }
  // Keys typed while the list has the focus.
  void typeInList(std::string_view keys) {
    for (char c : keys) {
      UserInput in = ui(InputKind::Key, n("?LIST"));
      // Backspace and Space have keys of their own. Letters use `key::letter`, plus Shift for
      // capitals.
      in.code = c == '\b'  ? key::Backspace
                : c == ' ' ? key::Space
                           : key::letter(c) + (c >= 'A' && c <= 'Z' ? key::Shift : 0);
      // A digit is sent as its own character code, which replaces the letter code worked out
      // first.
      if (c >= '0' && c <= '9') in.code = c;
      input(in);
    }
  }
  void tab(int t) {
    // Each tab of `?SHEET1` is a sort order: 1 by post office, 2 by code, 3 by place name.
    UserInput in = ui(InputKind::Choose, n("?SHEET1"));
    in.row = t;
    input(in);
  }
  // With nothing highlighted, `highlighted()` is 0, the index wraps to a huge value, and `at`
  // throws `std::out_of_range`.
  std::string at() { return rows().at(static_cast<std::size_t>(highlighted() - 1)).at(0); }
};

// A browse reads each column's picture once, and again when the program gives the column
// another: the next fill shows the new picture.
class PicturedPostWindow : public WindowManager {
 public:
  explicit PicturedPostWindow(Window& w)
      : WindowManager(w, browseFrame("PicturedPost", w.number("?CLOSE"), RelateTablePos)) {}
  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    // Runs only after the base opened its files at a zero level. Three page rows match the three
    // rows each fill is checked for below.
    brw.Init(window.number("?LIST"), view, RelateTablePos(), *this);
    brw.pageRows = 3;
    return level::Benign;
  }
  void BrowseSetup() override {
    brw.AddSortOrder(TablePosFile::NAAMKEY);
    brw.AddField("POS:PostOffice");
    brw.AddField("POS:PosKode");
  }
  // `view` is declared before `brw`, so it is built first and outlives it.
  ViewManager view{TablePos()};
  BrowseManager brw;
};

TEST_F(LocatorTest, AColumnGivenAnotherPictureShowsItFromTheNextFill) {
  using Texts = std::vector<std::vector<std::string>>;
  Texts before, after;
  // Runs on a program thread. `before` and `after` are read only after `joinAll`, once that thread
  // has finished writing them.
  START([&] {
    WindowDef d("Post codes");
    auto list = d.list("?LIST");
    list.column(ColumnDef("Post Office", 40, 'L', "@s6"));
    list.column(ColumnDef("Code", 20, 'L', "@n06"));  // a text field through a number picture
    d.button("Close").equate("?CLOSE");
    Window w(d, "PicturedPost");
    PicturedPostWindow wm(w);
    wm.Init();
    wm.brw.Refill();
    auto texts = [&] {
      Texts t;
      for (const ListEntry& e : wm.brw.queue()) t.push_back(e.texts);
      return t;
    };
    before = texts();
    auto columns = w.columns(w.number("?LIST"));
    columns[0].picture = "@s3";
    columns[1].picture = "";
    w.setColumns(w.number("?LIST"), columns);
    wm.brw.Refill();
    after = texts();
    wm.Kill();
  });
  ASSERT_TRUE(joinAll());
  // `@s6` cuts the name to 6 characters, and `@n06` pads the code with zeros to 6 digits.
  // Bloemfontein sorts before blouberg, so `NAAMKEY` ignores case.
  EXPECT_EQ(before, (Texts{{"Aberde", "006270"}, {"Bloemf", "009301"}, {"bloube", "007441"}}));
  // With `@s3` the names are cut to 3 characters. With no picture the code shows as stored.
  EXPECT_EQ(after, (Texts{{"Abe", "6270"}, {"Blo", "9301"}, {"blo", "7441"}}));
}

TEST_F(LocatorTest, IncrementalLocatorFollowsTheTypedText) {
  const struct {
    const char* keys;  // typed on top of what came before; '\b' is Backspace
    const char* lands;
  } steps[] = {{"b", "Bloemfontein"}, {"lou", "blouberg"},   {"\b", "Bloemfontein"}, {"\b\b", "Bloemfontein"},
               {"\b", "Aberdeen"},    {"EL", "\xC3\x8Alim"}, {"\b\bc", "Durban"},    {"\bz", "Ermelo"}};
  // Runs the steps in all four combinations of file- or page-loaded and pages of 10 or 3 rows.
  for (bool fileLoaded : {false, true})
    for (int page : {10, 3}) {
      options().fileLoaded = fileLoaded;
      options().pageRows = page;
      start(PostBrowse);
      ASSERT_EQ(at(), "Aberdeen");
      for (const auto& s : steps) {
        typeInList(s.keys);
        EXPECT_EQ(at(), s.lands) << "after \"" << s.keys << "\", " << (fileLoaded ? "file" : "page") << "-loaded, page "
                                 << page;
      }
      press(n("?CLOSE"));
    }
}

TEST_F(LocatorTest, TheSearchTextKeepsItsFirst39Characters) {
  ASSERT_EQ(AccessTablePos().Open(), 0);
  for (const char* last : {"A", "Z"}) {
    TablePos().clearBuffer();
    TablePos().rec.PostOffice = std::string(39, 'M') + last;
    ASSERT_EQ(TablePos().add(), 0);
  }
  AccessTablePos().Close();
  start(PostBrowse);
  // Only the first 39 typed characters count, so the two "z"s change nothing.
  typeInList(std::string(39, 'm') + "zz");
  EXPECT_EQ(at(), std::string(39, 'M') + "A");  // "z" went nowhere
  typeInList("\b");
  EXPECT_EQ(at(), std::string(39, 'M') + "A");
  typeInList("z");  // 39 again, the last "m" now a "z": past every row, so the last
  EXPECT_EQ(at(), std::string(39, 'M') + "Z");
}

TEST_F(LocatorTest, EachOrderKeepsItsOwnSearchText) {
  start(PostBrowse);
  tab(2);
  // In code order Ermelo comes first with 2351. "9" then finds 9301, Bloemfontein.
  EXPECT_EQ(at(), "Ermelo");  // code 2351 first
  typeInList("9");
  EXPECT_EQ(at(), "Bloemfontein");
  tab(1);
  EXPECT_EQ(at(), "Aberdeen");
  typeInList("d");
  EXPECT_EQ(at(), "Durban");
  tab(2);
  // Back on tab 2, its own search text "9" continues as "96" and finds 9670, Bultfontein.
  typeInList("6");  // "96"
  EXPECT_EQ(at(), "Bultfontein");
  tab(3);
  typeInList("t");
  EXPECT_EQ(at(), "blouberg");  // its place, Table View
}

TEST_F(LocatorTest, OneCharacterLocatorStepsThroughTheRowsThatBeginWithIt) {
  options().locator = 'c';
  for (bool fileLoaded : {false, true}) {
    options().fileLoaded = fileLoaded;
    start(PostBrowse);
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
      typeInList("b");
      seen.push_back(at());
    }
    // Each "b" steps to the next row that begins with b, ignoring case. After the third, it wraps
    // back to Bloemfontein.
    EXPECT_EQ(seen, (std::vector<std::string>{"Bloemfontein", "blouberg", "Bultfontein", "Bloemfontein", "blouberg"}))
        << fileLoaded;
    typeInList("E");
    EXPECT_EQ(at(), "\xC3\x8Alim");
    typeInList("q");  // nothing at or after: the last row
    EXPECT_EQ(at(), "Ermelo");
    press(n("?CLOSE"));
  }
}

TEST_F(LocatorTest, EntryLocatorTakesTheTypedValue) {
  options().locator = 'e';
  start(PostBrowse);
  // The typed value in the `?FIND` entry locates the row. On tab 3, "table" finds blouberg by its
  // place name.
  type(n("?FIND"), "bu");
  EXPECT_EQ(at(), "Bultfontein");
  tab(3);
  type(n("?FIND"), "table");
  EXPECT_EQ(at(), "blouberg");
}

TEST_F(LocatorTest, TypingInAnEmptyListMovesNothing) {
  ASSERT_EQ(AccessTablePos().Open(), 0);
  TablePos().empty();
  AccessTablePos().Close();
  for (char kind : {'i', 'c'}) {
    options().locator = kind;
    start(PostBrowse);
    typeInList("ab\b");
    EXPECT_TRUE(rows().empty());
    // With the list empty, no row is highlighted, so `highlighted()` stays 0.
    EXPECT_EQ(highlighted(), 0);
    press(n("?CLOSE"));
  }
}

}  // namespace
}  // namespace trev
