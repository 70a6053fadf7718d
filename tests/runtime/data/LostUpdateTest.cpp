// A record rewritten after another writer changed it: the change read over is never lost.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/data/FileTransaction.h"
#include "runtime/data/KeyedFile.h"
#include "tests/runtime/data/DataFixture.h"

namespace trev::test {
namespace {

class LostUpdateTest : public DataDir {
 protected:
  void SetUp() override {
    DataDir::SetUp();
    ASSERT_EQ(a.create(), 0) << a.errorText();
    ASSERT_EQ(a.open(), 0) << a.errorText();
    addItem(a, 1, "Anna", "1.00", 1);
    addItem(a, 2, "Ben", "2.00", 2);
    ASSERT_EQ(b.open(), 0) << b.errorText();
  }
  // The stored record of a number, read through a connection of its own.
  static ItemRec stored(LONG n) {
    ItemFile c{itemDecl()};
    EXPECT_EQ(c.open(ReadOnly), 0);
    c.rec.Number = n;
    EXPECT_EQ(c.get(KeyNumber), 0);
    return c.rec;
  }
  static int readNumber(ItemFile& f, LONG n) {
    f.rec.Number = n;
    return f.get(KeyNumber);
  }
  ItemFile a{itemDecl()}, b{itemDecl()};  // two writers, each on its own connection
};

// A reads record 1, then the other writer does something to it, then A writes its change.
TEST_F(LostUpdateTest, AChangeIsWrittenOnlyOverTheRecordItWasMadeTo) {
  struct Case {
    const char* what;
    std::function<void(ItemFile&)> meanwhile;  // by the other writer, after A read
    int put;                                   // what A's put gives
    const char* storedName;                    // record 1 afterwards
    SHORT storedGroup;
  };
  const Case cases[] = {
      {"nothing happened", [](ItemFile&) {}, 0, "Anna", 7},
      {"another changed the name",
       [](ItemFile& o) {
         ASSERT_EQ(readNumber(o, 1), 0);
         o.rec.Name = "Annie";
         ASSERT_EQ(o.put(), 0);
       },
       RecordChangedErr, "Annie", 1},
      {"another changed the case of a letter only",
       [](ItemFile& o) {
         ASSERT_EQ(readNumber(o, 1), 0);
         o.rec.Name = "ANNA";
         ASSERT_EQ(o.put(), 0);
       },
       RecordChangedErr, "ANNA", 1},
      {"another wrote the same values back",
       [](ItemFile& o) {
         ASSERT_EQ(readNumber(o, 1), 0);
         ASSERT_EQ(o.put(), 0);
       },
       0, "Anna", 7},
      {"another changed a different record",
       [](ItemFile& o) {
         ASSERT_EQ(readNumber(o, 2), 0);
         o.rec.Name = "Benny";
         ASSERT_EQ(o.put(), 0);
       },
       0, "Anna", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(readNumber(a, 1), 0);  // back to Anna, group 1 before each case
    a.rec.Name = "Anna";
    a.rec.Group = 1;
    ASSERT_EQ(a.put(), 0);
    ASSERT_EQ(readNumber(a, 1), 0);
    c.meanwhile(b);
    a.rec.Group = 7;
    EXPECT_EQ(a.put(), c.put) << a.errorText();
    ItemRec now = stored(1);
    EXPECT_EQ(now.Name.trimmed(), c.storedName);
    EXPECT_EQ(now.Group, c.storedGroup);
    if (c.put == RecordChangedErr) {
      // The buffer shows the record as stored now; made again on it, the change is written.
      EXPECT_EQ(a.rec.Name.trimmed(), c.storedName);
      EXPECT_EQ(a.rec.Group, 1);
      EXPECT_TRUE(a.hasCurrent());
      a.rec.Group = 7;
      EXPECT_EQ(a.put(), 0) << a.errorText();
      EXPECT_EQ(stored(1).Group, 7);
      EXPECT_EQ(stored(1).Name.trimmed(), c.storedName);
    }
  }
}

TEST_F(LostUpdateTest, ARecordDeletedMeanwhileIsNotFoundAndNotWritten) {
  ASSERT_EQ(readNumber(a, 1), 0);
  ASSERT_EQ(readNumber(b, 1), 0);
  ASSERT_EQ(b.del(), 0);
  a.rec.Group = 7;
  EXPECT_EQ(a.put(), RecordNotFoundErr);
  EXPECT_FALSE(a.hasCurrent());
  EXPECT_EQ(a.records(), 1);
}

TEST_F(LostUpdateTest, AnotherProcessesChangeIsSeenToo) {
  a.set(KeyNumber);
  ASSERT_EQ(a.next(), 0);  // read in a walk, as lists and recalculations read
  ASSERT_EQ(a.rec.Number, 1);
  pid_t child = fork();
  if (child == 0) {
    ItemFile o{itemDecl()};
    if (o.open() != 0 || readNumber(o, 1) != 0) _exit(1);
    o.rec.Name = "Annie";
    _exit(o.put() == 0 ? 0 : 2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  a.rec.Amount = Number::parse("9.99");
  EXPECT_EQ(a.put(), RecordChangedErr);
  EXPECT_EQ(stored(1).Name.trimmed(), "Annie");
  EXPECT_EQ(stored(1).Amount.text(), "1.00");
}

// A reads record 2 (Ben, the last), then the other writer does something, then A deletes what
// it read. A delete, like a change, goes ahead only over the record as read.
TEST_F(LostUpdateTest, ADeleteRemovesOnlyTheRecordItWasMadeOn) {
  struct Case {
    const char* what;
    std::function<void(ItemFile&)> meanwhile;  // by the other writer, after A read
    int del;                                   // what A's delete gives
    std::vector<std::string> storedNames;      // the file afterwards, by number
  };
  const Case cases[] = {
      {"nothing happened", [](ItemFile&) {}, 0, {"Anna"}},
      {"another deleted it and added a record that took its position",
       [](ItemFile& o) {
         ASSERT_EQ(readNumber(o, 2), 0);
         ASSERT_EQ(o.del(), 0);
         addItem(o, 3, "Ostrich", "3.00", 3);
         ASSERT_EQ(o.position(), 2) << "the new record has the freed position";
       },
       RecordChangedErr,
       {"Anna", "Ostrich"}},
      {"another corrected it",
       [](ItemFile& o) {
         ASSERT_EQ(readNumber(o, 2), 0);
         o.rec.Amount = Number::parse("2.50");
         ASSERT_EQ(o.put(), 0);
       },
       RecordChangedErr,
       {"Anna", "Ben"}},
      {"another deleted it",
       [](ItemFile& o) {
         ASSERT_EQ(readNumber(o, 2), 0);
         ASSERT_EQ(o.del(), 0);
       },
       RecordNotFoundErr,
       {"Anna"}},
      {"another wrote the same values back",
       [](ItemFile& o) {
         ASSERT_EQ(readNumber(o, 2), 0);
         ASSERT_EQ(o.put(), 0);
       },
       0,
       {"Anna"}},
      {"another changed a different record",
       [](ItemFile& o) {
         ASSERT_EQ(readNumber(o, 1), 0);
         o.rec.Group = 5;
         ASSERT_EQ(o.put(), 0);
       },
       0,
       {"Anna"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Anna and Ben again before each case, Ben last.
    ASSERT_EQ(a.empty(), 0);
    addItem(a, 1, "Anna", "1.00", 1);
    addItem(a, 2, "Ben", "2.00", 2);
    ASSERT_EQ(readNumber(a, 2), 0);
    c.meanwhile(b);
    EXPECT_EQ(a.del(), c.del) << a.errorText();
    EXPECT_EQ(a.records(), static_cast<std::int64_t>(c.storedNames.size()));
    std::vector<std::string> names;
    a.set(KeyNumber);
    while (a.next() == 0) names.push_back(std::string(a.rec.Name.trimmed()));
    EXPECT_EQ(names, c.storedNames);
  }
}

// The refused delete leaves the stored record in the buffer as the record read: a second
// delete, made on what is now shown, removes it.
TEST_F(LostUpdateTest, ARefusedDeleteShowsTheStoredRecordAndMayBeMadeAgain) {
  ASSERT_EQ(readNumber(a, 2), 0);
  ASSERT_EQ(readNumber(b, 2), 0);
  b.rec.Name = "Benjamin";
  ASSERT_EQ(b.put(), 0);
  EXPECT_EQ(a.del(), RecordChangedErr);
  EXPECT_EQ(a.rec.Name.trimmed(), "Benjamin");
  EXPECT_TRUE(a.hasCurrent());
  EXPECT_EQ(a.del(), 0) << a.errorText();
  EXPECT_EQ(a.records(), 1);
}

// The second user in another process: Goose deleted there and Ostrich added in its place.
TEST_F(LostUpdateTest, AnotherProcessesDeleteAndAddIsSeenByADelete) {
  a.set(KeyNumber);
  ASSERT_EQ(a.next(), 0);
  ASSERT_EQ(a.next(), 0);  // read in a walk, as lists read
  ASSERT_EQ(a.rec.Name.trimmed(), "Ben");
  pid_t child = fork();
  if (child == 0) {
    ItemFile o{itemDecl()};
    if (o.open() != 0 || readNumber(o, 2) != 0 || o.del() != 0) _exit(1);
    o.clearBuffer();
    o.rec.Number = 3;
    o.rec.Name = "Ostrich";
    if (o.add() != 0) _exit(2);
    _exit(o.position() == 2 ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(a.del(), RecordChangedErr);
  EXPECT_EQ(a.records(), 2);
  EXPECT_EQ(stored(3).Name.trimmed(), "Ostrich");
}

// Inside a transaction a delete compares too, and what it removed comes back with a rollback.
TEST_F(LostUpdateTest, ADeleteInsideATransactionCompares) {
  ASSERT_EQ(readNumber(a, 1), 0);
  ASSERT_EQ(readNumber(b, 1), 0);
  b.rec.Name = "Annie";
  ASSERT_EQ(b.put(), 0);
  ASSERT_EQ(LOGOUT(2, {&a}), 0);
  EXPECT_EQ(a.del(), RecordChangedErr);
  EXPECT_EQ(a.del(), 0) << "made again on the record shown: " << a.errorText();
  ASSERT_EQ(ROLLBACK(), 0);
  EXPECT_EQ(stored(1).Name.trimmed(), "Annie");
  // Emptying a file by reading and deleting each record still works, in a batch and without.
  a.set(KeyNumber);
  while (a.next() == 0) ASSERT_EQ(a.del(), 0) << a.errorText();
  EXPECT_EQ(a.records(), 0);
}

// Inside a transaction the comparison runs under the transaction's lock; a rollback puts
// back the record as read before it, so writing again is not taken for another's change.
TEST_F(LostUpdateTest, InsideATransactionAndAfterItsRollback) {
  ASSERT_EQ(readNumber(a, 1), 0);
  ASSERT_EQ(readNumber(b, 1), 0);
  b.rec.Name = "Annie";
  ASSERT_EQ(b.put(), 0);
  ASSERT_EQ(LOGOUT(2, {&a}), 0);
  a.rec.Group = 7;
  EXPECT_EQ(a.put(), RecordChangedErr);
  ASSERT_EQ(ROLLBACK(), 0);

  ASSERT_EQ(readNumber(a, 1), 0);
  ASSERT_EQ(LOGOUT(2, {&a}), 0);
  a.rec.Group = 8;
  ASSERT_EQ(a.put(), 0);
  ASSERT_EQ(ROLLBACK(), 0);
  EXPECT_EQ(stored(1).Group, 1);
  a.rec.Group = 9;
  EXPECT_EQ(a.put(), 0) << "the rolled-back write is no other writer's change: " << a.errorText();
  EXPECT_EQ(stored(1).Group, 9);
  EXPECT_EQ(stored(1).Name.trimmed(), "Annie");
}

// What every recalculation does: read each record in turn and write it back, some twice,
// some added just before; and a batch of changes.
TEST_F(LostUpdateTest, ReadingAndWritingInALoopStillWorks) {
  addItem(a, 3, "Cato", "3.00", 3);
  a.rec.Group = 30;
  ASSERT_EQ(a.put(), 0) << "a record just added is the record read";
  a.set(KeyNumber);
  while (a.next() == 0) {
    a.rec.When = 5;
    ASSERT_EQ(a.put(), 0) << a.errorText();
    a.rec.Group = static_cast<SHORT>(a.rec.Group + 100);
    ASSERT_EQ(a.put(), 0) << "written twice: " << a.errorText();
  }
  ASSERT_EQ(a.stream(), 0);
  a.set(KeyNumber);
  while (a.next() == 0) {
    a.rec.When = 6;
    ASSERT_EQ(a.put(), 0) << a.errorText();
  }
  ASSERT_EQ(a.flush(), 0);
  for (LONG n : {1, 2, 3}) {
    EXPECT_EQ(stored(n).When.day, 6);
    EXPECT_GE(stored(n).Group, 100);
  }
}

}  // namespace
}  // namespace trev::test
