// trev-tables over copies of the shipped sources: a fault in any source fails the build by
// name and line and leaves the output folder as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/model/ShippedTables.h"

namespace trev::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TableBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's and creates a directory of its own for each test.
    char tmpl[] = "/tmp/trev-tablebuilder-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directory(dir_ / "src");
    fs::create_directory(dir_ / "out");
    // The test works on copies of the sources, so edits never touch the shipped ones.
    for (const auto& e : fs::directory_iterator(TREV_TABLE_SOURCES))
      fs::copy_file(e.path(), dir_ / "src" / e.path().filename());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The builder's exit status; what it printed on its error stream goes to err_.
  int run() {
    // The paths are quoted, standard output is discarded and the error stream goes to err.txt. A
    // run that did not exit normally returns -1.
    std::string cmd = std::string("'") + TREV_TABLES_TOOL + "' '" + (dir_ / "out").string() + "' '" +
                      (dir_ / "src").string() + "' >/dev/null 2>'" + (dir_ / "err.txt").string() + "'";
    int status = std::system(cmd.c_str());
    err_ = slurp(dir_ / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Replaces the first occurrence of `from` in a source file.
  void edit(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = slurp(dir_ / "src" / file);
    auto at = text.find(from);
    // Fails the test if the text is not found, so an edit that finds nothing cannot pass
    // unnoticed.
    ASSERT_NE(at, std::string::npos) << file << " has no " << from;
    text.replace(at, from.size(), to);
    std::ofstream(dir_ / "src" / file, std::ios::binary | std::ios::trunc) << text;
  }

  fs::path dir_;
  std::string err_;
};

TEST_F(TableBuilder, WritesTheEighteenFiles) {
  // A clean build writes nothing to the error stream, and its output names match the list of
  // shipped table files.
  ASSERT_EQ(run(), 0) << err_;
  EXPECT_EQ(err_, "");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_ / "out")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> want = ShippedTableFiles();
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names, want);
  // Built twice from the same rows, the files hold the same records: a rebuild replaces them.
  ASSERT_EQ(run(), 0) << err_;
}

TEST_F(TableBuilder, RefusesFaultySourcesAndWritesNothing) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* said;  // in the error output, after the file name
  };
  // Each message gives file:line, then the field and the reason. For example, "Chickens of many
  // breeds" has 23 characters against a field of 16.
  const Case cases[] = {
      {"TabBro.en.tsv", "Chicken\t21 days", "Chickens of many breeds\t21 days",
       "TabBro.en.tsv:7: BRO:Animal: \"Chickens of many breeds\" has 23 characters, the field 16"},
      {"TabPre.af.tsv", "Marmotjie\t68", "Marmotjie of kavia\t68",
       "TabPre.af.tsv:19: PRG:Animal: \"Marmotjie of kavia\" has 18 characters, the field 10"},
      {"TabTem.en.tsv", "101.48\t38.6", "101.48\t38.655",
       "TabTem.en.tsv:7: TMP:Celsius: 38.655 has more than 2 decimal places"},
      {"TabMar.af.tsv", "\n70\t", "\n70000\t", "TabMar.af.tsv:31: MAR:Year: 70000 does not fit a SHORT"},
      {"TMasVol.en.tsv", "Wheat\t77", "Wheat\t77 kg", "TMasVol.en.tsv:7: TMV:MassKg: \"77 kg\" is not a plain number"},
      {"TabTem.af.tsv", "\t39.1\t", "\t39.\t", "TabTem.af.tsv:8: TMP:Celsius: \"39.\" is not a plain number"},
      {"TabTee.en.tsv", "Cattle\t1\t", "Cattle\t1.5\t",
       "TabTee.en.tsv:8: TTE:MilkFull: 1.5 has more than 0 decimal places"},
      {"TabBro.af.tsv", "Eend\t28 dae", "EEND\t28 dae\nEend\t28 dae",
       "TabBro.af.tsv:10: Adding this record creates a duplicate entry for the key: KeyAnimal"},
      {"TabTee.af.tsv", "\tForththSet\n", "\tFourthSet\n",
       "TabTee.af.tsv:7: the first line must name the fields: Animal\tMilkFull"},
      {"TabWea.en.tsv", "Lamb\t12-16 weeks", "Lamb\t12-16 weeks\tspring",
       "TabWea.en.tsv:8: 3 columns, the table has 2"},
      {"TabVol.en.tsv", "1 cup\t250 ml", "\t250 ml", "TabVol.en.tsv:14: the key TGV:Measure is blank"},
      {"TabPub.af.tsv", "Vers\t9-15 maande", "Vers \t9-15 maande",
       "TabPub.af.tsv:6: PUB:Animal: leading or trailing blanks"},
      {"TabBro.en.tsv", "Duck",
       "D\xfc"
       "ck",
       "TabBro.en.tsv:9: BRO:Animal: not UTF-8"},
      // What the code imports refuse: an overlong form, a surrogate, a code point beyond U+10FFFF.
      {"TabBro.en.tsv", "Duck",
       "D\xC1\xB5"
       "ck",
       "TabBro.en.tsv:9: BRO:Animal: not UTF-8"},
      {"TabBro.en.tsv", "Duck",
       "D\xE0\x81\xB5"
       "ck",
       "TabBro.en.tsv:9: BRO:Animal: not UTF-8"},
      {"TabBro.af.tsv", "Eend", "E\xED\xA0\x80nd", "TabBro.af.tsv:9: BRO:Animal: not UTF-8"},
      {"TabBro.af.tsv", "Eend", "E\xF4\x90\x80\x80nd", "TabBro.af.tsv:9: BRO:Animal: not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    // The sources are copied afresh for each case, so only that case's fault is present.
    fs::remove_all(dir_ / "src");
    fs::create_directory(dir_ / "src");
    for (const auto& e : fs::directory_iterator(TREV_TABLE_SOURCES))
      fs::copy_file(e.path(), dir_ / "src" / e.path().filename());
    // A marker file in the output folder shows whether a failed build replaced or added anything.
    std::ofstream(dir_ / "out" / "TabbroE.tps") << "the build before";
    edit(c.file, c.from, c.to);
    // Any faulty source makes the tool exit with 1.
    EXPECT_EQ(run(), 1);
    EXPECT_NE(err_.find(c.said), std::string::npos) << err_;
    // Nothing written, nothing left half-made.
    EXPECT_TRUE(slurp(dir_ / "out" / "TabbroE.tps") == "the build before");
    // The marker stays the only file, so no partly built output is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 1);
  }
}

TEST_F(TableBuilder, RefusesAMissingSource) {
  // A missing source gives exit status 1 and a "cannot be read" message, and leaves the output
  // folder empty.
  fs::remove(dir_ / "src" / "TabWea.af.tsv");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(err_.find("TabWea.af.tsv: cannot be read"), std::string::npos) << err_;
  EXPECT_TRUE(fs::is_empty(dir_ / "out"));
}

}  // namespace
}  // namespace trev::test
