// Views over the amortization entries: orders, range limits on the parent's number, typed
// filters over fields and bound variables, and where reading resumes.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "core/model/Dictionary.h"
#include "runtime/browse/ViewManager.h"

namespace trev {
namespace {

// Each test gets its own directory, named by process id and test name, and made the current
// directory before the two amortization files are opened; TearDown closes them and returns to the
// old directory before removing this one, so the process is never left standing in a deleted
// directory.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("trev-view-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ASSERT_EQ(AccessDbAEntries().Open(), 0);
    ASSERT_EQ(AccessDbAmort().Open(), 0);
  }
  void TearDown() override {
    AccessDbAEntries().Close();
    AccessDbAmort().Close();
    DictionaryKill();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  // An entry: amortization, day number, type (the row's name in the checks), description.
  void entry(LONG amort, LONG day, SHORT type, const char* desc = "") {
    auto& f = DbAEntries();
    // Clearing first keeps fields this helper does not set from carrying over from the previous
    // entry.
    f.clearBuffer();
    f.rec.AmortNumber = amort;
    f.rec.Date.day = day;
    f.rec.Type = type;
    f.rec.TypeDesc = desc;
    ASSERT_EQ(f.add(), 0);
  }
  // Types of what the view reads from where it stands, forward or back.
  std::vector<int> read(ViewManager& v, bool forward = true) {
    std::vector<int> got;
    while ((forward ? v.Next() : v.Previous()) == 0) got.push_back(DbAEntries().rec.Type);
    return got;
  }
  std::filesystem::path dir_, old_;
};

// Six entries over three parents are added out of date order; the range limit on AmortNumber keeps
// one parent, and KeyDate orders it by day, so parent 2 (days 10, 20, 30) reads 21, 22, 23.
TEST_F(ViewTest, RangeLimitKeepsToTheParentInKeyOrderBothWays) {
  entry(2, 30, 23);
  entry(1, 20, 12);
  entry(3, 10, 31);
  entry(2, 10, 21);
  entry(1, 10, 11);
  entry(2, 20, 22);
  LONG parent = 2;
  ViewManager v(DbAEntries());
  v.AddSortOrder(DbAEntriesFile::KeyDate);
  v.AddRangeLimit("DAE:AmortNumber", Var(parent));
  struct Case {
    LONG parent;
    std::vector<int> forward, back;
  } cases[] = {
      {2, {21, 22, 23}, {23, 22, 21}},
      {1, {11, 12}, {12, 11}},
      {3, {31}, {31}},
      {4, {}, {}},  // past the last parent
      {0, {}, {}},  // before the first
  };
  for (const Case& c : cases) {
    parent = c.parent;  // the bound variable is read at each reset
    v.Reset();
    EXPECT_EQ(read(v), c.forward) << "parent " << c.parent;
    // Reading back from the end must give exactly the forward rows reversed, for an empty range as
    // well.
    v.ResetToEnd();
    EXPECT_EQ(read(v, false), c.back) << "parent " << c.parent;
  }
}

// Entries 1 and 2 differ only in the case of their description, which shows that a text term
// compares exactly: "Payment" matches 1 and 4 but not 2.
TEST_F(ViewTest, FiltersAreTypedTermsOverFieldsAndVariables) {
  entry(1, 10, 1, "Payment");
  entry(1, 11, 2, "payment");
  entry(1, 12, 3, "Interest");
  entry(2, 13, 4, "Payment");
  LONG wanted = 1;
  struct Case {
    const char* name;
    Filter filter;
    std::vector<int> rows;
  } cases[] = {
      {"bound variable", Filter().where("DAE:AmortNumber", Cmp::Eq, Var(wanted)), {1, 2, 3}},
      {"constant number", Filter().where("DAE:AmortNumber", Cmp::Ne, Number(1)), {4}},
      {"text is exact", Filter().where("DAE:TypeDesc", Cmp::Eq, std::string_view("Payment")), {1, 4}},
      {"every term holds",
       Filter()
           .where("DAE:TypeDesc", Cmp::Eq, std::string_view("Payment"))
           .where("DAE:AmortNumber", Cmp::Eq, Var(wanted)),
       {1}},
      {"ordering", Filter().where("DAE:Date", Cmp::Ge, Number(11)).where("DAE:Date", Cmp::Lt, Number(13)), {2, 3}},
      {"field by number", Filter().where("3", Cmp::Gt, Number(2)), {3, 4}},
      {"own predicate", Filter().where([] { return DbAEntries().rec.Type % 2 == 0; }), {2, 4}},
      {"unknown field holds for none", Filter().where("DAE:Nothing", Cmp::Eq, Number(1)), {}},
  };
  for (Case& c : cases) {
    ViewManager v(DbAEntries());
    // With no key the rows come in stored order, here the order of adding, so each expected list
    // is ascending.
    v.AddSortOrder(ViewManager::NoKey);
    v.SetFilter(c.filter);
    v.Reset();
    EXPECT_EQ(read(v), c.rows) << c.name;
  }
  // A bound variable changed after the filter was set is what counts.
  ViewManager v(DbAEntries());
  // This check uses key order rather than NoKey, and the bound variable is changed from 1 to 2
  // only after SetFilter, so only entry 4 passes.
  v.AddSortOrder(DbAEntriesFile::KeyDate);
  v.SetFilter(Filter().where("DAE:AmortNumber", Cmp::Eq, Var(wanted)));
  wanted = 2;
  v.Reset();
  EXPECT_EQ(read(v), std::vector<int>{4});
}

// Six entries of parent 1 (days 10 to 60, types 1 to 6) plus one of parent 2 on day 5, which the
// range limit must keep out of every read.
TEST_F(ViewTest, ReadingResumesAtARecordShownBefore) {
  for (int i = 1; i <= 6; ++i) entry(1, 10 * i, static_cast<SHORT>(i));
  entry(2, 5, 99);
  LONG parent = 1;
  ViewManager v(DbAEntries());
  v.AddSortOrder(DbAEntriesFile::KeyDate);
  v.AddRangeLimit("DAE:AmortNumber", Var(parent));
  // The third entry, as a list would keep it.
  v.Reset();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(v.Next(), 0);
  // After three Next calls the buffer holds type 3; ResetAt needs both this copy of the record and
  // its position.
  RecordCopy third = DbAEntries().saveBuffer();
  std::int64_t pos = DbAEntries().position();

  // ResetAt places the view so that the saved record itself is read first in either direction:
  // forward gives 3, 4, 5, 6 and backward 3, 2, 1.
  v.ResetAt(third, pos);
  EXPECT_EQ(read(v), (std::vector<int>{3, 4, 5, 6}));
  // The first read ran to the end, so the view must be placed again before reading back.
  v.ResetAt(third, pos);
  EXPECT_EQ(read(v, false), (std::vector<int>{3, 2, 1}));

  // Gone: reading goes on from its key value.
  ASSERT_EQ(DbAEntries().getPosition(pos), 0);
  // getPosition loads the third entry into the buffer so that del removes it; ResetAt then finds
  // nothing at pos and goes on from day 30, so reading starts at type 4.
  ASSERT_EQ(DbAEntries().del(), 0);
  v.ResetAt(third, pos);
  EXPECT_EQ(read(v), (std::vector<int>{4, 5, 6}));

  // Moved to another parent: the view starts over.
  v.Reset();
  ASSERT_EQ(v.Next(), 0);
  ASSERT_EQ(v.Next(), 0);  // type 2
  std::int64_t pos2 = DbAEntries().position();
  // Entry 2 is moved to parent 2 and written back, so its saved copy lies outside the range limit;
  // ResetAt starts over, giving 1, 4, 5, 6 (3 deleted, 2 moved).
  DbAEntries().rec.AmortNumber = 2;
  ASSERT_EQ(DbAEntries().put(), 0);
  RecordCopy moved = DbAEntries().saveBuffer();
  v.ResetAt(moved, pos2);
  EXPECT_EQ(read(v), (std::vector<int>{1, 4, 5, 6}));
}

// A hundred entries on days 1010 to 2000 with types 1 to 100, so a percentage should land within 2
// of the same type number in both key and stored order: 50% reads a type from 48 to 52.
TEST_F(ViewTest, ThumbPositionIsNearTheShareOfTheKeyRange) {
  for (int i = 1; i <= 100; ++i) entry(1, 1000 + 10 * i, static_cast<SHORT>(i));
  LONG parent = 1;
  ViewManager byDate(DbAEntries());
  byDate.AddSortOrder(DbAEntriesFile::KeyDate);
  byDate.AddRangeLimit("DAE:AmortNumber", Var(parent));
  ViewManager stored(DbAEntries());
  stored.AddSortOrder(ViewManager::NoKey);
  for (ViewManager* v : {&byDate, &stored})
    for (int pct : {0, 25, 50, 100}) {
      v->ResetNear(pct);
      ASSERT_EQ(v->Next(), 0) << pct;
      int at = DbAEntries().rec.Type;
      // Types start at 1, so 0% expects the first entry, type 1, not type 0.
      EXPECT_NEAR(at, std::max(1, pct), 2) << "at " << pct << "% of " << (v == &byDate ? "key" : "stored") << " order";
    }
}

TEST_F(ViewTest, ThumbOverTextKeysInterpolatesTheLetters) {
  auto& f = TablePos();
  // The fixture opens only the two amortization files, so this test opens and closes TablePos
  // itself.
  ASSERT_EQ(AccessTablePos().Open(), 0);
  for (char c = 'A'; c <= 'Z'; ++c) {
    f.clearBuffer();
    f.rec.PostOffice = std::string(1, c) + "town";
    ASSERT_EQ(f.add(), 0);
  }
  ViewManager v(f);
  v.AddSortOrder(TablePosFile::NAAMKEY);
  // Over 26 names from "Atown" to "Ztown", halfway through the letter range lies near M, so the
  // first letter read must be from L to O.
  v.ResetNear(50);
  ASSERT_EQ(v.Next(), 0);
  char first = f.rec.PostOffice.view()[0];
  EXPECT_GE(first, 'L');
  EXPECT_LE(first, 'O');
  AccessTablePos().Close();
}

}  // namespace
}  // namespace trev

namespace trev {
namespace {

// Nine beef entries are added in scrambled order, some sharing a group, so only the appended order
// can fix their order within a group.
class AppendedOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("trev-append-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ASSERT_EQ(AccessDbBeefEntries().Open(), 0);
    // Entered in no particular order: group, animal.
    for (auto [group, animal] : std::vector<std::pair<SHORT, const char*>>{
             {2, "9"}, {1, "9"}, {2, "10"}, {1, "10"}, {1, "2"}, {3, "1"}, {2, "2"}, {1, "B7"}, {1, "a8"}}) {
      auto& f = DbBeefEntries();
      f.clearBuffer();
      f.rec.GroupNumber = group;
      f.rec.AnimalNumber = animal;
      ASSERT_EQ(f.add(), 0);
    }
  }
  void TearDown() override {
    AccessDbBeefEntries().Close();
    DictionaryKill();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::vector<std::string> read(ViewManager& v, bool forward = true) {
    std::vector<std::string> got;
    while ((forward ? v.Next() : v.Previous()) == 0)
      got.push_back(std::to_string(DbBeefEntries().rec.GroupNumber) + ":" + DbBeefEntries().rec.AnimalNumber.trimmed());
    return got;
  }
  std::filesystem::path dir_, old_;
};

TEST_F(AppendedOrderTest, EqualKeysFollowTheAppendedFieldBothWays) {
  ViewManager v(DbBeefEntries());
  v.AddSortOrder(DbBeefEntriesFile::KeyGroup);
  // AnimalNumber breaks ties between records with an equal KeyGroup value; reading back must
  // reverse that tie order as well.
  v.AppendOrder("DBE:AnimalNumber");
  v.Reset();
  // Text order: "10" before "2" before "9"; letters without regard to case.
  EXPECT_EQ(read(v), (std::vector<std::string>{"1:10", "1:2", "1:9", "1:a8", "1:B7", "2:10", "2:2", "2:9", "3:1"}));
  v.ResetToEnd();
  EXPECT_EQ(read(v, false),
            (std::vector<std::string>{"3:1", "2:9", "2:2", "2:10", "1:B7", "1:a8", "1:9", "1:2", "1:10"}));
  // Within a range limit, as a report of one group reads it.
  SHORT group = 2;
  // The range limit is added after the appended order and keeps it: group 2 still reads 10, 2, 9;
  // group 4 has no entries and reads nothing.
  v.AddRangeLimit("DBE:GroupNumber", Var(group));
  v.Reset();
  EXPECT_EQ(read(v), (std::vector<std::string>{"2:10", "2:2", "2:9"}));
  group = 4;
  v.Reset();
  EXPECT_TRUE(read(v).empty());
}

}  // namespace
}  // namespace trev
