// How the importers read their lines: fields, quoted values, the postal and dialling
// columns, the history name, the file's lines and what refuses a file.
#include <gtest/gtest.h>

#include <algorithm>

#include "reference/CodeImportText.h"

namespace trev {
namespace {

using Fields = std::vector<std::string>;

TEST(CodeImportText, SplitFields) {
  const struct {
    const char* line;
    Fields fields;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {",a", {"", "a"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a"}},            // a separator at the very end adds nothing
      {"a,b,   ", {"a", "b"}},  // trailing blanks go before splitting
      {"   ", {}},
      {"", {}},
      {" a , b", {" a ", " b"}},  // blanks inside fields stay
  };
  for (const auto& c : cases) EXPECT_EQ(SplitFields(c.line, ','), c.fields) << c.line;
}

TEST(CodeImportText, QuotedValue) {
  const std::string long70(70, 'x');
  const struct {
    std::string field, value;
  } cases[] = {
      {"\"Pretoria\"", "Pretoria"},
      {"'Pretoria\"", "Pretoria"},  // the first character is skipped whatever it is
      {"Pretoria", ""},             // no closing quote
      {"\"", ""},
      {"\"\"", ""},
      {"\"ab\"cd\"", "ab"},
      {"\"" + long70 + "\"", long70},  // the whole field is searched
      {"\"Pretoria\"   ", "Pretoria"},
      // The first character is a character, never a byte of one.
      {"\xc3\x89mile\"", "mile"},
      {"\xe2\x80\x9cPretoria\"", "Pretoria"},
      {"\"\xc3\x89mile\"", "\xc3\x89mile"},
      {"\xf0\x9f\x90\x84\"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedValue(c.field), c.value) << c.field;
}

TEST(CodeImportText, PostalLines) {
  const struct {
    std::string line;
    PostalLine want;
  } cases[] = {
      {R"("Pretoria","0001","0002","Arcadia")", {"Pretoria", "0001", "0002", "Arcadia"}},
      {R"("Pretoria","0001","0002","-")", {"Pretoria", "0001", "0002", "Pretoria"}},
      {R"("Pretoria","0001","0002","-  ")", {"Pretoria", "0001", "0002", "Pretoria"}},
      {R"("Pretoria","0001")", {"Pretoria", "0001", "", ""}},
      {R"("Pretoria","1234567","","x","more")", {"Pretoria", "123456", "", "x"}},
      {"Pretoria,0001,0002,Arcadia", {"", "", "", ""}},  // values without quotes are empty
      // A comma inside quotes splits the value: its halves shift the fields on.
      {R"("Cape, Town","8000","8001","Cape Town")", {"", "Town", "8000", "8001"}},
      {"\"" + std::string(45, 'P') + "\",\"1\",\"2\",\"" + std::string(50, 'Q') + "\"",
       {std::string(40, 'P'), "1", "2", std::string(40, 'Q')}},
      {"", {"", "", "", ""}},
      {"\"Ou\xc3\xabr\",\"0001\",\"0002\",\"-\"", {"Ou\xc3\xabr", "0001", "0002", "Ou\xc3\xabr"}},
      {"\xc3\x89mile\",\"1\",\"2\",\"-\"", {"mile", "1", "2", "mile"}},  // unquoted: its letter goes whole
      {"\"" + std::string(39, 'a') + "\xc3\xa9z\"", {std::string(39, 'a') + "\xc3\xa9", "", "", ""}},
  };
  for (const auto& c : cases) {
    PostalLine got = ReadPostalLine(c.line);
    EXPECT_EQ(got.postOffice, c.want.postOffice) << c.line;
    EXPECT_EQ(got.posKode, c.want.posKode) << c.line;
    EXPECT_EQ(got.straatKode, c.want.straatKode) << c.line;
    EXPECT_EQ(got.plekNaam, c.want.plekNaam) << c.line;
  }
}

TEST(CodeImportText, DiallingLines) {
  const struct {
    std::string line, code, place;
  } cases[] = {
      {R"(012,a,b,c,d,e,"Pretoria")", "012", "Pretoria"},
      {R"("012",a,b,c,d,e,Pretoria North)", "\"012\"", "Pretoria North"},  // quotes of field 1 stay
      {"012,a,b,c,d,e", "012", ""},                                        // no seventh field
      {"0123456789012,,,,,,\"" + std::string(35, 'p') + "\"", "0123456789", std::string(30, 'p')},
      {"012,,,,,,\"Pre,toria\"", "012", ""},
      {"012,,,,,,\xc3\x89mile", "012", "\xc3\x89mile"},
      {"012,,,,,,\xe2\x80\x9cPretoria\"", "012", "\xe2\x80\x9cPretoria\""},  // not a quote: kept whole
      {"", "", ""},
  };
  for (const auto& c : cases) {
    TelLine t = ReadTelLine(c.line);
    EXPECT_EQ(t.code, c.code) << c.line;
    EXPECT_EQ(t.place, c.place) << c.line;
  }
}

TEST(CodeImportText, HistoryName) {
  const struct {
    const char* path;
    const char* his;
  } cases[] = {
      {"/data/postal.csv", "/data/postal.his"},
      {"/data/postal.2024.csv", "/data/postal.his"},
      {"/da.ta/postal", "/da.ta/postal.his"},  // a dot in a folder counts for nothing
      {"/da.ta/postal.csv", "/da.ta/postal.his"},
      {"/data/.codes", "/data/.codes.his"},  // a leading dot is part of the name
      {"/data/.codes.csv", "/data/.codes.his"},
      {"postal.his", "postal.his"},
      {"postal", "postal.his"},
  };
  for (const auto& c : cases) EXPECT_EQ(HistoryName(c.path), c.his) << c.path;
}

// Reads `text` handed out `chunk` bytes at a time, as a file read in pieces: every line, then
// the fault and its line.
struct Read {
  std::vector<std::string> lines;
  ImportFault fault = ImportFault::None;
  std::size_t line = 0;
};
Read readLines(const std::string& text, std::size_t chunk) {
  std::size_t at = 0;
  ImportLineReader reader([&](char* buffer, std::size_t size) -> long {
    const std::size_t n = std::min({size, chunk, text.size() - at});
    std::copy_n(text.data() + at, n, buffer);
    at += n;
    return static_cast<long>(n);
  });
  Read r;
  std::string line;
  while (reader.next(line)) r.lines.push_back(line);
  r.fault = reader.fault();
  r.line = reader.line();
  EXPECT_FALSE(reader.next(line)) << "a reader that ended reads on";
  return r;
}

TEST(CodeImportText, LinesAndTheirEnds) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    std::string text;
    Fields lines;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\rc", {"a", "b", "c"}},  // CR alone ends a line too: never one row of the whole file
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r\nb\n\n", {"a", "", "b", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {"last", {"last"}},
      {"", {}},
      {"\n", {""}},
      {bom + "\"Pretoria\",\"0001\"\n", {"\"Pretoria\",\"0001\""}},  // the mark goes
      {bom, {}},
      {"a\n" + bom + "b",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},  // only a leading one is a mark
      {"Caf\xc3\xa9\t\xe2\x82\xac\xf0\x9f\x90\x84", {"Caf\xc3\xa9\t\xe2\x82\xac\xf0\x9f\x90\x84"}},
  };
  for (const auto& c : cases)
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{1 << 20}}) {
      const Read r = readLines(c.text, chunk);
      EXPECT_EQ(r.lines, c.lines) << c.text << " in pieces of " << chunk;
      EXPECT_EQ(r.fault, ImportFault::None) << c.text;
    }
}

// What is not text refuses the file at its line, the lines before it handed out.
TEST(CodeImportText, RefusedLines) {
  const struct {
    std::string text;
    std::size_t line;
  } cases[] = {
      {"ok\r\nCaf\xe9\r\n", 2},          // Windows-1252
      {"\xc3", 1},                       // a cut sequence
      {"a\nb\n\xed\xa0\x80\n", 3},       // a surrogate
      {"\xc0\xaf", 1},                   // an overlong form
      {"\xf4\x90\x80\x80", 1},           // beyond U+10FFFF
      {"\xEF\xBB\n", 1},                 // half a mark
      {"a\rb\rc\x01", 3},                // a control character
      {std::string("a\nx\0y\n", 6), 2},  // a NUL
      {"a\n\x1b[2J\n", 2},               // an escape sequence
      {"a\x7f", 1},                      // DEL
      {"a\n\xc2\x85", 2},                // a C1 control
  };
  for (const auto& c : cases)
    for (std::size_t chunk : {std::size_t{1}, std::size_t{1 << 20}}) {
      const Read r = readLines(c.text, chunk);
      EXPECT_EQ(r.fault, ImportFault::NotText) << c.text;
      EXPECT_EQ(r.line, c.line) << c.text;
      EXPECT_EQ(r.lines.size(), c.line - 1) << c.text;
    }
}

TEST(CodeImportText, LongestLine) {
  const std::string most(MaxImportLine, 'a');
  Read r = readLines("x\n" + most + "\r\ny", 1 << 16);
  EXPECT_EQ(r.fault, ImportFault::None);
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[1].size(), MaxImportLine);
  r = readLines("\xEF\xBB\xBF" + most, 1 << 16);  // the mark is not part of the line
  EXPECT_EQ(r.fault, ImportFault::None);

  r = readLines("x\r" + most + "a\n", 1 << 16);
  EXPECT_EQ(r.fault, ImportFault::LineTooLong);
  EXPECT_EQ(r.line, 2u);
  r = readLines("\xEF\xBB\xBF" + most + "a", 1 << 16);
  EXPECT_EQ(r.fault, ImportFault::LineTooLong);
  EXPECT_EQ(r.line, 1u);
}

// A line far longer than the bound is refused as soon as the bound is passed: the reader
// neither holds it nor reads the rest of the file.
TEST(CodeImportText, AHugeLineIsNotHeld) {
  std::size_t handed = 0;
  ImportLineReader reader([&](char* buffer, std::size_t size) -> long {
    std::fill_n(buffer, size, 'x');
    handed += size;
    return handed > (std::size_t{1} << 32) ? 0 : static_cast<long>(size);  // a 4 GiB line
  });
  std::string line;
  EXPECT_FALSE(reader.next(line));
  EXPECT_EQ(reader.fault(), ImportFault::LineTooLong);
  EXPECT_LE(line.capacity(), 2 * MaxImportLine);
  EXPECT_LE(handed, MaxImportLine + (1 << 17));
}

TEST(CodeImportText, AFailedReadIsNoEnd) {
  int calls = 0;
  ImportLineReader reader([&](char* buffer, std::size_t) -> long {
    if (++calls > 1) return -1;
    std::copy_n("a\nb", 3, buffer);
    return 3;
  });
  std::string line;
  EXPECT_TRUE(reader.next(line));
  EXPECT_FALSE(reader.next(line));
  EXPECT_EQ(reader.fault(), ImportFault::CannotRead);
}

TEST(CodeImportText, RefusalsAreToldInBothLanguages) {
  const struct {
    ImportFault fault;
    int language;
    const char* text;
  } cases[] = {
      {ImportFault::NotText, 1, "The file /d/p.csv cannot be imported: line 7 is not valid text."},
      {ImportFault::NotText, 2, "Die lêer /d/p.csv kan nie ingevoer word nie: reël 7 is nie geldige teks nie."},
      {ImportFault::LineTooLong, 1, "The file /d/p.csv cannot be imported: line 7 is longer than 1,024,000 bytes."},
      {ImportFault::LineTooLong, 2,
       "Die lêer /d/p.csv kan nie ingevoer word nie: reël 7 is langer as 1 024 000 grepe."},
      {ImportFault::NotRegularFile, 1, "The file /d/p.csv cannot be imported: it is not a regular file."},
      {ImportFault::NotRegularFile, 2, "Die lêer /d/p.csv kan nie ingevoer word nie: dit is nie 'n gewone lêer nie."},
      {ImportFault::CannotRead, 1, "The file /d/p.csv could not be read. Nothing was imported."},
      {ImportFault::CannotRead, 2, "Die lêer /d/p.csv kon nie gelees word nie. Niks is ingevoer nie."},
      {ImportFault::ChangedWhileRead, 1, "The file /d/p.csv changed while it was read; nothing was imported."},
      {ImportFault::ChangedWhileRead, 2, "Die lêer /d/p.csv het verander terwyl dit gelees is; niks is ingevoer nie."},
      {ImportFault::NoCodes, 1, "No codes found in /d/p.csv. Nothing was imported."},
      {ImportFault::NoCodes, 2, "Geen kodes in /d/p.csv gevind nie. Niks is ingevoer nie."},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportRefusal(c.fault, "/d/p.csv", 7, c.language), c.text);
  // A name refused for what it holds is shown with those characters by number.
  EXPECT_EQ(ImportRefusal(ImportFault::NameNotPrintable, "/d/p\xE2\x80\xAEvsc.xls", 0, 1),
            "The file /d/p\\u{202E}vsc.xls cannot be imported: its name is not UTF-8 or holds a control, format or "
            "separator character.");
  EXPECT_EQ(ImportRefusal(ImportFault::NameNotPrintable, "/d/p\xE2\x80\xAEvsc.xls", 0, 2),
            "Die lêer /d/p\\u{202E}vsc.xls kan nie ingevoer word nie: sy naam is nie UTF-8 nie of bevat 'n beheer-, "
            "formaat- of skeidingskarakter.");
}

}  // namespace
}  // namespace trev
