// The backup's journal lies in the archives' folder, which may be removable media anyone can
// write: a journal planted there must not make the next start remove or replace files.
#include "maintenance/backup/BackupJournal.h"

#include "tests/maintenance/backup/BackupFixture.h"

namespace trev::test {
namespace {

using backup::BackupJournal;

// Builds a journal in the layout the parser takes: a version line, the decision word, then one P
// (prefix), C (copy), T (temporary) and H line, closed by END. The H value is passed through
// unchanged, so each case below differs only in decision, prefix, copy and temporary.
std::string journal(const std::string& decision, const std::string& prefix, const std::string& copy,
                    const std::string& temp) {
  return "TREVBACK 1\n" + decision + "\nP\t" + prefix + "\nC\t" + copy + "\nT\t" + temp + "\nH\t110\nEND\n";
}

// Round trip: what backupJournalText writes for a decided journal must parse back as valid with
// the same decision, copy, temporary and flags. had[2] must come back false because only had[1]
// and had[3] were set.
TEST(BackupJournalText, ReadsBackWhatIsWrittenAndRefusesAnythingElse) {
  BackupJournal j;
  j.prefix = "Trev";
  j.copy = "/media/stick/Trev.Zip";
  j.copyTemp = j.copy + ".new";
  j.decided = true;
  j.had[1] = j.had[3] = true;
  BackupJournal back = backup::parseBackupJournal(backup::backupJournalText(j));
  ASSERT_TRUE(back.valid) << back.why;
  EXPECT_TRUE(back.decided);
  EXPECT_EQ(back.copy, j.copy);
  EXPECT_EQ(back.copyTemp, j.copyTemp);
  EXPECT_TRUE(back.had[1] && !back.had[2] && back.had[3]);

  // Each case is either the good text spoiled one way or hand-written text that lacks a line or
  // repeats one. The parser must refuse every case, and its why must contain the case's word, so
  // the test pins down the reason and not just the refusal.
  const std::string good = backup::backupJournalText(j);
  struct Case {
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {"", "empty"},
      {good.substr(0, good.size() - 4), "cut short"},
      {good + "T\t/etc/passwd\n", "after its end"},
      {"TREVBACK 1\ncommit\nP\tTrev\nC\t/a/Trev.Zip\nT\t/a/Trev.Zip.new\nEND\n", "missing"},
      {"TREVBACK 1\ncommit\nP\tTrev\nC\t/a/Trev.Zip\nC\t/b/Trev.Zip\nT\t/a/Trev.Zip.new\nH\t000\nEND\n", "twice"},
      {"TREVBACK 1\ncommit\nP\tTrev\nC\t/a/Trev.Zip\x1B\nT\t/a/Trev.Zip.new\nH\t000\nEND\n", "control"},
      {"TREVBACK 1\nmaybe\n", "decision"},
      {"TREVBACK 2\n", "not a backup journal"},
  };
  // A substring match on why keeps the test tied to the named cause while allowing the rest of the
  // message to change.
  for (const Case& c : cases) {
    BackupJournal r = backup::parseBackupJournal(c.text);
    EXPECT_FALSE(r.valid) << c.text;
    EXPECT_NE(r.why.find(c.why), std::string::npos) << r.why;
  }
}

// backupJournalFault gets the archives' folder "/d", the program's prefix "Trev" and the location
// list {"/media/s/"}. An empty result means the journal would be obeyed. In these cases only the
// copy named "Trev.Zip" in "/d" or "/media/s/", with its temporary equal to the copy plus ".new",
// passes. Another temporary name, a data file, a relative path, ".." segments or another prefix
// are each refused.
TEST(BackupJournalText, IsObeyedOnlyForTheCopyAndTemporaryABackupWrites) {
  struct Case {
    std::string copy, temp, prefix;
    bool obeyed;
  };
  const Case cases[] = {
      {"/d/Trev.Zip", "/d/Trev.Zip.new", "Trev", true},              // the archives' folder
      {"/media/s/Trev.Zip", "/media/s/Trev.Zip.new", "Trev", true},  // the location
      {"/media/s/Trev.Zip", "/media/s/other.new", "Trev", false},
      {"/media/s/Trev.Zip", "/home/u/data/DBBIRTH.tps", "Trev", false},
      {"/home/u/data/DBBIRTH.tps", "/media/s/Trev.Zip.new", "Trev", false},
      {"/etc/Trev.Zip", "/etc/Trev.Zip.new", "Trev", false},
      {"/media/s/../../etc/Trev.Zip", "/media/s/../../etc/Trev.Zip.new", "Trev", false},
      {"Trev.Zip", "Trev.Zip.new", "Trev", false},
      {"/d/Evil.Zip", "/d/Evil.Zip.new", "Evil", false},  // another prefix than the program's
  };
  for (const Case& c : cases) {
    // Every case parses as valid first, so a refusal counted here comes from the fault check and
    // not from the parser.
    BackupJournal j = backup::parseBackupJournal(journal("commit", c.prefix, c.copy, c.temp));
    ASSERT_TRUE(j.valid) << j.why;
    const std::string fault = backup::backupJournalFault(j, "/d", "Trev", {"/media/s/"});
    EXPECT_EQ(fault.empty(), c.obeyed) << c.copy << " " << c.temp << ": " << fault;
  }
}

class PlantedJournal : public BackupTest {};

TEST_F(PlantedJournal, ThatNamesOtherFilesIsReportedAndLeavesThemAlone) {
  // A real backup runs first, so the data directory and the archives' folder hold what one
  // successful run leaves.
  makeData(2);
  // The last backup's location, as the lock file in the data directory keeps it.
  ASSERT_TRUE(backup::makeBackup(names(), backup::runZipProgram(zipProgram())).ok);
  // Files outside every allowed folder, under the exact names a planted journal points at. A
  // journal that was obeyed would rename or remove them.
  const fs::path victims = root_ / "victims";
  fs::create_directory(victims);
  writeText(victims / "Trev.Zip", "someone else's archive");
  writeText(victims / "Trev.Zip.new", "a planted replacement");
  writeText(data_ / "Trev.Zip.new", "a planted replacement");
  const std::string v = victims.string(), d = data_.string(), e = ext_.string();
  // Each journal names a copy or temporary that no backup of this installation writes: another
  // folder, a data file, a ".." path out of the location, or text without its H and END lines.
  const std::string cases[] = {
      journal("prepare", "Trev", v + "/Trev.Zip", v + "/Trev.Zip.new"),
      journal("commit", "Trev", v + "/Trev.Zip", v + "/Trev.Zip.new"),
      journal("commit", "Trev", d + "/DBBIRTH.tps", d + "/Trev.Zip.new"),
      journal("prepare", "Trev", e + "/Trev.Zip", d + "/DBBIRTH.tps"),
      journal("commit", "Trev", e + "/Trev.Zip", e + "/../victims/Trev.Zip.new"),
      "TREVBACK 1\ncommit\nP\tTrev\nC\t" + e + "/Trev.Zip\nT\t" + e + "/Trev.Zip.new\n",
  };
  const auto dataBefore = treeOf(data_), victimsBefore = treeOf(victims), extBefore = treeOf(ext_);
  const auto gensBefore = treeOf(gens_);
  // Each planted journal must be reported exactly once and leave data, victims and ext byte for
  // byte as they were. It must also be moved aside unchanged as TrevBack.jnl.refused. Removing
  // that file lets gens compare equal to its snapshot and gives the next case a clean start.
  for (const std::string& planted : cases) {
    writeText(gens_ / "TrevBack.jnl", planted);
    auto told = backup::finishInterrupted(names(""));
    ASSERT_EQ(told.size(), 1u) << planted;
    EXPECT_NE(told[0].find("was not obeyed"), std::string::npos) << told[0];
    EXPECT_EQ(differences(treeOf(data_), dataBefore), "") << planted;
    EXPECT_EQ(differences(treeOf(victims), victimsBefore), "") << planted;
    EXPECT_EQ(differences(treeOf(ext_), extBefore), "") << planted;
    EXPECT_FALSE(fs::exists(gens_ / "TrevBack.jnl"));
    EXPECT_TRUE(bytesOf(gens_ / "TrevBack.jnl.refused") == planted);
    fs::remove(gens_ / "TrevBack.jnl.refused");
    EXPECT_EQ(differences(treeOf(gens_), gensBefore), "") << planted;
  }
}

}  // namespace
}  // namespace trev::test
