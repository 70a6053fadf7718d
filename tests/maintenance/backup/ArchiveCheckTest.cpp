// A data file from an archive is trusted no further than its whole schema: a trigger, a view,
// another table or index or a changed column would run or keep its author's SQL in the
// program's data. The list of files and labels is the data model's.
#include "maintenance/backup/ArchiveCheck.h"

#include <sqlite3.h>

#include "runtime/data/DataSet.h"
#include "runtime/data/FileUpgrade.h"
#include "tests/maintenance/backup/BackupFixture.h"

namespace trev::test {
namespace {

// Runs SQL on a file directly, as a crafted archive's author would.
void alter(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << sql << ": " << (msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(db);
}

// DbBirth as an earlier program stored it: fewer and narrower fields, one key less.
struct OldBirth {
  ULONG BirthdayNumber;
  FString<20> Name;
};
const FileDecl& oldBirthDecl() {
  static const FileDecl d = [] {
    FileDecl f = DbBirthFile::declaration();
    f.version = 0;
    f.layout = makeLayout<OldBirth>({TREV_FIELD(OldBirth, BirthdayNumber), TREV_FIELD(OldBirth, Name)});
    f.keys = {{"BirthdayNumberKey", {{0}}, true, true, false, true, "Primary Key, BirthdayNumber"},
              {"NameKey", {{1}}, false, false, false, false, "Name"}};
    return f;
  }();
  return d;
}

class ArchiveCheck : public BackupTest {
 protected:
  // A DbBirth made in its own folder by the layer: today's, or of the earlier version.
  fs::path birthFile(bool old, const std::string& folder) {
    const fs::path dir = root_ / folder;
    fs::remove_all(dir);
    fs::create_directory(dir);
    fs::current_path(dir);
    if (old) {
      TypedFile<OldBirth> f{oldBirthDecl()};
      EXPECT_EQ(f.create(), 0) << f.errorText();
      EXPECT_EQ(f.open(), 0) << f.errorText();
      for (int i = 1; i <= 5; ++i) {
        f.clearBuffer();
        f.rec.BirthdayNumber = static_cast<ULONG>(i);
        f.rec.Name = "old " + std::to_string(i);
        EXPECT_EQ(f.add(), 0) << f.errorText();
      }
    } else {
      DbBirthFile f;
      EXPECT_EQ(f.create(), 0) << f.errorText();
      EXPECT_EQ(f.open(), 0) << f.errorText();
      for (int i = 1; i <= 5; ++i) {
        f.clearBuffer();
        f.rec.BirthdayNumber = static_cast<ULONG>(i);
        f.rec.Name = "new " + std::to_string(i);
        EXPECT_EQ(f.add(), 0) << f.errorText();
      }
    }
    fs::current_path(data_);
    return dir / "DBBIRTH.tps";
  }
};

TEST_F(ArchiveCheck, AnythingBeyondOrUnlikeTheLayersSchemaIsRefused) {
  struct Case {
    const char* what;
    bool old;
    std::string sql;
    const char* says;
  };
  const Case cases[] = {
      {"a trigger that empties the file on the next add", false,
       "CREATE TRIGGER wipe AFTER INSERT ON data BEGIN DELETE FROM data WHERE _pos <> new._pos; END", "trigger"},
      {"a view", false, "CREATE VIEW everyone AS SELECT * FROM data", "view"},
      {"another table", false, "CREATE TABLE extra (x)", "table \"extra\""},
      {"another index", false, "CREATE INDEX extra ON data (BirthdayNumber)", "index \"extra\""},
      {"a missing index", false, "DROP INDEX \"data:NameKey\"", "lacks index"},
      {"an added column", false, "ALTER TABLE data ADD COLUMN x INTEGER", "table \"data\" differs"},
      {"a column's default changed", false,
       "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, '\"Day\" INTEGER NOT NULL DEFAULT 0', "
       "'\"Day\" INTEGER NOT NULL DEFAULT 7') WHERE name = 'data'; PRAGMA writable_schema = OFF",
       "table \"data\" differs"},
      {"a second table of ours", false, "INSERT INTO _meta VALUES ('more', 'DbBirth', 'DBB', 1, 'x')", "not one"},
      {"a trigger in a file of the earlier version", true,
       "CREATE TRIGGER wipe AFTER INSERT ON data BEGIN DELETE FROM data; END", "trigger"},
      {"an index the earlier version did not make", true, "CREATE INDEX extra ON data (BirthdayNumber)",
       "index \"extra\""},
  };
  for (const Case& c : cases) {
    const fs::path file = birthFile(c.old, "craft");
    ASSERT_EQ(backup::checkDataFile(file.string(), "DBBIRTH.tps"), "") << "as the layer made it";
    alter(file, c.sql);
    const std::string why = backup::checkDataFile(file.string(), "DBBIRTH.tps");
    EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": \"" << why << "\"";
  }
}

TEST_F(ArchiveCheck, ARestoreRefusesAFileWithATriggerAndReplacesNothing) {
  makeData(20);
  const fs::path file = birthFile(false, "craft");
  alter(file, "CREATE TRIGGER wipe AFTER INSERT ON data BEGIN DELETE FROM data WHERE _pos <> new._pos; END");
  fs::path archive = root_ / "crafted.Zip";
  ASSERT_EQ(backup::runZipProgram(zipProgram())({"-add", archive.string(), "*.tps"}, (root_ / "craft").string()), 0);
  const auto before = treeOf(data_);
  backup::Outcome o = backup::restoreArchive(data_.string(), archive.string(), backup::runZipProgram(zipProgram()));
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, backup::kRestoreFailed);
  EXPECT_NE(o.detail.find("DBBIRTH.tps: holds trigger \"wipe\""), std::string::npos) << o.detail;
  EXPECT_EQ(differences(treeOf(data_), before), "");
}

TEST_F(ArchiveCheck, AFileOfAnEarlierVersionPassesAndTheProgramConvertsIt) {
  const fs::path file = birthFile(true, "old");
  ASSERT_EQ(backup::checkDataFile(file.string(), "dbbirth.TPS"), "");
  fs::current_path(file.parent_path());
  DbBirthFile f;
  ASSERT_EQ(ds_FileOpen(f, 0x42), 0) << f.errorText();
  EXPECT_EQ(f.records(), 5);
  f.close();
  fs::current_path(data_);
  EXPECT_EQ(backup::checkDataFile(file.string(), "DBBIRTH.tps"), "") << "and once converted";
}

TEST_F(ArchiveCheck, TheSetsPatternsAndTheModelAgree) {
  const auto& files = backup::modelDataFiles();
  EXPECT_EQ(files.size(), 16u + 2u * 9u) << "sixteen files, nine tables in two languages";
  for (const auto& f : files) {
    EXPECT_TRUE(dataset::isDataFileName(f.name)) << f.name << " would be left out of a backup";
    EXPECT_EQ(backup::modelFileFor(f.name), f.decl);
  }
  EXPECT_EQ(backup::modelFileFor("TABBROA.TPS"), &TabBroFile::declaration());
  EXPECT_EQ(backup::modelFileFor("TabbroX.tps"), nullptr);
  EXPECT_EQ(backup::modelFileFor("TRVlan.tps"), nullptr);
  // A file of the set the model does not know is never opened by the program, so nothing
  // vouches for it: refused by the check, left out by a restore.
  EXPECT_EQ(backup::checkDataFile(birthFile(false, "stray").string(), "DBSPARE.tps"),
            "not a data file of this program");
}

}  // namespace
}  // namespace trev::test
