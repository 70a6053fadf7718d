// UTF-8 one character at a time: the strict rule against the shape alone, the encoder over
// every value, and the Latin letters' case and accent folding.
#include "runtime/values/Utf8.h"

#include <gtest/gtest.h>

#include "runtime/values/PrintableName.h"

namespace trev::test {
namespace {

TEST(Utf8, DecodesUnderTheStrictRuleAndByShape) {
  const struct {
    const char* bytes;
    std::size_t size;
    utf8::Decoded strict, shape;
  } cases[] = {
      {"A", 1, {0x41, 1}, {0x41, 1}},
      {"\x7F", 1, {0x7F, 1}, {0x7F, 1}},
      {"\xC2\x80", 2, {0x80, 2}, {0x80, 2}},
      {"\xC3\xAA", 2, {0xEA, 2}, {0xEA, 2}},
      {"\xDF\xBF", 2, {0x7FF, 2}, {0x7FF, 2}},
      {"\xE0\xA0\x80", 3, {0x800, 3}, {0x800, 3}},
      {"\xED\x9F\xBF", 3, {0xD7FF, 3}, {0xD7FF, 3}},
      {"\xEE\x80\x80", 3, {0xE000, 3}, {0xE000, 3}},
      {"\xEF\xBF\xBF", 3, {0xFFFF, 3}, {0xFFFF, 3}},
      {"\xF0\x90\x80\x80", 4, {0x10000, 4}, {0x10000, 4}},
      {"\xF4\x8F\xBF\xBF", 4, {0x10FFFF, 4}, {0x10FFFF, 4}},
      // Refused by both: no lead byte, a lead byte C0/C1 or F8.., a sequence cut or broken.
      {"\x80", 1, {}, {}},
      {"\xBF\xBF", 2, {}, {}},
      {"\xC0\x80", 2, {}, {}},  // an overlong NUL
      {"\xC1\xBF", 2, {}, {}},
      {"\xF8\x88\x80\x80\x80", 5, {}, {}},
      {"\xFF", 1, {}, {}},
      {"\xC3", 1, {}, {}},
      {"\xE2\x82", 2, {}, {}},
      {"\xF0\x9F\x98", 3, {}, {}},
      {"\xE2\x28\xA1", 3, {}, {}},
      {"\xC3\xC3\xAA", 3, {}, {}},
      {"\xF0\x90\x80\x41", 4, {}, {}},
      // Refused by the strict rule alone: overlong forms, surrogates, beyond U+10FFFF.
      {"\xE0\x80\x80", 3, {}, {0x0, 3}},
      {"\xE0\x9F\xBF", 3, {}, {0x7FF, 3}},
      {"\xF0\x8F\xBF\xBF", 4, {}, {0xFFFF, 4}},
      {"\xED\xA0\x80", 3, {}, {0xD800, 3}},
      {"\xED\xBF\xBF", 3, {}, {0xDFFF, 3}},
      {"\xF4\x90\x80\x80", 4, {}, {0x110000, 4}},
      {"\xF7\xBF\xBF\xBF", 4, {}, {0x1FFFFF, 4}},
  };
  for (const auto& c : cases) {
    const std::string_view s(c.bytes, c.size);
    SCOPED_TRACE(escapedText(s));
    const utf8::Decoded strict = utf8::decode(s, 0), shape = utf8::decodeShape(s, 0);
    EXPECT_EQ(strict.length, c.strict.length);
    if (strict.length) EXPECT_EQ(strict.codePoint, c.strict.codePoint);
    EXPECT_EQ(shape.length, c.shape.length);
    if (shape.length) EXPECT_EQ(shape.codePoint, c.shape.codePoint);
    // A text of that one sequence is valid exactly when the strict rule takes all of it.
    EXPECT_EQ(utf8::isValid(s), c.strict.length == c.size);
  }
}

TEST(Utf8, ChecksAWholeText) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"Kaapstad", true},
      {"Br\xC3\xA9"
       "de, \xE2\x82\xAC"
       "5 \xF0\x9F\x90\x84",
       true},
      {"\xEF\xBB\xBF"
       "a",
       true},                     // a byte-order mark is a character like any other
      {"caf\xC3", false},         // cut at the very end
      {"caf\xE9", false},         // Latin-1
      {"a\xED\xA0\x80z", false},  // a surrogate inside
      {"a\xC0\xAFz", false},      // an overlong slash inside
  };
  for (const auto& c : cases) EXPECT_EQ(utf8::isValid(c.text), c.valid) << escapedText(c.text);
}

TEST(Utf8, EncodesEveryValueAsItDecodes) {
  for (char32_t cp = 0; cp < 0x200000; ++cp) {
    std::string s;
    utf8::append(s, cp);
    const std::size_t length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    const utf8::Decoded shape = utf8::decodeShape(s, 0);
    const bool strict = !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
    if (s.size() != length || shape.length != length || shape.codePoint != cp || utf8::isValid(s) != strict) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << " gives " << escapedText(s);
      return;
    }
  }
}

TEST(Utf8, FoldsTheCaseAndAccentsOfLatinLetters) {
  const struct {
    char32_t letter, lower1, upper1, lower, base;
  } cases[] = {
      {U'A', U'a', U'A', U'a', U'a'}, {U'z', U'z', U'Z', U'z', U'z'},
      {U'@', U'@', U'@', U'@', U'@'}, {U'`', U'`', U'`', U'`', U'`'},
      {U'Ê', U'ê', U'Ê', U'ê', U'e'}, {U'ë', U'ë', U'Ë', U'ë', U'e'},
      {U'Þ', U'þ', U'Þ', U'þ', U'þ'},  // a letter without a base of its own
      {U'þ', U'þ', U'Þ', U'þ', U'þ'}, {U'Æ', U'æ', U'Æ', U'æ', U'æ'},
      {U'×', U'×', U'×', U'×', U'×'},                                  // between the capitals, no letter
      {U'÷', U'÷', U'÷', U'÷', U'÷'},                                  // and between the small letters
      {U'ß', U'ß', U'ß', U'ß', U'ß'}, {U'ÿ', U'ÿ', U'ÿ', U'ÿ', U'y'},  // its capital is beyond Latin-1
      {U'Ā', U'Ā', U'Ā', U'ā', U'a'},                                  // Latin Extended-A: only lowerLatin lowers it
      {U'Ł', U'Ł', U'Ł', U'ł', U'l'},                                  // the second run, capitals on odd code points
      {U'Ž', U'Ž', U'Ž', U'ž', U'z'}, {U'Ŋ', U'Ŋ', U'Ŋ', U'ŋ', U'ŋ'},
      {U'Œ', U'Œ', U'Œ', U'œ', U'œ'}, {U'İ', U'İ', U'İ', U'İ', U'i'},  // no small letter of its own, an i all the same
      {U'Ÿ', U'Ÿ', U'Ÿ', U'Ÿ', U'y'}, {U'ſ', U'ſ', U'ſ', U'ſ', U's'},
      {U'Ω', U'Ω', U'Ω', U'Ω', U'Ω'},  // beyond the Latin letters nothing changes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.letter));
    EXPECT_EQ(utf8::lowerLatin1(c.letter), c.lower1);
    EXPECT_EQ(utf8::upperLatin1(c.letter), c.upper1);
    EXPECT_EQ(utf8::lowerLatin(c.letter), c.lower);
    EXPECT_EQ(utf8::baseLetter(c.letter), c.base);
  }
}

}  // namespace
}  // namespace trev::test
