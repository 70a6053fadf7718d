// Files changed, damaged or locked by other programs: a clear error, never a crash, and a
// damaged file is never written to.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "runtime/data/FileIoHook.h"
#include "runtime/data/KeyedFile.h"
#include "runtime/data/TrevCollation.h"
#include "tests/runtime/data/DataFixture.h"

namespace trev::test {
namespace {

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class FileDamageTest : public DataDir {
 protected:
  // A file of several pages, so it can be cut at and between page boundaries.
  void makeItems(int count = 300) {
    ItemFile f{itemDecl()};
    ASSERT_EQ(f.create(), 0) << f.errorText();
    ASSERT_EQ(f.open(), 0) << f.errorText();
    ASSERT_EQ(f.stream(), 0);
    for (int i = 1; i <= count; ++i) {
      std::string amount = std::to_string(i / 100) + "." + std::to_string(i % 100 / 10) + std::to_string(i % 10);
      addItem(f, i, "item " + std::to_string(i), amount.c_str(), static_cast<SHORT>(i % 7));
    }
    ASSERT_EQ(f.flush(), 0);
  }
};

TEST_F(FileDamageTest, AFileCutWhileOpenGivesAnErrorNotACrash) {
  struct Case {
    const char* what;
    off_t size;  // -1: half of the first page
  };
  const Case cases[] = {{"cut to nothing", 0}, {"cut inside the header page", -1}, {"cut after two pages", 8192}};
  for (const Case& c : cases) {
    std::filesystem::remove("ITEMS.tps");
    makeItems();
    ItemFile f{itemDecl()};
    ASSERT_EQ(f.open(), 0) << f.errorText();
    f.set(KeyNumber);
    ASSERT_EQ(f.next(), 0);  // a window of rows is read ahead
    ASSERT_EQ(::truncate("ITEMS.tps", c.size < 0 ? 2048 : c.size), 0);
    // Every operation after the cut either reports an error with text or reads what is left;
    // none may crash, and a walk ends.
    int steps = 0;
    while (f.next() == 0 && steps < 1000) ++steps;
    EXPECT_LT(steps, 299) << c.what << ": the walk read records that are gone";
    EXPECT_EQ(f.error(), BadFileErr) << c.what << ": " << f.errorText();
    f.rec.Number = 150;
    EXPECT_EQ(f.get(KeyNumber), BadFileErr) << c.what << ": " << f.errorText();
    EXPECT_FALSE(f.errorText().empty()) << c.what;
    f.clearBuffer();
    f.rec.Number = 1000;
    int added = f.add();
    EXPECT_NE(added, 0) << c.what << ": a record was written into a cut file";
    EXPECT_FALSE(ERROR().empty()) << c.what;
    EXPECT_EQ(f.close(), 0);
  }
}

TEST_F(FileDamageTest, ADamagedFileIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  auto cut = [](off_t by) { ::truncate("ITEMS.tps", std::filesystem::file_size("ITEMS.tps") - by); };
  auto append = [](std::size_t n) {
    std::mt19937 rng(n);
    std::string junk(n, '\0');
    for (char& c : junk) c = static_cast<char>(rng());
    std::ofstream("ITEMS.tps", std::ios::binary | std::ios::app) << junk;
  };
  auto foreignWal = [] {
    // Another program's database in WAL mode, its last change still only in the -wal: the
    // program died before any checkpoint.
    std::filesystem::remove("ITEMS.tps");
    pid_t child = fork();
    if (child == 0) {
      sqlite3* db = nullptr;
      sqlite3_open("ITEMS.tps", &db);
      sqlite3_exec(
          db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE t(a); INSERT INTO t VALUES (1)",
          nullptr, nullptr, nullptr);
      _exit(0);
    }
    waitpid(child, nullptr, 0);
  };
  const Case cases[] = {
      {"cut at a page boundary", [&] { cut(4096); }},
      {"cut between page boundaries", [&] { cut(100); }},
      {"cut inside the last page's first bytes", [&] { cut(4095); }},
      {"a random page added at the end", [&] { append(4096); }},
      {"random bytes added at the end", [&] { append(1000); }},
      {"another program's database in WAL mode", foreignWal},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("ITEMS.tps");
    makeItems();
    c.damage();
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      before.emplace_back(e.path().filename().string(), bytesOf(e.path().string()));
    ItemFile f{itemDecl()};
    EXPECT_EQ(f.open(), BadFileErr) << c.what;
    EXPECT_NE(f.errorText().find("ITEMS.tps"), std::string::npos) << c.what << ": " << f.errorText();
    EXPECT_NE(f.errorText().find("left untouched"), std::string::npos) << c.what << ": " << f.errorText();
    EXPECT_EQ(f.open(ReadOnly), BadFileErr) << c.what;
    EXPECT_EQ(f.create(), BadFileErr) << c.what;
    EXPECT_FALSE(f.isOpen());
    std::vector<std::pair<std::string, std::string>> after;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      after.emplace_back(e.path().filename().string(), bytesOf(e.path().string()));
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before.size(), after.size()) << c.what << ": files came or went";
    EXPECT_TRUE(before == after) << c.what << ": a file was changed";
  }
}

// A process killed while it wrote into the file itself leaves a hot journal and a file that
// may not match its header: that is recovered at the next open, never refused.
TEST_F(FileDamageTest, AFileACrashLeftRecoverableIsRecoveredNotRefused) {
  for (int mode : {ReadWrite | DenyNone, ReadOnly | DenyNone}) {
    std::filesystem::remove("ITEMS.tps");
    makeItems(50);
    pid_t child = fork();
    if (child == 0) {
      std::thread([] {
        // Killed at the third write into the data file itself, well after it began to grow.
        int writes = 0;
        file_io::setHook([&](file_io::Event e, std::string_view path) {
          if (e == file_io::Event::Write && path.size() > 9 && path.substr(path.size() - 9) == "ITEMS.tps" &&
              ++writes == 3)
            ::raise(SIGKILL);
        });
        ItemFile f{itemDecl()};
        if (f.open()) _exit(2);
        f.stream();
        for (int i = 1000; i < 3000; ++i) {
          f.clearBuffer();
          f.rec.Number = i;
          f.rec.Name = "n" + std::to_string(i);
          f.rec.Amount.setScaled(i * 100);
          if (f.add()) _exit(3);
          if (i % 400 == 0) ::sqlite3_release_memory(1 << 30);  // push pages out to the file
        }
        f.flush();
        _exit(0);
      }).join();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to be killed while writing: " << WEXITSTATUS(status);
    ASSERT_TRUE(std::filesystem::exists("ITEMS.tps-journal")) << "no hot journal was left";
    ItemFile f{itemDecl()};
    ASSERT_EQ(f.open(mode), 0) << f.errorText();
    EXPECT_EQ(f.records(), 50);
    EXPECT_FALSE(std::filesystem::exists("ITEMS.tps-journal"));
    EXPECT_EQ(std::filesystem::file_size("ITEMS.tps") % 4096, 0u);
  }
}

// Another connection or program holds the file's lock: every refusal is 5, which callers wait
// on and retry, never 36.
TEST_F(FileDamageTest, ALockHeldElsewhereIsBusyNeverDamage) {
  makeItems(20);
  struct Case {
    const char* what;
    const char* holderSql;  // what the holder runs and keeps
    bool otherProcess;
    int open, get, add;
  };
  const Case cases[] = {
      {"exclusive lock, this process", "BEGIN EXCLUSIVE", false, NoAccessErr, -1, -1},
      {"exclusive lock, another program", "BEGIN EXCLUSIVE", true, NoAccessErr, -1, -1},
      {"a write under way, this process", "BEGIN IMMEDIATE; DELETE FROM data WHERE Number = 20", false, 0, 0,
       NoAccessErr},
      {"a write under way, another program", "BEGIN IMMEDIATE; DELETE FROM data WHERE Number = 20", true, 0, 0,
       NoAccessErr},
  };
  for (const Case& c : cases) {
    sqlite3* holder = nullptr;
    pid_t child = -1;
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    if (c.otherProcess) {
      child = fork();
      if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open("ITEMS.tps", &db);
        TrevCollation::registerOn(db);
        char ok = sqlite3_exec(db, c.holderSql, nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        (void)!read(release[0], &ok, 1);
        _exit(0);
      }
      char ok = 0;
      ASSERT_EQ(read(ready[0], &ok, 1), 1);
      ASSERT_EQ(ok, 'y') << c.what;
    } else {
      sqlite3_open("ITEMS.tps", &holder);
      TrevCollation::registerOn(holder);
      ASSERT_EQ(sqlite3_exec(holder, c.holderSql, nullptr, nullptr, nullptr), SQLITE_OK) << c.what;
    }
    for (int round = 0; round < 5; ++round) {  // a short wait, again and again: always the same answer
      ItemFile f{itemDecl()};
      f.setLockWait(20);
      EXPECT_EQ(f.open(), c.open) << c.what << ": " << f.errorText();
      if (c.open) {
        EXPECT_EQ(ERRORCODE(), NoAccessErr) << c.what;
        continue;
      }
      f.rec.Number = 5;
      EXPECT_EQ(f.get(KeyNumber), c.get) << c.what << ": " << f.errorText();
      f.clearBuffer();
      f.rec.Number = 500 + round;
      EXPECT_EQ(f.add(), c.add) << c.what << ": " << f.errorText();
    }
    if (c.otherProcess) {
      char go = 'x';
      (void)!write(release[1], &go, 1);
      waitpid(child, nullptr, 0);
    } else {
      sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(holder);
    }
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
    ItemFile f{itemDecl()};
    ASSERT_EQ(f.open(), 0) << c.what << ": once the lock is gone";
    EXPECT_EQ(f.records(), 20) << c.what;
  }
}

TEST_F(FileDamageTest, OpensBesideAWriterThatCommitsAgainAndAgainAreNeverRefusedAsDamaged) {
  makeItems(20);
  pid_t child = fork();
  if (child == 0) {  // another program: commit after commit until killed
    sqlite3* db = nullptr;
    sqlite3_open("ITEMS.tps", &db);
    TrevCollation::registerOn(db);
    sqlite3_busy_timeout(db, 1000);
    for (int i = 0;; ++i) {
      std::string sql = "UPDATE data SET \"Group\" = " + std::to_string(i % 100) + " WHERE Number = 1";
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
  }
  int opened = 0, busy = 0;
  std::string other;
  for (int i = 0; i < 300; ++i) {
    ItemFile f{itemDecl()};
    f.setLockWait(1);
    int e = f.open();
    if (e == 0)
      ++opened;
    else if (e == NoAccessErr)
      ++busy;
    else
      other += std::to_string(e) + " " + f.errorText() + "\n";
  }
  ::kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(other, "") << opened << " opened, " << busy << " busy";
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace trev::test
