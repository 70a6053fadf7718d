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
    EXPECT_EQ(isPrintableName(c.name), c.printable) << escapedText(c.name);
    EXPECT_EQ(escapedText(c.name), c.shown);
    EXPECT_TRUE(isPrintableName(escapedText(c.name))) << "what a message shows is printable itself";
  }
}

// Characters that show nothing, or turn or break what follows, would let a name pass for
// another in a message or a list ("report\u{202E}fdp.exe" shows as "reportexe.pdf"): a name
// holding one is refused as one with a control character is, and a message shows its number.
TEST(PrintableName, FormatAndSeparatorCharactersAreRefusedInNames) {
  struct Case {
    std::string name;
    bool printable;
    std::string shown;
  };
  const Case cases[] = {
      {"report\xE2\x80\xAE"
       "fdp.exe",
       false, "report\\u{202E}fdp.exe"},  // right-to-left override
      {"a\xE2\x80\xA8"
       "b.ini",
       false, "a\\u{2028}b.ini"},  // line separator
      {"a\xE2\x80\xA9"
       "b.ini",
       false, "a\\u{2029}b.ini"},  // paragraph separator
      {"zero\xE2\x80\x8Bwidth", false, "zero\\u{200B}width"},
      {"rlm\xE2\x80\x8F", false, "rlm\\u{200F}"},
      {"\xE2\x81\xA0joiner", false, "\\u{2060}joiner"},
      {"invisible plus\xE2\x81\xA4", false, "invisible plus\\u{2064}"},
      {"isolate\xE2\x81\xA6", false, "isolate\\u{2066}"},
      {"bom\xEF\xBB\xBF.tps", false, "bom\\u{FEFF}.tps"},
      {"\xD8\x9C"
       "arabic mark",
       false, "\\u{061C}arabic mark"},
      {"soft\xC2\xAD"
       "hyphen",
       false, "soft\\u{00AD}hyphen"},
      {"mongolian\xE1\xA0\x8E", false, "mongolian\\u{180E}"},
      {"anchor\xEF\xBF\xB9", false, "anchor\\u{FFF9}"},
      {"anchor\xEF\xBF\xBB", false, "anchor\\u{FFFB}"},
      {"tag\xF3\xA0\x80\x81", false, "tag\\u{E0001}"},
      {"tag\xF3\xA0\x81\xBF", false, "tag\\u{E007F}"},
      {"music\xF0\x9D\x85\xB3", false, "music\\u{1D173}"},
      {"next line\xC2\x85", false, "next line\\u{0085}"},  // a C1 control
      {"csi\xC2\x9B"
       "2J",
       false, "csi\\u{009B}2J"},
      // Their neighbours are letters, marks and symbols, shown as they are.
      {"nbsp\xC2\xA0", true, "nbsp\xC2\xA0"},
      {"en\xE2\x80\x93"
       "dash",
       true,
       "en\xE2\x80\x93"
       "dash"},
      {"\xE2\x80\x90hyphen", true, "\xE2\x80\x90hyphen"},
      {"per mille\xE2\x80\xB0", true, "per mille\xE2\x80\xB0"},
      {"\xE2\x81\xA5", true, "\xE2\x81\xA5"},          // U+2065, unassigned between the two runs
      {"\xEF\xBB\xBE", true, "\xEF\xBB\xBE"},          // U+FEFE, an Arabic presentation form
      {"\xEF\xBF\xBC", true, "\xEF\xBF\xBC"},          // U+FFFC, the object replacement character
      {"\xF3\xA0\x84\x80", true, "\xF3\xA0\x84\x80"},  // U+E0100, a variation selector
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(escapedText(c.name));
    EXPECT_TRUE(isPrintableUtf8(c.name)) << "valid UTF-8 without C0 controls: a journal line may hold it";
    EXPECT_EQ(isPrintableName(c.name), c.printable);
    EXPECT_EQ(escapedText(c.name), c.shown);
    EXPECT_TRUE(isPrintableName(escapedText(c.name))) << "what a message shows is printable itself";
  }
}

}  // namespace
}  // namespace trev
