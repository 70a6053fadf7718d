/*
 * Checks the declared data model and how its files behave. The layout tests compare each file's
 * prefix, physical name, record size, version and key count against a fixed table. They also check
 * that every entry of ModelFiles.def is registered for upgrading at its declared version. The
 * DataModelFiles tests run their work through onThread, so each file instance starts fresh in the
 * scratch directory. They cover key rules, defaults and auto-numbering, field checks with the
 * messages ErrorManager records, and refusal of a file marked with a newer version.
 */
#include <sqlite3.h>

#include "runtime/data/FileUpgrade.h"
#include "tests/core/model/ModelFixture.h"

namespace trev::test {
namespace {

// Each row pairs a member file of modelThread() with the values its declaration must hold; bytes
// is the record layout size and keys the number of declared keys.
TEST(DataModelLayout, EveryFileHasItsNamesSizeAndVersion) {
  struct Row {
    const KeyedFile& file;
    const char* prefix;
    const char* physical;
    int bytes, version, keys;
  };
  ModelThread& t = modelThread();
  const Row rows[] = {
      {t.dbAmort, "DBA", "DBAMORT", 88, 3, 1},        {t.dbAEntries, "DAE", "DBAENTRI", 63, 2, 2},
      {t.dbMachine, "DBM", "DBMACHIN", 62, 1, 1},     {t.dbMEntries, "DME", "DBMENTRI", 77, 1, 3},
      {t.dbBeefGroups, "DBI", "DBBEEFGR", 42, 2, 1},  {t.dbBeefEntries, "DBE", "DBBEEFEN", 28, 2, 5},
      {t.statsProjects, "STP", "STATSPRO", 32, 0, 2}, {t.statsEntries, "STE", "STATSENT", 10, 0, 4},
      {t.dbBirth, "DBB", "DBBIRTH", 44, 1, 3},        {t.dbCoinage, "DCC", "DBCOINAG", 146, 2, 1},
      {t.dbCoins, "DBC", "DBCOINS", 5, 1, 1},         {t.dbShare, "DBS", "DBSHARE", 24, 2, 1},
      {t.dbMonth, "DMO", "DBMONTH", 19, 1, 2},        {t.dbConv, "DCO", "DBCONV", 33, 1, 1},
      {t.tablePos, "POS", "TABLEPOS", 92, 6, 3},      {t.tableTel, "TEL", "TABLETEL", 43, 1, 2},
      {t.tabBro, "BRO", "TabbroE", 32, 2, 1},         {t.tabMar, "MAR", "TabmarE", 18, 2, 1},
      {t.tMasVol, "TMV", "TabmasE", 18, 2, 1},        {t.tabPre, "PRG", "TabpreE", 13, 2, 1},
      {t.tabPub, "PUB", "TabpubE", 34, 2, 1},         {t.tabTee, "TTE", "TabteeE", 26, 2, 1},
      {t.tabTem, "TMP", "TabtemE", 56, 2, 1},         {t.tabVol, "TGV", "TabvolE", 32, 2, 1},
      {t.tabWea, "TWA", "TabweaE", 32, 2, 1},
  };
  // Each expectation carries the declaration's label, so a failure names the file that differs.
  for (const Row& r : rows) {
    const FileDecl& d = r.file.decl();
    EXPECT_EQ(d.prefix, r.prefix) << d.label;
    // The Tab rows expect names ending in E, the value the reference-table test puts back into
    // TabBroFileName after changing it.
    EXPECT_EQ(d.physicalNameNow(), r.physical) << d.label;
    EXPECT_EQ(d.layout.bytes(), r.bytes) << d.label;
    EXPECT_EQ(d.version, r.version) << d.label;
    EXPECT_EQ(static_cast<int>(d.keys.size()), r.keys) << d.label;
  }
  // Names as declared, misspellings included, reached as PRE:Name without regard to case.
  EXPECT_EQ(t.dbAmort.fieldName(2), "DBA:Desciption");
  // A lower-case "PRE:name" string still finds field 6, so lookups ignore case.
  EXPECT_EQ(t.tabTee.fieldNumber("tte:forththset"), 6);
  EXPECT_EQ(t.dbCoinage.fieldName(15), "DCC:Value14");
}

class DataModelFiles : public ModelTest {};

// A file of the model that is not registered is never upgraded: an old copy would be refused.
TEST(DataModelLayout, EveryFileIsRegisteredForUpgradingAtItsVersion) {
  // Registration has to run before registeredVersion is asked, or no file would be known.
  RegisterDataFiles();
  // X-macro: each TREV_MODEL_FILE entry in ModelFiles.def expands to the address of its class's
  // declaration, so this list always follows the .def file and needs no hand-kept copy.
  std::vector<const FileDecl*> model = {
#define TREV_MODEL_FILE(label, member, conversion) &label##File::declaration(),
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
  };
  // Without this, an empty expansion would let the loop below pass with nothing checked.
  ASSERT_FALSE(model.empty());
  for (const FileDecl* d : model) EXPECT_EQ(FileUpgrade::registeredVersion(d->label), d->version) << d->label;
}

TEST_F(DataModelFiles, KeysBehaveAsDeclared) {
  onThread([] {
    // A blank entry is not in DAE:KeyDate.
    ASSERT_EQ(AccessDbAEntries().Open(), 0);
    DbAEntries().clearBuffer();
    // The blank record is added, so its absence from the key below comes from the key and not from
    // a failed write.
    ASSERT_EQ(DbAEntries().add(), 0);
    // The walk starts at the beginning of KeyDate; RecordNotAvailErr on the first next() shows the
    // blank entry is skipped.
    DbAEntries().set(DbAEntriesFile::KeyDate);
    EXPECT_EQ(DbAEntries().next(), RecordNotAvailErr);
    // Two important dates of one name are both kept.
    ASSERT_EQ(AccessDbBirth().Open(), 0);
    // Numbers 1 and 2 share the name, and both adds must return 0, so the name alone is not a
    // unique key.
    for (ULONG n : {1u, 2u}) {
      DbBirth().clearBuffer();
      DbBirth().rec.BirthdayNumber = n;
      DbBirth().rec.Name = "Ouma";
      EXPECT_EQ(DbBirth().add(), 0);
    }
    // A machine's year once only.
    ASSERT_EQ(AccessDbMEntries().Open(), 0);
    DbMEntries().clearBuffer();
    DbMEntries().rec.MachNumber = 1;
    DbMEntries().rec.Year = 2;
    EXPECT_EQ(DbMEntries().add(), 0);
    // Only RepairCost changes, while MachNumber 1 and Year 2 stay the same, so DupKeyErr comes
    // from the key over machine and year.
    DbMEntries().rec.RepairCost = 5;
    EXPECT_EQ(DbMEntries().add(), DupKeyErr);
    // Coins: largest first, a second 5.00 refused.
    ASSERT_EQ(AccessDbCoins().Open(), 0);
    // The buffer is not cleared and the results of add() are ignored; of the four amounts only the
    // second 5.00 is refused, which leaves 3 records.
    for (const char* a : {"0.50", "200.00", "5.00", "5.00"}) {
      DbCoins().rec.Amount = Number::parse(a);
      DbCoins().add();
    }
    EXPECT_EQ(DbCoins().records(), 3);
    // The first record read on KeyAmount is 200.00, the largest of 0.50, 5.00 and 200.00, so this
    // key runs descending.
    DbCoins().set(DbCoinsFile::KeyAmount);
    ASSERT_EQ(DbCoins().next(), 0);
    EXPECT_EQ(DbCoins().rec.Amount.text(), "200.00");
  });
}

TEST_F(DataModelFiles, ReferenceTablesFollowTheLanguageName) {
  onThread([] {
    for (const char* name : {"TabbroE", "TabbroA"}) {
      // TabBroFileName chooses the physical file; each file is opened, given one record whose
      // Animal is its own name, and closed before the name changes.
      TabBroFileName = name;
      ASSERT_EQ(AccessTabBro().Open(), 0);
      TabBro().rec.Animal = name;
      ASSERT_EQ(TabBro().add(), 0);
      AccessTabBro().Close();
    }
    // Put back to TabbroE before the thread ends, since the layout table expects that name.
    TabBroFileName = "TabbroE";
  });
  // Each name became its own .tps file in the scratch directory.
  EXPECT_TRUE(std::filesystem::exists("TabbroE.tps"));
  EXPECT_TRUE(std::filesystem::exists("TabbroA.tps"));
  onThread([] {
    TabBroFileName = "TABBROA";  // names are matched without case
    ASSERT_EQ(AccessTabBro().Open(), 0);
    TabBro().set(TabBroFile::KeyAnimal);
    ASSERT_EQ(TabBro().next(), 0);
    // Reading back "TabbroA" proves the upper-case name opened TabbroA.tps and not a new file.
    EXPECT_EQ(TabBro().rec.Animal.trimmed(), "TabbroA");
    TabBroFileName = "TabbroE";
  });
}

TEST_F(DataModelFiles, NewRecordsGetDefaultsAndTheNextFreeNumber) {
  onThread([] {
    ASSERT_EQ(RelateDbAmort().Open(), 0);
    DbAmort().rec.AmortNumber = 7;
    ASSERT_EQ(DbAmort().add(), 0);
    // PrimeRecord fills the declared defaults and takes the next free number: after record 7 that
    // is 8, and Frequency gets 12.
    ASSERT_EQ(AccessDbAmort().PrimeRecord(), 0);
    EXPECT_EQ(DbAmort().rec.Frequency, 12);
    EXPECT_EQ(DbAmort().rec.AmortNumber, 8);
    // The number is held while the form is open and given back on cancel.
    EXPECT_EQ(DbAmort().records(), 2);
    // Cancelling removes the held record, which brings the count back to 1.
    ASSERT_EQ(AccessDbAmort().CancelAutoInc(), 0);
    EXPECT_EQ(DbAmort().records(), 1);
    // Priming again hands out 8 once more, and Insert keeps that same record, so the count is 2,
    // not 3.
    ASSERT_EQ(AccessDbAmort().PrimeRecord(), 0);
    DbAmort().rec.Desciption = "Tractor";
    ASSERT_EQ(AccessDbAmort().Insert(), 0);
    EXPECT_EQ(DbAmort().records(), 2);
    DbAmort().rec.AmortNumber = 8;
    ASSERT_EQ(AccessDbAmort().TryFetch(DbAmortFile::KeyNumber), 0);
    EXPECT_EQ(DbAmort().rec.Desciption.trimmed(), "Tractor");
    RelateDbAmort().Close();
  });
  // One default: prime primes a file, value reads the field under test, and want is the value it
  // must have.
  struct Default {
    std::function<int()> prime;
    std::function<long()> value;
    long want;
  };
  onThread([] {
    const Default defaults[] = {
        {[] { return AccessDbBeefGroups().PrimeRecord(); }, [] { return long(DbBeefGroups().rec.IndexType); }, 5},
        {[] { return AccessDbMachine().PrimeRecord(); }, [] { return long(DbMachine().rec.DeprMethod); }, 1},
        {[] { return AccessDbAEntries().PrimeRecord(); }, [] { return long(DbAEntries().rec.Type); }, 1},
    };
    for (const Default& d : defaults) {
      ASSERT_EQ(d.prime(), 0);
      EXPECT_EQ(d.value(), d.want);
    }
  });
}

// Each thread has its own dictionary and primes and inserts 25 machines. Sorted together, the 50
// numbers must be exactly 1 to 50, so no number is given twice or skipped.
TEST_F(DataModelFiles, AutoNumbersFromTwoThreadsAreDistinct) {
  std::vector<LONG> got[2];
  auto work = [&](int i) {
    DictionaryInit();
    for (int n = 0; n < 25; ++n) {
      ASSERT_EQ(AccessDbMachine().PrimeRecord(), 0);
      ASSERT_EQ(AccessDbMachine().Insert(), 0);
      got[i].push_back(DbMachine().rec.MachNumber);
    }
    DictionaryKill();
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  std::vector<LONG> all = got[0];
  all.insert(all.end(), got[1].begin(), got[1].end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), 50u);
  // The sorted vector at index i must hold i + 1, for example all[0] == 1 and all[49] == 50.
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], static_cast<LONG>(i + 1));
}

TEST_F(DataModelFiles, FieldChecksStopTheWriteWithTheirMessage) {
  // amort is the entry's link, rate is its interest rate as text, and level is what Insert must
  // return; title and message give the only message expected, or nullptr for none.
  struct Case {
    LONG amort;
    const char* rate;
    int level;
    const char* title;
    const char* message;
  };
  // The rates sit at the range ends 0 and 99.99 and just outside them; amortization 2 does not
  // exist, so its link fails.
  const Case cases[] = {
      {0, "5", LevelBenign, nullptr, nullptr},  // a 0 link is not looked up
      {1, "99.99", LevelBenign, nullptr, nullptr},
      {1, "0", LevelBenign, nullptr, nullptr},
      {2, "5", LevelNotify, "Field contents error", "The value of DAE:AmortNumber must be found in the DbAmort file."},
      {1, "99.9901", LevelNotify, "Range Error", "The value of DAE:InterestRate must be in range 0 .. 99.99."},
      {1, "-0.0001", LevelNotify, "Range Error", "The value of DAE:InterestRate must be in range 0 .. 99.99."},
  };
  onThread([&] {
    // Only amortization 1 exists as a parent for the cases.
    DbAmort().rec.AmortNumber = 1;
    ASSERT_EQ(AccessDbAmort().Insert(), 0);
    LONG day = 1;
    for (const Case& c : cases) {
      ErrorManager::instance().clearRecorded();
      DbAEntries().clearBuffer();
      DbAEntries().rec.AmortNumber = c.amort;
      // Each case gets its own day, so no entry is refused for a duplicate date.
      DbAEntries().rec.Date = day++;
      DbAEntries().rec.InterestRate = Number::parse(c.rate);
      // DbAEntries may still be closed before its first Insert, so the count starts from 0 then.
      std::int64_t before = AccessDbAEntries().file().isOpen() ? DbAEntries().records() : 0;
      EXPECT_EQ(AccessDbAEntries().Insert(), c.level) << c.amort << " " << c.rate;
      // A benign insert adds exactly one record; a refused one adds none.
      EXPECT_EQ(DbAEntries().records(), before + (c.level == LevelBenign)) << c.rate;
      auto shown = messages();
      if (!c.message) {
        EXPECT_TRUE(shown.empty()) << shown.front().text;
      } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].title, c.title);
      }
    }
    // Without report no message; the parent's buffer is as it was.
    DbAmort().rec.Desciption = "kept";
    DbAEntries().rec.AmortNumber = 9;
    ErrorManager::instance().clearRecorded();
    // CheckField(1, false) checks the link field without reporting. Link 9 must fail, show
    // nothing, and leave the parent's buffer, here "kept", unchanged after the lookup.
    EXPECT_NE(AccessDbAEntries().CheckField(1, false), LevelBenign);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(DbAmort().rec.Desciption.trimmed(), "kept");
  });
}

TEST_F(DataModelFiles, UpgradeOpensMissingFilesAndRefusesNewerOnes) {
  RegisterDataFiles();
  onThread([] {
    ASSERT_EQ(AccessDbShare().Open(), 0);
    DbShare().rec.Amount = 100;
    ASSERT_EQ(DbShare().add(), 0);
    AccessDbShare().Close();
  });
  // Another build left a newer DbShare: refused by name, untouched, no deletion asked for.
  sqlite3* db;
  // The .tps file is an SQLite database; its _meta version is raised to 9, above DbShare's
  // declared version.
  sqlite3_open("DBSHARE.tps", &db);
  sqlite3_exec(db, "UPDATE _meta SET version = 9", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // The size is kept to prove below that the refusal leaves the file as it was.
  auto size = std::filesystem::file_size("DBSHARE.tps");
  // Standard error is captured so the path and the reason can be checked separately from the
  // message the user sees.
  testing::internal::CaptureStderr();
  onThread([] {
    // A newer file is refused with LevelFatal and BadFileErr instead of being upgraded or
    // replaced.
    EXPECT_EQ(AccessDbShare().Open(), LevelFatal);
    EXPECT_EQ(DbShare().error(), BadFileErr);
    ASSERT_FALSE(messages().empty());
    // The user reads the file's label and the error; the path and the reason go to standard error.
    EXPECT_EQ(messages().back().text, "The file DbShare could not be opened.|Error: Invalid Data File (36).");
  });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("DBSHARE.tps"), std::string::npos) << err;
  EXPECT_NE(err.find("newer"), std::string::npos) << err;
  EXPECT_EQ(std::filesystem::file_size("DBSHARE.tps"), size);
}

}  // namespace
}  // namespace trev::test
