// The driver's command table and the README's table of it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "tools/drive/CommandTable.h"
#include "tools/drive/Script.h"

namespace trev {
namespace {

// Gathers problem messages one per line so a failed expectation prints each on its own line; an
// empty vector gives "".
std::string joined(const std::vector<std::string>& v) {
  std::string r;
  for (const auto& x : v) r += x + "\n";
  return r;
}

// Checks the rules the table builder relies on: unique names, a run function for every real
// command, at least one usage, each usage beginning with its command's name, and the three texts
// set together or not at all.
TEST(CommandTable, EveryCommandIsNamedOnceWrittenByItsNameAndDone) {
  std::set<std::string_view> names;
  const auto all = Script::commands();
  ASSERT_FALSE(all.empty());
  // rowsOf attaches a command with empty texts to the row before it, so the first command must
  // carry texts of its own or there is no row for it to share.
  EXPECT_FALSE(all.front().headless.empty()) << "the first command shares no row";
  for (const DriveCommand& c : all) {
    EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice";
    EXPECT_NE(c.run, nullptr) << c.name;
    ASSERT_FALSE(c.usages.empty()) << c.name;
    // For a usage without arguments find returns npos and substr takes the whole usage, so "close"
    // must equal the name "close".
    for (auto u : c.usages) EXPECT_EQ(u.substr(0, u.find(' ')), c.name) << u;
    // A row's texts come all three or not at all (not at all: the row of the command before).
    EXPECT_EQ(c.headless.empty(), c.qt.empty()) << c.name;
    EXPECT_EQ(c.headless.empty(), c.x11.empty()) << c.name;
  }
}

// TREV_README is a path given at build time; the whole file is read into one string and its table
// is checked against the live command list.
TEST(CommandTable, ReadmeAgreesWithTheCommands) {
  std::ifstream in(TREV_README);
  ASSERT_TRUE(in) << TREV_README;
  std::stringstream readme;
  readme << in.rdbuf();
  const auto problems = commandTableProblems(readme.str(), Script::commands());
  EXPECT_TRUE(problems.empty()) << joined(problems) << "\n`trev-drive --commands` prints the table as it should be";
}

// A README made from the table agrees with it; each planted fault is found and named.
TEST(CommandTable, PlantedMismatchesAreNamed) {
  // A README built around a freshly generated table, with prose before and a following heading
  // after, must report nothing; each case below then differs from it by one edit.
  const std::string table = commandTable(Script::commands());
  const std::string readme = "# Trevalo\n\n### The driver\n\nWhat it does.\n\n" + table + "\nAfter.\n\n### Next\n";
  ASSERT_TRUE(commandTableProblems(readme, Script::commands()).empty())
      << joined(commandTableProblems(readme, Script::commands()));

  // Replaces the first occurrence only; if the text is absent the expectation fails and the README
  // comes back unchanged, so the case fails visibly instead of passing by accident.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string r = readme;
    const auto at = r.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? r : r.replace(at, from.size(), to);
  };
  // Returns the whole line that opens with the usage in a code span, newline included, so it can
  // be removed or duplicated cleanly.
  auto rowOf = [&](const std::string& usage) {
    const auto at = readme.find("| `" + usage + "`");
    return readme.substr(at, readme.find('\n', at) + 1 - at);
  };
  struct Case {
    const char* fault;
    std::string text;
    std::string named;
  };
  // Each entry holds the fault, the edited README and a phrase one reported problem must contain;
  // matching by substring leaves README line numbers out of the expected text.
  const Case cases[] = {
      {"a row missing", replaced(rowOf("press ?EQ"), ""), "`press` has no row"},
      {"a row for no command", replaced(rowOf("press ?EQ"), rowOf("press ?EQ") + "| `frob ?EQ` | a | b | c |\n"),
       "`frob ?EQ` names no command"},
      {"a usage that differs", replaced("| `choose ?LIST ROW` |", "| `choose ?LIST` |"),
       "`choose`: the README writes `choose ?LIST`, the table `choose ?LIST ROW`"},
      {"one of two usages left out", replaced(", `expect-editing ?LIST none`", ""),
       "`expect-editing`: the README writes `expect-editing ?LIST ROW COLUMN`, the table "
       "`expect-editing ?LIST ROW COLUMN`, `expect-editing ?LIST none`"},
      {"a command of a shared row left out", replaced(", `expect-no-file PATH`", ""), "`expect-no-file` has no row"},
      {"a command with two rows", replaced(rowOf("press ?EQ"), rowOf("press ?EQ") + rowOf("press ?EQ")),
       "`press` has a row already"},
      {"a text that differs", replaced("| the same | the same |\n", "| the same | as on Qt |\n"),
       "`language`'s X text is not the table's"},
      {"no X column", replaced("| on the Qt desktop | through X |", "| on the Qt desktop |"), "the header is not"},
      {"a row with a cell too few", replaced(rowOf("close"), "| `close` | shuts it | the same |\n"), "3 cells, not 4"},
      {"no table", "# Trevalo\n\n### The driver\n\nNo table.\n\n### Next\n" + table,
       "README has no command table under \"### The driver\""},
  };
  // A case passes when any problem contains the expected phrase; further problems the same edit
  // causes are allowed.
  for (const Case& c : cases) {
    const auto problems = commandTableProblems(c.text, Script::commands());
    bool found = false;
    for (const auto& p : problems) found = found || p.find(c.named) != std::string::npos;
    EXPECT_TRUE(found) << c.fault << ": wanted \"" << c.named << "\", found:\n" << joined(problems);
  }

  // A command the table gains without a row in the README.
  std::vector<DriveCommand> more(Script::commands().begin(), Script::commands().end());
  // The checker reads only names, usages and texts, so a null run is enough; the exact one-element
  // result shows the added command causes no other mismatch.
  more.push_back({.name = "zap", .usages = {"zap FILE"}, .headless = "h", .qt = "q", .x11 = "x", .run = nullptr});
  const auto problems = commandTableProblems(readme, more);
  EXPECT_EQ(problems, std::vector<std::string>{"`zap` has no row"});
}

}  // namespace
}  // namespace trev
