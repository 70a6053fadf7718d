/*
 * Writes a list's columns as format text and reads such text back into columns. The reader walks
 * the text left to right with one shared index, which its small readers for numbers, alignments
 * and bracketed indents each advance past what they take. The writer adds indent, border, resize,
 * heading alignment and picture only where a column has them.
 */
#include "runtime/window/ListFormat.h"

#include <cctype>

namespace trev {

std::string listFormatText(const std::vector<ColumnDef>& columns) {
  std::string s;
  for (const auto& c : columns) {
    s += std::to_string(c.width);
    s += c.align;
    if (c.indent) s += "(" + std::to_string(c.indent) + ")";
    if (c.rightBorder) s += '|';
    if (c.resizable) s += 'M';
    s += "~" + c.header + "~";
    // The heading's alignment is written only when it differs, because the reader defaults it to
    // the column's alignment.
    if (c.headerAlign != c.align) s += c.headerAlign;
    if (!c.picture.empty()) s += (c.picture[0] == '@' ? "" : "@") + c.picture + "@";
  }
  return s;
}

std::vector<ColumnDef> parseListFormat(std::string_view t) {
  std::vector<ColumnDef> cols;
  std::size_t i = 0;
  // Reads the digits at i and moves past them; with no digit there it returns false and leaves i
  // where it was.
  auto number = [&](int& out) {
    std::size_t b = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    if (b == i) return false;
    out = std::stoi(std::string(t.substr(b, i - b)));
    return true;
  };
  auto align = [&](char& out) {
    // An alignment letter in either case is stored upper-cased: "40d" reads as width 40, alignment
    // 'D'.
    if (i < t.size() && std::string_view("LRCDlrcd").find(t[i]) != std::string_view::npos) {
      out = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i++])));
      return true;
    }
    return false;
  };
  // An optional "(n)"; a "(" without digits leaves `out` as it was, and a missing ")" is not
  // required.
  auto bracketed = [&](int& out) {
    if (i < t.size() && t[i] == '(') {
      ++i;
      number(out);
      if (i < t.size() && t[i] == ')') ++i;
    }
  };
  while (i < t.size()) {
    ColumnDef c;
    // Both flags are cleared here so that only a "|" or "M" in the text sets them.
    c.rightBorder = false;
    c.resizable = false;
    // A column must start with width and alignment; otherwise reading stops and the columns read
    // so far are kept: "40L~A~X" gives one column.
    if (!number(c.width) || !align(c.align)) break;
    c.headerAlign = c.align;
    bracketed(c.indent);
    // The border and resize marks may repeat and come in any order.
    for (; i < t.size() && (t[i] == '|' || t[i] == 'M' || t[i] == 'm'); ++i)
      (t[i] == '|' ? c.rightBorder : c.resizable) = true;
    if (i < t.size() && t[i] == '~') {
      std::size_t end = t.find('~', i + 1);
      // An unmatched "~" drops the column being read and ends the list; the same holds for "@"
      // below.
      if (end == std::string_view::npos) break;
      c.header = std::string(t.substr(i + 1, end - i - 1));
      i = end + 1;
      if (align(c.headerAlign)) {
        int ignored = 0;
        bracketed(ignored);
      }
    }
    if (i < t.size() && t[i] == '@') {
      std::size_t end = t.find('@', i + 1);
      if (end == std::string_view::npos) break;
      // The picture keeps its leading "@": "@s20@" gives "@s20".
      c.picture = "@" + std::string(t.substr(i + 1, end - i - 1));
      i = end + 1;
    }
    cols.push_back(std::move(c));
  }
  return cols;
}

}  // namespace trev
