// The restore lock and journal of the data directory: which names belong to the set, an open
// file keeps a restore out, a restore keeps opens out, and what an interrupted restore leaves
// is finished (or undone) by the next open.
#include "runtime/data/DataSet.h"

#include <fstream>

#include "tests/runtime/data/DataFixture.h"

namespace fs = std::filesystem;

namespace trev::test {
namespace {

TEST(DataSetNames, TheSetIsDataFilesAndIniFilesWithoutRegardToCase) {
  struct Case {
    const char* name;
    bool data, set;
  };
  const Case cases[] = {
      {"DBAMORT.tps", true, true},  {"dbamort.TPS", true, true},
      {"TabbroE.tps", true, true},  {"StatsPro.tps", true, true},
      {"STATSENT.TPS", true, true}, {"Marov.ini", false, true},
      {"TREV.INI", false, true},    {"TRVlan.tps", false, false},
      {"MvSy01.tps", false, false}, {"DBAMORT.tps-journal", false, false},
      {"db.zip", false, false},     {"Trev.lck", false, false},
      {"xdb.tps", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dataset::isDataFileName(c.name), c.data) << c.name;
    EXPECT_EQ(dataset::isSetName(c.name), c.set) << c.name;
  }
}

const FileDecl& setDecl() {
  static FileDecl d = [] {
    FileDecl f = itemDecl();
    f.physicalName = "DBITEMS";
    return f;
  }();
  return d;
}

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class DataSetLock : public DataDir {};

TEST_F(DataSetLock, AnOpenFileKeepsARestoreOutAndARestoreMakesOpensWaitThenFail) {
  ItemFile f{setDecl()};
  ASSERT_EQ(f.create(), 0);
  ASSERT_EQ(f.open(), 0);
  ItemFile g{setDecl()};
  ASSERT_EQ(g.open(), 0) << "a second instance shares the hold";
  dataset::ExclusiveHold restore;
  EXPECT_FALSE(restore.acquire(dir_.string()));
  f.close();
  EXPECT_FALSE(restore.acquire(dir_.string())) << "one instance still has it open";
  g.close();
  ASSERT_TRUE(restore.acquire(dir_.string()));

  ItemFile h{setDecl()};
  h.setLockWait(50);
  EXPECT_EQ(h.open(), NoAccessErr);
  ItemFile other{itemDecl()};  // not of the set: not held back
  ASSERT_EQ(other.create(), 0);
  EXPECT_EQ(other.open(), 0);
  restore.release();
  EXPECT_EQ(h.open(), 0) << h.errorText();
}

TEST_F(DataSetLock, AJournalLeftBehindIsFinishedByTheNextOpenAWorkFolderAloneIsRemoved) {
  {
    ItemFile f{setDecl()};
    ASSERT_EQ(f.create(), 0);
  }
  // The archive's file: the same file with a record more.
  fs::create_directory(dir_ / "other");
  fs::current_path(dir_ / "other");
  {
    ItemFile f{setDecl()};
    ASSERT_EQ(f.create(), 0);
    ASSERT_EQ(f.open(), 0);
    addItem(f, 7, "Restored", "1.00", 1, 10);
  }
  fs::current_path(dir_);
  const std::string restored = bytesOf(dir_ / "other" / "DBITEMS.tps");

  // Killed before its journal counted: the work folder goes, the old file stays.
  fs::create_directory(dir_ / dataset::kRestoreWork);
  fs::copy_file(dir_ / "other" / "DBITEMS.tps", dir_ / dataset::kRestoreWork / "DBITEMS.tps");
  std::ofstream(dir_ / (std::string(dataset::kRestoreJournal) + ".new"))
      << "TREV-RESTORE 1\nDBITEMS.tps\tDBITEMS.tps\n";
  {
    ItemFile f{setDecl()};
    ASSERT_EQ(f.open(), 0) << f.errorText();
    EXPECT_EQ(f.records(), 0);
  }
  EXPECT_FALSE(fs::exists(dir_ / dataset::kRestoreWork));
  EXPECT_FALSE(fs::exists(dir_ / (std::string(dataset::kRestoreJournal) + ".new")));

  // Killed after: the next open finishes the swap, and a stale rollback journal of the old
  // file is gone with it.
  fs::create_directory(dir_ / dataset::kRestoreWork);
  fs::copy_file(dir_ / "other" / "DBITEMS.tps", dir_ / dataset::kRestoreWork / "f1");
  std::ofstream(dir_ / "DBITEMS.tps-journal") << "stale";
  std::ofstream(dir_ / dataset::kRestoreJournal) << "TREV-RESTORE 1\nf1\tDBITEMS.tps\nEND\n";
  {
    ItemFile f{setDecl()};
    ASSERT_EQ(f.open(), 0) << f.errorText();
    EXPECT_EQ(f.records(), 1);
  }
  EXPECT_FALSE(fs::exists(dir_ / dataset::kRestoreJournal));
  EXPECT_FALSE(fs::exists(dir_ / dataset::kRestoreWork));
  EXPECT_FALSE(fs::exists(dir_ / "DBITEMS.tps-journal"));
}

TEST_F(DataSetLock, AJournalNamingAPathOutsideTheFolderIsNotFollowedButKeptAside) {
  fs::create_directory(dir_ / dataset::kRestoreWork);
  std::ofstream(dir_ / dataset::kRestoreWork / "f1") << "x";
  std::ofstream(dir_ / dataset::kRestoreJournal) << "TREV-RESTORE 1\nf1\t../escaped.ini\nEND\n";
  std::string why;
  EXPECT_FALSE(dataset::finishInterruptedRestore(dir_.string(), &why));
  EXPECT_NE(why.find("escaped.ini"), std::string::npos) << why;
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escaped.ini"));
  EXPECT_FALSE(fs::exists(dir_ / dataset::kRestoreJournal));
  EXPECT_TRUE(fs::exists(dir_ / (std::string(dataset::kRestoreJournal) + ".refused")));
  EXPECT_TRUE(fs::exists(dir_ / (std::string(dataset::kRestoreWork) + ".refused") / "f1"));
}

}  // namespace
}  // namespace trev::test
