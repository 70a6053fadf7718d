// Every operation leaves the error state it reports: after one that worked, ERRORCODE() is 0
// and ERROR() empty whatever failed before it; after one that failed, both say why.
#include <sqlite3.h>

#include <functional>

#include "runtime/data/FileError.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/data/FileUpgrade.h"
#include "tests/runtime/data/DataFixture.h"

namespace trev::test {
namespace {

// A failed operation that keeps the current record: open of an open file, close of a closed one.
void failFirstOf(ItemFile& f) {
  // The operation below is picked by the same isOpen() test as this code, so the two always agree:
  // an open file retries open() and expects IsOpenErr, a closed one retries close() and expects
  // FileNotOpenErr.
  int want = f.isOpen() ? IsOpenErr : FileNotOpenErr;
  EXPECT_EQ(f.isOpen() ? f.open() : f.close(), want);
  EXPECT_EQ(ERRORCODE(), want);
  EXPECT_FALSE(ERROR().empty());
}

class FileErrorStateTest : public DataDir {
 protected:
  void fill(ItemFile& f) {
    // Removing the file first lets create() start from nothing even when an earlier case left
    // ITEMS.tps behind.
    std::filesystem::remove("ITEMS.tps");
    ASSERT_EQ(f.create(), 0);
    ASSERT_EQ(f.open(), 0);
    addItem(f, 1, "one", "1.00", 1);
    addItem(f, 2, "two", "2.00", 1);
    // A missed get, the failure most often left behind.
    f.clearBuffer();
    // Only numbers 1 and 2 were added, so 99 misses.
    f.rec.Number = 99;
    ASSERT_EQ(f.get(KeyNumber), RecordNotFoundErr);
    // The thread's error is known to be set before each case runs, so a case that ends with
    // ERRORCODE() 0 proves its operation cleared it.
    ASSERT_EQ(ERRORCODE(), RecordNotFoundErr);
  }
};

// Every case starts from the RecordNotFoundErr left by fill(); several also call failFirstOf just
// before the checked operation, so the error to be cleared comes after their setup and not only
// from fill().
TEST_F(FileErrorStateTest, AnOperationThatWorksClearsTheErrorBeforeIt) {
  struct Case {
    const char* what;
    std::function<int(ItemFile&)> run;  // returns the operation's code (0 expected)
  };
  const Case cases[] = {
      {"set", [](ItemFile& f) { return f.set(KeyName); }},
      {"setFromBuffer", [](ItemFile& f) { return f.setFromBuffer(KeyName); }},
      {"setPhysical", [](ItemFile& f) { return f.setPhysical(); }},
      {"next",
       [](ItemFile& f) {
         f.set(KeyNumber);
         // A fresh failure now sits between the set and the read, and next() must clear it too.
         failFirstOf(f);
         return f.next();
       }},
      {"previous",
       [](ItemFile& f) {
         f.set(KeyNumber);
         failFirstOf(f);
         return f.previous();
       }},
      {"get",
       [](ItemFile& f) {
         // Number 2 was stored by fill(), so this get hits.
         f.rec.Number = 2;
         return f.get(KeyNumber);
       }},
      {"getPosition", [](ItemFile& f) { return f.getPosition(1); }},
      {"reset", [](ItemFile& f) { return f.reset(KeyNumber, 1); }},
      {"add",
       [](ItemFile& f) {
         f.clearBuffer();
         f.rec.Number = 3;
         // The new record's amount is set, since the amount key refuses a value already stored.
         f.rec.Amount.setScaled(300);
         return f.add();
       }},
      {"put",
       [](ItemFile& f) {
         f.rec.Number = 1;
         // The get makes record 1 current; put() needs one, and failFirstOf keeps it while raising
         // a new failure.
         f.get(KeyNumber);
         failFirstOf(f);
         f.rec.Name = "uno";
         return f.put();
       }},
      {"del",
       [](ItemFile& f) {
         f.rec.Number = 1;
         f.get(KeyNumber);
         failFirstOf(f);
         return f.del();
       }},
      {"empty", [](ItemFile& f) { return f.empty(); }},
      {"stream", [](ItemFile& f) { return f.stream(); }},
      {"flush",
       [](ItemFile& f) {
         // flush() must clear a failure raised after stream().
         f.stream();
         failFirstOf(f);
         return f.flush();
       }},
      {"records", [](ItemFile& f) { return f.records() == 2 ? 0 : -1; }},
      {"addAutoNumbered",
       [](ItemFile& f) {
         f.clearBuffer();
         // The buffer is cleared and given an amount; addAutoNumbered picks the number on
         // KeyNumber.
         f.rec.Amount.setScaled(500);
         return f.addAutoNumbered(KeyNumber);
       }},
      {"close", [](ItemFile& f) { return f.close(); }},
      {"open",
       [](ItemFile& f) {
         // Closing first makes failFirstOf retry close(), so open() runs on a closed file just
         // after a FileNotOpenErr.
         f.close();
         failFirstOf(f);
         return f.open();
       }},
      {"create", [](ItemFile& f) { return f.create(); }},
      {"remove", [](ItemFile& f) { return f.remove(); }},
      {"LOGOUT",
       [](ItemFile& f) {
         // A failing first LOGOUT is what the case returns. ROLLBACK ends its transaction, so the
         // second LOGOUT does not meet an active one, which would fail with LogoutActiveErr.
         int e = LOGOUT(1, {&f});
         ROLLBACK();
         failFirstOf(f);
         return e ? e : LOGOUT(1, {&f});
       }},
      {"COMMIT",
       [](ItemFile& f) {
         // The LOGOUT opens the transaction that COMMIT ends.
         LOGOUT(1, {&f});
         failFirstOf(f);
         return COMMIT();
       }},
      {"ROLLBACK",
       [](ItemFile& f) {
         LOGOUT(1, {&f});
         failFirstOf(f);
         return ROLLBACK();
       }},
      {"FileUpgrade::open",
       [](ItemFile& f) {
         // FileUpgrade::open runs on a closed file right after a failed second close.
         f.close();
         failFirstOf(f);
         return FileUpgrade::open(f, ReadWrite);
       }},
  };
  for (const Case& c : cases) {
    // A new ItemFile for each case, refilled by fill(), so no case inherits another's file state.
    ItemFile f{itemDecl()};
    fill(f);
    EXPECT_EQ(c.run(f), 0) << c.what << ": " << f.errorText();
    EXPECT_TRUE(lastFileFailure().ok()) << c.what;
    EXPECT_EQ(lastFileFailure().text, "") << c.what;
    EXPECT_EQ(ERRORCODE(), 0) << c.what;
    // The file's own state is checked only when no transaction is left and the case is not COMMIT
    // or ROLLBACK.
    if (!FileTransaction::active() && std::string(c.what) != "COMMIT" && std::string(c.what) != "ROLLBACK") {
      // A transaction's end reports on the thread only; a file's own state is its operations'.
      EXPECT_TRUE(f.failure().ok()) << c.what;
      EXPECT_EQ(f.failure().text, "") << c.what;
    }
    // The LOGOUT case ends with its second transaction still active, and rolling it back keeps it
    // from reaching the next case.
    if (FileTransaction::active()) ROLLBACK();
  }
}

// Each case starts just after a successful get, so the failure it checks is its own.
TEST_F(FileErrorStateTest, AnOperationThatFailsSaysWhy) {
  struct Case {
    const char* what;
    std::function<int(ItemFile&)> run;
    int code;
  };
  const Case cases[] = {
      {"put without a current record",
       [](ItemFile& f) {
         f.close();
         // Closing and reopening leaves no current record for put().
         f.open();
         return f.put();
       },
       RecordNotAvailErr},
      {"add of a taken unique key",
       [](ItemFile& f) {
         // Number 1 is already stored, and KeyNumber is unique.
         f.rec.Number = 1;
         return f.add();
       },
       DupKeyErr},
      {"next without an order",
       [](ItemFile& f) {
         f.close();
         // After a reopen no order has been set, so next() has nothing to read.
         f.open();
         return f.next();
       },
       RecordNotAvailErr},
      {"records of a closed file",
       [](ItemFile& f) {
         f.close();
         // records() returns -1 on failure; the case then returns the file's stored error() so it
         // can be compared with the expected code.
         return static_cast<int>(f.records() == -1 ? f.error() : 0);
       },
       FileNotOpenErr},
      {"close of a closed file",
       [](ItemFile& f) {
         f.close();
         return f.close();
       },
       FileNotOpenErr},
      {"set of a closed file",
       [](ItemFile& f) {
         f.close();
         return f.set(KeyName);
       },
       FileNotOpenErr},
      {"open of an open file", [](ItemFile& f) { return f.open(); }, IsOpenErr},
      {"LOGOUT of a closed file",
       [](ItemFile& f) {
         f.close();
         return LOGOUT(1, {&f});
       },
       FileNotOpenErr},
  };
  {
    // ITEMS.tps is filled once in this block; each case below then opens it through its own
    // ItemFile h.
    ItemFile f{itemDecl()};
    fill(f);
  }
  for (const Case& c : cases) {
    ItemFile h{itemDecl()};
    ASSERT_EQ(h.open(), 0);
    h.rec.Number = 2;
    ASSERT_EQ(h.get(KeyNumber), 0);  // worked: the failure below is its own
    // Clearing the buffer after the successful get leaves the case's own steps to decide the
    // outcome.
    h.clearBuffer();
    EXPECT_EQ(c.run(h), c.code) << c.what;
    // Callers hand these on as they are, never making up a text of their own.
    const FileFailure last = lastFileFailure();
    EXPECT_EQ(last.code, c.code) << c.what;
    EXPECT_FALSE(last.text.empty()) << c.what;
    EXPECT_EQ(last.text, ERROR()) << c.what;
    // LOGOUT cases check only the thread's failure. For the others, the file's own failure must
    // match it in both code and text.
    if (std::string(c.what).rfind("LOGOUT", 0) != 0) {
      const FileFailure own = h.failure();
      EXPECT_EQ(own.code, c.code) << c.what;
      EXPECT_FALSE(own.text.empty()) << c.what;
      EXPECT_EQ(own.text, last.text) << c.what;
    }
  }
}

// Extended codes reach the table as they are: each must land where its primary code does,
// except the two kinds of constraint that mean a taken key.
TEST(FileErrorOfSqlite, LocksAreFiveDamageIsThirtySixATakenKeyIsForty) {
  // Each pair holds an sqlite result code, plain or extended, and the file error it must map to.
  const std::pair<int, int> cases[] = {
      {SQLITE_BUSY, NoAccessErr},
      {SQLITE_BUSY_SNAPSHOT, NoAccessErr},
      {SQLITE_BUSY_TIMEOUT, NoAccessErr},
      {SQLITE_LOCKED, NoAccessErr},
      {SQLITE_LOCKED_SHAREDCACHE, NoAccessErr},
      {SQLITE_READONLY, NoAccessErr},
      {SQLITE_READONLY_ROLLBACK, NoAccessErr},
      {SQLITE_PERM, NoAccessErr},
      {SQLITE_AUTH, NoAccessErr},
      {SQLITE_CORRUPT, BadFileErr},
      {SQLITE_CORRUPT_INDEX, BadFileErr},
      {SQLITE_NOTADB, BadFileErr},
      {SQLITE_CONSTRAINT_UNIQUE, DupKeyErr},
      {SQLITE_CONSTRAINT_PRIMARYKEY, DupKeyErr},
      {SQLITE_CONSTRAINT_NOTNULL, FileSystemErr},
      {SQLITE_CONSTRAINT, FileSystemErr},
      {SQLITE_FULL, FileSystemErr},
      {SQLITE_IOERR_SHORT_READ, FileSystemErr},
      {SQLITE_CANTOPEN, FileSystemErr},
      {SQLITE_OK, NoError},
  };
  // The message gives both sqlite3_errstr's text and the raw code, so a failing row can be told
  // apart even when two codes share a text.
  for (auto [rc, code] : cases) EXPECT_EQ(fileErrorOfSqlite(rc), code) << sqlite3_errstr(rc) << " (" << rc << ")";
}

}  // namespace
}  // namespace trev::test
