// An entry's save and the recalculation it causes commit as one: a process killed at any step
// the data layer counts, or at a random moment, leaves the files exactly as before the save or
// as after it, and in either case the stored figures are what a recalculation gives over the
// stored entries (running it again changes nothing).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "core/forms/DerivedSave.h"
#include "farm/BeefIndexCalc.h"
#include "financial/AmortCalc.h"
#include "financial/MachReplacementCalc.h"
#include "runtime/data/FileIoHook.h"
#include "tests/core/model/ModelFixture.h"

namespace trev::test {
namespace {

// Every record of f in the order of key, every field as text.
std::string dump(KeyedFile& f, int key) {
  // Writes the file's label, then one line per record, with fields 1 to fieldCount each followed
  // by "|". If the key cannot be set, the error code takes the place of the records, so comparing
  // states shows the failure.
  std::string out = f.decl().label + ":\n";
  f.clearBuffer();
  if (int e = f.set(key)) return out + "cannot read: " + std::to_string(e) + "\n";
  while (f.next() == 0) {
    for (int i = 1; i <= f.fieldCount(); ++i) out += f.field(i).text() + "|";
    out += "\n";
  }
  return out;
}

// ---------------------------------------------------------------- amortization

// Amortization 1 at 12 payments a year: 1,000.00 from 1 March 2024, a payment on the first of
// each month after, recalculated.
void amortFixture() {
  // Amortization 1 gets an opening entry of 1000 at rate 0 on 1 March. Payments of 100 at 12 %
  // follow on the first of April to September. The recalculation at the end makes the stored
  // figures consistent before any save.
  ASSERT_EQ(AccessDbAmort().Open(), 0);
  ASSERT_EQ(AccessDbAEntries().Open(), 0);
  DbAmort().clearBuffer();
  DbAmort().rec.AmortNumber = 1;
  DbAmort().rec.Frequency = 12;
  DbAmort().rec.FirstEntry = DATE(3, 1, 2024);
  DbAmort().rec.StartDebt = 1000;
  ASSERT_EQ(DbAmort().add(), 0);
  for (int month = 3; month <= 9; ++month) {
    DbAEntriesFile& e = DbAEntries();
    e.clearBuffer();
    e.rec.AmortNumber = 1;
    e.rec.Date = DATE(month, 1, 2024);
    e.rec.Type = month == 3 ? amortEntry::Opening : amortEntry::Payment;
    e.rec.TypeDesc = month == 3 ? "OpenBal" : "Payment";
    e.rec.InterestRate = month == 3 ? 0 : 12;
    e.rec.Amount = month == 3 ? 1000 : 100;
    ASSERT_EQ(e.add(), 0);
  }
  // ASSERT can only return from a void function, which is why the fixtures return nothing.
  ASSERT_TRUE(AmortRecalculate(1, 12).ok());
}

// Makes the entry of amortization 1 dated (month, day) current.
int amortEntry(int month, int day) {
  // Returns the get error, so nonzero means no entry of amortization 1 on that date.
  DbAEntries().clearBuffer();
  DbAEntries().rec.AmortNumber = 1;
  DbAEntries().rec.Date = DATE(month, day, 2024);
  return DbAEntries().get(DbAEntriesFile::KeyDate);
}

SaveOutcome amortSave(int request) {
  // Both files are opened first. If either fails to open, FileNotOpenErr is returned with "open"
  // and nothing is written.
  if (AccessDbAmort().Open() || AccessDbAEntries().Open()) return {FileNotOpenErr, "open"};
  DbAEntriesFile& e = DbAEntries();
  if (request == request::Insert) {
    // Mid-way: every later entry's balance follows from it.
    e.clearBuffer();
    e.rec.AmortNumber = 1;
    e.rec.Date = DATE(5, 15, 2024);
    e.rec.Type = amortEntry::Payment;
    e.rec.TypeDesc = "Payment";
    e.rec.InterestRate = 12;
    e.rec.Amount = 250;
  } else {
    // Change and delete both act on the 1 April payment. Change sets its amount to 400; delete
    // removes it as fetched.
    if (int err = amortEntry(4, 1)) return {err, "fetch"};
    if (request == request::Change) e.rec.Amount = 400;
  }
  // The entries file is stored with the request, DbAmort is passed in the file list, and the
  // callback recalculates amortization 1.
  return storeWithDerived(AccessDbAEntries(), request, {&DbAmort()}, [] { return AmortAfterEntry(1); });
}

std::string amortState() {
  if (AccessDbAmort().Open() || AccessDbAEntries().Open()) return "cannot open";
  // The state is both files dumped in key order, so text equality compares every field of every
  // record.
  return dump(DbAmort(), DbAmortFile::KeyNumber) + dump(DbAEntries(), DbAEntriesFile::KeyDate);
}

AmortResult amortRecalc() { return AmortRecalculate(1, 12); }
std::string amortRecalculated() {
  // The empty string means success, which is the convention of Save::recalculate.
  AmortResult r = amortRecalc();
  return r.ok() ? "" : "the recalculation failed: " + r.why.text;
}

// ---------------------------------------------------------------- beef index

struct Animal {
  const char* number;
  int days;
  SHORT beginWeight, endWeight;
};
// The weighing ages of 190 to 210 days all fall inside the group's 160 to 250 days.
const Animal herd[] = {{"A1", 200, 35, 210}, {"A2", 190, 32, 230}, {"A3", 210, 40, 250}, {"A4", 205, 30, 190}};
// A function, not a constant: a constant would be worked out before the date tables exist.
LONG born() { return DATE(1, 10, 2024); }

// Group 1 is corrected to 205 days. Its four animals are added and indexed before any save.
void beefFixture() {
  ASSERT_EQ(AccessDbBeefGroups().Open(), 0);
  ASSERT_EQ(AccessDbBeefEntries().Open(), 0);
  DbBeefGroups().clearBuffer();
  DbBeefGroups().rec.GroupNumber = 1;
  DbBeefGroups().rec.CorrDays = 205;
  DbBeefGroups().rec.MinDays = 160;
  DbBeefGroups().rec.MaxDays = 250;
  ASSERT_EQ(DbBeefGroups().add(), 0);
  for (const Animal& a : herd) {
    DbBeefEntriesFile& e = DbBeefEntries();
    e.clearBuffer();
    e.rec.GroupNumber = 1;
    e.rec.AnimalNumber = a.number;
    e.rec.BeginDate = born();
    e.rec.WeightDate = born() + a.days;
    e.rec.BeginWeight = a.beginWeight;
    e.rec.EndWeight = a.endWeight;
    ASSERT_EQ(e.add(), 0);
  }
  BeefTotals t;
  ASSERT_TRUE(RecalcBeefIndex(1, 205, t).ok());
}

SaveOutcome beefSave(int request) {
  if (AccessDbBeefGroups().Open() || AccessDbBeefEntries().Open()) return {FileNotOpenErr, "open"};
  DbBeefEntriesFile& e = DbBeefEntries();
  if (request == request::Insert) {
    // A heavy gainer: the group's average and so every index move.
    e.clearBuffer();
    e.rec.GroupNumber = 1;
    e.rec.AnimalNumber = "B9";
    e.rec.BeginDate = born();
    e.rec.WeightDate = born() + 200;
    e.rec.BeginWeight = 38;
    e.rec.EndWeight = 320;
  } else {
    e.clearBuffer();
    e.rec.GroupNumber = 1;
    e.rec.AnimalNumber = "A2";
    // Change and delete both act on A2, found by animal number. Change raises its end weight to
    // 300.
    if (int err = e.get(DbBeefEntriesFile::KeyAnimalNumber)) return {err, "fetch"};
    if (request == request::Change) e.rec.EndWeight = 300;
  }
  // No extra files are listed here, unlike the amortization save; the callback recalculates group
  // 1.
  return storeWithDerived(AccessDbBeefEntries(), request, {}, [] { return BeefAfterEntry(1, 1); });
}

std::string beefState() {
  if (AccessDbBeefGroups().Open() || AccessDbBeefEntries().Open()) return "cannot open";
  return dump(DbBeefGroups(), DbBeefGroupsFile::KeyGroupNumber) +
         dump(DbBeefEntries(), DbBeefEntriesFile::KeyAnimalNumber);
}

std::string beefRecalculated() {
  BeefTotals t;
  // The group is summed afresh from the stored entries before the index is recalculated at 205
  // days.
  if (SumBeefEntries(1, t)) return "cannot sum the group";
  FileFailure failed = RecalcBeefIndex(1, 205, t);
  return failed.ok() ? "" : "the recalculation failed: " + failed.text;
}

// ---------------------------------------------------------------- machines

void machFixture() {
  // Machine 1 has a four-year life and three typed years of repair cost and resale value. A zero
  // return from the calculation means it succeeded.
  ASSERT_EQ(AccessDbMachine().Open(), 0);
  ASSERT_EQ(AccessDbMEntries().Open(), 0);
  DbMachine().clearBuffer();
  DbMachineRecord& m = DbMachine().rec;
  m.MachNumber = 1;
  m.LifeExpectancy = 4;
  m.PurchasePrice = 10000;
  m.SalvageValue = 1000;
  m.DeprMethod = 2;
  m.InflationRate = 5;
  m.MediumRate = 25;
  m.TaxRate = 30;
  ASSERT_EQ(DbMachine().add(), 0);
  const int typed[][2] = {{500, 7000}, {800, 5000}, {1200, 3000}};
  for (int y = 0; y < 3; ++y) {
    DbMEntries().clearBuffer();
    DbMEntries().rec.MachNumber = 1;
    DbMEntries().rec.Year = static_cast<SHORT>(y + 1);
    DbMEntries().rec.RepairCost = typed[y][0];
    DbMEntries().rec.ResaleValue = typed[y][1];
    ASSERT_EQ(DbMEntries().add(), 0);
  }
  MachOptimum o;
  ASSERT_EQ(MachReplacementCalculate(DbMachine().rec, DbMEntries(), o), 0);
}

SaveOutcome machSave(int request) {
  if (AccessDbMachine().Open() || AccessDbMEntries().Open()) return {FileNotOpenErr, "open"};
  DbMEntriesFile& e = DbMEntries();
  // Insert adds year 4. Change fetches year 1 and raises its resale value to 8000.
  e.clearBuffer();
  e.rec.MachNumber = 1;
  if (request == request::Insert) {
    e.rec.Year = 4;
    e.rec.RepairCost = 2000;
    e.rec.ResaleValue = 1500;
  } else {
    e.rec.Year = 1;
    if (int err = e.get(DbMEntriesFile::KeyYear)) return {err, "fetch"};
    e.rec.ResaleValue = 8000;
  }
  return storeWithDerived(AccessDbMEntries(), request, {}, [] { return MachAfterEntry(1); });
}

std::string machState() {
  if (AccessDbMachine().Open() || AccessDbMEntries().Open()) return "cannot open";
  return dump(DbMachine(), DbMachineFile::KeyMachNumber) + dump(DbMEntries(), DbMEntriesFile::KeyYear);
}

std::string machRecalculated() {
  // The machine record is fetched again because the calculation works from it.
  DbMachine().clearBuffer();
  DbMachine().rec.MachNumber = 1;
  if (DbMachine().get(DbMachineFile::KeyMachNumber)) return "the machine is gone";
  MachOptimum o;
  MachFailure why;
  return MachReplacementCalculate(DbMachine().rec, DbMEntries(), o, &why) == 0
             ? ""
             : "the calculation failed: " + machFailureMessage(why, 1);
}

// ---------------------------------------------------------------- the kills

struct Save {
  // Each row is one scenario. It names the request, the fixture that builds the pristine files,
  // the save to run in a child, and the state dump and recalculation used to judge the result.
  const char* name;
  int request;
  void (*fixture)();
  SaveOutcome (*save)(int request);
  std::string (*state)();
  std::string (*recalculate)();  // "" when it ran
};

// Eight scenarios. The machine file is exercised only by insert and change.
const Save saves[] = {
    {"amortization entry inserted", request::Insert, amortFixture, amortSave, amortState, amortRecalculated},
    {"amortization entry changed", request::Change, amortFixture, amortSave, amortState, amortRecalculated},
    {"amortization entry deleted", request::Delete, amortFixture, amortSave, amortState, amortRecalculated},
    {"beef-index entry inserted", request::Insert, beefFixture, beefSave, beefState, beefRecalculated},
    {"beef-index entry changed", request::Change, beefFixture, beefSave, beefState, beefRecalculated},
    {"beef-index entry deleted", request::Delete, beefFixture, beefSave, beefState, beefRecalculated},
    {"machine year added", request::Insert, machFixture, machSave, machState, machRecalculated},
    {"machine year changed", request::Change, machFixture, machSave, machState, machRecalculated},
};

class EntrySaveKill : public ModelTest {
 protected:
  // Some five hundred runs, each syncing its files: in memory when the machine offers a
  // memory file system, so the syncs cost nothing.
  void SetUp() override {
    ModelTest::SetUp();
    // If a folder can be made under /dev/shm, the test moves there and drops the ModelTest folder
    // dir_. Otherwise mkdtemp returns null and the runs stay in dir_.
    char tmpl[] = "/dev/shm/trev-kill-XXXXXX";
    if (char* made = mkdtemp(tmpl)) {
      std::filesystem::current_path(old_);
      std::filesystem::remove_all(dir_);
      dir_ = made;
      std::filesystem::current_path(dir_);
    }
  }

  // Runs the save in a child killed at counted step k (0: never) or, from the parent, after
  // delay; true when it ran to its end, which must be a success.
  static bool runChild(const Save& s, int k, std::chrono::microseconds delay = {}) {
    // The child sets up its dictionary on a fresh thread. With k set, a hook counts every
    // data-layer file event and raises SIGKILL at the k-th. The exit code is 0 on success and 1 on
    // failure; 99 remains if the thread never set it. _exit skips atexit handlers and stdio
    // flushing in the forked copy.
    pid_t pid = fork();
    if (pid == 0) {
      int code = 99;
      std::thread([&] {
        DictionaryInit();
        int step = 0;
        if (k > 0)
          file_io::setHook([&](file_io::Event, std::string_view) {
            if (++step == k) ::raise(SIGKILL);
          });
        SaveOutcome r = s.save(s.request);
        code = r.ok() ? 0 : 1;
        if (!r.ok()) std::fprintf(stderr, "%s: %d %s\n", s.name, r.code, r.text.c_str());
      }).join();
      _exit(code);
    }
    // The parent kills only when a delay is given. A child that already exited is unaffected and
    // still reports its exit status.
    if (delay.count() > 0) {
      std::this_thread::sleep_for(delay);
      ::kill(pid, SIGKILL);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal has not exited, so the run counts as interrupted. A child that
    // exited must have exited with 0.
    if (!WIFEXITED(status)) return false;
    EXPECT_EQ(WEXITSTATUS(status), 0) << s.name << ": the save failed without a kill";
    return true;
  }

  // The files in `here` after a kill: as before or as after the save, and their figures what
  // a recalculation gives.
  void checkAfterKill(const Save& s, const std::string& before, const std::string& after, const std::string& what) {
    std::string state, again, failed;
    // The state is read, the files are recalculated, and the state is read again, all on the model
    // thread.
    onThread([&] {
      state = s.state();
      failed = s.recalculate();
      again = s.state();
    });
    // The files must match one side of the save completely; a partial mix of the two fails.
    EXPECT_TRUE(state == before || state == after) << what << ": the files are neither as before nor as after:\n"
                                                   << state << "before:\n"
                                                   << before << "after:\n"
                                                   << after;
    EXPECT_EQ(failed, "") << what;
    // If a recalculation changes the files, the stored figures were not what the stored entries
    // give.
    EXPECT_EQ(again, state) << what << ": the stored figures are not what the recalculation gives";
  }

  std::filesystem::path copyOf(const std::filesystem::path& pristine, const std::string& name) {
    // Each run gets a fresh copy of the pristine folder and works in it, so no kill affects the
    // next run.
    std::filesystem::path here = dir_ / name;
    std::filesystem::copy(pristine, here);
    std::filesystem::current_path(here);
    return here;
  }
  void drop(const std::filesystem::path& here) {
    std::filesystem::current_path(dir_);
    std::filesystem::remove_all(here);
  }
};

TEST_F(EntrySaveKill, AKillAnywhereLeavesEntriesAndTheirFiguresTogether) {
  // A fixed seed makes the random delays the same on every test run.
  std::mt19937 random(20240523);
  // Failures so far: each save stops at its own first one, and the others still run.
  auto failures = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
  for (const Save& s : saves) {
    SCOPED_TRACE(s.name);
    const int failedBefore = failures();
    // The fixture runs once per save in its own folder, and that folder's state is the "before"
    // every run must match or move past.
    std::filesystem::path pristine = dir_ / "pristine";
    std::filesystem::remove_all(pristine);
    std::filesystem::create_directory(pristine);
    std::filesystem::current_path(pristine);
    onThread(s.fixture);
    std::string before;
    onThread([&] { before = s.state(); });

    // The save run through, timed for the random kills below.
    std::filesystem::path here = copyOf(pristine, "whole");
    // The uninterrupted run is timed so the random delays below fall within the save.
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(runChild(s, 0));
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::string after, again, failed;
    onThread([&] {
      after = s.state();
      failed = s.recalculate();
      again = s.state();
    });
    // These checks establish the "after" state: the save changed something and left consistent
    // figures.
    ASSERT_NE(after, before) << "the save changed nothing";
    ASSERT_EQ(failed, "");
    ASSERT_EQ(again, after) << "a completed save left figures the recalculation changes";
    drop(here);

    bool finished = false;
    int k = 1;
    // Step k kills the child at its k-th counted file event. The loop ends once k exceeds the
    // events and the save finishes, at step 2000, or at the first failure for this save.
    for (; !finished && k < 2000 && failures() == failedBefore; ++k) {
      here = copyOf(pristine, "k" + std::to_string(k));
      finished = runChild(s, k);
      if (finished) {
        std::string state;
        onThread([&] { state = s.state(); });
        // A save that ran to its end must leave exactly the after state.
        EXPECT_EQ(state, after) << "a save that returned is lost";
      } else {
        checkAfterKill(s, before, after, "killed at step " + std::to_string(k));
      }
      drop(here);
    }
    if (failures() == failedBefore) EXPECT_TRUE(finished) << "no run got through after " << k << " steps";

    // Delays are uniform over the measured run time. Adding 1 µs keeps them above zero, which
    // runChild needs before it will kill. A delay longer than the save lets it finish, and the
    // after state passes the same check.
    std::uniform_int_distribution<long> at(0, took.count());
    for (int i = 0; i < 6 && failures() == failedBefore; ++i) {
      here = copyOf(pristine, "r" + std::to_string(i));
      auto delay = std::chrono::microseconds(at(random) + 1);
      runChild(s, 0, delay);
      checkAfterKill(s, before, after, "killed after " + std::to_string(delay.count()) + " us");
      drop(here);
    }
  }
}

}  // namespace
}  // namespace trev::test
