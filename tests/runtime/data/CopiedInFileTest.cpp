// A data file this process did not make may carry SQL of its own (a trigger that empties the
// table at the next add, a view): it is refused as damaged and left as it is.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "runtime/data/FileUpgrade.h"
#include "runtime/data/KeyedFile.h"
#include "tests/runtime/data/DataFixture.h"

namespace trev::test {
namespace {

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void runSql(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// ITEMS.tps with three records, made by a child process: a file from elsewhere.
void makeItemsElsewhere() {
  pid_t child = fork();
  if (child == 0) {
    ItemFile f{itemDecl()};
    if (f.create() != 0 || f.open() != 0) _exit(1);
    for (LONG n : {1, 2, 3}) {
      f.rec.Number = n;
      f.rec.Group = static_cast<SHORT>(n);
      f.rec.Amount = n;
      if (f.add() != 0) _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

class CopiedInFileTest : public DataDir {};

TEST_F(CopiedInFileTest, ATriggerOrAViewIsRefusedAndTheFileLeftUntouched) {
  struct Case {
    const char* what;
    const char* sql;
    const char* named;  // in the refusal
  };
  const Case cases[] = {
      {"a trigger that empties the table at the next add",
       "CREATE TRIGGER wipe AFTER INSERT ON data BEGIN DELETE FROM data WHERE Number <> new.Number; END",
       "trigger \"wipe\""},
      {"a trigger on writes back", "CREATE TRIGGER t2 BEFORE UPDATE ON data BEGIN SELECT 1; END", "trigger \"t2\""},
      {"a view", "CREATE VIEW everything AS SELECT * FROM data", "view \"everything\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("ITEMS.tps");
    makeItemsElsewhere();
    runSql("ITEMS.tps", c.sql);
    const std::string before = bytesOf("ITEMS.tps");
    ItemFile f{itemDecl()};
    EXPECT_EQ(f.open(), BadFileErr);
    EXPECT_NE(f.errorText().find(c.named), std::string::npos) << f.errorText();
    EXPECT_NE(f.errorText().find("left untouched"), std::string::npos) << f.errorText();
    EXPECT_EQ(ERRORCODE(), BadFileErr);
    EXPECT_EQ(f.open(ReadOnly), BadFileErr);
    EXPECT_EQ(FileUpgrade::open(f, ReadWrite | DenyNone), BadFileErr);
    EXPECT_EQ(f.create(), BadFileErr);
    EXPECT_EQ(f.dropTable(), BadFileErr);
    EXPECT_FALSE(f.isOpen());
    EXPECT_TRUE(bytesOf("ITEMS.tps") == before) << "the file was changed";
    EXPECT_FALSE(std::filesystem::exists("ITEMS.tps-journal"));
  }
}

// The refusal is about the SQL, not where the file came from; and a file made here is this
// process's own, which its tests may fit with a trigger to make a write fail.
TEST_F(CopiedInFileTest, WhatIsOpened) {
  makeItemsElsewhere();
  {
    ItemFile f{itemDecl()};
    ASSERT_EQ(f.open(), 0) << "a plain file from elsewhere: " << f.errorText();
    EXPECT_EQ(f.records(), 3);
  }
  std::filesystem::remove("ITEMS.tps");
  {
    ItemFile f{itemDecl()};
    ASSERT_EQ(f.create(), 0);
  }
  const char* stop = "CREATE TRIGGER stop BEFORE INSERT ON data BEGIN SELECT RAISE(ABORT, 'disk trouble'); END";
  runSql("ITEMS.tps", stop);
  {
    ItemFile f{itemDecl()};
    ASSERT_EQ(f.open(), 0) << "made here: " << f.errorText();
    f.rec.Number = 1;
    EXPECT_NE(f.add(), 0) << "the trigger works";
  }
  // Replaced by a copy (as a restore or a user would put one in its place): another file.
  std::filesystem::copy_file("ITEMS.tps", "copy.tps");
  std::filesystem::rename("copy.tps", "ITEMS.tps");
  ItemFile f{itemDecl()};
  EXPECT_EQ(f.open(), BadFileErr) << "a copy renamed over a file made here";
}

}  // namespace
}  // namespace trev::test
