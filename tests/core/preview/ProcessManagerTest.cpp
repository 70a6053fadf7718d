// The report's record loop over a view of important dates: time slices, progress, and a stop.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "core/model/Dictionary.h"
#include "core/preview/ProcessManager.h"
#include "runtime/window/Events.h"

namespace trev {
namespace {

// A ProcessManager whose record hook keeps the trimmed name of each record it is given, in order,
// so the tests can check which records were visited and in what order.
class Names : public ProcessManager {
 public:
  std::vector<std::string> seen;
  std::string stopAt;
  int OnRecord() override {
    seen.push_back(DbBirth().rec.Name.trimmed());
    // Returning level::Fatal when the name equals stopAt ends the run: the second test sees the
    // run stop after "Dawid", with failed() true and no later record visited.
    return seen.back() == stopAt ? level::Fatal : level::Benign;
  }
};

class ProcessTest : public ::testing::Test {
 protected:
  // Each test gets its own directory, named from the process id and the test name, and makes it
  // the current directory, so the DbBirth file is created there and not shared with another test
  // or process.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("trev-process-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ASSERT_EQ(AccessDbBirth().Open(), 0);
    ULONG number = 0;
    // The insert order differs from name order, and "anna" is lowercase, so the order the first
    // test expects comes from the NameKey sort, which puts "anna" before "Bettie".
    for (const char* name : {"Koos", "anna", "Bettie", "Dawid", "Carel"}) {
      DbBirth().clearBuffer();
      DbBirth().rec.BirthdayNumber = ++number;
      DbBirth().rec.Name = name;
      DbBirth().rec.Month = "March";
      DbBirth().rec.Day = 5;
      ASSERT_EQ(DbBirth().add(), 0);
    }
  }
  // The file and dictionary are closed before the old directory is restored and this one removed,
  // so nothing is left open in the directory being deleted.
  void TearDown() override {
    AccessDbBirth().Close();
    DictionaryKill();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_, old_;
};

TEST_F(ProcessTest, WorksThroughTheViewInSlicesAndCounts) {
  ViewManager view(DbBirth());
  view.AddSortOrder(DbBirthFile::NameKey);
  // The step follows the Name field, so valueText() shows the name of the last record processed.
  StringStep step(Var(DbBirth().rec.Name));
  Names p;
  p.Init(view, &step);
  ASSERT_EQ(p.Open(), 0);
  EXPECT_EQ(p.total(), 5);
  EXPECT_EQ(p.percent(), 0);
  // A slice that is used up at once still moves on by one record.
  EXPECT_FALSE(p.Step(std::chrono::microseconds(0)));
  EXPECT_EQ(p.done(), 1);
  EXPECT_EQ(p.percent(), 20);
  EXPECT_EQ(step.valueText(), "anna");
  // A five-second slice is enough for the four records left; Step returns true once the view is
  // used up.
  EXPECT_TRUE(p.Step(std::chrono::seconds(5)));
  EXPECT_TRUE(p.finished());
  EXPECT_FALSE(p.failed());
  EXPECT_EQ(p.percent(), 100);
  EXPECT_EQ(p.seen, (std::vector<std::string>{"anna", "Bettie", "Carel", "Dawid", "Koos"}));
  // A Step after the end returns true again without calling OnRecord, as the unchanged count of
  // seen names shows.
  EXPECT_TRUE(p.Step(std::chrono::seconds(5)));  // nothing more
  EXPECT_EQ(p.seen.size(), 5u);
}

TEST_F(ProcessTest, FilterCountsOnlyItsRecordsAndARecordCanStopTheRun) {
  ViewManager view(DbBirth());
  view.AddSortOrder(DbBirthFile::NameKey);
  view.SetFilter(Filter().where("DBB:Name", Cmp::Ne, "anna").where("DBB:Name", Cmp::Ne, "Bettie"));
  Names p;
  p.stopAt = "Dawid";
  // Init is called without a step here, so the step is optional.
  p.Init(view);
  ASSERT_EQ(p.Open(), 0);
  // The filter leaves Carel, Dawid and Koos, so total() is 3, not 5.
  EXPECT_EQ(p.total(), 3);
  EXPECT_TRUE(p.Step(std::chrono::seconds(5)));
  EXPECT_TRUE(p.failed());
  EXPECT_EQ(p.seen, (std::vector<std::string>{"Carel", "Dawid"}));
  // Two of three records done: 2 * 100 / 3 = 66.67, shown as 66, so the percentage is truncated.
  EXPECT_EQ(p.percent(), 66);
}

TEST_F(ProcessTest, AnEmptyViewFinishesAtOnce) {
  ViewManager view(DbBirth());
  view.AddSortOrder(DbBirthFile::NameKey);
  view.SetFilter(Filter().where("DBB:Name", Cmp::Eq, "Nobody"));
  LongStep step(Var(DbBirth().rec.BirthdayNumber));
  Names p;
  p.Init(view, &step);
  ASSERT_EQ(p.Open(), 0);
  // With no records, Step still returns true at once and percent() reads 100.
  EXPECT_EQ(p.total(), 0);
  EXPECT_TRUE(p.Step(std::chrono::milliseconds(10)));
  EXPECT_EQ(p.percent(), 100);
  EXPECT_TRUE(p.seen.empty());
}

}  // namespace
}  // namespace trev
