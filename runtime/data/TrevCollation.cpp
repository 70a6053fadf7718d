#include "runtime/data/TrevCollation.h"

#include <sqlite3.h>

#include "runtime/values/Utf8.h"

namespace trev {

namespace {

// The next character of s at i (advances i). A byte that starts no sequence of the right shape
// is its Latin-1 character; an overlong form or a surrogate counts as what it spells, as it did
// when the first indexes were stored.
char32_t next(std::string_view s, std::size_t& i) {
  const utf8::Decoded d = utf8::decodeShape(s, i);
  if (d.length == 0) return static_cast<unsigned char>(s[i++]);
  i += d.length;
  return d.codePoint;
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
      fa = utf8::lowerLatin1(ca);
      fb = utf8::lowerLatin1(cb);
      ++i, ++j;
    } else {
      fa = utf8::baseLetter(next(a, i));
      fb = utf8::baseLetter(next(b, j));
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
  while (i < s.size()) utf8::append(out, utf8::baseLetter(next(s, i)));
  return out;
}

int TrevCollation::registerOn(sqlite3* db) {
  return sqlite3_create_collation_v2(db, name, SQLITE_UTF8, nullptr, xCompare, nullptr);
}

}  // namespace trev
