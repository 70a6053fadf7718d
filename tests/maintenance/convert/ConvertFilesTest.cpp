// The upgrade program's files: what an empty, a current, an older and a newer directory
// become, and what a kill in the middle of a conversion leaves.
#include "maintenance/convert/ConvertFiles.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "core/model/DataModel.h"
#include "core/model/ShippedTables.h"
#include "runtime/data/ErrorManager.h"
#include "runtime/data/FileIoHook.h"
#include "runtime/data/FileUpgrade.h"
#include "runtime/values/Strings.h"

namespace fs = std::filesystem;

namespace trev::test {
namespace {

// What an empty directory gets: every file of the model but the reference tables that ship, each
// under its physical name; a new data file belongs here without being written in.
std::vector<std::string> convertedFiles() {
  std::set<std::string> shipped;
  for (const ReferenceTable& t : ReferenceTables()) shipped.insert(t.label);
  std::vector<std::string> out;
  for (const FileDecl* d : {
#define TREV_MODEL_FILE(label, member, conversion) &label##File::declaration(),
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
       })
    if (!shipped.contains(d->label)) out.push_back(d->physicalName + ".tps");
  std::sort(out.begin(), out.end());
  return out;
}

std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename() == "Trev.lck") continue;  // the restore lock: stays, holds nothing
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string((std::istreambuf_iterator<char>(in)), {});
  }
  return out;
}

// DbBirth as stored by an earlier or a later program: the same fields under another version.
FileDecl birthAt(int version) {
  FileDecl d = DbBirthFile::declaration();
  d.version = version;
  return d;
}

void writeBirths(int version, int count) {
  static std::map<int, FileDecl> decls;
  decls.try_emplace(version, birthAt(version));
  TypedFile<DbBirthRecord> f{decls.at(version)};
  ASSERT_EQ(f.create(), 0) << f.errorText();
  ASSERT_EQ(f.open(), 0) << f.errorText();
  for (int i = 1; i <= count; ++i) {
    f.clearBuffer();
    f.rec.BirthdayNumber = static_cast<ULONG>(i);
    f.rec.Name = "Name " + std::to_string(i);
    ASSERT_EQ(f.add(), 0) << f.errorText();
  }
  f.close();
}

// DbShare of structure version 1 with `count` scale rows.
const FileDecl& shareAt1() {
  static const FileDecl d = [] {
    FileDecl f = DbShareFile::declaration();
    f.version = 1;
    return f;
  }();
  return d;
}

void writeShares(int count) {
  TypedFile<DbShareRecord> f{shareAt1()};
  ASSERT_EQ(f.create(), 0) << f.errorText();
  ASSERT_EQ(f.open(), 0) << f.errorText();
  for (int i = 1; i <= count; ++i) {
    f.clearBuffer();
    f.rec.Amount = i * 1000;
    ASSERT_EQ(f.add(), 0) << f.errorText();
  }
}

// The rows of DbShare: as current, or (-1) when it does not open as current, as version 1.
int shares(bool* converted) {
  DbShareFile f;
  *converted = f.open() == 0;
  if (*converted) return static_cast<int>(f.records());
  TypedFile<DbShareRecord> old{shareAt1()};
  return old.open() == 0 ? static_cast<int>(old.records()) : -1;
}

// The records of the current DbBirth, or -1 when it does not open as current.
int birthsAsCurrent() {
  DbBirthFile f;
  if (f.open() != 0) return -1;
  int n = 0;
  f.set(DbBirthFile::BirthdayNumberKey);
  while (f.next() == 0) {
    ++n;
    if (CLIP(f.rec.Name.view()) != "Name " + std::to_string(f.rec.BirthdayNumber)) return -2;
  }
  return n;
}

class ConvertFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterDataFiles(); }
  void SetUp() override {
    old_ = fs::current_path();
    char tmpl[] = "/tmp/trev-conv-XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::current_path(dir_);
    ErrorManager::instance().setDisplayHook(nullptr);
    ErrorManager::instance().clearRecorded();
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // One run of the program's opening and closing on a thread of its own; its level.
  static int run() {
    int level = -1;
    std::thread([&] {
      DictionaryInit();
      level = conv::OpenConvertedFiles();
      conv::CloseConvertedFiles();
      DictionaryKill();
    }).join();
    return level;
  }
  fs::path old_, dir_;
};

TEST_F(ConvertFiles, AnEmptyDirectoryGetsEveryDataFileAndASecondRunChangesNoByte) {
  ASSERT_EQ(run(), 0);
  auto first = contents(dir_);
  std::vector<std::string> names;
  for (auto& [name, bytes] : first) names.push_back(name);
  EXPECT_EQ(names, convertedFiles()) << "every data file, no reference table";
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(contents(dir_), first);
}

TEST_F(ConvertFiles, AnOlderFileIsConvertedWithItsRecordsANewerOneStopsTheRunUntouched) {
  writeBirths(0, 25);
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(birthsAsCurrent(), 25);

  fs::remove_all(dir_ / "later");
  fs::create_directory(dir_ / "later");
  fs::current_path(dir_ / "later");
  writeBirths(7, 3);
  auto before = contents(".");
  ErrorManager::instance().clearRecorded();
  EXPECT_NE(run(), 0);
  auto after = contents(".");
  EXPECT_EQ(after["DBBIRTH.tps"], before["DBBIRTH.tps"]) << "the newer file stays as it was";
  // Files before it in the order were opened; none after it.
  EXPECT_TRUE(after.count("DBAENTRI.tps") && after.count("DBBEEFGR.tps"));
  EXPECT_FALSE(after.count("DBCOINAG.tps") || after.count("TABLETEL.tps"));
  auto shown = ErrorManager::instance().recorded();
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().text.find("DbBirth"), std::string::npos) << shown.back().text;
}

TEST_F(ConvertFiles, AKillAnywhereInTheConversionsLeavesEachFileOldWithItsRecordsOrConverted) {
  fs::path pristine = dir_ / "pristine";
  fs::create_directory(pristine);
  fs::current_path(pristine);
  // Every other file current already: the steps counted are the conversion's.
  ASSERT_EQ(run(), 0);
  fs::remove(pristine / "DBBIRTH.tps");
  fs::remove(pristine / "DBSHARE.tps");
  writeBirths(0, 40);
  writeShares(7);
  bool finished = false;
  for (int k = 1; !finished && k < 2000 && !HasFailure(); ++k) {
    fs::path here = dir_ / ("k" + std::to_string(k));
    fs::copy(pristine, here);
    fs::current_path(here);
    pid_t pid = fork();
    if (pid == 0) {
      int step = 0;
      file_io::setHook([&](file_io::Event, std::string_view) {
        if (++step == k) ::raise(SIGKILL);
      });
      _exit(run() == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    finished = WIFEXITED(status);
    if (finished) EXPECT_EQ(WEXITSTATUS(status), 0);
    // Old with every record (it converts when next opened through the library), or converted.
    int current = birthsAsCurrent();
    if (current == -1) {
      static const FileDecl v0 = birthAt(0);
      TypedFile<DbBirthRecord> f{v0};
      ASSERT_EQ(f.open(), 0) << "killed at step " << k << ": neither old nor converted: " << f.errorText();
      EXPECT_EQ(f.records(), 40) << "killed at step " << k;
    } else {
      EXPECT_EQ(current, 40) << "killed at step " << k;
    }
    bool converted = false;
    EXPECT_EQ(shares(&converted), 7) << "killed at step " << k << (converted ? ", converted" : ", old");
    if (finished) EXPECT_TRUE(converted);
    fs::current_path(dir_);
    fs::remove_all(here);
  }
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace trev::test
