#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/values/Number.h"

namespace trev {

// The runtime's string functions. Texts are UTF-8; positions and lengths count characters.
std::string CLIP(std::string_view s);  // trailing blanks off
std::size_t LEN(std::string_view s);   // characters
// Characters start..start+length-1 (1-based); a start below 1 counts from 1, a length
// beyond the end stops at the end.
std::string SUB(std::string_view s, long start, long length);
// Position (1-based, in characters) of sub in s, searching from start in steps of step
// characters; 0 when not found.
long INSTRING(std::string_view sub, std::string_view s, long step = 1, long start = 1);
std::string UPPER(std::string_view s);  // ASCII and Latin-1 letters (ê -> Ê)
std::string LOWER(std::string_view s);
// Justify within the text's own length (or length when given): leading blanks moved.
std::string LEFT(std::string_view s, long length = -1);
std::string RIGHT(std::string_view s, long length = -1);
std::string CENTER(std::string_view s, long length = -1);
std::string ALL(std::string_view s, long length);  // s repeated to length characters
// True when the text (blanks around it allowed) is a plain number: sign, digits, one point.
bool NUMERIC(std::string_view s);
// Any text gives a number: its leading plain number, empty or not a number 0.
Number lenientNumber(std::string_view s);
// Equal without regard to case, trailing blanks ignored.
bool equalNoCase(std::string_view a, std::string_view b);
int compareNoCase(std::string_view a, std::string_view b);
std::string zeroPadded(long value, int width);  // 2, 2 -> "02"
std::uint32_t CRC32(std::string_view data);     // the zlib value
std::string FORMAT(const Number& v, std::string_view picture);
std::string FORMAT(std::string_view text, std::string_view picture);
Number DEFORMAT(std::string_view text, std::string_view picture);  // 0 when the picture refuses it

}  // namespace trev
