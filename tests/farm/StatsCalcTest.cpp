#include "farm/StatsCalc.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/core/model/ModelFixture.h"

namespace trev {
namespace {

using test::ModelTest;

template <class D>
std::string shown(const std::optional<D>& v) {
  return v ? v->text() : "blank";
}

Statistics of(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  PairSums s;
  for (auto [x, y] : pairs) s.add(Number::parse(x), Number::parse(y));
  return statisticsOf(s);
}

TEST(StatsCalc, EveryFigureOfTheWorkedPairs) {
  Statistics s = of({{"1", "2"}, {"2", "4"}, {"3", "6"}});
  EXPECT_EQ(s.COUNT, 3);
  const std::pair<std::string, const char*> figures[] = {
      {shown(s.SUMX), "6.00"},
      {shown(s.SUMY), "12.00"},
      {shown(s.MEANX), "2.00"},
      {shown(s.MEANY), "4.00"},
      {shown(s.SUMSQX), "14.00"},
      {shown(s.SUMSQY), "56.00"},
      {shown(s.SUMPRODXY), "28.00"},
      {shown(s.VARIANCEX), "1.00"},
      {shown(s.VARIANCEY), "4.00"},
      {shown(s.STDDEVX), "1.00"},
      {shown(s.STDDEVY), "2.00"},
      {shown(s.COEFFVARIANCEX), "50.00"},
      {shown(s.COEFFVARIANCEY), "50.00"},
      {shown(s.SLOPE), "2.00"},
      {shown(s.YINTERCEPT), "0.00"},
      {shown(s.CORRCOEFF), "1.00"},
      {shown(s.YWEIGHTAVERAGE), "2.33"},
      {shown(s.XWEIGTHAVERAGE), "4.66"},
  };
  for (std::size_t i = 0; i < std::size(figures); ++i) EXPECT_EQ(figures[i].first, figures[i].second) << i;
}

TEST(StatsCalc, FiguresWithoutAValueAreBlank) {
  // No pairs: sums 0, everything divided by the count blank.
  Statistics none = of({});
  EXPECT_EQ(none.COUNT, 0);
  EXPECT_EQ(shown(none.SUMX), "0.00");
  for (auto* v : {&none.MEANX, &none.MEANY, &none.SLOPE, &none.YINTERCEPT, &none.CORRCOEFF, &none.YWEIGHTAVERAGE,
                  &none.XWEIGTHAVERAGE})
    EXPECT_FALSE(v->has_value());
  EXPECT_FALSE(none.VARIANCEX.has_value());

  // One pair: the six variance figures blank, the rest as far as they go.
  Statistics one = of({{"4", "5"}});
  EXPECT_FALSE(one.VARIANCEX || one.VARIANCEY || one.STDDEVX || one.STDDEVY || one.COEFFVARIANCEX ||
               one.COEFFVARIANCEY);
  EXPECT_EQ(shown(one.MEANX), "4.00");
  EXPECT_EQ(shown(one.SLOPE), "blank");  // Sxx = 0
  EXPECT_EQ(shown(one.YWEIGHTAVERAGE), "4.00");

  // All X equal: no slope, no line, no correlation; Y still varies.
  Statistics flat = of({{"2", "1"}, {"2", "3"}});
  EXPECT_EQ(shown(flat.VARIANCEX), "0.00");
  EXPECT_EQ(shown(flat.COEFFVARIANCEX), "0.00");
  EXPECT_EQ(shown(flat.VARIANCEY), "2.00");
  EXPECT_EQ(shown(flat.STDDEVY), "1.41");
  EXPECT_EQ(shown(flat.SLOPE), "blank");
  EXPECT_EQ(shown(flat.YINTERCEPT), "blank");
  EXPECT_EQ(shown(flat.CORRCOEFF), "blank");

  // A mean of 0 and sums of 0: no coefficient of variation, no weighted average.
  Statistics centred = of({{"-1", "-1"}, {"1", "1"}});
  EXPECT_EQ(shown(centred.STDDEVX), "1.41");
  EXPECT_EQ(shown(centred.COEFFVARIANCEX), "blank");
  EXPECT_EQ(shown(centred.XWEIGTHAVERAGE), "blank");
  EXPECT_EQ(shown(centred.CORRCOEFF), "1.00");
}

TEST(StatsCalc, WideSumsAreExact) {
  // The widest pairs: squares and products keep every digit until the store cuts them.
  Statistics s = of({{"99999.99", "-99999.99"}, {"99999.99", "99999.99"}, {"99999.99", "0.01"}});
  EXPECT_EQ(shown(s.SUMSQX), "29999994000.00");  // 3 x 9,999,998,000.0001, cut
  EXPECT_EQ(shown(s.SUMPRODXY), "999.99");       // the two large products cancel: 999.9999 left
  EXPECT_EQ(shown(s.SUMX), "299999.97");
  EXPECT_EQ(shown(s.MEANY), "0.00");
}

TEST(StatsCalc, EstimatesOnTheLine) {
  Statistics s = of({{"1", "2"}, {"2", "4"}, {"3", "6"}});
  struct Case {
    const char* x;
    const char* y;
    const char* wantX;
    const char* wantY;
  } cases[] = {
      {"5", "0", "5.00", "10.00"},  // Y from X, then X again from that Y
      {"0", "7", "3.50", "7.00"},   // only Y: X
      {"0", "0", "0.00", "0.00"},
      {"0.01", "0", "0.01", "0.02"},
  };
  for (const Case& c : cases) {
    Estimate e = estimateXY({Number::parse(c.x), Number::parse(c.y)}, s);
    EXPECT_EQ(e.GIVENX.text(), c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(e.GIVENY.text(), c.wantY) << c.x << "," << c.y;
  }
  // Without a line the estimate is 0 (blank) and the given value stays.
  Statistics one = of({{"4", "5"}});
  Estimate e = estimateXY({Number(3), Number(0)}, one);
  EXPECT_EQ(e.GIVENX.text(), "3.00");
  EXPECT_TRUE(e.GIVENY.isZero());
}

using StatsFiles = ModelTest;

TEST_F(StatsFiles, OnlyTheProjectsPairsInXOrder) {
  onThread([] {
    ASSERT_EQ(AccessStatsEntries().Open(), 0);
    StatsEntriesFile& f = StatsEntries();
    auto add = [&](SHORT project, const char* x, const char* y) {
      f.clearBuffer();
      f.rec.ProjNumber = project;
      f.rec.XValue = Number::parse(x);
      f.rec.YValue = Number::parse(y);
      ASSERT_EQ(f.add(), 0);
    };
    add(1, "3", "6");
    add(2, "0.5", "100");
    add(1, "1", "2");
    add(1, "2", "4");
    add(3, "40000", "1");

    std::vector<std::string> rows;
    Statistics s;
    ASSERT_EQ(CalcStatistics(1, s, [&](const StatsEntriesRecord& r) { rows.push_back(r.XValue.text()); }), 0);
    EXPECT_EQ(rows, (std::vector<std::string>{"1.00", "2.00", "3.00"}));
    EXPECT_EQ(s.COUNT, 3);
    EXPECT_EQ(shown(s.SLOPE), "2.00");

    auto graph = graphRows(1);
    ASSERT_EQ(graph.size(), 3u);
    EXPECT_EQ(graph[0], (std::vector<std::string>{"1.00", "2.00"}));
    EXPECT_EQ(graph[2], (std::vector<std::string>{"3.00", "6.00"}));
    EXPECT_EQ(graphRows(3), (std::vector<std::vector<std::string>>{{"40000.00", "1.00"}}));
    EXPECT_TRUE(graphRows(9).empty());
    ASSERT_EQ(CalcStatistics(9, s), 0);
    EXPECT_EQ(s.COUNT, 0);
  });
}

// Every pair of the project counts whatever the sign of X: the figures, the rows handed out
// and the graph's rows all cover the same pairs, and the figures match sums worked out here.
TEST_F(StatsFiles, PairsWithNegativeXCount) {
  onThread([] {
    ASSERT_EQ(AccessStatsEntries().Open(), 0);
    StatsEntriesFile& f = StatsEntries();
    auto add = [&](SHORT project, long long x100, long long y100) {
      f.clearBuffer();
      f.rec.ProjNumber = project;
      f.rec.XValue = Number::fromScaled(x100, 2);
      f.rec.YValue = Number::fromScaled(y100, 2);
      ASSERT_EQ(f.add(), 0);
    };
    struct Project {
      SHORT number;
      std::vector<std::pair<long long, long long>> pairs;  // hundredths
    } projects[] = {
        {1, {{-500, 100}, {100, 200}, {200, 400}}},            // the pairs the fault was seen on
        {2, {{-9999999, -5}, {-1, 7}, {0, 3}, {9999999, 1}}},  // the lowest and highest X there are
        {3, {{-250, -300}, {-125, 150}}},                      // every X negative
    };
    // Neighbouring projects' pairs on both sides, negative ones too, never count.
    add(0, -100, 1);
    add(4, -9999999, 1);
    for (const Project& p : projects)
      for (auto [x, y] : p.pairs) add(p.number, x, y);

    for (const Project& p : projects) {
      long long sumX = 0, sumY = 0, sumSqX = 0;
      std::vector<long long> xs;
      for (auto [x, y] : p.pairs) {
        sumX += x;
        sumY += y;
        sumSqX += x * x;
        xs.push_back(x);
      }
      std::sort(xs.begin(), xs.end());
      std::vector<long long> walked;
      Statistics s;
      ASSERT_EQ(CalcStatistics(p.number, s, [&](const StatsEntriesRecord& r) { walked.push_back(r.XValue.scaled()); }),
                0);
      EXPECT_EQ(walked, xs) << p.number;
      EXPECT_EQ(s.COUNT, static_cast<LONG>(p.pairs.size())) << p.number;
      EXPECT_EQ(shown(s.SUMX), Number::fromScaled(sumX, 2).text(2)) << p.number;
      EXPECT_EQ(shown(s.SUMY), Number::fromScaled(sumY, 2).text(2)) << p.number;
      EXPECT_EQ(shown(s.SUMSQX), Number::fromScaled(sumSqX, 4).cut(2).text(2)) << p.number;

      const auto graph = graphRows(p.number);
      ASSERT_EQ(graph.size(), xs.size()) << p.number;
      for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(graph[i][0], Number::fromScaled(xs[i], 2).text(2));
    }
    // The worked case by hand: (-5,1), (1,2), (2,4).
    Statistics s;
    ASSERT_EQ(CalcStatistics(1, s), 0);
    EXPECT_EQ(shown(s.SUMX), "-2.00");
    EXPECT_EQ(shown(s.MEANY), "2.33");
    EXPECT_EQ(shown(s.SUMPRODXY), "5.00");
  });
}

}  // namespace
}  // namespace trev
