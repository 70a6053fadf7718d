// The text matcher's score under its two options.
#include <gtest/gtest.h>

#include "runtime/browse/FuzzyMatcher.h"

namespace trev {
namespace {

TEST(FuzzyMatcher, ScoresHowAlikeTwoTextsAre) {
  const struct {
    bool ignoreCase, wholeWords;
    const char *a, *b;
    int score;
  } cases[] = {
      {false, false, "Bloemfontein", "Bloemfontein", 100},
      {false, false, "abcd", "wxyz", 0},
      {false, false, "abcd", "abXd", 75},      // 3 of 4 on each side
      {false, false, "Durban", "durban", 83},  // case counts: 5 of 6
      {true, false, "Durban", "dURBAN", 100},
      {true, false, "\xC3\x8Alim", "\xC3\xAAlim", 100},        // Ê and ê are one letter without case
      {false, false, "\xC3\x8Alim", "Elim", 75},               // an accent is another letter
      {false, false, "ab", "abcdef", 50},                      // 2 * 2 / 8
      {false, false, "abc", "abd", 67},                        // 2 * 2 / 6 = 66.7 rounds up
      {false, false, "a", "abcdefghijklmno", 13},              // 2 * 1 / 16 = 12.5: a half rounds up
      {false, true, "Port Elizabeth", "Elizabeth, Port", 50},  // whole words in order: one of two
      {false, true, "Cape Town", "Cape Townships", 50},
      {true, true, "CAPE town", "cape TOWN", 100},
      {false, true, "cape town", "Cape Town", 0},
      {false, false, "", "anything", 0},
      {false, true, "...", "a b", 0},                 // no words at all
      {false, false, "caf\xE9", "caf\xC3\xA9", 100},  // a byte that starts no character is its Latin-1 letter
      {true, false, "ŁÓDŹ", "łódź", 100},             // Latin Extended-A too
      {false, false, "\xE0\x81\x81", "A", 0},         // an overlong form is three bytes, not the A it spells
      {false, false, "\xED\xA0\x80", "\xED", 50},     // nor is a surrogate one character: 2 * 1 / 4
  };
  FuzzyMatcher m;
  m.Init();
  for (const auto& c : cases) {
    m.SetOption(FuzzyMatcher::IgnoreCase, c.ignoreCase);
    m.SetOption(FuzzyMatcher::WholeWords, c.wholeWords);
    EXPECT_EQ(m.Match(c.a, c.b), c.score)
        << c.a << " / " << c.b << " case " << !c.ignoreCase << " words " << c.wholeWords;
    EXPECT_EQ(m.Match(c.b, c.a), c.score) << "the score is the same both ways";
  }
}

TEST(FuzzyMatcher, ScoresNothingBeforeInitAndAfterKill) {
  FuzzyMatcher m;
  EXPECT_EQ(m.Match("same", "same"), 0);
  m.Init();
  m.SetOption(FuzzyMatcher::IgnoreCase, true);
  EXPECT_EQ(m.Match("same", "SAME"), 100);
  m.Kill();
  EXPECT_FALSE(m.option(FuzzyMatcher::IgnoreCase));
  EXPECT_EQ(m.Match("same", "same"), 0);
  m.Init();  // a new start has both options off
  EXPECT_FALSE(m.option(FuzzyMatcher::IgnoreCase));
  EXPECT_EQ(m.Match("same", "SAME"), 0);
}

}  // namespace
}  // namespace trev
