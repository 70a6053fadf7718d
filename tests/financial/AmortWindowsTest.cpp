// The amortization form's save through the headless desktop: the header and its opening entry
// are written together or not at all, and the form stays open when they cannot be.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "financial/Amort.h"
#include "tests/runtime/window/DeskFixture.h"

namespace trev {
namespace {

struct Stored {
  long long amortizations = 0;
  std::string startDebt;                      // amortization 1's, as stored ("" when it is not there)
  std::string openingAmount, openingBalance;  // its opening entry's
  long long entries = 0;
};

class AmortWindows : public DeskFixture {
 protected:
  void TearDown() override {
    DeskFixture::TearDown();
    DictionaryKill();
  }
  // Amortization 1 of 1,000.00 from 1 March 2024 with its opening entry and one payment.
  static void loan() {
    ASSERT_EQ(AccessDbAmort().Open(), 0);
    ASSERT_EQ(AccessDbAEntries().Open(), 0);
    DbAmort().clearBuffer();
    DbAmort().rec.AmortNumber = 1;
    DbAmort().rec.Frequency = 12;
    DbAmort().rec.FirstEntry = DATE(3, 1, 2024);
    DbAmort().rec.StartDebt = 1000;
    ASSERT_EQ(DbAmort().add(), 0);
    for (int month : {3, 4}) {
      DbAEntries().clearBuffer();
      DbAEntries().rec.AmortNumber = 1;
      DbAEntries().rec.Date = DATE(month, 1, 2024);
      DbAEntries().rec.Type = month == 3 ? amortEntry::Opening : amortEntry::Payment;
      DbAEntries().rec.Amount = month == 3 ? 1000 : 100;
      DbAEntries().rec.AfterTotal = month == 3 ? -1000 : 0;
      ASSERT_EQ(DbAEntries().add(), 0);
    }
    AccessDbAEntries().Close();
    AccessDbAmort().Close();
  }
  static Stored stored() {
    Stored s;
    DbAmortFile h;
    EXPECT_EQ(h.open(), 0);
    s.amortizations = h.records();
    h.rec.AmortNumber = 1;
    if (h.get(DbAmortFile::KeyNumber) == 0) s.startDebt = h.rec.StartDebt.text();
    DbAEntriesFile e;
    EXPECT_EQ(e.open(), 0);
    s.entries = e.records();
    e.set(DbAEntriesFile::KeyDate);
    while (e.next() == 0)
      if (e.rec.AmortNumber == 1 && e.rec.Type == amortEntry::Opening) {
        s.openingAmount = e.rec.Amount.text();
        s.openingBalance = e.rec.AfterTotal.text();
      }
    return s;
  }
  // Makes a file refuse one kind of write ("INSERT" or "UPDATE") from now on.
  static void refuse(const char* file, const char* what) {
    sqlite3* db;
    ASSERT_EQ(sqlite3_open(file, &db), SQLITE_OK);
    std::string sql =
        std::string("CREATE TRIGGER stop BEFORE ") + what + " ON data BEGIN SELECT RAISE(ABORT, 'disk trouble'); END";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  int n(const char* equate) {
    auto w = desk.newest();
    return w ? w->number(equate) : 0;
  }
  std::string caption() {
    auto w = desk.newest();
    return w ? w->snap.caption : std::string();
  }
  // Answers every message box until none is left, No where it is offered (no retry, no
  // save); returns their texts joined.
  std::string answerAll() {
    std::string texts;
    for (int i = 0; i < 5; ++i) {
      auto m = desk.pendingModal();
      if (!m) break;
      texts += m->text + "\n";
      answer(m->buttons & button::No ? button::No : button::Ok);
    }
    return texts;
  }
};

TEST_F(AmortWindows, AFailedWriteLeavesHeaderAndOpeningEntryAsTheyWere) {
  const struct {
    const char* name;
    bool insert;
    const char* file;
    const char* write;
    const char* message;  // part of the file's message
  } cases[] = {
      // The new amortization's opening entry cannot be added: no header is stored either.
      {"insert, entry refused", true, "DBAENTRI.tps", "INSERT", "adding a record"},
      // The new header cannot be written over its reserved record: the entry goes too.
      {"insert, header refused", true, "DBAMORT.tps", "UPDATE", "adding a record"},
      // A change whose opening entry cannot be rewritten keeps the old start debt.
      {"change, entry refused", false, "DBAENTRI.tps", "UPDATE", "changing a record"},
      // A change whose header cannot be written keeps the old opening entry.
      {"change, header refused", false, "DBAMORT.tps", "UPDATE", "changing a record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("DBAMORT.tps");
    std::filesystem::remove("DBAENTRI.tps");
    loan();
    const Stored before = stored();
    refuse(c.file, c.write);
    START(Amort);
    rest();
    press(n(c.insert ? "?INSERT" : "?CHANGE"));
    ASSERT_EQ(caption(), "Amortization input");
    type(n("?DBA:FirstEntry"), "01/01/2025");
    type(n("?DBA:StartDebt"), "2000");
    press(n("?OK"));
    EXPECT_NE(answerAll().find(c.message), std::string::npos);
    // The form stays open with what was typed.
    EXPECT_EQ(caption(), "Amortization input");
    Stored after = stored();
    EXPECT_EQ(after.startDebt, before.startDebt);
    EXPECT_EQ(after.openingAmount, before.openingAmount);
    EXPECT_EQ(after.openingBalance, before.openingBalance);
    EXPECT_EQ(after.entries, before.entries);
    // Cancelled, the reserved number goes again.
    press(n("?CANCEL"));
    answerAll();
    EXPECT_EQ(caption(), "Amortizations");
    EXPECT_EQ(stored().amortizations, 1);
    press(n("?CLOSE"));
    ASSERT_TRUE(joinAll(10000));
  }
}

TEST_F(AmortWindows, AChangeRewritesTheOpeningEntryButRefusesAFirstDateAnotherEntryHas) {
  loan();
  const Stored before = stored();
  START(Amort);
  rest();
  press(n("?CHANGE"));
  type(n("?DBA:FirstEntry"), "01/04/2024");
  type(n("?DBA:StartDebt"), "2000");
  press(n("?OK"));
  EXPECT_EQ(answerAll(), "This amortization already has an entry on this date.\n");
  EXPECT_EQ(desk.newest()->snap.focus, n("?DBA:FirstEntry"));
  Stored after = stored();
  EXPECT_EQ(after.startDebt, before.startDebt);
  EXPECT_EQ(after.openingAmount, before.openingAmount);
  // Its own opening date is no clash: the opening entry is rewritten, never added twice.
  type(n("?DBA:FirstEntry"), "01/03/2024");
  press(n("?OK"));
  EXPECT_EQ(caption(), "Amortizations");
  after = stored();
  EXPECT_EQ(after.startDebt, "2000.00");
  EXPECT_EQ(after.openingAmount, "2000.00");
  EXPECT_EQ(after.openingBalance, "-2000.00");
  EXPECT_EQ(after.entries, before.entries);

  // An amortization whose entries were all lost gets a fresh opening entry.
  {
    DbAEntriesFile e;
    ASSERT_EQ(e.open(), 0);
    e.set(DbAEntriesFile::KeyDate);
    while (e.next() == 0) ASSERT_EQ(e.del(), 0);
  }
  press(n("?CHANGE"));
  type(n("?DBA:StartDebt"), "-500");
  press(n("?OK"));
  EXPECT_EQ(caption(), "Amortizations");
  after = stored();
  EXPECT_EQ(after.entries, 1);
  EXPECT_EQ(after.openingAmount, "-500.00");
  EXPECT_EQ(after.openingBalance, "-500.00");
}

// Another user changed the header while the form was open: the save writes neither file, the
// form shows the header as stored now and stays open, and the change made again is saved over it.
TEST_F(AmortWindows, AChangeOverAnotherUsersChangeIsRefusedAndShowsTheStoredHeader) {
  loan();
  START(Amort);
  rest();
  press(n("?CHANGE"));
  {
    DbAmortFile other;
    ASSERT_EQ(other.open(), 0);
    other.rec.AmortNumber = 1;
    ASSERT_EQ(other.get(DbAmortFile::KeyNumber), 0);
    other.rec.StartDebt = 1500;
    ASSERT_EQ(other.put(), 0);
  }
  type(n("?DBA:StartDebt"), "2000");
  press(n("?OK"));
  EXPECT_EQ(answerAll(),
            "This record was changed by another user. Your change was not saved; the record is shown as it is now.\n");
  EXPECT_EQ(caption(), "Amortization input");
  EXPECT_EQ(stored().startDebt, "1500.00");
  EXPECT_EQ(stored().openingAmount, "1000.00") << "the opening entry is rolled back with the header";
  EXPECT_NE(shows(n("?DBA:StartDebt")).find("1,500.00"), std::string::npos) << shows(n("?DBA:StartDebt"));
  type(n("?DBA:StartDebt"), "2000");
  press(n("?OK"));
  EXPECT_EQ(answerAll(), "");
  EXPECT_EQ(caption(), "Amortizations");
  EXPECT_EQ(stored().startDebt, "2000.00");
  EXPECT_EQ(stored().openingAmount, "2000.00");
}

// An entry's save and the recalculation it causes are one: when the header cannot take the new
// balances, the entry is not stored either, the user is told, and the list shows what is stored.
TEST_F(AmortWindows, AnEntrySavedWithoutItsBalancesIsNotSavedAtAll) {
  const struct {
    const char* name;
    const char* button;
    bool form;  // the form opens (insert, change); a delete is only confirmed
  } cases[] = {{"insert", "?INSERT", true}, {"change", "?CHANGE", true}, {"delete", "?DELETE", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("DBAMORT.tps");
    std::filesystem::remove("DBAENTRI.tps");
    loan();
    START([] {
      AccessDbAmort().Open();
      DbAmort().rec.AmortNumber = 1;
      DbAmort().get(DbAmortFile::KeyNumber);
      AEntriesBrowse(1, 12);
      AccessDbAmort().Close();
    });
    rest();
    ASSERT_EQ(caption(), "Amortization entries");
    const Stored before = stored();
    refuse("DBAMORT.tps", "UPDATE");
    UserInput pick = ui(InputKind::Choose, n("?LIST"));
    pick.row = 2;  // the payment: the opening entry is neither changed nor deleted here
    input(pick);
    press(n(c.button));
    if (c.form) {
      ASSERT_EQ(caption(), "Amortization entry");
      type(n("?DAE:Date"), "01/05/2024");
      type(n("?DAE:Amount"), "50");
      press(n("?OK"));
    } else {
      auto confirm = desk.pendingModal();
      ASSERT_TRUE(confirm.has_value());
      answer(button::Yes);
    }
    std::string told = answerAll();
    EXPECT_NE(told.find("disk trouble"), std::string::npos) << told;
    EXPECT_EQ(caption(), "Amortization entries");
    const Stored after = stored();
    EXPECT_EQ(after.entries, before.entries);
    auto w = desk.newest();
    ASSERT_TRUE(w.has_value());
    const auto& rows = w->control(n("?LIST"))->rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[1][0].find("01/04/2024"), std::string::npos) << rows[1][0];
    EXPECT_NE(rows[1][3].find("100.00"), std::string::npos) << rows[1][3];
    press(n("?CLOSE"));
    answerAll();
    ASSERT_TRUE(joinAll(10000));
    std::filesystem::remove("DBAMORT.tps");
  }
}

// Another user corrected the payment while the question to delete it was open: the delete with
// its recalculation is refused as one, told as a refused change, and the correction stays.
TEST_F(AmortWindows, ADeleteOfAnEntryAnotherUserCorrectedIsRefused) {
  loan();
  START([] {
    AccessDbAmort().Open();
    DbAmort().rec.AmortNumber = 1;
    DbAmort().get(DbAmortFile::KeyNumber);
    AEntriesBrowse(1, 12);
    AccessDbAmort().Close();
  });
  rest();
  ASSERT_EQ(caption(), "Amortization entries");
  UserInput pick = ui(InputKind::Choose, n("?LIST"));
  pick.row = 2;
  input(pick);
  press(n("?DELETE"));
  ASSERT_TRUE(desk.pendingModal().has_value()) << "the question to delete";
  {
    DbAEntriesFile other;
    ASSERT_EQ(other.open(), 0);
    other.set(DbAEntriesFile::KeyDate);
    while (other.next() == 0 && other.rec.Type != amortEntry::Payment) {
    }
    ASSERT_EQ(other.rec.Type, amortEntry::Payment);
    other.rec.Amount = 120;
    ASSERT_EQ(other.put(), 0);
  }
  answer(button::Yes);
  EXPECT_EQ(answerAll(),
            "This record was changed by another user. Your change was not saved; the record is shown as it is now.\n");
  EXPECT_EQ(caption(), "Amortization entries");
  EXPECT_EQ(stored().entries, 2);
  EXPECT_EQ(stored().openingAmount, "1000.00");
  auto w = desk.newest();
  ASSERT_TRUE(w.has_value());
  const auto& rows = w->control(n("?LIST"))->rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[1][3].find("120.00"), std::string::npos) << "the list shows the stored rows: " << rows[1][3];
  press(n("?CLOSE"));
  answerAll();
  ASSERT_TRUE(joinAll(10000));
}

}  // namespace
}  // namespace trev
