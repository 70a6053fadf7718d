#pragma once
// How the postal- and dialling-code importers read their comma-separated lines, as plain
// functions over text.
#include <string>
#include <string_view>
#include <vector>

namespace trev {

// The longest line kept, in characters; the rest of a longer line is dropped.
constexpr std::size_t MaxImportLine = 1024000;

// One line of an import file as UTF-8: kept when it is valid UTF-8, otherwise read as
// Windows-1252; a trailing CR (of a CR LF line end) goes; cut to MaxImportLine characters.
std::string DecodeImportLine(std::string_view raw);

// The fields between separators of the text without its trailing blanks: consecutive
// separators give empty fields, a leading separator an empty first field, a separator at the
// very end no field after it, and a blank text no fields at all.
std::vector<std::string> SplitFields(std::string_view text, char separator);

// A field's quoted value: from its second character (the first is taken as the opening quote,
// whatever it is) up to the next double quote; empty when there is none after the first
// character. Trailing blanks of the field are not searched.
std::string QuotedValue(std::string_view field);

struct PostalLine {
  std::string postOffice, posKode, straatKode, plekNaam;  // cut to 40, 6, 6, 40 characters
};
// Fields 1 to 4, each its quoted value; a place of "-" is the line's post office.
PostalLine ReadPostalLine(std::string_view line);

struct TelLine {
  std::string code;   // field 1 unchanged (quotes kept), cut to 10 characters
  std::string place;  // field 7: its quoted value when it begins with a quote, else as it is; 30
};
TelLine ReadTelLine(std::string_view line);

// The name an imported file is given: on its last path component, the text before its first
// "." (a leading "." not counted) followed by ".his"; a name without one gets ".his" added.
std::string HistoryName(const std::string& path);

}  // namespace trev
