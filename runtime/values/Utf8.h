#pragma once
// UTF-8 read and written one character at a time, a text checked whole, and the case and
// accent folding of the Latin letters the program's languages use. What an invalid byte means
// is the caller's to decide: a refusal, a \xNN in a message, a Latin-1 character in a key.
#include <cstddef>
#include <string>
#include <string_view>

namespace trev::utf8 {

// A character read from a text: its code point and its length in bytes (0: no character).
struct Decoded {
  char32_t codePoint = 0;
  std::size_t length = 0;
};

// The character at s[i] (i < s.size()) under the strict rule: ASCII, or a lead byte and its
// continuation bytes encoding neither an overlong form nor a surrogate (U+D800..U+DFFF) nor
// anything above U+10FFFF. Anything else has length 0.
Decoded decode(std::string_view s, std::size_t i);

// The sequence at s[i] read by its shape alone: a lead byte C2..F7 and its continuation bytes,
// whatever they encode (overlong forms and surrogates as the value they spell, up to U+1FFFFF).
// Only the key order reads text this way: indexes already stored were built with it.
Decoded decodeShape(std::string_view s, std::size_t i);

// Whether the whole text is UTF-8 under the strict rule.
bool isValid(std::string_view s);

// Appends cp (below U+200000) in as many bytes as its value needs.
void append(std::string& out, char32_t cp);

// The small letter of a capital of ASCII or Latin-1 (U+00C0..U+00DE but the sign U+00D7);
// any other code point as it is. Inline: the key order calls it for every ASCII letter.
constexpr char32_t lowerLatin1(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 0x20 : c;
}

// The capital of a small letter of ASCII or Latin-1 (U+00E0..U+00FE but the sign U+00F7);
// any other code point as it is (ß and ÿ have no capital there).
constexpr char32_t upperLatin1(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 0x20 : c;
}

// lowerLatin1, and the capitals of Latin Extended-A (U+0100..U+017E) too.
char32_t lowerLatin(char32_t c);

// The letter without case or accent (É, ê, ë and E give e; Ł gives l), through lowerLatin;
// letters without a base of their own (æ, ß, þ, œ) stay as lowerLatin gives them.
char32_t baseLetter(char32_t c);

}  // namespace trev::utf8
