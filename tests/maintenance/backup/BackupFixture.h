#pragma once
// A scratch tree per test: data/ (the data directory and current directory), gens/ (where
// the generations go) and ext/ (the chosen location), with a small set of real data files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/model/DataModel.h"
#include "maintenance/backup/BackupRestore.h"

namespace trev::test {

namespace fs = std::filesystem;

inline std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}
inline void writeText(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// Every file under dir by relative path, with its bytes; the lock files left out (they stay
// by design and hold nothing).
inline std::map<std::string, std::string> treeOf(const fs::path& dir) {
  std::map<std::string, std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name == "Trev.lck" || name == "TrevBack.lck") continue;
    std::string rel = fs::relative(e.path(), dir).string();
    out[rel] = e.is_directory() ? "<folder>" : bytesOf(e.path());
  }
  return out;
}

// The names whose bytes differ (or that only one side has): "" when the same, so a failure
// names files instead of printing them.
inline std::string differences(const std::map<std::string, std::string>& a,
                               const std::map<std::string, std::string>& b) {
  std::string out;
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    if (it == b.end())
      out += " only left: " + name;
    else if (it->second != bytes)
      out += " differs: " + name;
  }
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) out += " only right: " + name;
  return out;
}

inline std::string zipProgram() { return std::string(TREV_BIN_DIR) + "/trevzip"; }

class BackupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterDataFiles(); }
  void SetUp() override {
    old_ = fs::current_path();
    char tmpl[] = "/tmp/trev-backup-XXXXXX";
    root_ = mkdtemp(tmpl);
    data_ = root_ / "data";
    gens_ = root_ / "gens";
    ext_ = root_ / "ext";
    for (const fs::path& p : {data_, gens_, ext_}) fs::create_directory(p);
    fs::current_path(data_);
    TabBroFileName = "TabbroE";
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(root_);
  }

  // DbBirth with `births` dates, StatsProjects with two projects, TabbroE with one row, two
  // INI files, and a file outside the set.
  void makeData(int births, const std::string& tag = "a") {
    {
      DbBirthFile f;
      ASSERT_EQ(f.create(), 0) << f.errorText();
      ASSERT_EQ(f.open(), 0) << f.errorText();
      f.empty();
      for (int i = 1; i <= births; ++i) {
        f.clearBuffer();
        f.rec.BirthdayNumber = static_cast<ULONG>(i);
        f.rec.Name = tag + std::to_string(i);
        ASSERT_EQ(f.add(), 0) << f.errorText();
      }
    }
    {
      StatsProjectsFile f;
      ASSERT_EQ(f.create(), 0);
      ASSERT_EQ(f.open(), 0);
      f.empty();
      for (int i = 1; i <= 2; ++i) {
        f.clearBuffer();
        f.rec.ProjNumber = static_cast<SHORT>(i);
        f.rec.Description = tag + " project";
        ASSERT_EQ(f.add(), 0);
      }
    }
    {
      TabBroFile f;
      ASSERT_EQ(f.create(), 0) << f.errorText();
      ASSERT_EQ(f.open(), 0);
      f.empty();
      f.clearBuffer();
      f.rec.Animal = tag + " hen";
      ASSERT_EQ(f.add(), 0);
    }
    writeText(data_ / "Marov.ini", "[USER]\nProg=Trev\n; " + tag + "\n");
    writeText(data_ / "Trev.INI", "[Main]\nX=1\n");
    writeText(data_ / "notes.txt", "not in the set " + tag);
  }

  // What an archive holds, by name.
  std::map<std::string, std::string> unpacked(const fs::path& archive) {
    fs::path peek = root_ / "peek";
    fs::remove_all(peek);
    fs::create_directory(peek);
    EXPECT_EQ(backup::runZipProgram(zipProgram())({"-ext", "-over=all", archive.string()}, peek.string()), 0);
    auto out = treeOf(peek);
    fs::remove_all(peek);
    return out;
  }

  backup::Names names(const std::string& location = "") const {
    return {data_.string(), gens_.string(), "Trev", location.empty() ? ext_.string() : location};
  }

  fs::path old_, root_, data_, gens_, ext_;
};

}  // namespace trev::test
