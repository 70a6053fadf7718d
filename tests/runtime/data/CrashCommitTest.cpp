// A transaction over several files is all or nothing across a crash: a child process is killed
// at every step of a commit (every journal made, write, sync and delete), then every file is
// opened again and must hold all of the transaction or none of it.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "runtime/data/FileIoHook.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/data/TrevCollation.h"
#include "tests/runtime/data/DataFixture.h"

namespace trev::test {
namespace {

const FileDecl& declNumber(int i) {
  static const FileDecl decls[3] = {
      [] {
        FileDecl d = itemDecl();
        return d;
      }(),
      [] {
        FileDecl d = itemDecl();
        d.label = "Others";
        d.physicalName = "OTHERS";
        return d;
      }(),
      [] {
        FileDecl d = itemDecl();
        d.label = "Thirds";
        d.physicalName = "THIRDS";
        return d;
      }(),
  };
  return decls[i];
}

enum class State { None, All, Mixed };

const char* name(State s) { return s == State::None ? "none" : s == State::All ? "all" : "MIXED"; }

class CrashCommitTest : public DataDir {
 protected:
  // Each file: records 1, 2, 3 named "one", "two", "three".
  static void makeFiles(int n) {
    for (int i = 0; i < n; ++i) {
      ItemFile f{declNumber(i)};
      ASSERT_EQ(f.create(), 0) << f.errorText();
      ASSERT_EQ(f.open(), 0) << f.errorText();
      addItem(f, 1, "one", "1.00", 1);
      addItem(f, 2, "two", "2.00", 1);
      addItem(f, 3, "three", "3.00", 1);
    }
  }

  // The transaction: in every file, add 10, change 1's name, delete 2. Returns COMMIT's code.
  static int transaction(int n) {
    std::vector<std::unique_ptr<ItemFile>> files;
    std::vector<KeyedFile*> list;
    for (int i = 0; i < n; ++i) {
      files.push_back(std::make_unique<ItemFile>(declNumber(i)));
      if (files.back()->open()) return 100;
      list.push_back(files.back().get());
    }
    if (FileTransaction::begin(5, list)) return 101;
    for (auto& f : files) {
      f->clearBuffer();
      f->rec.Number = 10;
      f->rec.Name = "ten";
      f->rec.Amount = Number::parse("10.00");
      if (f->add()) return 102;
      f->rec.Number = 1;
      if (f->get(KeyNumber)) return 103;
      f->rec.Name = "changed";
      if (f->put()) return 104;
      f->rec.Number = 2;
      if (f->get(KeyNumber) || f->del()) return 105;
    }
    return COMMIT();
  }

  static State stateOf(int i, std::string* why) {
    ItemFile f{declNumber(i)};
    if (f.open() != 0) {
      *why = f.errorText();
      return State::Mixed;
    }
    f.rec.Number = 10;
    bool added = f.get(KeyNumber) == 0;
    f.rec.Number = 1;
    bool changed = f.get(KeyNumber) == 0 && f.rec.Name.trimmed() == "changed";
    f.rec.Number = 2;
    bool deleted = f.get(KeyNumber) == RecordNotFoundErr;
    f.close();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    TrevCollation::registerOn(db);
    std::string check = "?";
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** v, char**) {
          *static_cast<std::string*>(out) = v[0] ? v[0] : "";
          return 0;
        },
        &check, nullptr);
    sqlite3_close(db);
    if (check != "ok") {
      *why = f.path() + ": " + check;
      return State::Mixed;
    }
    if (added && changed && deleted) return State::All;
    if (!added && !changed && !deleted) return State::None;
    *why = f.path() + ": added " + std::to_string(added) + ", changed " + std::to_string(changed) + ", deleted " +
           std::to_string(deleted);
    return State::Mixed;
  }

  // Runs the transaction in a child killed before its step killAt (counting from 1); returns
  // true when the child got to the end of COMMIT, which must then have returned 0.
  static bool runKilledAt(int n, int killAt) {
    pid_t child = fork();
    if (child == 0) {
      int code = 99;
      // A fresh thread: no transaction connection of the parent's is reused.
      std::thread([&] {
        int step = 0;
        file_io::setHook([&](file_io::Event, std::string_view) {
          if (++step == killAt) ::raise(SIGKILL);
        });
        code = transaction(n);
      }).join();
      _exit(code);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), SIGKILL);
      return false;
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the transaction failed without a kill";
    return true;
  }

  void killAtEveryStep(int n) {
    std::filesystem::path pristine = dir_ / "pristine";
    std::filesystem::create_directory(pristine);
    std::filesystem::current_path(pristine);
    makeFiles(n);
    bool finished = false;
    int steps = 0;
    for (int k = 1; !finished && k < 2000; ++k) {
      std::filesystem::path here = dir_ / ("k" + std::to_string(k));
      std::filesystem::copy(pristine, here);
      std::filesystem::current_path(here);
      finished = runKilledAt(n, k);
      std::string why;
      State first = stateOf(0, &why);
      EXPECT_NE(first, State::Mixed) << "killed at step " << k << ": " << why;
      if (finished) EXPECT_EQ(first, State::All) << "a commit that returned is lost";
      for (int i = 1; i < n; ++i) {
        State s = stateOf(i, &why);
        EXPECT_EQ(s, first) << "killed at step " << k << ": file 1 holds " << name(first) << ", file " << i + 1
                            << " holds " << name(s) << " " << why;
      }
      // Every file opened again and the next transaction here begun: nothing the dead child
      // made is left but a journal that is not hot.
      std::thread([n] {
        std::vector<std::unique_ptr<ItemFile>> files;
        std::vector<KeyedFile*> list;
        for (int i = 0; i < n; ++i) {
          files.push_back(std::make_unique<ItemFile>(declNumber(i)));
          ASSERT_EQ(files.back()->open(), 0);
          list.push_back(files.back().get());
        }
        ASSERT_EQ(FileTransaction::begin(1, list), 0);
        ASSERT_EQ(ROLLBACK(), 0);
      }).join();
      for (const auto& e : std::filesystem::directory_iterator(here)) {
        std::string n = e.path().filename().string();
        // A journal killed before it was synced starts with a zero byte (its mark is written
        // with the sync), which SQLite never takes as hot: the next writer reuses it.
        std::ifstream in(e.path(), std::ios::binary);
        bool coldJournal = n.find(".tps-journal") != std::string::npos && in.get() <= 0;
        EXPECT_TRUE(coldJournal || n.find('-') == std::string::npos)
            << "killed at step " << k << ": " << n << " is left, " << std::filesystem::file_size(e.path()) << " bytes";
      }
      std::filesystem::current_path(dir_);
      std::filesystem::remove_all(here);
      steps = k;
      if (HasFailure()) break;
    }
    EXPECT_TRUE(finished) << "the transaction never finished";
    // The commit itself spans many steps: a super-journal, each file's journal, syncs, deletes.
    EXPECT_GT(steps, 10 * n);
  }
};

TEST_F(CrashCommitTest, TwoFilesKilledAtEveryStepHoldAllOrNone) { killAtEveryStep(2); }

TEST_F(CrashCommitTest, ThreeFilesKilledAtEveryStepHoldAllOrNone) { killAtEveryStep(3); }

TEST_F(CrashCommitTest, TheTransactionLeavesNoFileBehindAndNoneTheBackupTakes) {
  makeFiles(2);
  std::thread([] { ASSERT_EQ(transaction(2), 0); }).join();
  for (const auto& e : std::filesystem::directory_iterator(dir_)) {
    std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "ITEMS.tps" || n == "OTHERS.tps") << n << " is left behind";
  }
  // While a transaction's connection is open, its private file is there, and matches no
  // pattern of the files a backup takes.
  ItemFile a{declNumber(0)}, b{declNumber(1)};
  ASSERT_EQ(a.open(), 0);
  ASSERT_EQ(b.open(), 0);
  ASSERT_EQ(LOGOUT(1, {&a, &b}), 0);
  int privateFiles = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) {
    std::string n = e.path().filename().string();
    if (n == "ITEMS.tps" || n == "OTHERS.tps" || n.find("-journal") != std::string::npos) continue;
    ++privateFiles;
    std::string lower = n;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto ends = [&](const char* s) {
      return lower.size() >= strlen(s) && lower.compare(lower.size() - strlen(s), strlen(s), s) == 0;
    };
    bool taken =
        (lower.rfind("db", 0) == 0 || lower.rfind("tab", 0) == 0 || lower.rfind("stats", 0) == 0) && ends(".tps");
    EXPECT_FALSE(taken || ends(".ini")) << n;
    EXPECT_EQ(std::filesystem::status(e.path()).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none)
        << n << " is private";
  }
  EXPECT_EQ(privateFiles, 1);
  ASSERT_EQ(ROLLBACK(), 0);
}

TEST_F(CrashCommitTest, TheHookSeesEveryStepOfTheLayerOnDisk) {
  std::vector<std::pair<file_io::Event, std::string>> seen;
  std::thread([&] {
    file_io::setHook([&](file_io::Event e, std::string_view path) {
      seen.emplace_back(e, std::filesystem::path(std::string(path)).filename().string());
    });
    makeFiles(2);
    ASSERT_EQ(transaction(2), 0);
    {  // a second transaction on the same connection
      ItemFile a{declNumber(0)}, b{declNumber(1)};
      ASSERT_EQ(a.open(), 0);
      ASSERT_EQ(b.open(), 0);
      ASSERT_EQ(LOGOUT(1, {&a, &b}), 0);
      addItem(a, 20, "twenty", "20.00", 2);
      addItem(b, 20, "twenty", "20.00", 2);
      ASSERT_EQ(COMMIT(), 0);
    }
    ItemFile f{declNumber(1)};
    ASSERT_EQ(f.remove(), 0);
    file_io::setHook(nullptr);
  }).join();
  // Events on files whose names begin with name (and hold part, when given).
  auto count = [&](file_io::Event e, const std::string& name, const char* part = "") {
    return std::count_if(seen.begin(), seen.end(), [&](const auto& s) {
      return s.first == e && s.second.compare(0, name.size(), name) == 0 && s.second.find(part) != std::string::npos;
    });
  };
  using E = file_io::Event;
  EXPECT_EQ(count(E::Rename, "ITEMS.tps"), 1) << "create puts the file in place";
  EXPECT_EQ(count(E::Remove, "OTHERS.tps"), 2) << "the file and any journal of it";
  EXPECT_GE(count(E::JournalCreate, "ITEMS.tps-journal"), 4) << "three adds and the transaction";
  EXPECT_EQ(count(E::JournalCreate, ".trevtxn-", "-mj"), 2) << "one super-journal per transaction";
  EXPECT_EQ(count(E::JournalCreate, ".trevtxn-", "-journal"), 1)
      << "the private file is written when made, never after";
  EXPECT_EQ(count(E::Delete, ".trevtxn-", "-mj"), 2) << "its deletion makes the commit final";
  EXPECT_GE(count(E::Sync, ".trevtxn-", "-mj"), 1);
  EXPECT_GE(count(E::Write, "OTHERS.tps"), 1);
  EXPECT_GE(count(E::Sync, "OTHERS.tps"), 1);
}

// What a dead process left is removed by the next transaction there, except a super-journal
// that a hot journal still names: its existence is what makes that journal roll back.
TEST_F(CrashCommitTest, WhatADeadProcessLeftIsClearedButNeverASuperJournalStillNamed) {
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  std::string stale = ".trevtxn-" + std::to_string(dead) + "-1";
  std::string named = stale + "-mj0A1B2C3D9E4", orphan = stale + "-mj0F0E0D0C9B4";
  std::string child = (dir_ / "hot.db-journal").string(), cold = (dir_ / "cold.db-journal").string();
  std::ofstream(stale) << "";
  std::ofstream(stale + "-journal") << "";
  std::ofstream(named, std::ios::binary) << child << '\0';
  std::ofstream(orphan, std::ios::binary) << cold << '\0';
  // A hot journal (its mark written) that names the first; a journal never synced (a zero
  // first byte) that names the second.
  std::ofstream(child, std::ios::binary) << "\xd9\xd5\x05\xf9" << std::string(600, 'x') << (dir_ / named).string();
  std::ofstream(cold, std::ios::binary) << std::string(4, '\0') << std::string(600, 'x') << (dir_ / orphan).string();
  makeFiles(2);
  std::thread([] { ASSERT_EQ(transaction(2), 0); }).join();
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_FALSE(std::filesystem::exists(stale + "-journal"));
  EXPECT_TRUE(std::filesystem::exists(named));
  EXPECT_FALSE(std::filesystem::exists(orphan));
}

// Kills at random moments while a child commits transaction after transaction: every
// transaction is in all files or in none.
TEST_F(CrashCommitTest, RandomKillsLeaveEveryTransactionWholeOrAbsent) {
  makeFiles(3);
  std::mt19937 rng(20261212);
  for (int run = 0; run < 12; ++run) {
    pid_t child = fork();
    if (child == 0) {
      std::thread([run] {
        std::vector<std::unique_ptr<ItemFile>> files;
        std::vector<KeyedFile*> list;
        for (int i = 0; i < 3; ++i) {
          files.push_back(std::make_unique<ItemFile>(declNumber(i)));
          if (files.back()->open()) _exit(2);
          list.push_back(files.back().get());
        }
        for (LONG serial = 1000 * (run + 1);; ++serial) {
          if (FileTransaction::begin(5, list)) _exit(3);
          for (auto& f : files) {
            f->clearBuffer();
            f->rec.Number = serial;
            if (f->add()) _exit(4);
          }
          if (COMMIT()) _exit(5);
        }
      }).join();
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 40000)(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
    std::vector<std::set<LONG>> seen(3);
    for (int i = 0; i < 3; ++i) {
      ItemFile f{declNumber(i)};
      ASSERT_EQ(f.open(), 0) << f.errorText();
      f.set(KeyNumber);
      while (f.next() == 0) seen[i].insert(f.rec.Number);
    }
    EXPECT_EQ(seen[0], seen[1]) << "run " << run;
    EXPECT_EQ(seen[0], seen[2]) << "run " << run;
  }
}

}  // namespace
}  // namespace trev::test
