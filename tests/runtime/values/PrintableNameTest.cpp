// Names from outside: which may be written to disk or into a journal, and how a refused one is
// shown in a message.
#include "runtime/values/PrintableName.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

TEST(PrintableName, ValidUtf8WithoutControlCharactersAndItsEscapedForm) {
  struct Case {
    std::string name;
    bool printable;
    std::string shown;
  };
  const Case cases[] = {
      {"DBBIRTH.tps", true, "DBBIRTH.tps"},
      {"Tabbro\xC3\xAA.ini", true, "Tabbro\xC3\xAA.ini"},      // ê
      {"\xF0\x9F\x90\x84.ini", true, "\xF0\x9F\x90\x84.ini"},  // a four-byte character
      {"", true, ""},
      {"a\\b", true, "a\\\\b"},
      {"A\nf2\tTrevSec.db", false, "A\\nf2\\tTrevSec.db"},
      {"cr\r", false, "cr\\r"},
      {std::string("nul\0x", 5), false, "nul\\x00x"},
      {"del\x7F", false, "del\\x7F"},
      {"esc\x1B[2J", false, "esc\\x1B[2J"},
      {"latin1 \xEA", false, "latin1 \\xEA"},               // a lone lead byte
      {"\xC0\xAF", false, "\\xC0\\xAF"},                    // an overlong "/"
      {"\xE0\x80\xAF", false, "\\xE0\\x80\\xAF"},           // overlong in three bytes
      {"\xED\xA0\x80", false, "\\xED\\xA0\\x80"},           // a surrogate
      {"\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {"\x80x", false, "\\x80x"},                           // a continuation byte first
      {"cut \xE2\x82", false, "cut \\xE2\\x82"},            // a sequence cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPrintableUtf8(c.name), c.printable) << escapedText(c.name);
    EXPECT_EQ(escapedText(c.name), c.shown);
    EXPECT_TRUE(isPrintableUtf8(escapedText(c.name))) << "what a message shows is printable itself";
  }
}

}  // namespace
}  // namespace trev
