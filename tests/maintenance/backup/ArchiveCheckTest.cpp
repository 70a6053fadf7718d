// A data file from an archive is trusted no further than its whole schema: a trigger, a view,
// another table or index or a changed column would run or keep its author's SQL in the
// program's data. The list of files and labels is the data model's.
#include "maintenance/backup/ArchiveCheck.h"

#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "runtime/data/DataSet.h"
#include "runtime/data/FileUpgrade.h"
#include "runtime/data/TrevCollation.h"
#include "tests/maintenance/backup/BackupFixture.h"

namespace trev::test {
namespace {

// Runs SQL on a file directly, as a crafted archive's author would.
void alter(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  TrevCollation::registerOn(db);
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

// The first row a query gives, as text ("" when none).
std::string firstOf(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      TrevCollation::registerOn(db) == SQLITE_OK && sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
    out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

// Overwrites bytes of a file in place (the file is in the test's own folder).
void poke(const fs::path& file, std::size_t offset, const std::string& bytes) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string bigEndian32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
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

// A file damaged before it was archived carries a valid CRC: only the check of the file itself
// can refuse it, and the restore must, whatever part of the file the damage is in.
TEST_F(ArchiveCheck, ARestoreRefusesEveryDamagedFile) {
  makeData(20);
  // Enough rows for b-trees of several levels, and deleted ones for a freelist.
  const fs::path craft = root_ / "craft";
  auto make = [&] {
    fs::remove_all(craft);
    fs::create_directory(craft);
    fs::current_path(craft);
    DbBirthFile f;
    EXPECT_EQ(f.create(), 0) << f.errorText();
    EXPECT_EQ(f.open(), 0) << f.errorText();
    f.stream();
    for (int i = 1; i <= 3000; ++i) {
      f.clearBuffer();
      f.rec.BirthdayNumber = static_cast<ULONG>(i);
      f.rec.Name = "calf number " + std::to_string(100000 + i);
      EXPECT_EQ(f.add(), 0) << f.errorText();
    }
    f.flush();
    f.close();
    fs::current_path(data_);
    const fs::path file = craft / "DBBIRTH.tps";
    alter(file, "DELETE FROM data WHERE _pos % 3 <> 0");
    return file;
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path&, std::size_t page, std::size_t root)> damage;
    bool quickCheckPasses;  // the damage a page-level check alone lets through
  };
  const Case cases[] = {
      {"a cut file", [](const fs::path& f, std::size_t, std::size_t) { fs::resize_file(f, fs::file_size(f) / 2); },
       false},
      {"a changed page header: the table's root of an unknown kind",
       [](const fs::path& f, std::size_t page, std::size_t root) { poke(f, (root - 1) * page, "\x07"); }, false},
      {"a changed cell: the root's first cell pointer near the page's end",
       [](const fs::path& f, std::size_t page, std::size_t root) {
         const std::size_t at = (root - 1) * page + 12;  // an interior page's cell pointers
         poke(f, at, {static_cast<char>((page - 3) >> 8), static_cast<char>((page - 3) & 0xFF)});
       },
       false},
      {"a row and its index disagreeing: one letter of a name in one b-tree only",
       [](const fs::path& f, std::size_t, std::size_t) {
         const std::string bytes = bytesOf(f);
         const std::size_t at = bytes.find("calf number 101500");
         ASSERT_NE(at, std::string::npos);
         poke(f, at, "h");
       },
       true},
      // In the name index a name is followed by its row's rowid (1500 is 05 DC, 1503 is 05 DF).
      {"two entries of an index swapped whole: each row keeps its entry, out of order",
       [](const fs::path& f, std::size_t, std::size_t) {
         const std::string bytes = bytesOf(f), a = "calf number 101500\x05\xDC", b = "calf number 101503\x05\xDF";
         const std::size_t at = bytes.find(a), bt = bytes.find(b);
         ASSERT_NE(at, std::string::npos);
         ASSERT_NE(bt, std::string::npos);
         poke(f, at, b);
         poke(f, bt, a);
       },
       true},
      {"an index entry naming another row: the name of row 1500 with the rowid of row 1503",
       [](const fs::path& f, std::size_t, std::size_t) {
         const std::size_t at = bytesOf(f).find("calf number 101500\x05\xDC");
         ASSERT_NE(at, std::string::npos);
         poke(f, at + 19, "\xDF");
       },
       true},
      {"a freelist loop: the first trunk page names itself as the next",
       [](const fs::path& f, std::size_t page, std::size_t) {
         const std::string bytes = bytesOf(f);
         const auto trunk = static_cast<std::uint32_t>(
             static_cast<unsigned char>(bytes[32]) << 24 | static_cast<unsigned char>(bytes[33]) << 16 |
             static_cast<unsigned char>(bytes[34]) << 8 | static_cast<unsigned char>(bytes[35]));
         ASSERT_GT(trunk, 0u) << "the file has a freelist";
         poke(f, (trunk - 1) * page, bigEndian32(trunk));
       },
       false},
  };
  const auto before = treeOf(data_);
  for (const Case& c : cases) {
    const fs::path file = make();
    ASSERT_EQ(backup::checkDataFile(file.string(), "DBBIRTH.tps"), "") << "as the layer made it";
    const std::size_t page = std::stoul(firstOf(file, "PRAGMA page_size"));
    const std::size_t root = std::stoul(firstOf(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'data'"));
    ASSERT_GT(root, 1u);
    ASSERT_EQ(firstOf(file, "SELECT count(*) FROM data"), "1000");
    c.damage(file, page, root);
    if (c.quickCheckPasses)
      EXPECT_EQ(firstOf(file, "PRAGMA quick_check"), "ok") << c.what << ": the damage is beyond the pages";
    const std::string why = backup::checkDataFile(file.string(), "DBBIRTH.tps");
    EXPECT_NE(why.find("damaged"), std::string::npos) << c.what << ": \"" << why << "\"";
    const fs::path archive = root_ / "damaged.Zip";
    fs::remove(archive);
    ASSERT_EQ(backup::runZipProgram(zipProgram())({"-add", archive.string(), "DBBIRTH.tps"}, craft.string()), 0)
        << c.what;
    backup::Outcome o = backup::restoreArchive(data_.string(), archive.string(), backup::runZipProgram(zipProgram()));
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_NE(o.detail.find("DBBIRTH.tps: damaged"), std::string::npos) << c.what << ": " << o.detail;
    EXPECT_EQ(differences(treeOf(data_), before), "") << c.what;
  }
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

// Opens every data file of the model present in dir with the layer's plain open, as the program
// opens them (no conversion): what does not open, with the reason, "" when all do.
std::string filesThatDoNotOpen(const fs::path& dir) {
  std::string out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    const FileDecl* model = backup::modelFileFor(name);
    if (!dataset::isDataFileName(name) || !model) continue;
    FileDecl d = *model;
    d.nameVariable = nullptr;
    d.physicalName = e.path().string();
    RecordCopy rec(d.layout, nullptr);
    KeyedFile f(d, rec.data());
    if (int err = f.open(); err != 0)
      out += " " + name + " (" + std::to_string(err) + ": " + f.errorText() + ")";
    else if (f.records() < 0)
      out += " " + name + " (cannot count its records: " + f.errorText() + ")";
  }
  return out;
}

// A file every open refuses must never replace the user's good one; an older one is converted
// on its way in, since the settings restored with it may say no conversion is due.
TEST_F(ArchiveCheck, ARestoreTakesOnlyFilesTheOpenTakesAndConvertsAnOlderOne) {
  struct Case {
    const char* what;
    bool old;
    std::function<void(const fs::path&)> craft;
    const char* says;  // a part of the refusal; nullptr: restored, converted
  };
  const std::string onePage(4096, '\0');
  const Case cases[] = {
      {"write-ahead-log mode", false, [](const fs::path& f) { poke(f, 18, "\x02\x02"); }, "write-ahead-log mode"},
      {"other format version bytes", false, [](const fs::path& f) { poke(f, 18, "\x03\x01"); }, "format versions"},
      {"stray bytes after the last page", false,
       [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::app) << "trailing"; },
       "not a whole number of pages"},
      {"an extra page the header does not count", false,
       [&](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::app) << onePage; }, "pages but it holds"},
      {"an older structure version whose values do not fit the new layout", true,
       [](const fs::path& f) { alter(f, "UPDATE data SET BirthdayNumber = 'many' WHERE _pos = 2"); },
       "cannot be converted"},
      {"an older structure version", true, [](const fs::path&) {}, nullptr},
  };
  for (const Case& c : cases) {
    fs::current_path(data_);
    for (const auto& e : fs::directory_iterator(data_)) fs::remove_all(e.path());
    makeData(20);
    const fs::path file = birthFile(c.old, "craft");
    ASSERT_EQ(firstOf(file, "PRAGMA page_size"), "4096");
    c.craft(file);
    // As the program would meet it: refused by every open (or, the older one, not opened unconverted).
    EXPECT_NE(filesThatDoNotOpen(file.parent_path()), "") << c.what;
    const fs::path archive = root_ / "crafted.Zip";
    fs::remove(archive);
    ASSERT_EQ(backup::runZipProgram(zipProgram())({"-add", archive.string(), "*.tps"}, (root_ / "craft").string()), 0);
    const auto before = treeOf(data_);
    backup::Outcome o = backup::restoreArchive(data_.string(), archive.string(), backup::runZipProgram(zipProgram()));
    if (c.says) {
      EXPECT_FALSE(o.ok) << c.what;
      EXPECT_EQ(o.detail.rfind("DBBIRTH.tps: ", 0), 0u) << c.what << ": " << o.detail;
      EXPECT_NE(o.detail.find(c.says), std::string::npos) << c.what << ": " << o.detail;
      EXPECT_EQ(differences(treeOf(data_), before), "") << c.what;
    } else {
      EXPECT_TRUE(o.ok) << c.what << ": " << o.detail;
      EXPECT_EQ(firstOf(data_ / "DBBIRTH.tps", "SELECT version FROM _meta"),
                std::to_string(DbBirthFile::declaration().version))
          << c.what;
      EXPECT_EQ(firstOf(data_ / "DBBIRTH.tps", "SELECT group_concat(Name, ',') FROM data"),
                "old 1,old 2,old 3,old 4,old 5")
          << c.what;
    }
    EXPECT_EQ(filesThatDoNotOpen(data_), "") << c.what;
  }
}

TEST_F(ArchiveCheck, AfterASuccessfulRestoreEveryDataFileOfTheSetOpens) {
  // The archive: a whole set, its DbBirth of the earlier version, its settings of today's.
  const fs::path source = root_ / "source";
  fs::create_directory(source);
  fs::current_path(source);
  makeData(3, "archived");
  for (const char* ini : {"Marov.ini", "Trev.INI"}) fs::copy_file(data_ / ini, source / ini);
  fs::copy_file(birthFile(true, "old"), source / "DBBIRTH.tps", fs::copy_options::overwrite_existing);
  fs::current_path(data_);
  const fs::path archive = root_ / "set.Zip";
  ASSERT_EQ(backup::runZipProgram(zipProgram())(
                {"-add", archive.string(), "db*.tps", "tab*.tps", "stats*.tps", "*.ini"}, source.string()),
            0);
  makeData(20);
  backup::Outcome o = backup::restoreArchive(data_.string(), archive.string(), backup::runZipProgram(zipProgram()));
  ASSERT_TRUE(o.ok) << o.detail;
  EXPECT_EQ(filesThatDoNotOpen(data_), "");
  EXPECT_EQ(bytesOf(data_ / "STATSPRO.tps"), bytesOf(source / "STATSPRO.tps")) << "a current file as archived";
}

TEST_F(ArchiveCheck, TheSetsPatternsAndTheModelAgree) {
  const auto& files = backup::modelDataFiles();
  EXPECT_FALSE(files.empty());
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
