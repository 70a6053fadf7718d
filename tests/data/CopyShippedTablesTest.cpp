// Copying the shipped reference tables into a data directory that lacks them.
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "core/model/ShippedTables.h"
#include "tests/core/model/ModelFixture.h"

namespace trev::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Records of one table copy, read through its file manager.
std::int64_t records(const ReferenceTable& t, const fs::path& dir, const std::string& letter) {
  // Stays -1 when the table copy cannot be opened. The table's name variable is pointed at the
  // copy for the count, then set back to its E name.
  std::int64_t n = -1;
  std::thread([&] {
    DictionaryInit();
    *t.nameVariable = (dir / (std::string(t.stem) + letter)).string();
    if (t.access().Open() == 0) {
      n = t.access().file().records();
      t.access().Close();
    }
    *t.nameVariable = std::string(t.stem) + "E";
    DictionaryKill();
  }).join();
  return n;
}

// Finds a reference table by label, and throws if no table has that label.
const ReferenceTable& table(std::string_view label) {
  for (const ReferenceTable& t : ReferenceTables())
    if (t.label == label) return t;
  throw std::logic_error("no table " + std::string(label));
}

// A program folder with the built tables and an empty data directory, both made here.
class CopyShipped : public ModelTest {
 public:
  void SetUp() override {
    ModelTest::SetUp();
    SetUpFolders();
  }
  // Kept apart from SetUp so the failure test can rebuild both folders before each case.
  void SetUpFolders() {
    program_ = dir_ / "program";
    data_ = dir_ / "data";
    fs::create_directory(program_);
    fs::create_directory(data_);
    for (const std::string& name : ShippedTableFiles()) fs::copy_file(fs::path(TREV_BIN_DIR) / name, program_ / name);
  }
  // Files in the data directory whose names start with a dot, so a failed or finished copy can be
  // checked for files it left behind.
  std::vector<std::string> leftovers() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(data_))
      if (e.path().filename().string().starts_with(".")) out.push_back(e.path().filename().string());
    return out;
  }
  fs::path program_, data_;
};

TEST_F(CopyShipped, FillsWhatIsMissingAndKeepsTheUsersTables) {
  // The user's tables, one under another case: they are those tables and stay as they are.
  std::ofstream(data_ / "tabbroe.tps") << "user's brooding table";
  std::ofstream(data_ / "TabmarA.tps") << "user's marriage table";
  std::vector<std::string> problems;
  EXPECT_EQ(CopyShippedTables(program_.string(), data_.string(), &problems), 16);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(slurp(data_ / "tabbroe.tps"), "user's brooding table");
  EXPECT_EQ(slurp(data_ / "TabmarA.tps"), "user's marriage table");
  EXPECT_FALSE(fs::exists(data_ / "TabbroE.tps"));
  // Each copy opens through the data layer with the rows the program's own copy holds.
  for (const ReferenceTable& t : ReferenceTables()) {
    for (const char* letter : {"E", "A"}) {
      // The two user tables are skipped, since their contents are not the shipped ones.
      if (std::string(t.stem) + letter ==
              "Tabbro"
              "E" ||
          std::string(t.stem) + letter ==
              "Tabmar"
              "A")
        continue;
      std::int64_t want = records(t, program_, letter);
      EXPECT_GT(want, 0) << t.stem << letter;
      EXPECT_EQ(records(t, data_, letter), want) << t.stem << letter;
    }
  }
  EXPECT_TRUE(leftovers().empty());
  // Once there, never copied again: a user's change survives the next start.
  fs::remove(program_ / "TabteeE.tps");  // a program folder lacking one: left for the browse to create
  // A record is added to the data copy of TabpreA, so the count check below shows the second call
  // left the copy alone: one more than the program's copy.
  std::thread([&] {
    DictionaryInit();
    TabPreFileName = (data_ / "TabpreA").string();
    ASSERT_EQ(AccessTabPre().Open(), 0);
    TabPre().clearBuffer();
    TabPre().rec.Animal = "Olifant";
    TabPre().rec.PregnancyDays = 660;
    ASSERT_EQ(AccessTabPre().Insert(), 0);
    AccessTabPre().Close();
    TabPreFileName = "TabpreE";
    DictionaryKill();
  }).join();
  std::int64_t mine = records(table("TabPre"), data_, "A");
  problems.clear();
  EXPECT_EQ(CopyShippedTables(program_.string(), data_.string(), &problems), 0);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(records(table("TabPre"), data_, "A"), mine);
  EXPECT_EQ(records(table("TabPre"), program_, "A") + 1, mine);
}

TEST_F(CopyShipped, AFailedCopyLeavesNothingBehind) {
  struct Case {
    const char* what;
    std::function<void(CopyShipped&)> arrange;
    std::string dataDir;  // "" the fixture's
    int copied;
    std::vector<std::string> named;  // files the problems name
  };
  // A bad source file is not copied and is named in the problems, while the other 17 files are
  // copied. A missing data directory gives no copies, and one problem for each shipped file.
  const Case cases[] = {
      {"a damaged shipped file",
       [](CopyShipped& f) { std::ofstream(f.program_ / "TabpreE.tps", std::ios::trunc) << "not a database"; },
       "",
       17,
       {"TabpreE.tps"}},
      {"a database of another program",
       [](CopyShipped& f) {
         fs::remove(f.program_ / "TabvolA.tps");
         sqlite3* db;
         sqlite3_open((f.program_ / "TabvolA.tps").c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "",
       17,
       {"TabvolA.tps"}},
      {"a data directory that does not exist", [](CopyShipped&) {}, "missing", 0, ShippedTableFiles()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from freshly made folders, so damage from one case does not carry over.
    fs::remove_all(data_);
    fs::remove_all(program_);
    SetUpFolders();
    c.arrange(*this);
    std::vector<std::string> problems;
    fs::path target = c.dataDir.empty() ? data_ : dir_ / c.dataDir;
    EXPECT_EQ(CopyShippedTables(program_.string(), target.string(), &problems), c.copied);
    ASSERT_EQ(problems.size(), c.named.size());
    for (std::size_t i = 0; i < problems.size(); ++i)
      EXPECT_TRUE(problems[i].starts_with(c.named[i] + ": ")) << problems[i];
    for (const std::string& name : c.named) EXPECT_FALSE(fs::exists(target / name)) << name;
    if (fs::exists(target)) {
      EXPECT_TRUE(leftovers().empty()) << leftovers().front();
    }
  }
}

TEST_F(CopyShipped, TheProgramFolderAsDataDirectoryIsLeftAlone) {
  auto before = fs::last_write_time(program_ / "TabbroE.tps");
  std::vector<std::string> problems;
  // "program/." resolves to the program folder, so nothing is copied, the file's time is
  // unchanged, and the folder still holds its 18 files.
  EXPECT_EQ(CopyShippedTables(program_.string(), (program_ / ".").string(), &problems), 0);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(fs::last_write_time(program_ / "TabbroE.tps"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(program_), fs::directory_iterator()), 18);
}

}  // namespace
}  // namespace trev::test
