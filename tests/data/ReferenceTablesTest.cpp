// The shipped reference tables as built beside the program, and the builder's refusals.
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "core/model/ShippedTables.h"
#include "runtime/values/Picture.h"
#include "tests/core/model/ModelFixture.h"

namespace trev::test {
namespace {

namespace fs = std::filesystem;

using Row = std::vector<std::string>;  // every field's text, in record order

// The source rows of one table copy as the text files give them.
std::vector<Row> sourceRows(const std::string& label, const std::string& language) {
  std::ifstream in(fs::path(TREV_TABLE_SOURCES) / (label + "." + language + ".tsv"));
  std::vector<Row> rows;
  bool header = false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (!header) {
      header = true;
      continue;
    }
    Row r;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, '\t');) r.push_back(cell);
    rows.push_back(r);
  }
  return rows;
}

// A table copy read through its file manager in stored order, as the browses list it.
// Numbers come as exact texts with all their places; texts without trailing blanks.
std::vector<Row> storedRows(const ReferenceTable& t, const fs::path& dir, const char* letter) {
  std::vector<Row> rows;
  *t.nameVariable = (dir / (std::string(t.stem) + letter)).string();
  FileManager& m = t.access();
  EXPECT_EQ(m.Open(), 0) << *t.nameVariable;
  KeyedFile& f = m.file();
  EXPECT_EQ(f.setPhysical(), 0);
  while (f.next() == 0) {
    Row r;
    for (int i = 1; i <= f.fieldCount(); ++i) r.push_back(f.field(i).text());
    rows.push_back(r);
  }
  m.Close();
  return rows;
}

// The numbers a text holds, in order ("28-34 days" -> 28, 34).
std::vector<std::string> numbersIn(const std::string& s) {
  static const std::regex number(R"(\d+(\.\d+)?)");
  std::vector<std::string> out;
  for (std::sregex_iterator it(s.begin(), s.end(), number), end; it != end; ++it) out.push_back(it->str());
  return out;
}

class ShippedTables : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The built files are read from copies, so nothing here can touch the program's own.
    for (const std::string& name : ShippedTableFiles()) {
      ASSERT_TRUE(fs::exists(fs::path(TREV_BIN_DIR) / name)) << name << " was not built";
      fs::copy_file(fs::path(TREV_BIN_DIR) / name, dir_ / name);
    }
  }
  void TearDown() override {
    for (const ReferenceTable& t : ReferenceTables()) *t.nameVariable = std::string(t.stem) + "E";
    ModelTest::TearDown();
  }
  // Every table's rows in both copies, read on a thread of their own.
  std::map<std::string, std::pair<std::vector<Row>, std::vector<Row>>> readAll() {
    std::map<std::string, std::pair<std::vector<Row>, std::vector<Row>>> all;
    onThread([&] {
      for (const ReferenceTable& t : ReferenceTables())
        all[t.label] = {storedRows(t, dir_, "E"), storedRows(t, dir_, "A")};
    });
    return all;
  }
};

TEST_F(ShippedTables, HoldEverySourceRowInOrderThroughTheDataLayer) {
  auto all = readAll();
  ASSERT_EQ(all.size(), 9u);
  for (const ReferenceTable& t : ReferenceTables()) {
    for (const auto& [language, stored] : {std::pair{"en", all[t.label].first}, std::pair{"af", all[t.label].second}}) {
      std::vector<Row> source = sourceRows(t.label, language);
      EXPECT_GE(source.size(), 4u) << t.label << " " << language;
      ASSERT_EQ(stored.size(), source.size()) << t.label << " " << language;
      for (std::size_t r = 0; r < source.size(); ++r) {
        ASSERT_EQ(stored[r].size(), source[r].size()) << t.label << " row " << r + 1;
        for (std::size_t c = 0; c < source[r].size(); ++c) {
          // Numbers compare by value (38.6 is stored as 38.60), texts exactly.
          auto want = Number::tryParse(source[r][c]), got = Number::tryParse(stored[r][c]);
          if (want && got)
            EXPECT_EQ(*got, *want) << t.label << " " << language << " row " << r + 1;
          else
            EXPECT_EQ(stored[r][c], source[r][c]) << t.label << " " << language << " row " << r + 1;
        }
      }
    }
  }
  // The browses' headings name the fields as the files spell them.
  onThread([&] {
    TabTeeFileName = (dir_ / "TabteeA").string();
    ASSERT_EQ(AccessTabTee().Open(), 0);
    EXPECT_EQ(TabTee().fieldName(6), "TTE:ForththSet");
    EXPECT_EQ(TabTee().records(), static_cast<std::int64_t>(sourceRows("TabTee", "af").size()));
    AccessTabTee().Close();
  });
}

TEST_F(ShippedTables, AfrikaansRowsTwinTheEnglishOnes) {
  auto all = readAll();
  for (const ReferenceTable& t : ReferenceTables()) {
    const auto& [english, afrikaans] = all[t.label];
    ASSERT_EQ(afrikaans.size(), english.size()) << t.label;
    for (std::size_t r = 0; r < english.size(); ++r) {
      for (std::size_t c = 0; c < english[r].size(); ++c) {
        EXPECT_EQ(numbersIn(afrikaans[r][c]), numbersIn(english[r][c]))
            << t.label << " row " << r + 1 << ": \"" << english[r][c] << "\" / \"" << afrikaans[r][c] << "\"";
      }
      // A translated name, not a copied one (a few words read the same in both languages).
      static const std::set<std::string> same = {"Ram", "Water", "Diesel", "Petrol", "Canola", "Tin", "Platinum"};
      if (!numbersIn(english[r][0]).empty() || same.count(english[r][0])) continue;
      EXPECT_NE(afrikaans[r][0], english[r][0]) << t.label << " row " << r + 1;
    }
  }
}

TEST_F(ShippedTables, EveryValueFitsItsColumnPicture) {
  struct Column {
    const char* label;
    int field;
    const char* picture;
  };
  // The browses' columns; PUB:Sex is not shown.
  const Column columns[] = {
      {"TabBro", 1, "s16"},   {"TabBro", 2, "s16"}, {"TabMar", 1, "N2B"}, {"TabMar", 2, "s16"}, {"TMasVol", 1, "s16"},
      {"TMasVol", 2, "N3B"},  {"TabTee", 1, "s16"}, {"TabTee", 2, "n3"},  {"TabTee", 3, "n3"},  {"TabTee", 4, "n3"},
      {"TabTee", 5, "n3"},    {"TabTee", 6, "n3"},  {"TabPre", 1, "s10"}, {"TabPre", 2, "n4"},  {"TabPub", 1, "s16"},
      {"TabPub", 2, "s16"},   {"TabWea", 1, "s16"}, {"TabWea", 2, "s16"}, {"TabTem", 1, "s16"}, {"TabTem", 2, "N6.2B"},
      {"TabTem", 3, "N6.2B"}, {"TabTem", 4, "s16"}, {"TabTem", 5, "s16"}, {"TabVol", 1, "s16"}, {"TabVol", 2, "s16"},
  };
  auto all = readAll();
  for (const Column& col : columns) {
    Picture pic(col.picture);
    for (const auto* rows : {&all[col.label].first, &all[col.label].second}) {
      for (const Row& r : *rows) {
        const std::string& v = r[col.field - 1];
        std::string shown = pic.kind() == Picture::Kind::String ? pic.format(v) : pic.format(Number::parse(v));
        EXPECT_EQ(shown.find('#'), std::string::npos) << col.label << " " << v << " as " << col.picture;
        if (pic.kind() == Picture::Kind::String) {
          EXPECT_EQ(fstring_detail::clip(shown), v) << col.label << " as " << col.picture;
        } else {
          // Shown as stored: read back from the shown text, a number is the stored one.
          EXPECT_GE(Number::parse(v).sign(), 0) << col.label << " " << v;
          auto back = pic.parse(shown);
          ASSERT_TRUE(back || (pic.blankWhenZero() && Number::parse(v).isZero())) << col.label << " " << shown;
          if (back) {
            EXPECT_EQ(*back, Number::parse(v)) << col.label << " " << v << " shows \"" << shown << "\"";
          }
        }
      }
    }
  }
  for (const auto* rows : {&all["TabMar"].first, &all["TabMar"].second})
    for (const Row& r : *rows) {
      EXPECT_GE(std::stoi(r[0]), 1);
      EXPECT_LE(std::stoi(r[0]), 99);
    }
  for (const auto* rows : {&all["TabPub"].first, &all["TabPub"].second})
    for (const Row& r : *rows) EXPECT_TRUE(r[2] == "1" || r[2] == "2") << r[0] << " sex " << r[2];
  // Tooth ages in months, each pair of incisors later than the one before.
  for (const auto* rows : {&all["TabTee"].first, &all["TabTee"].second})
    for (const Row& r : *rows)
      for (int c = 2; c < 6; ++c) EXPECT_LT(std::stoi(r[c - 1]), std::stoi(r[c])) << r[0] << " column " << c + 1;
  // Kilograms per hectolitre: a hectolitre of water is 100 kg.
  bool water = false;
  for (const Row& r : all["TMasVol"].first)
    if (r[0] == "Water") {
      water = true;
      EXPECT_EQ(std::stoi(r[1]), 100);
    }
  EXPECT_TRUE(water);
}

TEST_F(ShippedTables, FahrenheitIsCelsiusTimesNineFifthsPlus32) {
  auto all = readAll();
  for (const auto* rows : {&all["TabTem"].first, &all["TabTem"].second}) {
    ASSERT_FALSE(rows->empty());
    for (const Row& r : *rows) {
      Number celsius = Number::parse(r[2]), fahrenheit = Number::parse(r[1]);
      EXPECT_FALSE(celsius.isZero()) << r[0];
      EXPECT_EQ(fahrenheit, (celsius * Number::ratio(9, 5) + 32).round(2)) << r[0] << ": " << r[1] << " / " << r[2];
    }
  }
}

TEST_F(ShippedTables, PostalAndDiallingCodesDoNotShip) {
  // The user imports them; a filled copy beside the program would be copied into every data directory.
  for (const char* name : {"TABLEPOS.tps", "TABLETEL.tps"}) {
    fs::path p = fs::path(TREV_BIN_DIR) / name;
    if (!fs::exists(p)) continue;
    fs::copy_file(p, dir_ / name);
    onThread([&] {
      auto& m = std::string(name) == "TABLEPOS.tps" ? AccessTablePos() : AccessTableTel();
      ASSERT_EQ(m.Open(), 0);
      EXPECT_EQ(m.file().records(), 0) << name;
      m.Close();
    });
  }
}

}  // namespace
}  // namespace trev::test
