/*
 * Builds the driver's command table as Markdown and checks a README's copy of it against the
 * command list. rowsOf groups commands into rows, a command with no texts joining the row before
 * it, and commandTable writes those rows with their bars escaped. commandTableProblems parses the
 * table under the heading back into rows with cellsOf and spans. It then maps each command name to
 * its README row and compares names, usages and the three texts. It gathers every mismatch it
 * finds, stopping early only when the heading or the table is missing.
 */
#include "tools/drive/CommandTable.h"

#include <map>
#include <optional>
#include <sstream>

namespace trev {

namespace {

constexpr std::string_view kHeading = "### The driver";
constexpr std::string_view kHeader = "| command | does (headless) | on the Qt desktop | through X |";
constexpr std::string_view kRule = "|---|---|---|---|";

// One table line; line is set only for rows read from the README, so generated rows keep 0.
struct Row {
  std::vector<std::string> usages;
  std::string headless, qt, x11;
  int line = 0;  // in the README, 1-based
};

std::vector<Row> rowsOf(std::span<const DriveCommand> commands) {
  std::vector<Row> rows;
  for (const DriveCommand& c : commands) {
    // A command shares the previous row only when all three texts are empty and a row already
    // exists; a first command with empty texts starts its own row of empty cells.
    const bool shares = c.headless.empty() && c.qt.empty() && c.x11.empty() && !rows.empty();
    if (!shares) rows.push_back({{}, std::string(c.headless), std::string(c.qt), std::string(c.x11)});
    for (auto u : c.usages) rows.back().usages.emplace_back(u);
  }
  return rows;
}

// A cell's "|" is written "\|" so that it does not end the cell.
std::string escaped(std::string_view s) {
  std::string r;
  // "a|b" becomes "a\|b", which cellsOf reads back as "a|b".
  for (char c : s) r += c == '|' ? std::string("\\|") : std::string(1, c);
  return r;
}

std::string trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  // Only spaces and tabs are trimmed from either end; an empty or all-blank string gives "".
  return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

// The cells of a table line, "\|" read back as "|"; nullopt when it is no table line.
std::optional<std::vector<std::string>> cellsOf(std::string_view line) {
  const std::string t = trimmed(line);
  // The trimmed line must start and end with "|"; the loop skips those outer bars, so "| a | b |"
  // gives {"a", "b"}.
  if (t.size() < 2 || t.front() != '|' || t.back() != '|') return std::nullopt;
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    // The loop stops before the last character, so t[i + 1] is always in range.
    if (t[i] == '\\' && t[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (t[i] == '|') {
      cells.push_back(trimmed(cell));
      cell.clear();
    } else {
      cell += t[i];
    }
  }
  cells.push_back(trimmed(cell));
  return cells;
}

// The code spans of a cell: "`a B`, `c D`" gives {"a B", "c D"}.
std::vector<std::string> spans(const std::string& cell) {
  std::vector<std::string> out;
  for (std::size_t at = cell.find('`'); at != std::string::npos;) {
    const auto end = cell.find('`', at + 1);
    // An unmatched backtick ends the search, and text between spans, such as the ", " separators,
    // is dropped.
    if (end == std::string::npos) break;
    out.push_back(cell.substr(at + 1, end - at - 1));
    at = cell.find('`', end + 1);
  }
  return out;
}

// The text before the first space, or the whole usage when it has none.
std::string nameOf(const std::string& usage) { return usage.substr(0, usage.find(' ')); }

std::string joinedUsages(const std::vector<std::string>& usages) {
  std::string r;
  // {"a X", "b"} gives "`a X`, `b`", the form spans() reads back.
  for (const auto& u : usages) r += (r.empty() ? "`" : ", `") + u + "`";
  return r;
}

}  // namespace

std::string commandTable(std::span<const DriveCommand> commands) {
  // Uses the same constants the checker compares against, so a generated table always passes the
  // header check.
  std::string out = std::string(kHeader) + "\n" + std::string(kRule) + "\n";
  for (const Row& r : rowsOf(commands))
    out += "| " + escaped(joinedUsages(r.usages)) + " | " + escaped(r.headless) + " | " + escaped(r.qt) + " | " +
           escaped(r.x11) + " |\n";
  return out;
}

std::vector<std::string> commandTableProblems(std::string_view readme, std::span<const DriveCommand> commands) {
  std::vector<std::string> problems;
  // The README's table: the first table lines under the heading, before the next heading.
  std::vector<Row> given;
  {
    // Lines before the heading are skipped. After it, a line starting with "#" ends the section,
    // the first table line is taken as the header, the rule line is skipped, and the first
    // non-table line after the table ends it. n counts lines from 1 for messages.
    std::istringstream in{std::string(readme)};
    bool under = false, header = false, inTable = false;
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      ++n;
      if (!under) {
        under = trimmed(line) == kHeading;
        continue;
      }
      // Any leading "#" ends the section, whatever the heading level.
      if (line.rfind("#", 0) == 0) break;
      auto cells = cellsOf(line);
      if (!cells) {
        if (inTable) break;
        continue;
      }
      inTable = true;
      if (!header) {
        header = true;
        if (trimmed(line) != kHeader)
          problems.push_back("README line " + std::to_string(n) + ": the header is not " + std::string(kHeader));
        continue;
      }
      if (trimmed(line) == kRule) continue;
      // A row of the wrong width is reported and dropped, so its commands are then also reported
      // as having no row.
      if (cells->size() != 4) {
        problems.push_back("README line " + std::to_string(n) + ": " + std::to_string(cells->size()) + " cells, not 4");
        continue;
      }
      given.push_back({spans((*cells)[0]), (*cells)[1], (*cells)[2], (*cells)[3], n});
    }
    // A missing heading or table returns that single problem and discards the rest; in the "no
    // table" case the table placed after "### Next" is never read.
    if (!under) return {"README has no heading \"" + std::string(kHeading) + "\""};
    if (!header) return {"README has no command table under \"" + std::string(kHeading) + "\""};
  }

  std::map<std::string, std::size_t> rowOf;  // command name: its README row
  std::map<std::string, std::vector<std::string>> usagesOf;
  for (std::size_t i = 0; i < given.size(); ++i) {
    const Row& r = given[i];
    const std::string at = "README line " + std::to_string(r.line);
    if (r.usages.empty()) problems.push_back(at + ": the row names no command");
    for (const std::string& u : r.usages) {
      const std::string name = nameOf(u);
      bool known = false;
      for (const DriveCommand& c : commands) known = known || c.name == name;
      if (!known) {
        problems.push_back(at + ": `" + u + "` names no command");
        continue;
      }
      // The first row seen for a name is kept; a different later row reports the earlier line.
      // Several usages of one command in the same row share index i and pass.
      if (auto [it, fresh] = rowOf.emplace(name, i); !fresh && it->second != i)
        problems.push_back(at + ": `" + name + "` has a row already (README line " +
                           std::to_string(given[it->second].line) + ")");
      usagesOf[name].push_back(u);
    }
  }

  for (const DriveCommand& c : commands) {
    const std::string name(c.name);
    // A command found in no row is reported once and skipped, so its usages and texts are not
    // compared.
    if (!rowOf.count(name)) {
      problems.push_back("`" + name + "` has no row");
      continue;
    }
    const std::vector<std::string> want(c.usages.begin(), c.usages.end());
    // usagesOf holds a command's usages in README order; they must match the command's list
    // exactly and in order, so `choose ?LIST` against `choose ?LIST ROW` is reported.
    if (usagesOf[name] != want)
      problems.push_back("`" + name + "`: the README writes " + joinedUsages(usagesOf[name]) + ", the table " +
                         joinedUsages(want));
  }

  // Each row's texts, under the row of its first command.
  for (const Row& want : rowsOf(commands)) {
    // A row's texts are compared on the README row of its first command; if that command has no
    // row it was already reported above, and the texts are not checked.
    const std::string name = nameOf(want.usages.front());
    auto it = rowOf.find(name);
    if (it == rowOf.end()) continue;
    const Row& got = given[it->second];
    const std::pair<const char*, bool> columns[] = {
        {"headless", got.headless == want.headless}, {"Qt", got.qt == want.qt}, {"X", got.x11 == want.x11}};
    for (const auto& [column, same] : columns)
      if (!same)
        problems.push_back("README line " + std::to_string(got.line) + ": `" + name + "`'s " + column +
                           " text is not the table's");
  }
  return problems;
}

}  // namespace trev
