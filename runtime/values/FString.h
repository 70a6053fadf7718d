#pragma once
#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace trev {

namespace fstring_detail {
// Bytes of the first n UTF-8 characters of s (a cut never splits a character).
std::size_t bytesOfChars(std::string_view s, std::size_t n);
std::size_t charCount(std::string_view s);
std::string_view clip(std::string_view s);  // without trailing blanks
}  // namespace fstring_detail

// A fixed text of N characters, padded with blanks; a longer text is cut to N on store.
// Characters are counted, not bytes (texts are UTF-8), so an accented letter is one of N.
// Comparisons ignore trailing blanks.
template <std::size_t N>
class FString {
 public:
  static constexpr std::size_t size = N;

  FString() { assign({}); }
  FString(std::string_view s) { assign(s); }
  FString(const char* s) { assign(s); }
  FString(const std::string& s) { assign(s); }
  FString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  FString& operator=(const char* s) {
    assign(s);
    return *this;
  }
  FString& operator=(const std::string& s) {
    assign(s);
    return *this;
  }

  // All N characters, trailing blanks included.
  std::string_view view() const { return std::string_view(buf_.data()); }
  std::string trimmed() const { return std::string(fstring_detail::clip(view())); }
  operator std::string_view() const { return view(); }
  bool isBlank() const { return fstring_detail::clip(view()).empty(); }

  // The raw buffer: up to 4 bytes per character, always zero-terminated; a writer keeps it so.
  char* data() { return buf_.data(); }
  const char* data() const { return buf_.data(); }
  static constexpr std::size_t capacity = 4 * N;

  friend bool operator==(const FString& a, std::string_view b) {
    return fstring_detail::clip(a.view()) == fstring_detail::clip(b);
  }
  friend std::strong_ordering operator<=>(const FString& a, std::string_view b) {
    return fstring_detail::clip(a.view()).compare(fstring_detail::clip(b)) <=> 0;
  }
  template <std::size_t M>
  friend bool operator==(const FString& a, const FString<M>& b) {
    return a == b.view();
  }

 private:
  void assign(std::string_view s) {
    // At most N bytes are at most N characters: nothing to cut.
    std::size_t bytes = s.size() <= N ? s.size() : fstring_detail::bytesOfChars(s, N);
    std::size_t chars = fstring_detail::charCount(s.substr(0, bytes));
    std::copy_n(s.data(), bytes, buf_.data());
    std::size_t pad = N - chars;
    std::fill_n(buf_.data() + bytes, pad, ' ');
    buf_[bytes + pad] = '\0';
  }
  std::array<char, 4 * N + 1> buf_{};
};

}  // namespace trev
