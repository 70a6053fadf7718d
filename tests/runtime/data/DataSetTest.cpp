// The restore lock and journal of the data directory: which names belong to the set, an open
// file keeps a restore out, a restore keeps opens out, and what an interrupted restore leaves
// is finished (or undone) by the next open.
#include "runtime/data/DataSet.h"

#include <fstream>
#include <functional>
#include <map>

#include "runtime/data/FileIoHook.h"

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

// Every name in dir with its bytes ("<folder>", "<link>" for what is not a file).
std::map<std::string, std::string> namesIn(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const auto st = e.symlink_status();
    out[e.path().filename().string()] = fs::is_symlink(st)     ? "<link>"
                                        : fs::is_directory(st) ? "<folder>"
                                                               : bytesOf(e.path());
  }
  return out;
}

// A swap that cannot finish puts every file back, whatever stops it: a target that is a folder
// or a link, a name too long for the file system (the restore journal's fuzz target found it), or
// a folder made under a name while the files are swapped. The old files are all there as they
// were and nothing of the restore is left.
TEST_F(DataSetLock, ASwapThatCannotFinishPutsEveryFileBack) {
  const std::string tooLong = std::string(260, 'a') + ".ini";  // 264 bytes
  const fs::path outside = dir_ / "outside";
  struct Case {
    const char* what;
    std::string target;
    std::function<void()> plant;
    bool midway;
  };
  const Case cases[] = {
      {"a name too long", tooLong, [] {}, false},
      {"a folder", "Aa.ini", [&] { fs::create_directory(dir_ / "Aa.ini"); }, false},
      {"a link to a file of the user's", "Aa.ini", [&] { fs::create_symlink(outside / "mine.ini", dir_ / "Aa.ini"); },
       false},
      {"a folder made while the files are swapped", "Aa.ini", [] {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    fs::create_directory(outside);
    std::ofstream(outside / "mine.ini") << "mine";
    std::ofstream(dir_ / "DBITEMS.tps") << "old items";
    std::ofstream(dir_ / "Marov.ini") << "old settings";
    c.plant();
    auto before = namesIn(dir_);
    if (c.midway) before["Aa.ini"] = "<folder>";  // made by someone else: it stays
    const fs::path work = dir_ / dataset::kRestoreWork;
    fs::create_directory(work);
    std::ofstream(work / "f1") << "new items";
    std::ofstream(work / "f2") << "new settings";
    std::ofstream(work / "f3") << "new a";
    std::ofstream(dir_ / dataset::kRestoreJournal)
        << "TREV-RESTORE 1\nf1\tDBITEMS.tps\nf2\tMarov.ini\nf3\t" + c.target + "\nEND\n";
    bool made = false;
    if (c.midway)
      file_io::setHook([&](file_io::Event e, std::string_view path) {
        if (e == file_io::Event::Rename && !made && fs::path(path) == dir_ / "Aa.ini")
          made = fs::create_directory(dir_ / "Aa.ini");
      });
    std::string why;
    EXPECT_FALSE(dataset::finishInterruptedRestore(dir_.string(), &why));
    file_io::setHook(nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(made, c.midway);
    const auto after = namesIn(dir_);
    EXPECT_TRUE(after == before) << "left: " << [&] {
      std::string names;
      for (const auto& [n, b] : after) names += " " + n.substr(0, 20) + "=" + b.substr(0, 20);
      return names;
    }();
    EXPECT_EQ(bytesOf(outside / "mine.ini"), "mine");
  }
}

// An undoing that cannot put a file back (something took its place meanwhile) says so, and the
// next start tries again until every file is back.
TEST_F(DataSetLock, AnUndoingThatCannotFinishIsToldAndTriedAgainAtTheNextStart) {
  std::ofstream(dir_ / "DBITEMS.tps") << "old items";
  const fs::path work = dir_ / dataset::kRestoreWork;
  fs::create_directory(work);
  std::ofstream(work / "f1") << "new items";
  std::ofstream(work / "f2") << "new a";
  std::ofstream(dir_ / dataset::kRestoreJournal) << "TREV-RESTORE 1\nf1\tDBITEMS.tps\nf2\tAa.ini\nEND\n";
  dataset::takeRestoreNotices();
  // A folder comes under the second name as it is swapped in, and under the first as its old
  // file goes back.
  int renamesToItems = 0;
  file_io::setHook([&](file_io::Event e, std::string_view path) {
    if (e != file_io::Event::Rename) return;
    if (fs::path(path) == dir_ / "Aa.ini") fs::create_directory(dir_ / "Aa.ini");
    if (fs::path(path) == dir_ / "DBITEMS.tps" && ++renamesToItems == 2) fs::create_directory(dir_ / "DBITEMS.tps");
  });
  std::string why;
  bool replaced = false;
  EXPECT_FALSE(dataset::finishInterruptedRestore(dir_.string(), &why, &replaced));
  file_io::setHook(nullptr);
  EXPECT_TRUE(replaced) << why;
  EXPECT_NE(why.find("DBITEMS.tps"), std::string::npos) << why;
  auto told = dataset::takeRestoreNotices();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].replaced);
  EXPECT_TRUE(fs::exists(dir_ / dataset::kRestoreJournal)) << "kept for the next start";

  // The folder gone, the next start puts the old file back.
  fs::remove(dir_ / "DBITEMS.tps");
  EXPECT_FALSE(dataset::finishInterruptedRestore(dir_.string(), &why, &replaced));
  EXPECT_FALSE(replaced) << why;
  told = dataset::takeRestoreNotices();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_FALSE(told[0].replaced);
  EXPECT_EQ(bytesOf(dir_ / "DBITEMS.tps"), "old items");
  EXPECT_FALSE(fs::exists(dir_ / dataset::kRestoreJournal));
  EXPECT_FALSE(fs::exists(work));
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
