/*
 * Reads and writes UTF-8 one character at a time and folds Latin letters. decodeShape reads a
 * sequence by its lead and continuation bytes alone. decode adds the strict checks on top of it:
 * it rejects overlong 3- and 4-byte forms, surrogates and values above U+10FFFF, and isValid walks
 * a whole text with decode. lowerLatin extends lowerLatin1 to Latin Extended-A, and baseLetter
 * folds its result to a plain letter.
 */
#include "runtime/values/Utf8.h"

namespace trev::utf8 {

Decoded decodeShape(std::string_view s, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF7)
    length = 4;
  else
    return {};  // a continuation byte, C0 or C1 (only ever overlong), F8..FF
  // A sequence cut off by the end of the text has no character.
  if (s.size() - i < length) return {};
  // The lead keeps 7 - length payload bits: for C3 A9, 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 =
  // 0xE9.
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (next & 0x3F);
  }
  return {cp, length};
}

Decoded decode(std::string_view s, std::size_t i) {
  const Decoded d = decodeShape(s, i);
  const char32_t cp = d.codePoint;
  const bool overlong = (d.length == 3 && cp < 0x800) || (d.length == 4 && cp < 0x10000);
  if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {};
  return d;
}

bool isValid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = decode(s, i).length;
    if (n == 0) return false;
    i += n;
  }
  return true;
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  if (cp < 0x800) {
    // The lead takes the high bits: for 0xE9 that is 0xC0 | 3 = 0xC3, and the last byte below is
    // 0x80 | 0x29 = 0xA9.
    out += static_cast<char>(0xC0 | (cp >> 6));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

char32_t lowerLatin(char32_t c) {
  // Latin Extended-A: capital and small letters alternate, the capital first, in two runs
  // broken by İ (no small letter of its own), ĸ and ŉ (no capitals). Ÿ is left as it is.
  if ((c >= 0x100 && c <= 0x137 && c != 0x130) || (c >= 0x14A && c <= 0x177)) return c % 2 == 0 ? c + 1 : c;
  // In these runs the capitals are odd: Ł 0x141 becomes ł 0x142.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
  return lowerLatin1(c);
}

char32_t baseLetter(char32_t c) {
  c = lowerLatin(c);
  // Latin-1 small letters map through a table indexed from U+00E0; æ, the division sign and þ map
  // to themselves.
  if (c >= 0xE0 && c <= 0xFF) {
    static constexpr char32_t kLatin1[32] = {
        'a', 'a', 'a', 'a', 'a', 'a', 0xE6, 'c',  'e', 'e', 'e', 'e', 'i', 'i', 'i',  'i',   // E0
        'd', 'n', 'o', 'o', 'o', 'o', 'o',  0xF7, 'o', 'u', 'u', 'u', 'u', 'y', 0xFE, 'y'};  // F0
    return kLatin1[c - 0xE0];
  }
  if (c >= 0x100 && c <= 0x17F) {
    // Both cases are in each run, for the capitals lowerLatin leaves (İ, Ÿ).
    struct Run {
      char32_t from, to, base;
    };
    // A run whose base is its own last code point (ĳ, ĸ, ŋ, œ) folds both of its cases to the
    // small letter.
    static constexpr Run kExtendedA[] = {
        {0x100, 0x105, 'a'},   {0x106, 0x10D, 'c'}, {0x10E, 0x111, 'd'},   {0x112, 0x11B, 'e'},   {0x11C, 0x123, 'g'},
        {0x124, 0x127, 'h'},   {0x128, 0x131, 'i'}, {0x132, 0x133, 0x133}, {0x134, 0x135, 'j'},   {0x136, 0x137, 'k'},
        {0x138, 0x138, 0x138}, {0x139, 0x142, 'l'}, {0x143, 0x149, 'n'},   {0x14A, 0x14B, 0x14B}, {0x14C, 0x151, 'o'},
        {0x152, 0x153, 0x153}, {0x154, 0x159, 'r'}, {0x15A, 0x161, 's'},   {0x162, 0x167, 't'},   {0x168, 0x173, 'u'},
        {0x174, 0x175, 'w'},   {0x176, 0x178, 'y'}, {0x179, 0x17E, 'z'},   {0x17F, 0x17F, 's'}};
    for (const Run& r : kExtendedA)
      if (c >= r.from && c <= r.to) return r.base;
  }
  return c;
}

}  // namespace trev::utf8
