/*
 * Implements the runtime's string functions over UTF-8. Positions and lengths are counted in
 * characters, and each position becomes a byte offset before any cut, so no character is split.
 * LEFT, RIGHT, CENTER and ALL build on CLIP, LEN and SUB, and the comparisons that ignore case
 * build on UPPER. FORMAT and DEFORMAT read a new Picture on every call.
 */
#include "runtime/values/Strings.h"

#include <zlib.h>

#include <algorithm>

#include "runtime/values/FString.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Utf8.h"

namespace trev {

namespace {

// Byte offset of character index i (0-based); s.size() when past the end.
std::size_t offsetOf(std::string_view s, std::size_t i) { return fstring_detail::bytesOfChars(s, i); }

// Case mapping of ASCII and the Latin-1 letters, enough for English and Afrikaans. A byte that
// starts no character is kept as it is, and the letter after it stays a letter.
std::string mapCase(std::string_view s, bool upper) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    if (d.length == 0) {
      out += s[i++];
      continue;
    }
    utf8::append(out, upper ? utf8::upperLatin1(d.codePoint) : utf8::lowerLatin1(d.codePoint));
    i += d.length;
  }
  return out;
}

// Only spaces count as blanks; a text of nothing but spaces gives an empty view.
std::string_view trimLeft(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string_view() : s.substr(b);
}

}  // namespace

std::string CLIP(std::string_view s) { return std::string(fstring_detail::clip(s)); }
std::size_t LEN(std::string_view s) { return fstring_detail::charCount(s); }

std::string SUB(std::string_view s, long start, long length) {
  // A start before 1 shortens the length by the characters before position 1: SUB(s, -1, 3) keeps
  // only the first character.
  if (start < 1) {
    length += start - 1;
    start = 1;
  }
  if (length <= 0) return {};
  // offsetOf stops at the end, so a range past it is cut short: in "héllo", SUB(s, 2, 3) starts at
  // byte 1 and takes the 4 bytes of "éll".
  std::size_t b = offsetOf(s, static_cast<std::size_t>(start - 1));
  std::string_view rest = s.substr(b);
  return std::string(rest.substr(0, offsetOf(rest, static_cast<std::size_t>(length))));
}

long INSTRING(std::string_view sub, std::string_view s, long step, long start) {
  if (sub.empty() || step < 1) return 0;
  long n = static_cast<long>(LEN(s));
  // Only positions start, start + step and so on are tried, each matched bytewise at that
  // character's offset: INSTRING("ab", "xxab", 2) tries 1, then finds 3.
  for (long p = std::max(1L, start); p <= n; p += step) {
    std::size_t b = offsetOf(s, static_cast<std::size_t>(p - 1));
    if (s.substr(b, sub.size()) == sub) return p;
  }
  return 0;
}

std::string UPPER(std::string_view s) { return mapCase(s, true); }
std::string LOWER(std::string_view s) { return mapCase(s, false); }

std::string LEFT(std::string_view s, long length) {
  long n = length < 0 ? static_cast<long>(LEN(s)) : length;
  std::string t(trimLeft(s));
  t = CLIP(t);
  long l = static_cast<long>(LEN(t));
  if (l >= n) return SUB(t, 1, n);
  return t + std::string(static_cast<std::size_t>(n - l), ' ');
}

std::string RIGHT(std::string_view s, long length) {
  long n = length < 0 ? static_cast<long>(LEN(s)) : length;
  std::string t = CLIP(trimLeft(s));
  long l = static_cast<long>(LEN(t));
  if (l >= n) return SUB(t, l - n + 1, n);
  return std::string(static_cast<std::size_t>(n - l), ' ') + t;
}

std::string CENTER(std::string_view s, long length) {
  long n = length < 0 ? static_cast<long>(LEN(s)) : length;
  std::string t = CLIP(trimLeft(s));
  long l = static_cast<long>(LEN(t));
  if (l >= n) return SUB(t, 1, n);
  // An odd number of spare blanks puts the extra one on the right: "ab" in 5 gets one blank before
  // and two after.
  long left = (n - l) / 2;
  return std::string(static_cast<std::size_t>(left), ' ') + t +
         std::string(static_cast<std::size_t>(n - l - left), ' ');
}

std::string ALL(std::string_view s, long length) {
  std::string out;
  if (s.empty() || length <= 0) return out;
  long have = 0, l = static_cast<long>(LEN(s));
  // Whole copies are added while they fit, then a cut one: ALL("ab", 5) gives "abab" and then "a",
  // so "ababa".
  while (have + l <= length) {
    out += s;
    have += l;
  }
  return out + SUB(s, 1, length - have);
}

bool NUMERIC(std::string_view s) { return Number::tryParse(s).has_value(); }

Number lenientNumber(std::string_view s) {
  s = trimLeft(s);
  std::size_t i = 0;
  // Only the leading run of a sign, digits and one point goes on to tryParse: "12.5kg" gives 12.5,
  // while "." or "+" give 0 because no digit was seen.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  bool point = false, digit = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9')
      digit = true;
    else if (s[i] == '.' && !point)
      point = true;
    else
      break;
  }
  if (!digit) return Number();
  return Number::tryParse(s.substr(0, i)).value_or(Number());
}

int compareNoCase(std::string_view a, std::string_view b) {
  // Trailing blanks are cut before the case mapping; the mapped texts compare byte by byte, and
  // the result is reduced to -1, 0 or 1.
  std::string x = UPPER(fstring_detail::clip(a)), y = UPPER(fstring_detail::clip(b));
  int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
bool equalNoCase(std::string_view a, std::string_view b) { return compareNoCase(a, b) == 0; }

std::string zeroPadded(long value, int width) {
  // The width counts digits only, and the minus goes before the padding, so (-5, 3) gives "-005".
  std::string d = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(d.size()) < width) d.insert(0, static_cast<std::size_t>(width) - d.size(), '0');
  return value < 0 ? "-" + d : d;
}

std::uint32_t CRC32(std::string_view data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  return static_cast<std::uint32_t>(
      crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string FORMAT(const Number& v, std::string_view picture) { return Picture(picture).format(v); }
std::string FORMAT(std::string_view text, std::string_view picture) { return Picture(picture).format(text); }
// A refused text gives Number(), so it reads the same as an entry of 0.
Number DEFORMAT(std::string_view text, std::string_view picture) {
  return Picture(picture).parse(text).value_or(Number());
}

}  // namespace trev
