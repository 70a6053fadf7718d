// How the importers read their lines: fields, quoted values, the postal and dialling
// columns, the history name and the line's encoding.
#include <gtest/gtest.h>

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

TEST(CodeImportText, LineEncodings) {
  const struct {
    std::string raw, text;
  } cases[] = {
      {"abc\r", "abc"},
      {"abc", "abc"},
      {"Caf\xc3\xa9", "Caf\xc3\xa9"},  // UTF-8 stays
      {"Caf\xe9", "Caf\xc3\xa9"},      // Windows-1252
      {"\x80 \x93x\x94", "\xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d"},
      {"\xc3", "\xc3\x83"},                              // a cut UTF-8 sequence is no UTF-8
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},  // nor is a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeImportLine(c.raw), c.text);
  const std::string longLine(MaxImportLine + 10, 'a');
  EXPECT_EQ(DecodeImportLine(longLine).size(), MaxImportLine);
}

}  // namespace
}  // namespace trev
