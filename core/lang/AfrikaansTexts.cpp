/*
 * Parses one procedure's tab-separated Afrikaans text file, line by line, into control texts and
 * single texts. Each rejected line adds one error and is skipped, so reading never stops early.
 * splitTabs breaks a line into columns, and readAfrikaansTexts checks each line's shape and
 * duplicates before storing it. find later looks up a stored control line by equate.
 */
#include "core/lang/AfrikaansTexts.h"

#include <fstream>
#include <set>
#include <sstream>

#include "runtime/values/Strings.h"

namespace trev {

namespace {

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line);
  for (std::string part; std::getline(s, part, '\t');) out.push_back(part);
  // std::getline yields no field after a final tab, so "?A<TAB>text<TAB>" would give two parts;
  // this push makes three, with an empty message.
  if (!line.empty() && line.back() == '\t') out.emplace_back();  // a last empty column counts
  return out;
}

}  // namespace

// Linear scan, first match wins; the reader rejects equates repeated in any case, so its output
// holds at most one match.
const AfControlText* AfrikaansTexts::find(std::string_view equate) const {
  for (const AfControlText& c : controls)
    if (equalNoCase(c.equate, equate)) return &c;
  return nullptr;
}

AfrikaansTexts readAfrikaansTexts(const std::filesystem::path& file) {
  AfrikaansTexts out;
  const std::string name = file.filename().string();
  std::ifstream in(file);
  if (!in) {
    out.errors.push_back(name + ": cannot be read");
    return out;
  }
  std::set<std::string> seen;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // Dropping a trailing CR lets files with CRLF endings parse the same as LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // n counts every physical line, blank and comment lines included, so each error names the file
    // line.
    const std::string where = name + ":" + std::to_string(n) + ": ";
    if (line.empty()) continue;
    if (line.rfind("#text:", 0) == 0) {
      auto parts = splitTabs(line.substr(6));
      if (parts.size() != 2 || parts[0].empty()) {
        out.errors.push_back(where + "expected #text:NAME<TAB>text");
        continue;
      }
      // The "#TEXT:" prefix keeps single-text names in the same duplicate set as equates without
      // ever matching an equate or "#caption".
      if (!seen.insert("#TEXT:" + UPPER(parts[0])).second) {
        out.errors.push_back(where + "#text:" + parts[0] + " is given twice");
        continue;
      }
      out.singles.push_back({n, parts[0], parts[1]});
      continue;
    }
    // "#caption" with no tab after it is treated as a comment, not as a caption line.
    if (line[0] == '#' && line.rfind("#caption\t", 0) != 0) continue;  // a comment
    auto parts = splitTabs(line);
    // Two to four columns; the first must be "#caption" or start with '?'.
    if (parts.size() < 2 || parts.size() > 4 || (parts[0] != "#caption" && parts[0].rfind('?', 0) != 0)) {
      out.errors.push_back(where + "expected ?EQUATE<TAB>text[<TAB>message[<TAB>tip]]");
      continue;
    }
    if (!seen.insert(UPPER(parts[0])).second) {
      out.errors.push_back(where + parts[0] + " is given twice");
      continue;
    }
    AfControlText c{n, parts[0], parts[1], parts.size() > 2 ? parts[2] : "", parts.size() > 3 ? parts[3] : ""};
    // A line whose columns after the equate are all empty is rejected rather than stored.
    if (c.text.empty() && c.message.empty() && c.tip.empty()) {
      out.errors.push_back(where + parts[0] + " gives no text");
      continue;
    }
    out.controls.push_back(std::move(c));
  }
  return out;
}

}  // namespace trev
