/*
 * Checks the shared error manager: how the button answered on a shown message becomes a level, how
 * field names set per thread fill a message's placeholders, what goes into a message's text and
 * what goes to standard error, and how procedure names are tracked by thread. With no display hook
 * set, thrown messages are recorded and read back through recorded(); with a hook, its return
 * value is taken as the pressed button and nothing is recorded.
 */
#include "runtime/data/ErrorManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "runtime/data/FileError.h"

namespace trev::test {
namespace {

class ErrorManagerTest : public ::testing::Test {
 protected:
  // The instance outlives each test, so a hook or records left by an earlier test are cleared
  // first.
  void SetUp() override {
    em.setDisplayHook(nullptr);
    em.clearRecorded();
  }
  // The hooks set below capture a loop's locals by reference, so none may stay installed after the
  // test.
  void TearDown() override { em.setDisplayHook(nullptr); }
  ErrorManager& em = ErrorManager::instance();
};

TEST_F(ErrorManagerTest, AnswersBecomeLevels) {
  struct Case {
    int id;
    int button;
    int level;
  };
  const Case cases[] = {
      {Msg::FieldOutOfRange, ButtonOk, LevelNotify}, {Msg::OpenFailed, ButtonOk, LevelFatal},
      {Msg::RetrySave, ButtonYes, LevelBenign},      {Msg::RetrySave, ButtonNo, LevelCancel},
      {Msg::SaveRecord, ButtonNo, LevelNotify},      {Msg::SaveRecord, ButtonCancel, LevelCancel},
  };
  for (const Case& c : cases) {
    std::vector<ShownMessage> seen;
    // The hook's return is the answer: RetrySave answered ButtonYes gives LevelBenign, answered
    // ButtonNo gives LevelCancel.
    em.setDisplayHook([&](const ShownMessage& m) {
      seen.push_back(m);
      return c.button;
    });
    EXPECT_EQ(em.throwMessage(c.id), c.level) << c.id << " " << c.button;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, c.id);
  }
  EXPECT_TRUE(em.recorded().empty()) << "a hook shows, nothing is recorded";
}

TEST_F(ErrorManagerTest, PlaceholdersAreFilledPerThread) {
  em.setField("DBE:GroupNumber");
  // The other thread sets its own field and throws first, so it is recorded first; the field set
  // on the main thread is still the one that fills the main thread's message.
  std::thread([&] {
    em.setField("DME:MachNumber");
    em.throwMessage(Msg::FieldNotInFile, "DbMachine");
  }).join();
  em.throwMessage(Msg::FieldNotInFile, "DbBeefGroups");
  auto shown = em.recorded();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "The value of DME:MachNumber must be found in the DbMachine file.");
  EXPECT_EQ(shown[1].text, "The value of DBE:GroupNumber must be found in the DbBeefGroups file.");
  EXPECT_EQ(shown[1].title, "Field contents error");
  EXPECT_NE(shown[0].threadTag, shown[1].threadTag);
}

// A box tells the runtime's text of the error; a path and SQLite's words go to standard error.
TEST_F(ErrorManagerTest, TheBoxShowsTheErrorsTextAndTheDetailGoesToStandardError) {
  const std::string path = "/data/DBMENTRI.tps";
  const std::string detail =
      "Creates Duplicate Key (" + path + ": add: UNIQUE constraint failed: data.MachNumber, data.Year)";
  struct Case {
    const char* what;
    std::function<void()> throwIt;
    std::string shown;
  };
  const Case cases[] = {
      {"from the last error",
       [&] {
         // The last error carries code 40 and a detail naming the path; the message keeps only the
         // code's text and number, and the detail goes to standard error.
         file_error_detail::set(DupKeyErr, detail, path);
         em.throwFile(Msg::AddFailed, "DbMEntries");
       },
       "An error was encountered adding a record to DbMEntries.|Error: Creates Duplicate Key (40)."},
      {"given",
       [&] {
         em.setError(FileSystemErr, "File System Error (" + path + ": put: disk I/O error)");
         em.setFile("DbMEntries");
         em.throwMessage(Msg::PutFailed);
       },
       "An error was encountered changing a record of DbMEntries.|Error: File System Error (90)."},
  };
  for (const Case& c : cases) {
    em.clearRecorded();
    testing::internal::CaptureStderr();
    c.throwIt();
    std::string err = testing::internal::GetCapturedStderr();
    auto shown = em.recorded();
    ASSERT_EQ(shown.size(), 1u) << c.what;
    EXPECT_EQ(shown[0].text, c.shown) << c.what;
    EXPECT_NE(err.find(path), std::string::npos) << c.what << ": " << err;
  }
  // Nothing more to tell than the code's text: nothing on standard error.
  em.clearRecorded();
  testing::internal::CaptureStderr();
  // An empty detail leaves nothing beyond the code's own text.
  file_error_detail::set(RecordNotFoundErr, "", path);
  em.throwFile(Msg::ReadFailed, "DbMEntries");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(em.recorded().at(0).text, "An error was encountered reading DbMEntries.|Error: Record Not Found (35).");
}

TEST_F(ErrorManagerTest, ProcedureNamesAreTaggedByThread) {
  em.TrackProcedureName("Main", true);
  std::thread([&] {
    em.TrackProcedureName("Loans", true);
    EXPECT_EQ(em.currentProcedure(), "Loans");
    // "Main" was tracked by the main thread, so releasing it here leaves both names in place.
    em.TrackProcedureName("Main", false);  // not this thread's: left alone
    EXPECT_EQ(em.procedureNames().size(), 2u);
    em.TrackProcedureName("Loans", false);
  }).join();
  EXPECT_EQ(em.currentProcedure(), "Main");
  em.TrackProcedureName("Main", false);
  EXPECT_TRUE(em.procedureNames().empty());
}

}  // namespace
}  // namespace trev::test
