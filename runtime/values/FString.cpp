#include "runtime/values/FString.h"

namespace trev::fstring_detail {

namespace {
inline bool continues(unsigned char c) { return (c & 0xC0) == 0x80; }

// End of the character that starts at i: a byte and at most three continuation bytes after
// it. A continuation byte with nothing to continue, or one too many, is a character of its
// own, so that a character is never more than 4 bytes: FString keeps 4 bytes a character.
std::size_t charEnd(std::string_view s, std::size_t i) {
  std::size_t e = i + 1;
  if (!continues(static_cast<unsigned char>(s[i])))
    while (e < s.size() && e - i < 4 && continues(static_cast<unsigned char>(s[e]))) ++e;
  return e;
}
}  // namespace

std::size_t bytesOfChars(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t chars = 0; chars < n && i < s.size(); ++chars) i = charEnd(s, i);
  return i;
}

std::size_t charCount(std::string_view s) {
  // A run of ASCII is a character a byte, but for its last byte: a continuation byte may follow it.
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  if (i == s.size()) return i;
  std::size_t n = i ? i - 1 : 0;
  for (i = n; i < s.size(); i = charEnd(s, i)) ++n;
  return n;
}

std::string_view clip(std::string_view s) {
  std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

}  // namespace trev::fstring_detail
