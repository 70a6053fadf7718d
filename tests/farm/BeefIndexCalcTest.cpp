/*
 * Tests the beef index calculation at two levels. First come the pure functions: beefFigures,
 * which gives days, corrected weight and daily gain for one animal, and beefIndex, which compares
 * a gain with the average. Then come the stored entries through RecalcBeefIndex, SumBeefEntries
 * and a group change saved with BeefAfterEntry. The file tests run inside onThread after opening
 * the group and entry files; addAnimal writes entries, and stored reads a group back through
 * SumBeefEntries's per-record callback. Dates are LONG day numbers built with DATE(month, day,
 * year).
 */
#include "farm/BeefIndexCalc.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/values/Date.h"
#include "tests/core/model/ModelFixture.h"

namespace trev {
namespace {

using test::ModelTest;

// The values addAnimal copies into an entry record; begin and weigh are day numbers.
struct Animal {
  const char* number;
  LONG begin, weigh;
  SHORT beginWeight, endWeight;
};

// The buffer is cleared first so no field carries over from the previous add. The ASSERT returns
// only from this helper, and the calling test goes on.
void addAnimal(SHORT group, const Animal& a) {
  DbBeefEntriesFile& f = DbBeefEntries();
  f.clearBuffer();
  f.rec.GroupNumber = group;
  f.rec.AnimalNumber = a.number;
  f.rec.BeginDate = a.begin;
  f.rec.WeightDate = a.weigh;
  f.rec.BeginWeight = a.beginWeight;
  f.rec.EndWeight = a.endWeight;
  ASSERT_EQ(f.add(), 0);
}

// The group's entries in key order as stored.
std::vector<DbBeefEntriesRecord> stored(SHORT group) {
  // Collects each record passed to the callback; the totals SumBeefEntries fills are thrown away.
  std::vector<DbBeefEntriesRecord> out;
  BeefTotals ignored;
  EXPECT_EQ(SumBeefEntries(group, ignored, [&](const DbBeefEntriesRecord& r) { out.push_back(r); }), 0);
  return out;
}

// Worked cases: a loss of 1 kg over 3 days gives -1 / 3 x 100 + 300 = 266.67, cut to 266, and a
// gain of -333. Weighing 10 days early gives 100 / -10 x 205 + 200 = -1850. A gain too large for
// 16 bits, or a span of days too long for them, yields zeros instead.
TEST(BeefIndexCalc, OneAnimalsFigures) {
  struct Case {
    const char* name;
    LONG begin, weigh;
    SHORT beginWeight, endWeight, corrDays;
    BeefFigures want;
  } cases[] = {
      // 90 / 91 x 100 + 200 = 298.90 and 90 / 91 x 1000 = 989.01, both cut
      {"worked animal", DATE(3, 1, 2023), DATE(5, 31, 2023), 200, 290, 100, {91, 298, 989}},
      {"no correction keeps the begin weight", DATE(3, 1, 2023), DATE(5, 31, 2023), 200, 290, 0, {91, 200, 989}},
      {"a loss cuts towards zero", DATE(1, 1, 2023), DATE(1, 4, 2023), 300, 299, 100, {3, 266, -333}},
      {"weighed on its begin date", DATE(1, 1, 2023), DATE(1, 1, 2023), 200, 290, 100, {0, 0, 0}},
      {"weighed before its begin date", DATE(1, 11, 2023), DATE(1, 1, 2023), 200, 300, 205, {-10, -1850, -10000}},
      {"a gain beyond 16 bits", DATE(1, 1, 2023), DATE(1, 2, 2023), 0, 30000, 100, {1, 0, 0}},
      {"days beyond 16 bits derive nothing", DATE(1, 1, 1850), DATE(1, 1, 2000), 200, 290, 100, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    BeefFigures b = beefFigures(c.begin, c.weigh, c.beginWeight, c.endWeight, c.corrDays);
    EXPECT_EQ(b.days, c.want.days) << c.name;
    EXPECT_EQ(b.corrWeight, c.want.corrWeight) << c.name;
    EXPECT_EQ(b.adg, c.want.adg) << c.name;
  }
}

// The index is gain / average x 100, cut: 800 / 900 gives 88.9, which becomes 88, and 1000 / 900
// gives 111.
TEST(BeefIndexCalc, IndexAgainstTheAverageGain) {
  EXPECT_EQ(beefIndex(800, 900), 88);
  EXPECT_EQ(beefIndex(1000, 900), 111);
  EXPECT_EQ(beefIndex(989, 989), 100);
  EXPECT_EQ(beefIndex(500, 0), 0);  // no average: 0, shown blank
}

using BeefIndexFiles = ModelTest;

TEST_F(BeefIndexFiles, RecalculationEndsWithIndexesOfTheCurrentAverage) {
  onThread([] {
    ASSERT_EQ(RelateDbBeefGroups().Open(), 0);
    ASSERT_EQ(AccessDbBeefEntries().Open(), 0);
    const LONG march1 = DATE(3, 1, 2023);
    addAnimal(1, {"A1", march1, DATE(5, 31, 2023), 200, 290});
    // Another group's animal stays untouched.
    addAnimal(2, {"B1", march1, DATE(5, 31, 2023), 100, 400});

    // The group had no entries when the form opened: no average yet.
    BeefTotals t;
    // Group 1's only animal is its own average, so its index is 100. The group-2 entry has not
    // been figured, so its ADG stays 0.
    ASSERT_TRUE(RecalcBeefIndex(1, 100, t).ok());
    auto one = stored(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Days, 91);
    EXPECT_EQ(one[0].CorrWeight, 298);
    EXPECT_EQ(one[0].ADG, 989);
    EXPECT_EQ(one[0].Index, 100);
    EXPECT_EQ(t.COUNTER, 1);
    EXPECT_EQ(t.ADGAVG.value(), Number(989));
    EXPECT_EQ(stored(2)[0].ADG, 0);

    // Gains of 800 and 1000 (100 days): average 900, indexes 88 and 111.
    addAnimal(1, {"A2", march1, march1 + 100, 200, 280});
    addAnimal(1, {"A3", march1, march1 + 100, 200, 300});
    auto first = stored(1);
    ASSERT_EQ(first.size(), 3u);
    // Deleting the first animal: the two left refer to their own average.
    DbBeefEntries().clearBuffer();
    DbBeefEntries().rec.GroupNumber = 1;
    DbBeefEntries().rec.AnimalNumber = "A1";
    ASSERT_EQ(DbBeefEntries().get(DbBeefEntriesFile::KeyAnimalNumber), 0);
    ASSERT_EQ(DbBeefEntries().del(), 0);
    ASSERT_TRUE(RecalcBeefIndex(1, 100, t).ok());
    auto two = stored(1);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].ADG, 800);
    EXPECT_EQ(two[1].ADG, 1000);
    EXPECT_EQ(two[0].Index, 88);
    EXPECT_EQ(two[1].Index, 111);
    EXPECT_EQ(t.ADGAVG.value(), Number(900));
    EXPECT_EQ(t.DAYSAVG.value(), Number(100));
    EXPECT_EQ(t.TOTALADG, 1800);
  });
}

TEST_F(BeefIndexFiles, FooterSumsAreThirtyTwoBitAndAnEmptyGroupAveragesZero) {
  onThread([] {
    ASSERT_EQ(RelateDbBeefGroups().Open(), 0);
    ASSERT_EQ(AccessDbBeefEntries().Open(), 0);
    BeefTotals t;
    // Preset so the check below shows that an empty group resets the average to zero instead of
    // keeping it.
    t.ADGAVG = 5;
    ASSERT_EQ(SumBeefEntries(3, t), 0);
    EXPECT_EQ(t.COUNTER, 0);
    EXPECT_TRUE(t.ADGAVG.isZero());
    EXPECT_TRUE(t.BEGINAVG.isZero());

    const LONG day = DATE(1, 1, 2024);
    // Four animals gain 200 kg in 200 days, a gain of 1000 each. The fifth has zero weights, so
    // its gain is 0.
    for (const char* n : {"1", "2", "3", "4"}) addAnimal(3, {n, day, day + 200, 8000, 8200});
    addAnimal(3, {"5", day, day + 103, 0, 0});
    ASSERT_TRUE(RecalcBeefIndex(3, 205, t).ok());
    EXPECT_EQ(t.COUNTER, 5);
    // Four animals of 8,200 kg: 32,800, not wrapped into 16 bits.
    EXPECT_EQ(t.TOTALEND, 32800);
    EXPECT_EQ(t.TOTALBEGIN, 32000);
    EXPECT_EQ(t.ENDAVG.value(), Number(6560));
    // Averages are cut, not rounded: days (800 + 103) / 5 = 180.6, gains 4 x 1000 / 5 = 800
    EXPECT_EQ(t.DAYSAVG.value(), Number(180));
    EXPECT_EQ(t.ADGAVG.value(), Number(800));
    // Corrected weights: 8000 + 200 / 200 x 205 = 8205 each
    EXPECT_EQ(t.TOTALCORR, 4 * 8205);
    // The zero-gain animal gets index 0. The others get 1000 / 800 x 100 = 125.
    EXPECT_EQ(stored(3)[4].Index, 0);
    EXPECT_EQ(stored(3)[0].Index, 125);
  });
}

}  // namespace
// An animal the form moves to another group is figured there, at that group's corrected days and
// against its average, in the same save that recalculates the group it left.
TEST_F(BeefIndexFiles, AnEntryMovedToAnotherGroupIsFiguredInBoth) {
  onThread([] {
    ASSERT_EQ(AccessDbBeefGroups().Open(), 0);
    ASSERT_EQ(AccessDbBeefEntries().Open(), 0);
    // Group records give groups 1 and 2 correction periods of 100 and 200 days, which the move
    // must pick up.
    for (auto [group, corr] : {std::pair<SHORT, SHORT>{1, 100}, {2, 200}}) {
      DbBeefGroups().clearBuffer();
      DbBeefGroups().rec.GroupNumber = group;
      DbBeefGroups().rec.CorrDays = corr;
      ASSERT_EQ(DbBeefGroups().add(), 0);
    }
    const LONG march1 = DATE(3, 1, 2023);
    addAnimal(1, {"A1", march1, march1 + 100, 200, 280});  // gain 800 a day
    addAnimal(1, {"A2", march1, march1 + 100, 200, 300});  // 1000
    addAnimal(2, {"B1", march1, march1 + 100, 100, 160});  // 600
    BeefTotals t;
    ASSERT_TRUE(RecalcBeefIndex(1, 100, t).ok());
    ASSERT_TRUE(RecalcBeefIndex(2, 200, t).ok());

    DbBeefEntries().clearBuffer();
    DbBeefEntries().rec.GroupNumber = 1;
    DbBeefEntries().rec.AnimalNumber = "A2";
    ASSERT_EQ(DbBeefEntries().get(DbBeefEntriesFile::KeyAnimalNumber), 0);
    // The group is changed in the buffer after the get, so the Change save moves A2. The callback
    // passes the old group 1 and the buffer's new group to BeefAfterEntry.
    DbBeefEntries().rec.GroupNumber = 2;
    SaveOutcome r = storeWithDerived(AccessDbBeefEntries(), request::Change, {},
                                     [] { return BeefAfterEntry(1, DbBeefEntries().rec.GroupNumber); });
    ASSERT_TRUE(r.ok()) << r.text;

    auto one = stored(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Index, 100);  // alone in its group now
    auto two = stored(2);
    ASSERT_EQ(two.size(), 2u);
    // Which animal comes first in group 2 is not relied on; the entries are told apart by
    // AnimalNumber.
    const DbBeefEntriesRecord& moved = two[0].AnimalNumber == "A2" ? two[0] : two[1];
    const DbBeefEntriesRecord& stayed = two[0].AnimalNumber == "A2" ? two[1] : two[0];
    EXPECT_EQ(moved.CorrWeight, 400);  // 200 + 1 kg a day over group 2's 200 days
    EXPECT_EQ(moved.Index, 125);       // 1000 against (600 + 1000) / 2
    // The animal that stayed is compared with the new average of 800: 600 / 800 x 100 = 75.
    EXPECT_EQ(stayed.Index, 75);
  });
}

}  // namespace trev
