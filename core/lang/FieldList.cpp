#include "core/lang/FieldList.h"

// Apart from the translator, so that the definition packing builds on its own (fuzz/definition).
namespace trev {

std::string clipText(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string_view cutBytes(std::string_view s, std::size_t max) {
  if (s.size() <= max) return s;
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // not inside a character
  return s.substr(0, n);
}

}  // namespace trev
