/*
 * Scores how alike two texts are by their longest common subsequence, in code points or in whole
 * words, through one process-wide matcher. Init turns it on and Kill turns it off, and both clear
 * the two options. Match asks units to decode each text, lower-case it when case is ignored and
 * split it into words when whole words is on. It then runs a two-row table over the two unit lists
 * and scales the common count to 0..100, rounded to nearest.
 */
#include "runtime/browse/FuzzyMatcher.h"

#include <algorithm>

#include "runtime/values/Utf8.h"

namespace trev {

namespace {

// UTF-8 into code points; a byte that starts no valid character stands for itself.
std::u32string decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    // An invalid byte keeps its own value as a code point and advances by one, so the loop always
    // moves forward.
    out.push_back(d.length ? d.codePoint : static_cast<unsigned char>(s[i]));
    i += d.length ? d.length : 1;
  }
  return out;
}

bool wordChar(char32_t c) {
  // Every code point from 0xC0 up counts as a word character, so accented Latin letters join
  // words; spaces, punctuation and 0x80..0xBF separate them.
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0;
}

template <class T>
std::size_t commonSubsequence(const std::vector<T>& a, const std::vector<T>& b) {
  // Only the previous row (prev) and the row being built (cur) are kept; cur[0] stays 0, and every
  // other cur entry is written before it is read.
  std::vector<std::size_t> prev(b.size() + 1, 0), cur(b.size() + 1, 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j)
      cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
    std::swap(prev, cur);
  }
  // After the last swap prev holds the final row; an empty a leaves it all zeros.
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
  // Case is folded before words are split, so it never changes where a word ends.
  if (ignoreCase_)
    for (char32_t& c : text) c = utf8::lowerLatin(c);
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
  // A text holding only separators has no words in whole-word mode and also scores 0.
  if (x.empty() || y.empty()) return 0;
  std::size_t common = commonSubsequence(x, y);
  // Half the total is added before dividing so the result rounds to nearest; "abc" against "abd"
  // gives common 2 and total 6, so (400 + 3) / 6 = 67.
  return static_cast<int>((200 * common + (x.size() + y.size()) / 2) / (x.size() + y.size()));
}

}  // namespace trev
