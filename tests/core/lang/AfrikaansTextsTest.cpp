/*
 * Tests readAfrikaansTexts, which splits a tab-separated text source into control entries (text,
 * message and tip per equate), named single texts, and error lines tagged with file name and line
 * number. The AfFile fixture writes each source as Tool.af into a fresh mkdtemp folder, reads it
 * back through the parser, and removes the folder in TearDown. The cases cover the column layout,
 * lookup in any case, a dropped CR, line counting, rejected lines that leave their neighbours
 * intact, and a missing file.
 */
#include "core/lang/AfrikaansTexts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace trev {
namespace {

// A text source written into a scratch folder of the test's own.
struct AfFile : ::testing::Test {
  std::filesystem::path folder;
  void SetUp() override {
    // mkdtemp overwrites the trailing XXXXXX in place, so the template has to be a writable array
    // rather than a string literal.
    char tmpl[] = "/tmp/trev-af-XXXXXX";
    folder = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  AfrikaansTexts read(const std::string& content) {
    // Binary mode writes "\r\n" byte for byte, so the parser, not the stream, is what drops the
    // CR.
    std::ofstream(folder / "Tool.af", std::ios::binary) << content;
    return readAfrikaansTexts(folder / "Tool.af");
  }
};

TEST_F(AfFile, ReadsCaptionControlsAndSingleTexts) {
  auto t = read(
      "#caption\tLenings\n"
      "# a comment\n"
      "\n"
      "?PERIODS:PROMPT\tPeriodes:\r\n"
      "?INTEREST\t\t\tRentekoers per jaar\n"
      "?OK\tBereken\tBereken die paaiement\n"
      "#text:Busy\tBesig...\n");
  // The streamed errors.front() is only evaluated when the expectation fails, that is when errors
  // is not empty.
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
  // The caption and three equate lines make four; the comment and blank lines are skipped and the
  // #text line goes to singles.
  ASSERT_EQ(t.controls.size(), 4u);
  EXPECT_EQ(t.find("#caption")->text, "Lenings");
  EXPECT_EQ(t.find("?periods:prompt")->text, "Periodes:") << "any case; a CR at the end is dropped";
  EXPECT_EQ(t.find("?PERIODS:PROMPT")->line, 4);
  const AfControlText* interest = t.find("?INTEREST");
  ASSERT_TRUE(interest);
  // Three tabs give four columns: the equate, an empty text, an empty message and the tip.
  EXPECT_EQ(interest->text, "") << "an empty column keeps the English text";
  EXPECT_EQ(interest->tip, "Rentekoers per jaar");
  EXPECT_EQ(t.find("?OK")->message, "Bereken die paaiement");
  ASSERT_EQ(t.singles.size(), 1u);
  EXPECT_EQ(t.singles[0].name, "Busy");
  EXPECT_EQ(t.singles[0].text, "Besig...");
  EXPECT_EQ(t.find("?CANCEL"), nullptr);
}

// Each bad line is named with its line number and left out; the good lines stay.
TEST_F(AfFile, BadLinesAreNamedAndLeftOut) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"?OK", "Tool.af:2: expected ?EQUATE"},
      {"?OK\tBereken\ta\tb\tc", "Tool.af:2: expected ?EQUATE"},
      {"OK\tBereken", "Tool.af:2: expected ?EQUATE"},
      {"?OK\t\t\t", "Tool.af:2: ?OK gives no text"},
      {"?cancel\tKanselleer", "Tool.af:2: ?cancel is given twice"},
      {"#text:Busy", "Tool.af:2: expected #text:NAME<TAB>text"},
      {"#text:\tBesig", "Tool.af:2: expected #text:NAME<TAB>text"},
  };
  for (const Case& c : cases) {
    auto t = read(std::string("?CANCEL\tVerlaat\n") + c.line + "\n?EXIT\tUit\n");
    ASSERT_EQ(t.errors.size(), 1u) << c.line;
    // rfind from position 0 only matches at the start, so this checks a prefix and lets the error
    // carry more after it.
    EXPECT_EQ(t.errors[0].rfind(c.error, 0), 0u) << c.line << " -> " << t.errors[0];
    EXPECT_TRUE(t.find("?CANCEL") && t.find("?EXIT")) << c.line;
    EXPECT_EQ(t.controls.size(), 2u) << c.line;
  }
}

TEST_F(AfFile, AMissingFileIsOneError) {
  auto t = readAfrikaansTexts(folder / "None.af");
  ASSERT_EQ(t.errors.size(), 1u);
  EXPECT_TRUE(t.controls.empty());
}

}  // namespace
}  // namespace trev
