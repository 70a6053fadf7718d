#pragma once
// Names that come from outside (archive entries, journal lines, files to import): what may be
// written to disk or into a journal, and how a refused one is shown.
#include <string>
#include <string_view>

namespace trev {

// Valid UTF-8 (no overlong forms, surrogates or code points above U+10FFFF) without control
// characters (below 0x20, or 0x7F). A newline or tab in a name would add lines or fields to a
// journal that lists it.
bool isPrintableUtf8(std::string_view s);

// The one check of a name from outside (an archive's entry, a file to import): printable as
// above, and without the characters that hide or reorder what a message or a list shows of it:
// the C1 controls (U+0080..U+009F) and the format, line and paragraph separator characters
// (U+200B..U+200F, U+2028, U+202E, U+2060.., U+FEFF, the tags U+E0001.. and the like).
bool isPrintableName(std::string_view s);

// Whether a code point is a C1 control or a format, line or paragraph separator character.
bool isHiddenCodePoint(char32_t cp);

// The text for a message: control characters as \n, \t, \r or \xNN, each byte of invalid
// UTF-8 as \xNN, the characters isHiddenCodePoint names as \u{XXXX}, a backslash as \\;
// everything else as it is.
std::string escapedText(std::string_view s);

}  // namespace trev
