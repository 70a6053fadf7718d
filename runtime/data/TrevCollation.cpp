#include "runtime/data/TrevCollation.h"

#include <sqlite3.h>

#include <cstdint>

namespace trev {

namespace {

// Base letter of the Latin-1 and Latin Extended-A letters; others map to themselves.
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

// Next character of s at i (advances i); invalid UTF-8 gives the byte as Latin-1.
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

int xCompare(void*, int na, const void* a, int nb, const void* b) {
  return TrevCollation::compare(std::string_view(static_cast<const char*>(a), na),
                                std::string_view(static_cast<const char*>(b), nb));
}

}  // namespace

int TrevCollation::compare(std::string_view a, std::string_view b) {
  a = clip(a);
  b = clip(b);
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    char32_t fa, fb;
    if ((ca | cb) < 0x80) {  // both plain ASCII: the common case, no decoding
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

std::string TrevCollation::fold(std::string_view s) {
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

int TrevCollation::registerOn(sqlite3* db) {
  return sqlite3_create_collation_v2(db, name, SQLITE_UTF8, nullptr, xCompare, nullptr);
}

}  // namespace trev
