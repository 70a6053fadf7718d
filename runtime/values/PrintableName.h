#pragma once
// Names that come from outside (archive entries, journal lines): what may be written to disk
// or into a journal, and how a refused one is shown.
#include <string>
#include <string_view>

namespace trev {

// Valid UTF-8 (no overlong forms, surrogates or code points above U+10FFFF) without control
// characters (below 0x20, or 0x7F). A newline or tab in a name would add lines or fields to a
// journal that lists it.
bool isPrintableUtf8(std::string_view s);

// The text for a message: control characters as \n, \t, \r or \xNN, each byte of invalid
// UTF-8 as \xNN, a backslash as \\; everything else as it is.
std::string escapedText(std::string_view s);

}  // namespace trev
