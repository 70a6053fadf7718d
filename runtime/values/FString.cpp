#include "runtime/values/FString.h"

namespace trev::fstring_detail {

namespace {
// A continuation byte of UTF-8 never starts a character.
inline bool starts(unsigned char c) { return (c & 0xC0) != 0x80; }
}  // namespace

std::size_t bytesOfChars(std::string_view s, std::size_t n) {
  std::size_t i = 0, chars = 0;
  while (i < s.size()) {
    if (starts(static_cast<unsigned char>(s[i]))) {
      if (chars == n) break;
      ++chars;
    }
    ++i;
  }
  return i;
}

std::size_t charCount(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += starts(static_cast<unsigned char>(c));
  return n;
}

std::string_view clip(std::string_view s) {
  std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

}  // namespace trev::fstring_detail
