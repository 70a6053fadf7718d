/*
 * Tests KeyedFile on an items file that SetUp creates with five records. The tests cover the order
 * each key gives, unique keys and blanks, get, set, next, previous, reset and resetTo, copies of
 * the record buffer, put and delete during a walk, putFields, walks that see writes from another
 * thread or process, case- and accent-folding order, transactions over several files, and
 * auto-numbering. Expected orders are lists of record numbers, so the stored order fixed in SetUp
 * decides every tie. ForeignFileTest builds its own files and checks that open and create refuse
 * them without changing a byte.
 */
#include "runtime/data/KeyedFile.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "runtime/data/FileTransaction.h"
#include "runtime/data/TrevCollation.h"
#include "tests/runtime/data/DataFixture.h"

namespace trev::test {
namespace {

class KeyedFileTest : public DataDir {
 protected:
  void SetUp() override {
    DataDir::SetUp();
    // Before create the file must not exist, so open reports NoFileErr.
    ASSERT_EQ(f.open(), NoFileErr);
    ASSERT_EQ(f.create(), 0) << f.errorText();
    ASSERT_EQ(f.open(), 0) << f.errorText();
    // position: number, name, amount, group, when
    addItem(f, 3, "pear", "2.50", 1, 100);
    addItem(f, 1, "Apple", "1.00", 1, 300);
    addItem(f, 0, "", "0", 0, 0);  // blank in every key that leaves blanks out
    addItem(f, 2, "apple", "7.25", 2, 300);
    addItem(f, 4, "fig", "3.00", 2, 200);
  }
  ItemFile f{itemDecl()};
};

TEST_F(KeyedFileTest, KeyOrderFollowsPartsThenPosition) {
  struct Case {
    const char* what;
    int key;
    bool backwards;
    std::vector<LONG> numbers;
  };
  // KeyName puts the blank first, then Apple (1) before apple (2) by position, then fig and pear.
  // KeyAmount runs 7.25, 3.00, 2.50, 1.00. KeyWhen ties 1 and 2 at 300, then 4 at 200 and 3 at
  // 100.
  const Case cases[] = {
      {"stored order", -1, false, {3, 1, 0, 2, 4}},
      {"stored order backwards", -1, true, {4, 2, 0, 1, 3}},
      {"unique number, blank left out", KeyNumber, false, {1, 2, 3, 4}},
      {"unique number backwards", KeyNumber, true, {4, 3, 2, 1}},
      {"names without case, ties by position, blank kept", KeyName, false, {0, 1, 2, 4, 3}},
      {"names backwards", KeyName, true, {3, 4, 2, 1, 0}},
      {"group then name", KeyGroupName, false, {1, 3, 2, 4}},
      {"descending amount", KeyAmount, false, {2, 4, 3, 1}},
      {"descending amount backwards", KeyAmount, true, {1, 3, 4, 2}},
      {"descending date, ties by position", KeyWhen, false, {1, 2, 4, 3}},
      {"descending date backwards", KeyWhen, true, {3, 4, 2, 1}},
  };
  // Key -1 reads in stored order.
  for (const Case& c : cases) EXPECT_EQ(readAll(f, c.key, c.backwards), c.numbers) << c.what;
}

TEST_F(KeyedFileTest, UniqueKeysRefuseDuplicatesButNotBlanks) {
  struct Case {
    const char* what;
    LONG number;
    const char* name;
    const char* amount;
    SHORT group;
    int code;
  };
  // "PÉAR" in group 1 matches pear in group 1 under KeyGroupName once case and accent are folded.
  // 3.00 is fig's amount.
  const Case cases[] = {
      {"same number", 2, "kiwi", "9.00", 3, DupKeyErr},
      {"same group and name in other case and accent", 5, "PÉAR", "9.10", 1, DupKeyErr},
      {"same amount in a descending unique key", 6, "lime", "3.00", 4, DupKeyErr},
      {"second all-blank record", 0, "", "0", 0, NoError},
      {"same name is fine in a duplicate key", 7, "pear", "9.20", 5, NoError},
  };
  for (const Case& c : cases) {
    f.clearBuffer();
    f.rec.Number = c.number;
    f.rec.Name = c.name;
    f.rec.Amount = Number::parse(c.amount);
    f.rec.Group = c.group;
    EXPECT_EQ(f.add(), c.code) << c.what;
  }
  // Five from SetUp plus the two adds that worked.
  EXPECT_EQ(f.records(), 7);
}

TEST_F(KeyedFileTest, GetFindsFirstEqualAndMissClearsBuffer) {
  f.clearBuffer();
  f.rec.Name = "APPLE";
  ASSERT_EQ(f.get(KeyName), 0);
  EXPECT_EQ(f.rec.Number, 1);  // two apples: the first by position
  f.clearBuffer();
  f.rec.Number = 0;
  EXPECT_EQ(f.get(KeyNumber), RecordNotFoundErr) << "blank entries are not in the key";
  f.rec.Number = 99;
  f.rec.Name = "left over";
  // The miss clears the buffer, so the name left in it is gone.
  EXPECT_EQ(f.get(KeyNumber), RecordNotFoundErr);
  EXPECT_EQ(f.rec.Name.trimmed(), "");
  EXPECT_EQ(f.put(), RecordNotAvailErr) << "a miss leaves no current record";
}

TEST_F(KeyedFileTest, SetFromBufferThenNextAndPrevious) {
  f.clearBuffer();
  f.rec.Name = "b";
  // "b" falls between the apples and fig, so next() reads fig and previous() reads the last apple.
  f.setFromBuffer(KeyName);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.rec.Name.trimmed(), "fig");
  f.rec.Name = "b";
  f.setFromBuffer(KeyName);
  ASSERT_EQ(f.previous(), 0);
  EXPECT_EQ(f.rec.Number, 2);  // last apple
  // From the end backwards; walking off the end is a read failure and leaves no current record.
  f.set(KeyNumber);
  // Right after set, previous() starts from the end of the key.
  ASSERT_EQ(f.previous(), 0);
  EXPECT_EQ(f.rec.Number, 4);
  // Number 4 is the last in KeyNumber.
  EXPECT_EQ(f.next(), RecordNotAvailErr);
  EXPECT_FALSE(f.hasCurrent());
  // reset: the next read is the record at the position, then the ones after it in key order.
  f.clearBuffer();
  f.rec.Number = 3;
  ASSERT_EQ(f.get(KeyNumber), 0);
  std::int64_t pos = f.position();
  f.set(KeyNumber);
  f.next();
  // reset returns to record 3's position after the walk moved past it.
  ASSERT_EQ(f.reset(KeyNumber, pos), 0);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.rec.Number, 3);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.rec.Number, 4);
}

// Copies of the buffer hold their own record: copied, moved (the source is then empty) and
// assigned over one another, each keeps what it was given.
TEST_F(KeyedFileTest, RecordCopiesKeepTheirOwnRecord) {
  f.clearBuffer();
  f.rec.Number = 4;
  ASSERT_EQ(f.get(KeyNumber), 0);
  // The copy holds fig's record apart from the buffer that is cleared below.
  RecordCopy fig = f.saveBuffer();
  RecordCopy copied = fig;
  RecordCopy moved = std::move(fig);
  EXPECT_TRUE(fig.empty());
  fig = copied;  // a copy into a moved-from one
  f.clearBuffer();
  for (const RecordCopy* c : {&fig, &copied, &moved}) {
    ASSERT_FALSE(c->empty());
    EXPECT_EQ(static_cast<const ItemRec*>(c->data())->Number, 4);
    EXPECT_EQ(static_cast<const ItemRec*>(c->data())->Name, "fig");
  }
  moved = RecordCopy();  // a move from an empty one empties it
  EXPECT_TRUE(moved.empty());
  std::vector<RecordCopy> many(40, copied);  // moved as the vector grows
  // Built from the cleared buffer, so its Number is 0.
  many.emplace_back(f.decl().layout, f.record());
  EXPECT_EQ(static_cast<const ItemRec*>(many[39].data())->Name, "fig");
  EXPECT_EQ(static_cast<const ItemRec*>(many[40].data())->Number, 0);
}

TEST_F(KeyedFileTest, ResetToARecordReadBeforeWhetherStoredOrNot) {
  // The fig (number 4), as a list keeps a row it showed.
  f.clearBuffer();
  f.rec.Number = 4;
  ASSERT_EQ(f.get(KeyNumber), 0);
  RecordCopy fig = f.saveBuffer();
  std::int64_t pos = f.position();
  struct Case {
    const char* what;
    int key;
    std::vector<LONG> after, before;  // next and previous reads from there
  };
  // While fig is stored, each direction reads fig itself first, then its neighbours in key order.
  const Case stored[] = {
      {"names, ties by position", KeyName, {4, 3}, {4, 2, 1, 0}},
      {"descending amount", KeyAmount, {4, 3, 1}, {4, 2}},
      {"stored order", -1, {4}, {4, 2, 0, 1, 3}},
  };
  // Once fig is gone the walk resumes at its neighbours: by name, pear is after it, and apple (2)
  // and the rest are before it.
  const Case gone[] = {
      {"names, ties by position", KeyName, {3}, {2, 1, 0}},
      {"descending amount", KeyAmount, {3, 1}, {2}},
      {"stored order", -1, {}, {2, 0, 1, 3}},
  };
  auto read = [&](int key, bool forward) {
    std::vector<LONG> out;
    // Each read starts again from fig's saved record and position.
    EXPECT_EQ(f.resetTo(key, fig.data(), pos), 0);
    while ((forward ? f.next() : f.previous()) == 0) out.push_back(f.rec.Number);
    return out;
  };
  for (const Case& c : stored) {
    EXPECT_EQ(read(c.key, true), c.after) << c.what;
    EXPECT_EQ(read(c.key, false), c.before) << c.what;
  }
  ASSERT_EQ(f.getPosition(pos), 0);
  // Deleting fig makes the saved copy point at a record no longer stored.
  ASSERT_EQ(f.del(), 0);
  for (const Case& c : gone) {
    EXPECT_EQ(read(c.key, true), c.after) << c.what << ", deleted";
    EXPECT_EQ(read(c.key, false), c.before) << c.what << ", deleted";
  }
  // A large read-ahead changes what is read in one go, not what is read.
  f.setReadAhead(100000);
  EXPECT_EQ(readAll(f, KeyName), (std::vector<LONG>{0, 1, 2, 3}));
}

TEST_F(KeyedFileTest, PutAndDeleteWorkOnTheCurrentRecordDuringAWalk) {
  f.set(KeyNumber);
  std::vector<LONG> seen;
  while (f.next() == 0) {
    // The walk keeps going after the delete at 2 and the put at 3, and every number is read once.
    seen.push_back(f.rec.Number);
    if (f.rec.Number == 2) {
      ASSERT_EQ(f.del(), 0);
    }
    if (f.rec.Number == 3) {
      f.rec.Name = "quince";
      ASSERT_EQ(f.put(), 0);
    }
  }
  EXPECT_EQ(seen, (std::vector<LONG>{1, 2, 3, 4}));
  EXPECT_EQ(readAll(f, KeyNumber), (std::vector<LONG>{1, 3, 4}));
  f.rec.Number = 3;
  f.get(KeyNumber);
  EXPECT_EQ(f.rec.Name.trimmed(), "quince");
  EXPECT_EQ(f.del(), 0);
  // After a delete there is no current record for a second one.
  EXPECT_EQ(f.del(), RecordNotAvailErr);
}

TEST_F(KeyedFileTest, PutFieldsWritesOnlyTheNamedFields) {
  f.rec.Number = 3;
  ASSERT_EQ(f.get(KeyNumber), 0);
  const std::int64_t pear = f.position();
  f.rec.Number = 9;  // changed in the buffer but not named: stays as stored
  f.rec.Name = "quince";
  ASSERT_EQ(f.putFields(pear, {"Name"}), 0) << f.errorText();
  // putFields keeps the file on the written record and leaves no error.
  EXPECT_EQ(f.position(), pear);
  EXPECT_EQ(f.error(), 0);
  ASSERT_EQ(f.getPosition(pear), 0);
  EXPECT_EQ(f.rec.Number, 3);
  EXPECT_EQ(f.rec.Name.trimmed(), "quince");

  ASSERT_EQ(f.del(), 0);
  EXPECT_EQ(f.putFields(pear, {"Name"}), RecordNotAvailErr) << "a record gone is not written back";
  EXPECT_FALSE(f.hasCurrent());
  // An unknown field name throws instead of returning a code.
  EXPECT_THROW(f.putFields(pear, {"NoSuchField"}), std::invalid_argument);
}

TEST_F(KeyedFileTest, AWalkSeesWhatAnotherThreadWroteMeanwhile) {
  f.set(KeyNumber);
  // Another thread deletes 3 and adds 5 before the next step.
  ASSERT_EQ(f.next(), 0);  // 1; rows beyond it may already be read ahead
  std::thread([] {
    ItemFile other{itemDecl()};
    ASSERT_EQ(other.open(), 0);
    other.rec.Number = 3;
    ASSERT_EQ(other.get(KeyNumber), 0);
    ASSERT_EQ(other.del(), 0);
    addItem(other, 5, "x", "0.01", 9);
  }).join();
  std::vector<LONG> rest;
  while (f.next() == 0) rest.push_back(f.rec.Number);
  // Rows ahead that may have been read early still reflect the write: 3 is gone and 5 appears.
  EXPECT_EQ(rest, (std::vector<LONG>{2, 4, 5}));
}

TEST_F(KeyedFileTest, AWalkSeesWhatAnotherProgramWroteMeanwhile) {
  f.set(KeyNumber);
  ASSERT_EQ(f.next(), 0);  // 1; rows beyond it may already be read ahead
  ASSERT_EQ(f.next(), 0);  // 2
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // another process, with a connection of its own
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2("ITEMS.tps", &db, SQLITE_OPEN_READWRITE, nullptr);
    // The child's raw connection registers TrevCollation before writing, as every raw writer in
    // these tests does.
    if (rc == SQLITE_OK) TrevCollation::registerOn(db);
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(db, "DELETE FROM data WHERE Number = 3; INSERT INTO data (Number, Name) VALUES (5, 'x')",
                        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    _exit(rc == SQLITE_OK ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<LONG> rest;
  while (f.next() == 0) rest.push_back(f.rec.Number);
  // Record 3 was deleted and 5 added by the other process, so after 2 come 4 and 5.
  EXPECT_EQ(rest, (std::vector<LONG>{4, 5}));
}

// A walk whose first window holds the rows ahead (the run before it was as long), and a write
// between two steps: through the layer in another thread, or by a connection of its own as
// another program writes (seen within the layer's stated time, waited for here).
TEST_F(KeyedFileTest, AWriteBetweenTwoStepsIsSeenByTheNextStepInEitherDirection) {
  // The helper opens its own ItemFile, finds the record by number and applies the edit to it.
  auto change = [](LONG number, void (*edit)(ItemFile&)) {
    ItemFile w{itemDecl()};
    ASSERT_EQ(w.open(), 0);
    w.rec.Number = number;
    ASSERT_EQ(w.get(KeyNumber), 0);
    edit(w);
  };
  struct Case {
    const char* what;
    const char* sql;                     // on rows numbered 10, 20, ... 400
    std::function<void()> throughLayer;  // the same write
    bool forward;                        // the steps after it, the walk standing on 110
    std::vector<std::string> then;
  } cases[] = {
      {"a row ahead removed",
       "DELETE FROM data WHERE Number = 130",
       [&] { change(130, [](ItemFile& w) { ASSERT_EQ(w.del(), 0); }); },
       true,
       {"120 n120", "140 n140", "150 n150"}},
      {"a row added ahead",
       "INSERT INTO data (Number, Name) VALUES (125, 'new')",
       [&] {
         ItemFile w{itemDecl()};
         ASSERT_EQ(w.open(), 0);
         addItem(w, 125, "new", "0", 0);
       },
       true,
       {"120 n120", "125 new", "130 n130"}},
      {"a row ahead changed",
       "UPDATE data SET Name = 'changed' WHERE Number = 120",
       [&] {
         change(120, [](ItemFile& w) {
           w.rec.Name = "changed";
           ASSERT_EQ(w.put(), 0);
         });
       },
       true,
       {"120 changed", "130 n130", "140 n140"}},
      {"a row ahead moved behind",
       "UPDATE data SET Number = 105 WHERE Number = 120",
       [&] {
         change(120, [](ItemFile& w) {
           w.rec.Number = 105;
           ASSERT_EQ(w.put(), 0);
         });
       },
       true,
       {"130 n130", "140 n140", "150 n150"}},
      {"turned back: the row behind removed",
       "DELETE FROM data WHERE Number = 100",
       [&] { change(100, [](ItemFile& w) { ASSERT_EQ(w.del(), 0); }); },
       false,
       {"90 n90", "80 n80", "70 n70"}},
      {"turned back: a row added behind",
       "INSERT INTO data (Number, Name) VALUES (105, 'new')",
       [&] {
         ItemFile w{itemDecl()};
         ASSERT_EQ(w.open(), 0);
         addItem(w, 105, "new", "0", 0);
       },
       false,
       {"105 new", "100 n100", "90 n90"}},
      {"turned back: nothing written", nullptr, nullptr, false, {"100 n100", "90 n90", "80 n80"}},
  };
  auto steps = [&](int count, bool forward) {
    std::vector<std::string> got;
    for (int i = 0; i < count && (forward ? f.next() : f.previous()) == 0; ++i)
      got.push_back(std::to_string(f.rec.Number) + " " + f.rec.Name.trimmed());
    return got;
  };
  for (bool layer : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (layer ? ", through the layer in another thread" : ", by another program"));
      // Each case starts from an emptied file refilled with 40 rows numbered 10 to 400.
      ASSERT_EQ(f.empty(), 0);
      for (LONG n = 10; n <= 400; n += 10) addItem(f, n, "n" + std::to_string(n), std::to_string(n).c_str(), 1);
      f.rec.Number = 200;
      f.setFromBuffer(KeyNumber);
      ASSERT_EQ(steps(20, true).size(), 20u);  // a run of twenty: the next reads as many at once
      f.rec.Number = 100;
      f.setFromBuffer(KeyNumber);
      // The walk now stands on 110.
      ASSERT_EQ(steps(2, true), (std::vector<std::string>{"100 n100", "110 n110"}));
      if (c.sql && layer) std::thread(c.throughLayer).join();
      if (c.sql && !layer) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2("ITEMS.tps", &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        TrevCollation::registerOn(other);
        EXPECT_EQ(sqlite3_exec(other, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      // For example, in "a row ahead moved behind" 120 becomes 105, so the forward steps from 110
      // read 130, 140 and 150.
      EXPECT_EQ(steps(static_cast<int>(c.then.size()), c.forward), c.then);
    }
  }
}

TEST_F(KeyedFileTest, CollationFoldsCaseAndAccents) {
  f.empty();
  const char* names[] = {"ek", "Êk", "el", "ëa", "ÉB", "ez", "Ôf", "oa", "E"};
  LONG n = 1;
  for (const char* s : names) {
    addItem(f, n, s, "0", static_cast<SHORT>(n));
    ++n;
  }
  std::vector<std::string> got;
  f.set(KeyName);
  while (f.next() == 0) got.push_back(f.rec.Name.trimmed());
  // Case and accent are folded, so ëa and ÉB come before ek, and ek ties with Êk and is ordered by
  // position.
  EXPECT_EQ(got, (std::vector<std::string>{"E", "ëa", "ÉB", "ek", "Êk", "el", "ez", "oa", "Ôf"}));
  f.rec.Name = "EK";
  ASSERT_EQ(f.get(KeyName), 0);
  // "EK" equals both ek and Êk, and the get finds the first by position.
  EXPECT_EQ(f.rec.Name.trimmed(), "ek");
  f.rec.Name = "êk";
  f.setFromBuffer(KeyName);
  ASSERT_EQ(f.next(), 0);
  // "êk" as a start point lands on the first equal entry, ek.
  EXPECT_EQ(f.rec.Name.trimmed(), "ek");
}

TEST_F(KeyedFileTest, ATransactionCoversSeveralFilesAndRollsBackWhole) {
  static FileDecl other = [] {
    FileDecl d = itemDecl();
    d.label = "Others";
    d.physicalName = "others";
    return d;
  }();
  ItemFile g{other};
  ASSERT_EQ(g.create(), 0);
  ASSERT_EQ(g.open(), 0);
  ASSERT_EQ(LOGOUT(2, {&f, &g}), 0);
  addItem(f, 10, "ten", "10", 10);
  addItem(g, 10, "ten", "10", 10);
  // A LOGOUT while the thread's transaction is active is refused.
  EXPECT_EQ(LOGOUT(2, {&f}), LogoutActiveErr);
  ASSERT_EQ(ROLLBACK(), 0);
  // The rollback undid both files: f back to its five records, g empty.
  EXPECT_EQ(f.records(), 5);
  EXPECT_EQ(g.records(), 0);
  ASSERT_EQ(LOGOUT(2, {&f, &g}), 0);
  addItem(f, 11, "eleven", "11", 11);
  addItem(g, 11, "eleven", "11", 11);
  ASSERT_EQ(COMMIT(), 0);
  EXPECT_EQ(f.records(), 6);
  EXPECT_EQ(g.records(), 1);
}

TEST_F(KeyedFileTest, AnotherThreadsTransactionMakesLogoutWaitThenFail) {
  ASSERT_EQ(LOGOUT(1, {&f}), 0);
  int code = -1;
  std::thread([&] {
    ItemFile other{itemDecl()};
    other.open();
    code = LOGOUT(1, {&other});
  }).join();
  // The other thread's LOGOUT waits and then fails with NoAccessErr while this thread's
  // transaction is open.
  EXPECT_EQ(code, NoAccessErr);
  // COMMIT ends the transaction so TearDown finds none active.
  COMMIT();
}

TEST_F(KeyedFileTest, AutoNumbersFromTwoThreadsNeverClash) {
  auto work = [] {
    ItemFile t{itemDecl()};
    ASSERT_EQ(t.open(), 0);
    // A long lock wait lets each thread wait for the other's adds rather than fail.
    t.setLockWait(10000);
    for (int i = 0; i < 40; ++i) {
      t.clearBuffer();
      ASSERT_EQ(t.addAutoNumbered(KeyNumber), 0) << t.errorText();
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  std::vector<LONG> numbers = readAll(f, KeyNumber);
  // Records 1 to 4 (the blank 0 is left out of KeyNumber) plus 80 new ones make 84, with no gaps
  // or repeats.
  ASSERT_EQ(numbers.size(), 84u);
  for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<LONG>(i + 1));
}

TEST_F(KeyedFileTest, AutoNumbersOnAKeyWithPlacesAreWholeNumbers) {
  struct Case {
    const char* highest;  // the key's highest stored value before the add ("": none stored)
    const char* next;     // the number given, or "" when none is left (90)
  };
  // A key with places still gets the next whole number: 7.25 gives 8.00, -3.50 gives -3.00, and
  // with nothing stored the first is 1.00.
  const Case cases[] = {{"", "1.00"},
                        {"5.00", "6.00"},
                        {"7.25", "8.00"},
                        {"-3.50", "-3.00"},
                        {"99999.00", ""}};  // seven digits, two places
  for (const Case& c : cases) {
    ASSERT_EQ(f.empty(), 0);
    if (*c.highest) addItem(f, 1, "top", c.highest, 1);
    f.clearBuffer();
    f.rec.Number = 2;
    int e = f.addAutoNumbered(KeyAmount);
    if (!*c.next) {
      EXPECT_EQ(e, FileSystemErr) << c.highest;
      EXPECT_NE(f.errorText().find("no number left"), std::string::npos) << f.errorText();
      // The failed add leaves only "top".
      EXPECT_EQ(f.records(), 1) << "nothing added after " << c.highest;
      continue;
    }
    ASSERT_EQ(e, 0) << c.highest << ": " << f.errorText();
    EXPECT_EQ(f.rec.Amount.text(), std::string_view(c.next)) << "after " << c.highest;
    f.rec.Number = 2;
    ASSERT_EQ(f.get(KeyNumber), 0);
    EXPECT_EQ(f.rec.Amount.text(), std::string_view(c.next)) << "as stored, after " << c.highest;
  }
}

// Files that are not ours, or are damaged, are refused by name and never written to.
class ForeignFileTest : public DataDir {};

TEST_F(ForeignFileTest, RefusedAndLeftUntouched) {
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  // This writes "items.TPS", so matching the file name without case is exercised as well.
  auto writeBytes = [](std::string bytes) { std::ofstream("items.TPS", std::ios::binary) << bytes; };
  auto sqliteWith = [](const char* sql) {
    sqlite3* db;
    sqlite3_open("ITEMS.tps", &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
  };
  const Case cases[] = {
      {"empty file", [&] { writeBytes(""); }},
      {"text file", [&] { writeBytes(std::string(300, 'x')); }},
      {"damaged header", [&] { writeBytes("SQLite format 3" + std::string(1, '\0') + std::string(4000, '\xff')); }},
      {"another program's database", [&] { sqliteWith("CREATE TABLE t(a); INSERT INTO t VALUES (1);"); }},
      {"ours but another file",
       [&] {
         // Same layout and keys under another label, so only the label tells it apart.
         static FileDecl d = [] {
           FileDecl x = itemDecl();
           x.label = "Other";
           return x;
         }();
         ItemFile o{d};
         o.create();
       }},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty directory.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    c.make();
    // The path is whichever name the case wrote.
    std::string path = std::filesystem::exists("items.TPS") ? "items.TPS" : "ITEMS.tps";
    std::ifstream in(path, std::ios::binary);
    std::string before((std::istreambuf_iterator<char>(in)), {});
    ItemFile f{itemDecl()};
    EXPECT_EQ(f.open(), BadFileErr) << c.what;
    EXPECT_NE(f.errorText().find(path), std::string::npos) << c.what << ": " << f.errorText();
    EXPECT_EQ(f.create(), BadFileErr) << c.what;
    // A second open must still see a bad file and never fall through to a layout mismatch.
    EXPECT_NE(f.open(), InvalidRecordErr) << c.what;
    std::ifstream again(path, std::ios::binary);
    std::string after((std::istreambuf_iterator<char>(again)), {});
    EXPECT_EQ(before, after) << c.what;
  }
}

TEST_F(ForeignFileTest, NamesAreMatchedWithoutCase) {
  {
    ItemFile f{itemDecl()};
    ASSERT_EQ(f.create(), 0);
  }
  std::filesystem::rename("ITEMS.tps", "Items.TPS");
  ItemFile f{itemDecl()};
  ASSERT_EQ(f.open(), 0) << f.errorText();
  // create on a file that exists under another case keeps it instead of making a second one.
  EXPECT_EQ(f.create(), 0) << "an existing file is kept";
  EXPECT_FALSE(std::filesystem::exists("ITEMS.tps"));
}

}  // namespace
}  // namespace trev::test
