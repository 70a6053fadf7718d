/*
 * Tests statisticsTexts, which turns the Statistics made from PairSums into 19 display texts
 * indexed by the Figure enum. textsOf adds every pair `times` times before the figures are taken.
 * plain drops spaces and commas so checks ignore padding and digit grouping. Separate tests check
 * that zero shows while a missing figure is blank, that wide sums show whole, and the rule for a
 * complete project.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "farm/StatsWindows.h"

namespace trev {
namespace {

// Indices into the text vector; the order must match statisticsTexts' order, with XWEIGTHAVERAGE
// before YWEIGHTAVERAGE, for 19 entries in all.
enum Figure {
  COUNT,
  SUMX,
  SUMY,
  MEANX,
  MEANY,
  SUMSQX,
  SUMSQY,
  SUMPRODXY,
  VARIANCEX,
  VARIANCEY,
  STDDEVX,
  STDDEVY,
  COEFFVARIANCEX,
  COEFFVARIANCEY,
  SLOPE,
  YINTERCEPT,
  CORRCOEFF,
  XWEIGTHAVERAGE,
  YWEIGHTAVERAGE
};

std::string plain(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == ','; }), s.end());
  return s;
}

std::vector<std::string> textsOf(const std::vector<std::pair<const char*, const char*>>& pairs, int times = 1) {
  PairSums s;
  for (int i = 0; i < times; ++i)
    for (auto [x, y] : pairs) s.add(Number::parse(x), Number::parse(y));
  return statisticsTexts(statisticsOf(s));
}

// A figure of 0 shows "0.00"; only a figure without a value is blank.
TEST(StatsWindowTexts, ZeroShowsAndMissingIsBlank) {
  const auto worked = textsOf({{"1", "2"}, {"2", "4"}, {"3", "6"}});
  ASSERT_EQ(worked.size(), 19u);
  const std::pair<Figure, const char*> cases[] = {
      {COUNT, "3"},
      {SUMX, "6.00"},
      {SUMSQY, "56.00"},
      {SUMPRODXY, "28.00"},
      {VARIANCEY, "4.00"},
      {COEFFVARIANCEX, "50.00"},
      {YINTERCEPT, "0.00"},
      {CORRCOEFF, "1.00"},
      {XWEIGTHAVERAGE, "4.66"},
      {YWEIGHTAVERAGE, "2.33"},
  };
  for (auto [f, want] : cases) EXPECT_EQ(plain(worked[f]), want) << f;

  const auto none = textsOf({});
  EXPECT_EQ(plain(none[COUNT]), "0");
  EXPECT_EQ(plain(none[SUMX]), "0.00");
  for (Figure f : {MEANX, MEANY, VARIANCEX, STDDEVY, COEFFVARIANCEY, SLOPE, YINTERCEPT, CORRCOEFF, XWEIGTHAVERAGE})
    EXPECT_EQ(plain(none[f]), "") << f;

  const auto one = textsOf({{"4", "5"}});
  for (Figure f : {VARIANCEX, VARIANCEY, STDDEVX, STDDEVY, COEFFVARIANCEX, COEFFVARIANCEY})
    EXPECT_EQ(plain(one[f]), "") << f;
  EXPECT_EQ(plain(one[MEANY]), "5.00");
}

// The sums of squares and products of many large pairs need their wide pictures.
TEST(StatsWindowTexts, LargeSumsShowWhole) {
  // 99999.99² = 9,999,998,000.0001, and times 10000 that is exactly 99,999,980,000,001; X summed
  // 10000 times is 999,999,900.
  const auto big = textsOf({{"99999.99", "99999.99"}}, 10000);
  for (Figure f : {SUMSQX, SUMSQY, SUMPRODXY}) EXPECT_EQ(plain(big[f]), "99999980000001.00") << f;
  EXPECT_EQ(plain(big[SUMX]), "999999900.00");
}

// A project is complete with a non-zero number and a description that is not all spaces; -2 shows
// that negative numbers pass.
TEST(StatsWindowTexts, AProjectNeedsANumberAndADescription) {
  const struct {
    SHORT number;
    const char* description;
    bool complete;
  } cases[] = {{1, "Rain", true}, {0, "Rain", false}, {3, "", false}, {3, "   ", false}, {-2, "x", true}};
  for (const auto& c : cases)
    EXPECT_EQ(statsProjectComplete(c.number, c.description), c.complete) << c.number << " '" << c.description << "'";
}

}  // namespace
}  // namespace trev
