// The key order may never move: every stored index was built with it. The collation is
// compared with the order it has had since the first stored file (kept below as it was
// written then), over tricky texts, every code point, and random bytes.
#include "runtime/data/TrevCollation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/values/PrintableName.h"

namespace trev::test {
namespace {

// The order as first written: a byte that starts no sequence of the right shape is its
// Latin-1 character; overlong forms and surrogates count as what they spell.
namespace stored {

char32_t foldPoint(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xFF) {
    static const char32_t latin1[64] = {
        'a', 'a', 'a', 'a', 'a', 'a', 0xE6, 'c',  'e', 'e', 'e', 'e', 'i', 'i', 'i',  'i',   // C0
        'd', 'n', 'o', 'o', 'o', 'o', 'o',  0xD7, 'o', 'u', 'u', 'u', 'u', 'y', 0xFE, 0xDF,  // D0
        'a', 'a', 'a', 'a', 'a', 'a', 0xE6, 'c',  'e', 'e', 'e', 'e', 'i', 'i', 'i',  'i',   // E0
        'd', 'n', 'o', 'o', 'o', 'o', 'o',  0xF7, 'o', 'u', 'u', 'u', 'u', 'y', 0xFE, 'y'};  // F0
    return latin1[c - 0xC0];
  }
  if (c >= 0x100 && c <= 0x17F) {
    struct Range {
      char32_t from, to, base;
    };
    static const Range ext[] = {
        {0x100, 0x105, 'a'},   {0x106, 0x10D, 'c'}, {0x10E, 0x111, 'd'},   {0x112, 0x11B, 'e'},   {0x11C, 0x123, 'g'},
        {0x124, 0x127, 'h'},   {0x128, 0x131, 'i'}, {0x132, 0x133, 0x133}, {0x134, 0x135, 'j'},   {0x136, 0x137, 'k'},
        {0x138, 0x138, 0x138}, {0x139, 0x142, 'l'}, {0x143, 0x149, 'n'},   {0x14A, 0x14B, 0x14B}, {0x14C, 0x151, 'o'},
        {0x152, 0x153, 0x153}, {0x154, 0x159, 'r'}, {0x15A, 0x161, 's'},   {0x162, 0x167, 't'},   {0x168, 0x173, 'u'},
        {0x174, 0x175, 'w'},   {0x176, 0x178, 'y'}, {0x179, 0x17E, 'z'},   {0x17F, 0x17F, 's'}};
    for (const Range& r : ext)
      if (c >= r.from && c <= r.to) return r.base;
  }
  return c;
}

char32_t next(std::string_view s, std::size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int len = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (b >= 0xF8) len = 0;
  if (len && i + len <= s.size()) {
    char32_t c = b & (0x3F >> (len - 1));
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (t & 0x3F);
    }
    if (ok) {
      i += len;
      return c;
    }
  }
  ++i;
  return b;
}

std::string_view clip(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

int compare(std::string_view a, std::string_view b) {
  a = clip(a);
  b = clip(b);
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    char32_t fa, fb;
    if ((ca | cb) < 0x80) {
      fa = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
      fb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
      ++i, ++j;
    } else {
      fa = foldPoint(next(a, i));
      fb = foldPoint(next(b, j));
    }
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::string fold(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t c = foldPoint(next(s, i));
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace stored

// Both ways round, and each text folded, as the stored order has them.
void expectStoredOrder(std::string_view a, std::string_view b) {
  EXPECT_EQ(TrevCollation::compare(a, b), stored::compare(a, b)) << escapedText(a) << " / " << escapedText(b);
  EXPECT_EQ(TrevCollation::compare(b, a), stored::compare(b, a)) << escapedText(b) << " / " << escapedText(a);
  EXPECT_EQ(TrevCollation::fold(a), stored::fold(a)) << escapedText(a);
}

TEST(TrevCollation, KeepsTheStoredOrderOfTrickyTexts) {
  const struct {
    const char *a, *b;
    int order;  // the stored order's answer, written out so that a row reads on its own
  } cases[] = {
      {"Elim", "elim  ", 0},                        // case and trailing blanks
      {"\xC3\x8Alim", "elim", 0},                   // Ê is e
      {"\xC3\xA6", "ae", 1},                        // æ has no base letter: after every ASCII letter
      {"\xC3\x97", "x", 1},                         // × is no letter
      {"\xC3\x9F", "ss", 1},                        // ß stays itself
      {"\xC5\x81odz", "lodz", 0},                   // Ł is l
      {"\xC4\xB0", "i", 0},                         // İ is i though it has no small letter
      {"\xC5\xB8", "\xC3\xBF", 0},                  // Ÿ and ÿ
      {"\xC9", "e", 0},                             // a lone byte is its Latin-1 letter: É
      {"\xC3", "a", 0},                             // a lead byte cut off at the end
      {"\xC3(", "a(", 0},                           // a lead byte without its continuation
      {"\x80", "\xC2\x80", 0},                      // a stray continuation byte is U+0080
      {"\xC1\x81", "\xC3\x81\xC2\x81", 0},          // C1 starts nothing: two Latin-1 characters
      {"\xE0\x81\x81", "a", 0},                     // an overlong A counts as A
      {"\xF0\x80\x81\x81", "a", 0},                 // and in four bytes
      {"\xED\xA0\x80", "\xED\x9F\xBF", 1},          // a surrogate after U+D7FF
      {"\xF4\x90\x80\x80", "\xF4\x8F\xBF\xBF", 1},  // beyond U+10FFFF
      {"\xF7\xBF\xBF\xBF", "\xF4\x90\x80\x80", 1},  // up to U+1FFFFF
      {"\xF8\x88", "\xC3\xB8\xC2\x88", 0},          // F8 starts nothing: ø, then U+0088
      {"abc\xE2\x82", "abc\xC3\xA2\xC2\x82", 0},    // a cut three-byte sequence, byte by byte
      {"a \xC3\xA9 ", "A \xC3\x89", 0},             // an inner blank counts, a trailing one not
      {"a\tb", "a b", -1},                          // a tab before a blank
      {"", "   ", 0},
      {"z", "\xC3\xA0", 1},  // à is a: before z
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stored::compare(c.a, c.b), c.order) << escapedText(c.a) << " / " << escapedText(c.b);
    expectStoredOrder(c.a, c.b);
  }
}

TEST(TrevCollation, FoldsEveryCodePointAsStored) {
  // Every value a sequence of the right shape can spell, alone and after a capital.
  for (char32_t cp = 0; cp < 0x200000; ++cp) {
    std::string s;
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    } else if (cp < 0x10000) {
      s += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
    } else {
      s += {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    }
    const std::string after = "E" + s;
    if (TrevCollation::fold(s) != stored::fold(s) ||
        TrevCollation::compare(after, "e\xC3\xA0") != stored::compare(after, "e\xC3\xA0")) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << " folds otherwise";
      return;
    }
  }
}

// Random texts, mostly of the bytes that decide things: lead and continuation bytes, capitals,
// accented letters, blanks.
std::string randomText(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {
      "a", "E", "z", " ", "\t", "\xC3\x89", "\xC3\xA9", "\xC5\x81", "\xC4\xB0", "\xC3\x97", "\xE2\x82\xAC"};
  std::uniform_int_distribution<int> length(0, 12), kind(0, 5), byte(0, 255), piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> lead(0xC0, 0xFF), continuation(0x80, 0xBF);
  std::string s;
  for (int n = length(rng); n > 0; --n) {
    switch (kind(rng)) {
      case 0: s += static_cast<char>(byte(rng)); break;
      case 1: s += static_cast<char>(lead(rng)); break;
      case 2:
      case 3: s += static_cast<char>(continuation(rng)); break;
      default: s += pieces[piece(rng)]; break;
    }
  }
  return s;
}

TEST(TrevCollation, KeepsTheStoredOrderOfRandomBytes) {
  std::mt19937 rng(20261213);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 5000; ++round) {
    const std::string a = randomText(rng);
    std::string changed = a;  // alike up to one byte: the order decided deep inside
    if (!changed.empty()) changed[rng() % changed.size()] = static_cast<char>(byte(rng));
    const std::string others[] = {randomText(rng), changed, a + randomText(rng), a.substr(0, a.size() / 2)};
    for (const std::string& b : others) expectStoredOrder(a, b);
    if (::testing::Test::HasFailure()) return;  // the first few differences say enough
  }
}

}  // namespace
}  // namespace trev::test
