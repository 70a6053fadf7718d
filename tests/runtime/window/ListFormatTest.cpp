/*
 * Tests that list column formats survive a round trip between ColumnDef vectors and their text
 * form, so a translated heading keeps its column's other settings, and that parsing stops at text
 * it cannot read.
 */
#include <gtest/gtest.h>

#include "runtime/window/ListFormat.h"

namespace trev {
namespace {

TEST(ListFormat, HeadingsCanBeReplacedBetweenTheirTildes) {
  std::vector<ColumnDef> cols = {{"Name", 40, 'L', "@s20"}, {"Amount", 60, 'R', "@N12.2"}};
  cols[0].indent = 2;
  cols[1].headerAlign = 'C';
  std::string text = listFormatText(cols);
  // Each column's text holds, in order: width, alignment, an optional indent in parentheses, "|M",
  // the heading between tildes, an optional heading alignment, then the picture between @ signs.
  EXPECT_EQ(text, "40L(2)|M~Name~@s20@60R|M~Amount~C@N12.2@");
  // what the translator does: swap a heading, write the text back
  std::string translated = text;
  // 6 is the length of "~Name~", so only the heading and its tildes are replaced.
  translated.replace(translated.find("~Name~"), 6, "~Naam~");
  auto back = parseListFormat(translated);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].header, "Naam");
  EXPECT_EQ(back[0].width, 40);
  EXPECT_EQ(back[0].indent, 2);
  EXPECT_EQ(back[0].picture, "@s20");
  EXPECT_EQ(back[1].align, 'R');
  EXPECT_EQ(back[1].headerAlign, 'C');
  // Writing the parsed columns back gives the translated text unchanged.
  EXPECT_EQ(listFormatText(back), translated);
}

TEST(ListFormat, ReadsFormatsWrittenByHandAndStopsAtWhatItCannotRead) {
  auto cols = parseListFormat("20L~Code~80R(1)~Place~@s30@junk");
  ASSERT_EQ(cols.size(), 2u);
  // "20L" has no "|" after it, so the first column gets no right border.
  EXPECT_FALSE(cols[0].rightBorder);
  EXPECT_EQ(cols[1].indent, 1);
  EXPECT_EQ(cols[1].header, "Place");
  // Text that does not start with a width, or whose heading has no closing tilde, yields no
  // columns.
  EXPECT_TRUE(parseListFormat("~no width~").empty());
  EXPECT_EQ(parseListFormat("10L~unclosed").size(), 0u);
}

}  // namespace
}  // namespace trev
