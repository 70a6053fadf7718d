// Several tables in one physical file, and files held for exclusive use, in transactions.
#include <sqlite3.h>

#include <thread>

#include "runtime/data/FileTransaction.h"
#include "tests/runtime/data/DataFixture.h"

namespace trev::test {
namespace {

// Every declaration copies the item layout and keys and changes only label, physical file and
// table, so declarations with the same physicalName are tables of one file.
FileDecl tableOf(const char* physical, const char* table) {
  FileDecl d = itemDecl();
  d.label = table;
  d.physicalName = physical;
  d.table = table;
  return d;
}

// Built once on first call and returned by reference, like the declarations that follow.
const FileDecl& farmA() {
  static FileDecl d = tableOf("farm", "alpha");
  return d;
}
const FileDecl& farmB() {
  static FileDecl d = tableOf("farm", "beta");
  return d;
}
const FileDecl& farmC() {
  static FileDecl d = tableOf("farm", "gamma");
  return d;
}
const FileDecl& other() {
  static FileDecl d = tableOf("other", "alpha");
  return d;
}
const FileDecl& third() {
  static FileDecl d = tableOf("third", "alpha");
  return d;
}
// Tables under a new name keep their label.
const FileDecl& gammaOfBeta() {
  // The table named gamma is opened under the label beta, which is how beta's table reads after
  // renameTable("gamma").
  static FileDecl d = [] {
    FileDecl x = tableOf("farm", "gamma");
    x.label = "beta";
    return x;
  }();
  return d;
}
const FileDecl& betaNew() {
  // Created under label beta so that after renameTable("beta") it is the table farmB() expects.
  static FileDecl d = [] {
    FileDecl x = tableOf("farm", "beta.new");
    x.label = "beta";
    return x;
  }();
  return d;
}

// What another thread finds in a table: its record count, or the error of opening it.
std::int64_t seenElsewhere(const FileDecl& d) {
  std::int64_t n = 0;
  // The open and count run on another thread with a lock wait of 100. An open failure comes back
  // negated, so NoAccessErr returns as -NoAccessErr, and a failed count comes back as -error(). A
  // negative result therefore never looks like a count.
  std::thread([&] {
    ItemFile f{d};
    f.setLockWait(100);
    int e = f.open(ReadOnly | DenyNone);
    n = e ? -e : f.records();
    if (!e && n < 0) n = -f.error();
  }).join();
  return n;
}

std::vector<std::string> schemaNames(const char* file) {
  sqlite3* db;
  sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s;
  // Lists the file's own tables and indexes in name order, leaving out sqlite's internal objects.
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY name", -1, &s,
                     nullptr);
  std::vector<std::string> out;
  while (sqlite3_step(s) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

// A record whose keys all take the number, so no two numbers clash in any unique key.
void put(ItemFile& f, LONG n) {
  std::string text = std::to_string(n);
  // For example put(f, 12) adds Number 12, Name "n12", amount "12" and group 12.
  addItem(f, n, "n" + text, text.c_str(), static_cast<SHORT>(n));
}

class KeyedFileTables : public DataDir {
 protected:
  void SetUp() override {
    DataDir::SetUp();
    // a, b and c are the tables alpha, beta and gamma of farm.tps, and o is a table of other.tps;
    // each starts with record 1.
    for (ItemFile* f : {&a, &b, &c, &o}) {
      ASSERT_EQ(f->create(), 0) << f->errorText();
      ASSERT_EQ(f->open(), 0) << f->errorText();
      put(*f, 1);
    }
  }
  ItemFile a{farmA()}, b{farmB()}, c{farmC()}, o{other()};
};

TEST_F(KeyedFileTables, TablesOfOneFileShareATransaction) {
  struct Case {
    const char* what;
    std::vector<ItemFile*> files;
    bool commit;
  };
  const Case cases[] = {
      {"two tables, commit", {&a, &b}, true},
      {"two tables, rollback", {&a, &b}, false},
      {"three tables and another file, commit", {&a, &o, &b, &c}, true},
      {"three tables and another file, rollback", {&c, &o, &a, &b}, false},
  };
  // Numbers run on from 11 across all cases, so no case adds a number already stored.
  LONG number = 10;
  for (const Case& k : cases) {
    std::vector<std::int64_t> before;
    for (ItemFile* f : k.files) before.push_back(f->records());
    // begin(2, ...) takes the files as KeyedFile pointers, so the ItemFile pointers are copied
    // into a vector of the base type.
    ASSERT_EQ(FileTransaction::begin(2, std::vector<KeyedFile*>(k.files.begin(), k.files.end())), 0)
        << k.what << ": " << ERROR();
    for (ItemFile* f : k.files) put(*f, ++number);
    // Inside the transaction each table sees its own record, not its neighbours'.
    for (std::size_t i = 0; i < k.files.size(); ++i) EXPECT_EQ(k.files[i]->records(), before[i] + 1) << k.what;
    ASSERT_EQ(k.commit ? COMMIT() : ROLLBACK(), 0) << k.what << ": " << ERROR();
    for (std::size_t i = 0; i < k.files.size(); ++i) {
      // For example, a with one record before gets 2 after a commit and stays at 1 after a
      // rollback.
      std::int64_t want = before[i] + (k.commit ? 1 : 0);
      EXPECT_EQ(k.files[i]->records(), want) << k.what << ": " << k.files[i]->decl().table;
      // Another thread must see the same count, so the commit or rollback reached the file itself.
      EXPECT_EQ(seenElsewhere(k.files[i]->decl()), want) << k.what;
    }
  }
  // Untouched tables of the file kept what they had.
  EXPECT_EQ(c.records(), 2);
  EXPECT_EQ(o.records(), 2);
}

TEST_F(KeyedFileTables, AFailedCommitLeavesEveryTableAsItWas) {
  // Both tables of farm.tps are in the transaction.
  ASSERT_EQ(LOGOUT(1, {&a, &b}), 0) << ERROR();
  put(a, 20);
  b.clearBuffer();
  b.rec.Number = 1;  // taken: the add fails inside the transaction
  EXPECT_EQ(b.add(), DupKeyErr);
  // The rollback works even after a failure inside the transaction.
  ASSERT_EQ(ROLLBACK(), 0);
  // Record 20 went with the rollback, leaving only the record from SetUp.
  EXPECT_EQ(a.records(), 1);
  EXPECT_EQ(b.records(), 1);
}

TEST_F(KeyedFileTables, ATableHeldExclusivelyTakesPartAndKeepsItsLock) {
  for (bool commit : {true, false}) {
    ItemFile x{farmA()};
    // The test's own handles on farm.tps are closed so that the deny-all open of alpha can
    // succeed.
    a.close();
    b.close();
    c.close();
    ASSERT_EQ(x.open(ReadWrite | DenyAll), 0) << x.errorText();
    // The deny-all hold covers the physical file, so a reader of beta, another table in farm.tps,
    // is refused too.
    EXPECT_EQ(seenElsewhere(farmB()), -NoAccessErr) << "deny-all keeps out even readers";
    std::int64_t had = x.records();
    ASSERT_EQ(LOGOUT(1, {&x, &o}), 0) << ERROR();
    EXPECT_EQ(seenElsewhere(farmA()), -NoAccessErr);
    // With commit as 1 or 0 the numbers are 31 or 30, so the two passes never clash.
    put(x, 30 + commit);
    put(o, 30 + commit);
    ASSERT_EQ(commit ? COMMIT() : ROLLBACK(), 0) << ERROR();
    EXPECT_EQ(x.records(), had + commit);
    EXPECT_EQ(seenElsewhere(farmA()), -NoAccessErr) << "still held after the transaction";
    // The compared count is o's own, read after the transaction, which both threads must agree on.
    EXPECT_EQ(seenElsewhere(other()), o.records()) << "the shared file is free again";
    // A plain write after the transaction still works on the held file.
    put(x, 40 + commit);
    x.close();
    // For example with had 1 and a commit: 1 + 1 + 1 = 3 records, the last from the plain write.
    EXPECT_EQ(seenElsewhere(farmA()), had + commit + 1);
    // The tables are reopened for the next pass and for TearDown.
    ASSERT_EQ(a.open(), 0);
    ASSERT_EQ(b.open(), 0);
    ASSERT_EQ(c.open(), 0);
  }
}

TEST_F(KeyedFileTables, ReadOnlyDenyAllAndTwoHeldFiles) {
  a.close();
  ItemFile reader{farmA()};
  ASSERT_EQ(reader.open(ReadOnly | DenyAll), 0) << reader.errorText();
  ASSERT_EQ(LOGOUT(1, {&reader, &o}), 0) << ERROR();
  EXPECT_EQ(reader.records(), 1);
  put(o, 50);
  ASSERT_EQ(COMMIT(), 0) << ERROR();
  EXPECT_EQ(o.records(), 2);
  reader.close();

  // Two different files held exclusively cannot be brought under one lock.
  b.close();
  c.close();
  ItemFile x{farmA()};
  ItemFile y{third()};
  ASSERT_EQ(y.create(), 0);
  ASSERT_EQ(x.open(ReadWrite | DenyAll), 0);
  ASSERT_EQ(y.open(ReadWrite | DenyAll), 0);
  // The transaction is refused with NoAccessErr and none is left active.
  EXPECT_EQ(LOGOUT(1, {&x, &y}), NoAccessErr);
  EXPECT_FALSE(FileTransaction::active());
  // A transaction over x alone still starts, so the failed LOGOUT left no state behind.
  EXPECT_EQ(LOGOUT(1, {&x}), 0) << "nothing was left behind";
  EXPECT_EQ(COMMIT(), 0);
}

TEST_F(KeyedFileTables, DropAndRenameOneTable) {
  // Outside a transaction: the other tables and the file stay.
  ASSERT_EQ(c.dropTable(), 0) << c.errorText();
  // Dropping closes the file, and a dropped table then reads as no file.
  EXPECT_FALSE(c.isOpen());
  EXPECT_EQ(c.open(), NoFileErr);
  EXPECT_EQ(c.dropTable(), NoFileErr);
  EXPECT_EQ(a.records(), 1);
  EXPECT_EQ(b.records(), 1);

  put(b, 2);
  // alpha's name clashes with "ALPHA", and b is left closed even though the rename failed.
  EXPECT_EQ(b.renameTable("ALPHA"), DupKeyErr) << "names are matched without case";
  EXPECT_FALSE(b.isOpen());
  ASSERT_EQ(b.renameTable("gamma"), 0) << b.errorText();
  // The file keeps a _meta table and one "table:Key" index per key. After the rename, every object
  // of beta carries the name gamma.
  EXPECT_EQ(schemaNames("farm.tps"),
            (std::vector<std::string>{"_meta", "alpha", "alpha:KeyAmount", "alpha:KeyGroupName", "alpha:KeyName",
                                      "alpha:KeyNumber", "alpha:KeyWhen", "gamma", "gamma:KeyAmount",
                                      "gamma:KeyGroupName", "gamma:KeyName", "gamma:KeyNumber", "gamma:KeyWhen"}));
  EXPECT_EQ(b.open(), NoFileErr);
  // c's declaration labels gamma as gamma, but the table there now carries beta's label, so it is
  // refused as a bad file.
  EXPECT_EQ(c.open(), BadFileErr) << "the renamed table keeps its label";
  ItemFile renamed{gammaOfBeta()};
  ASSERT_EQ(renamed.open(), 0) << renamed.errorText();
  // Both records of beta, 1 and the 2 added above, came along.
  EXPECT_EQ(readAll(renamed, KeyNumber), (std::vector<LONG>{1, 2}));
  renamed.clearBuffer();
  renamed.rec.Number = 2;
  EXPECT_EQ(renamed.add(), DupKeyErr) << "its keys came along";
}

TEST_F(KeyedFileTables, DropAndRenameInsideATransaction) {
  ItemFile fresh{betaNew()};
  ASSERT_EQ(fresh.create(), 0) << fresh.errorText();
  ASSERT_EQ(fresh.open(), 0);
  put(fresh, 7);
  put(fresh, 8);
  // Rollback runs first: it restores beta and beta.new, so the commit pass starts from the same
  // tables.
  for (bool commit : {false, true}) {
    ASSERT_EQ(LOGOUT(1, {&b, &fresh, &o}), 0) << ERROR();
    ASSERT_EQ(b.dropTable(), 0) << b.errorText();
    ASSERT_EQ(fresh.renameTable("beta"), 0) << fresh.errorText();
    put(o, 60 + commit);
    ASSERT_EQ(commit ? COMMIT() : ROLLBACK(), 0) << ERROR();
    EXPECT_FALSE(b.isOpen());
    EXPECT_FALSE(fresh.isOpen());
    ItemFile beta{farmB()};
    ASSERT_EQ(beta.open(), 0) << beta.errorText();
    // After a commit beta holds the records moved from beta.new; after a rollback it holds its own
    // record 1.
    std::vector<LONG> want = commit ? std::vector<LONG>{7, 8} : std::vector<LONG>{1};
    EXPECT_EQ(readAll(beta, KeyNumber), want) << commit;
    // beta.new exists again only after the rollback.
    EXPECT_EQ(fresh.open() == 0, !commit);
    // The rollback drops 60, and the commit keeps 61 next to record 1.
    EXPECT_EQ(o.records(), commit ? 2 : 1);
    // The transaction left b closed, so it is reopened for the commit pass.
    if (!commit) ASSERT_EQ(b.open(), 0);
  }
  EXPECT_EQ(a.records(), 1);
  EXPECT_EQ(c.records(), 1);
}

}  // namespace
}  // namespace trev::test
