/*
 * Tests splitCommandLine on parameterised lines. Spaces and tabs separate words; single or double
 * quotes group text and are removed, even inside a word. An empty pair gives an empty argument, an
 * unclosed quote runs to the end, and backslashes stay literal.
 */
#include <gtest/gtest.h>

#include "fileutil/CommandLine.h"

namespace {

struct Case {
  const char* line;
  std::vector<std::string> args;
};

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, Splits) {
  EXPECT_EQ(trev::fenlu32::splitCommandLine(GetParam().line), GetParam().args) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(Case{"", {}}, Case{"  \t ", {}},
                      Case{"trevzip -add Trev01 db*.tps", {"trevzip", "-add", "Trev01", "db*.tps"}},
                      Case{"  a   b\tc  ", {"a", "b", "c"}}, Case{"\"/opt/my app/run\" x", {"/opt/my app/run", "x"}},
                      Case{"a\"b c\"d", {"ab cd"}}, Case{"'it\"s' \"it's\"", {"it\"s", "it's"}},
                      Case{"a \"\" b", {"a", "", "b"}}, Case{"a \"unclosed b", {"a", "unclosed b"}},
                      Case{"C:\\dir\\x", {"C:\\dir\\x"}}));

}  // namespace
