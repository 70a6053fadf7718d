/*
 * Tests cascades between parent and child files through the Relate managers. Deleting a parent
 * removes only its own children, and renumbering it carries them to the new number. A failure part
 * way through a cascade leaves parent and children as they were, with one message. A cascade gives
 * up with a Transaction Error when another thread holds the child file in a transaction.
 * amortizations builds the shared family, fetchAmort loads a parent before Delete or Update acts
 * on it, and entries reads every child back in KeyDate order.
 */
#include <sqlite3.h>

#include "tests/core/model/ModelFixture.h"

namespace trev::test {
namespace {

class Relations : public ModelTest {
 protected:
  // Amortization 1 with entries on days 10, 20, 30; amortization 3 with one entry on day 10.
  static void amortizations() {
    // Both files are opened through their Relate managers so that Insert, Delete and Update see
    // the relation.
    ASSERT_EQ(RelateDbAmort().Open(), 0);
    ASSERT_EQ(RelateDbAEntries().Open(), 0);
    // Number 2 is left free on purpose, as the target of the renumbering case.
    for (LONG n : {1, 3}) {
      DbAmort().clearBuffer();
      DbAmort().rec.AmortNumber = n;
      ASSERT_EQ(AccessDbAmort().Insert(), 0);
    }
    for (auto [n, day] : {std::pair{1, 10}, {1, 20}, {1, 30}, {3, 10}}) {
      DbAEntries().clearBuffer();
      DbAEntries().rec.AmortNumber = n;
      DbAEntries().rec.Date = day;
      ASSERT_EQ(AccessDbAEntries().Insert(), 0);
    }
  }
  // (amortization, day) of every entry in key order.
  static std::vector<std::pair<LONG, LONG>> entries() {
    std::vector<std::pair<LONG, LONG>> out;
    // Every call walks the whole file from the start of KeyDate, so the result is comparable
    // between calls.
    DbAEntries().set(DbAEntriesFile::KeyDate);
    while (DbAEntries().next() == 0) out.emplace_back(DbAEntries().rec.AmortNumber, DbAEntries().rec.Date.day);
    return out;
  }
  // Delete and Update act on the record in the buffer, so the parent must be fetched first.
  static void fetchAmort(LONG n) {
    DbAmort().rec.AmortNumber = n;
    ASSERT_EQ(AccessDbAmort().TryFetch(DbAmortFile::KeyNumber), 0);
  }
  using Entries = std::vector<std::pair<LONG, LONG>>;
};

TEST_F(Relations, DeletingAParentDeletesItsChildrenOnly) {
  onThread([] {
    amortizations();
    fetchAmort(1);
    // Only the three entries of amortization 1 go, and (3, 10) and parent 3 stay.
    ASSERT_EQ(RelateDbAmort().Delete(false), 0);
    EXPECT_EQ(entries(), (Entries{{3, 10}}));
    EXPECT_EQ(DbAmort().records(), 1);
  });
}

TEST_F(Relations, ChangingAParentNumberCarriesItsChildren) {
  onThread([] {
    ASSERT_EQ(RelateStatsProjects().Open(), 0);
    ASSERT_EQ(RelateStatsEntries().Open(), 0);
    StatsProjects().rec.ProjNumber = 1;
    ASSERT_EQ(AccessStatsProjects().Insert(), 0);
    for (int x = 1; x <= 3; ++x) {
      StatsEntries().rec.ProjNumber = 1;
      StatsEntries().rec.XValue = x;
      // Entries are written with add(), straight to the file, since only the parent's Update is
      // under test.
      ASSERT_EQ(StatsEntries().add(), 0);
    }
    StatsProjects().rec.ProjNumber = 1;
    ASSERT_EQ(AccessStatsProjects().TryFetch(StatsProjectsFile::KeyNumber), 0);
    // The fetched project 1 gets the new number 5, and Update must move its three entries along.
    StatsProjects().rec.ProjNumber = 5;
    ASSERT_EQ(RelateStatsProjects().Update(), 0);
    std::vector<int> projects;
    StatsEntries().set(StatsEntriesFile::KeyXval);
    while (StatsEntries().next() == 0) projects.push_back(StatsEntries().rec.ProjNumber);
    EXPECT_EQ(projects, (std::vector<int>{5, 5, 5}));
  });
}

TEST_F(Relations, AFailureInTheMiddleOfACascadeUndoesEverything) {
  struct Case {
    const char* what;
    // act performs the cascade and returns its level; title is the only message expected.
    std::function<void()> inject;  // makes the second child's step fail
    std::function<int()> act;
    const char* title;
  };
  const Case cases[] = {
      {"update: the second child's new key is taken",
       [] {
         // A stray entry of amortization 2 on day 20, left without its parent.
         DbAEntries().clearBuffer();
         // Renumbering 1 to 2 moves (1, 10) to (2, 10) and then collides with this (2, 20) at the
         // second child, day 20.
         DbAEntries().rec.AmortNumber = 2;
         DbAEntries().rec.Date = 20;
         ASSERT_EQ(DbAEntries().add(), 0);
       },
       [] {
         fetchAmort(1);
         DbAmort().rec.AmortNumber = 2;
         return RelateDbAmort().Update();
       },
       "Duplicate Key Error"},
      {"delete: the second child cannot be deleted",
       [] {
         // An SQLite trigger on the entries' data table aborts only the delete of the day-20 row,
         // the second child in date order.
         sqlite3* db;
         sqlite3_open("DBAENTRI.tps", &db);
         ASSERT_EQ(sqlite3_exec(db,
                                "CREATE TRIGGER stop BEFORE DELETE ON data WHEN old.Date = 20 "
                                "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       },
       [] {
         fetchAmort(1);
         return RelateDbAmort().Delete(false);
       },
       "Error Deleting Record"},
  };
  for (const Case& c : cases) {
    // Both files are removed, so each case starts from the same family.
    std::filesystem::remove("DBAMORT.tps");
    std::filesystem::remove("DBAENTRI.tps");
    onThread([&] {
      amortizations();
      c.inject();
      // The snapshot includes whatever inject added, so "unchanged" means the state just before
      // the act.
      Entries before = entries();
      ErrorManager::instance().clearRecorded();
      EXPECT_NE(c.act(), LevelBenign) << c.what;
      EXPECT_EQ(entries(), before) << c.what;
      std::vector<LONG> parents;
      DbAmort().set(DbAmortFile::KeyNumber);
      while (DbAmort().next() == 0) parents.push_back(DbAmort().rec.AmortNumber);
      // Parent 1 is neither deleted nor renumbered, so the parents stay 1 and 3.
      EXPECT_EQ(parents, (std::vector<LONG>{1, 3})) << c.what;
      ASSERT_EQ(messages().size(), 1u) << c.what;
      EXPECT_EQ(messages()[0].title, c.title) << c.what;
    });
  }
}

TEST_F(Relations, ACascadeWaitsForFilesHeldElsewhereThenGivesUp) {
  onThread([] { amortizations(); });
  // held tells the main thread the entries are locked; done releases the holder.
  std::atomic<bool> held{false}, done{false};
  std::thread holder([&] {
    ASSERT_EQ(AccessDbAEntries().Open(), 0);
    // The holder keeps DbAEntries inside a transaction until done is set, then ROLLBACK ends it.
    ASSERT_EQ(LOGOUT(10, {&DbAEntries()}), 0);
    held = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ROLLBACK();
    DictionaryKill();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  onThread([] {
    ASSERT_EQ(RelateDbAmort().Open(), 0);
    fetchAmort(1);
    // The cascade's transaction cannot take DbAEntries while the holder has it, so the delete
    // fails after its wait.
    EXPECT_NE(RelateDbAmort().Delete(false), LevelBenign);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().title, "Transaction Error");
  });
  // The lock must be released before join, or the holder would never leave its loop.
  done = true;
  holder.join();
  onThread([] {
    // After the failed delete, both files still hold everything: 2 amortizations and 4 entries.
    RelateDbAmort().ForceOpenRelated();
    ASSERT_EQ(RelateDbAmort().Open(), 0);
    EXPECT_EQ(DbAmort().records(), 2);
    EXPECT_EQ(entries().size(), 4u);
  });
}

}  // namespace
}  // namespace trev::test
