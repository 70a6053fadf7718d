#include "runtime/values/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/values/FString.h"
#include "runtime/values/Var.h"

namespace trev {
namespace {

const char* const e = "\xC3\xAA";  // ê

TEST(Strings, SlicesAndSearchesCountCharacters) {
  std::string word = std::string("l") + e + "er";  // "lêer": 4 characters, 5 bytes
  struct Sub {
    std::string_view s;
    long start, len;
    std::string out;
  } subs[] = {
      {"Access|||", 1, 6, "Access"},
      {"02-Afrikaans", 4, 80, "Afrikaans"},
      {"abc", 0, 2, "a"},
      {"abc", 3, 5, "c"},
      {"abc", 4, 1, ""},
      {"abc", 2, 0, ""},
      {word, 2, 2, std::string(e) + "e"},
  };
  for (const auto& c : subs) EXPECT_EQ(SUB(c.s, c.start, c.len), c.out) << c.s << " " << c.start;
  EXPECT_EQ(LEN(word), 4u);
  EXPECT_EQ(INSTRING("e", word), 3);
  EXPECT_EQ(INSTRING("~", "Help~Hulp"), 5);
  EXPECT_EQ(INSTRING(":", "no colon"), 0);
  EXPECT_EQ(INSTRING(".", "a.b.c", 1, 3), 4);
  EXPECT_EQ(INSTRING("", "abc"), 0);
}

TEST(Strings, CaseClipAndJustify) {
  EXPECT_EQ(UPPER(std::string("save ") + e), std::string("SAVE ") + "\xC3\x8A");
  EXPECT_EQ(LOWER("TRANSLATE \xC3\x8A\xC3\x8B"), "translate \xC3\xAA\xC3\xAB");
  EXPECT_EQ(UPPER("\xC3"
                  "a"),
            "\xC3"
            "A");  // a stray lead byte leaves the letter after it a letter
  EXPECT_EQ(CLIP("  ab  "), "  ab");
  EXPECT_EQ(CLIP("   "), "");
  EXPECT_EQ(LEFT("  ab "), "ab   ");
  EXPECT_EQ(RIGHT(" ab  "), "   ab");
  EXPECT_EQ(CENTER("ab", 6), "  ab  ");
  EXPECT_EQ(RIGHT("abc", 2), "bc");
  EXPECT_EQ(ALL("|", 5), "|||||");
  EXPECT_EQ(ALL("ab", 5), "ababa");
  EXPECT_TRUE(equalNoCase("Specs", "SPECS  "));
  EXPECT_FALSE(equalNoCase("Spec", "SPECS"));
  EXPECT_EQ(zeroPadded(2, 2), "02");
  EXPECT_EQ(zeroPadded(123, 2), "123");
  EXPECT_EQ(CRC32("123456789"), 0xCBF43926u);
}

TEST(Strings, NumbersInText) {
  struct Case {
    const char* text;
    bool numeric;
    const char* lenient;
  } cases[] = {
      {"12", true, "12"},  {" -1.5 ", true, "-1.5"}, {"", false, "0"},
      {"abc", false, "0"}, {"12abc", false, "12"},   {"1.2.3", false, "1.2"},
      {"-", false, "0"},   {".5", true, "0.5"},      {"1,000", false, "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NUMERIC(c.text), c.numeric) << c.text;
    EXPECT_EQ(lenientNumber(c.text), Number::parse(c.lenient)) << c.text;
  }
  EXPECT_EQ(FORMAT(Number(20448), "N8"), "  20,448");
  EXPECT_EQ(DEFORMAT("20,448.5", "N10.1"), Number::parse("20448.5"));
  EXPECT_EQ(DEFORMAT("junk", "N10.1"), Number(0));
}

TEST(FString, StoresCutAndPad) {
  FString<6> unit = "mile/gallon";
  EXPECT_EQ(unit.view(), "mile/g");
  FString<9> month = "May";
  EXPECT_EQ(month.view(), "May      ");
  EXPECT_EQ(month.trimmed(), "May");
  EXPECT_TRUE(month == "May");
  EXPECT_TRUE(month == "May   ");
  EXPECT_FALSE(month == "Ma");
  EXPECT_TRUE(FString<4>("Mar") < "May");
  FString<3> accents = std::string(e) + e + e + e;  // cut at a character, never inside one
  EXPECT_EQ(accents.view(), std::string(e) + e + e);
  FString<3> mixed = std::string("a") + e;
  EXPECT_EQ(mixed.view(), std::string("a") + e + " ");
  EXPECT_TRUE(FString<5>().isBlank());
  FString<5> a = "ab";
  FString<8> b = "ab";
  EXPECT_TRUE(a == b);
}

// A run of plain ASCII counts a character a byte; a continuation byte after it belongs to the
// run's last character, and a text that fits in N bytes is stored whole, padded by characters.
TEST(FString, CountsCharactersAfterAsciiRuns) {
  const std::string x80(1, '\x80');
  struct Case {
    std::string text;
    std::size_t chars;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"ab" + x80 + "c", 3},                  // 'b' and its stray continuation are one
      {x80, 1},                               // a continuation with nothing before it
      {"a" + std::string(e), 2},              // "aê"
      {"ab" + x80 + x80 + x80 + x80, 3},      // at most three continuations to a character
      {std::string(e) + "ab", 3},             // ASCII after a character of two bytes
      {"abc" + std::string(e) + "d" + e, 6},  // runs on both sides
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LEN(c.text), c.chars) << c.text;
    FString<8> f = c.text;
    EXPECT_EQ(LEN(f.view()), 8u) << c.text;
    if (c.text.size() <= 8) EXPECT_EQ(f.view().substr(0, c.text.size()), c.text);
  }
}

// Bytes that are not UTF-8 (continuation bytes with no character to continue, or too many
// of them) are stored as characters of their own: N characters never take more than the
// buffer's 4 * N bytes, whatever the text.
TEST(FString, BrokenUtf8StaysInsideTheBuffer) {
  const std::string cont(40, '\x80');
  const std::string cases[] = {cont, "a" + cont, std::string(e) + cont, "\xF0\x9F\x8C\xBE" + cont, cont + "abc"};
  for (const std::string& text : cases) {
    struct Guarded {
      FString<2> s;
      char guard[64];
    } g;
    std::fill(std::begin(g.guard), std::end(g.guard), 'G');
    g.s = text;
    EXPECT_LE(g.s.view().size(), FString<2>::capacity);
    EXPECT_EQ(LEN(g.s.view()), 2u);
    EXPECT_EQ(std::count(std::begin(g.guard), std::end(g.guard), 'G'), 64) << "written past the end";

    // The same store through a bound variable.
    std::fill(std::begin(g.guard), std::end(g.guard), 'G');
    Var(g.s).setText(text);
    EXPECT_LE(g.s.view().size(), FString<2>::capacity);
    EXPECT_EQ(LEN(g.s.view()), 2u);
    EXPECT_EQ(std::count(std::begin(g.guard), std::end(g.guard), 'G'), 64) << "written past the end";
  }
}

}  // namespace
}  // namespace trev
