#include "runtime/browse/FuzzyMatcher.h"

#include <algorithm>

namespace trev {

namespace {

// UTF-8 into code points; a byte that starts no valid sequence stands for itself.
std::u32string decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
    char32_t c = b;
    if (len > 1 && i + len <= s.size()) {
      c = b & (0x3F >> (len - 1));
      for (int k = 1; k < len; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
          len = 1;
          c = b;
          break;
        }
        c = (c << 6) | (t & 0x3F);
      }
    } else {
      len = 1;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

char32_t lower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1 capitals
  // Latin Extended-A: capital and small letters alternate, the capital first.
  if ((c >= 0x100 && c <= 0x137 && c != 0x130) || (c >= 0x14A && c <= 0x177)) return c % 2 == 0 ? c + 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
  return c;
}

bool wordChar(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0;
}

template <class T>
std::size_t commonSubsequence(const std::vector<T>& a, const std::vector<T>& b) {
  std::vector<std::size_t> prev(b.size() + 1, 0), cur(b.size() + 1, 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j)
      cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

}  // namespace

FuzzyMatcher& fuzzyMatcher() {
  static FuzzyMatcher m;
  return m;
}

void FuzzyMatcher::Init() {
  active_ = true;
  ignoreCase_ = wholeWords_ = false;
}

void FuzzyMatcher::SetOption(int o, bool on) {
  if (o == IgnoreCase) ignoreCase_ = on;
  if (o == WholeWords) wholeWords_ = on;
}

bool FuzzyMatcher::option(int o) const { return o == IgnoreCase ? ignoreCase_ : o == WholeWords ? wholeWords_ : false; }

void FuzzyMatcher::Kill() {
  active_ = false;
  ignoreCase_ = wholeWords_ = false;
}

// The units compared: single characters, or whole words.
std::vector<std::u32string> FuzzyMatcher::units(std::string_view s) const {
  std::u32string text = decode(s);
  if (ignoreCase_)
    for (char32_t& c : text) c = lower(c);
  std::vector<std::u32string> out;
  if (!wholeWords_) {
    for (char32_t c : text) out.push_back(std::u32string(1, c));
    return out;
  }
  std::u32string word;
  for (char32_t c : text) {
    if (wordChar(c)) {
      word.push_back(c);
    } else if (!word.empty()) {
      out.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

int FuzzyMatcher::Match(std::string_view a, std::string_view b) const {
  if (!active_) return 0;
  std::vector<std::u32string> x = units(a), y = units(b);
  if (x.empty() || y.empty()) return 0;
  std::size_t common = commonSubsequence(x, y);
  return static_cast<int>((200 * common + (x.size() + y.size()) / 2) / (x.size() + y.size()));
}

}  // namespace trev
