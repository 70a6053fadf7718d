#include "runtime/values/PrintableName.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "runtime/values/Utf8.h"

namespace trev {

namespace {

// The C1 controls and the Unicode characters of the categories Cf (format), Zl (line
// separator) and Zp (paragraph separator), as inclusive ranges in order.
struct Range {
  char32_t from, to;
};
constexpr Range kHidden[] = {
    {0x0080, 0x009F},    // C1 controls (U+0085 ends a line for some)
    {0x00AD, 0x00AD},    // soft hyphen
    {0x0600, 0x0605},    // Arabic number signs
    {0x061C, 0x061C},    // Arabic letter mark
    {0x06DD, 0x06DD},    // Arabic end of ayah
    {0x070F, 0x070F},    // Syriac abbreviation mark
    {0x0890, 0x0891},    // Arabic pound and piastre marks above
    {0x08E2, 0x08E2},    // Arabic disputed end of ayah
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x200B, 0x200F},    // zero widths, joiners, direction marks
    {0x2028, 0x202E},    // line and paragraph separators, embeddings and overrides
    {0x2060, 0x2064},    // word joiner, invisible operators
    {0x2066, 0x206F},    // isolates, deprecated format characters
    {0xFEFF, 0xFEFF},    // zero-width no-break space (byte-order mark)
    {0xFFF9, 0xFFFB},    // interlinear annotation
    {0x110BD, 0x110BD},  // Kaithi number sign
    {0x110CD, 0x110CD},  // Kaithi number sign above
    {0x13430, 0x1343F},  // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3},  // shorthand format controls
    {0x1D173, 0x1D17A},  // musical symbol format controls
    {0xE0001, 0xE0001},  // language tag
    {0xE0020, 0xE007F},  // tag characters
};

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Valid UTF-8 without C0 controls and DEL; with hidden too, without what isHiddenCodePoint names.
bool printable(std::string_view s, bool hidden) {
  for (std::size_t i = 0; i < s.size();) {
    if (isControl(static_cast<unsigned char>(s[i]))) return false;
    const utf8::Decoded d = utf8::decode(s, i);
    if (d.length == 0 || (hidden && isHiddenCodePoint(d.codePoint))) return false;
    i += d.length;
  }
  return true;
}

}  // namespace

bool isHiddenCodePoint(char32_t cp) {
  const auto after = std::upper_bound(std::begin(kHidden), std::end(kHidden), cp,
                                      [](char32_t c, const Range& r) { return c < r.from; });
  return after != std::begin(kHidden) && cp <= std::prev(after)->to;
}

bool isPrintableUtf8(std::string_view s) { return printable(s, false); }

bool isPrintableName(std::string_view s) { return printable(s, true); }

std::string escapedText(std::string_view s) {
  std::string out;
  auto hex = [&](unsigned char c) {
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
  };
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const utf8::Decoded d = utf8::decode(s, i);
    if (c == '\\') {
      out += "\\\\";
      ++i;
    } else if (c == '\n') {
      out += "\\n";
      ++i;
    } else if (c == '\t') {
      out += "\\t";
      ++i;
    } else if (c == '\r') {
      out += "\\r";
      ++i;
    } else if (isControl(c)) {
      hex(c);
      ++i;
    } else if (d.length > 0) {
      if (isHiddenCodePoint(d.codePoint)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "\\u{%04X}", static_cast<unsigned>(d.codePoint));
        out += buf;
      } else {
        out.append(s.substr(i, d.length));
      }
      i += d.length;
    } else {
      hex(c);
      ++i;
    }
  }
  return out;
}

}  // namespace trev
