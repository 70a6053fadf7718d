#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace trev {

// A binary field: N bytes kept exactly as written (trailing blanks and zero bytes too); a
// cleared one holds N blanks. The bytes live in a std::string so that reflection can hand
// the field out as free-length text (Var); text stored that way is padded with blanks or cut
// back to N bytes at the next use.
template <std::size_t N>
class Binary {
 public:
  static constexpr std::size_t size = N;

  Binary() : b_(N, ' ') {}

  unsigned char* data() { return reinterpret_cast<unsigned char*>(fitted().data()); }
  const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(fitted().data()); }
  std::string_view view() const { return fitted(); }  // all N bytes
  void assign(std::string_view bytes) {
    b_.assign(bytes.substr(0, N));
    b_.resize(N, ' ');
  }
  std::string& text() { return b_; }  // for reflection only

  friend bool operator==(const Binary& a, const Binary& b) { return a.view() == b.view(); }

 private:
  std::string& fitted() const {
    if (b_.size() != N) b_.resize(N, ' ');
    return b_;
  }
  mutable std::string b_;
};

}  // namespace trev
