// A report run from start to end on a program thread: the progress window, the preview, and no
// page file left behind after the preview is closed or the run cancelled.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/lang/Translator.h"
#include "core/model/Dictionary.h"
#include "core/preview/PremiereWindows.h"
#include "core/preview/ReportManager.h"
#include "core/preview/ReportTarget.h"
#include "runtime/report/PageOutput.h"
#include "runtime/report/PageSvg.h"
#include "runtime/report/PageText.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "tests/core/preview/ReportRunFixture.h"
#include "tests/runtime/report/FileSizeLimit.h"

namespace trev {

// The report procedure that the tests start on a program thread with START.
void PrintDates();

namespace {

namespace fs = std::filesystem;

class ReportRun : public ReportRunFixture {
 protected:
  // Writes `count` birth records named "Name 00001", "Name 00002" and so on, with day i % 28 + 1.
  // For example, i = 70 gives day 15, which the first test finds as "Name 00070 March, 15". The
  // file is then closed and the dictionary dropped, so the report thread opens the file for
  // itself.
  void dates(int count) {
    ASSERT_EQ(AccessDbBirth().Open(), 0);
    // The adds are bracketed by stream() before and flush() after.
    DbBirth().stream();
    for (int i = 1; i <= count; ++i) {
      char name[16];
      // The zero padding makes name order match number order, so record 70 ends up on the last
      // page.
      std::snprintf(name, sizeof name, "Name %05d", i);
      DbBirth().clearBuffer();
      DbBirth().rec.BirthdayNumber = ULONG(i);
      DbBirth().rec.Name = name;
      DbBirth().rec.Month = "March";
      DbBirth().rec.Day = BYTE(i % 28 + 1);
      ASSERT_EQ(DbBirth().add(), 0);
    }
    DbBirth().flush();
    AccessDbBirth().Close();
    DictionaryKill();
  }
  // Every file under the run's temporary folder.
  std::vector<fs::path> tempFiles() {
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(dir_ / "tmp"))
      if (e.is_regular_file()) files.push_back(e.path());
    return files;
  }
  // Polls up to 500 times, settling program threads and sleeping 10 ms between tries. Returns
  // nullopt if no window with that caption appears.
  std::optional<ShownWindow> waitFor(const std::string& caption) {
    for (int i = 0; i < 500; ++i) {
      settle(10000);
      if (auto w = desk.byCaption(caption)) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
};

TEST_F(ReportRun, PagesLiveAsLongAsThePreview) {
  dates(70);
  START(PrintDates, 25000);
  auto preview = waitFor("Report Preview");
  ASSERT_TRUE(preview.has_value());
  // 70 records fill three pages, and the preview's page count reads "/ 3".
  EXPECT_EQ(preview->control(preview->number("?PR:OUTOF"))->text, "/ 3");
  // All three pages live in one store file, not one file per page.
  EXPECT_EQ(tempFiles().size(), 1u);  // one store for the run's pages
  std::vector<std::string> pages = pagesOnDisk();
  ASSERT_EQ(pages.size(), 3u);
  auto last = readPageSvg(pages.back());
  ASSERT_TRUE(last.has_value());
  const std::string text = pageText(*last);
  EXPECT_NE(text.find("Name 00070 March, 15"), std::string::npos) << text;
  EXPECT_NE(text.find("Page    3"), std::string::npos) << text;
  // The progress window is gone by the time the preview is shown.
  EXPECT_FALSE(desk.byCaption("Progress...").has_value());
  ProgramPort::input(preview->snap.id, {.kind = InputKind::CloseBox});
  // Closing the preview ends the run. Once the threads are joined, the page store has been
  // removed.
  ASSERT_TRUE(joinAll(10000));
  EXPECT_TRUE(tempFiles().empty());
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

TEST_F(ReportRun, NoRecordsStillGiveOnePage) {
  dates(0);
  START(PrintDates, 25000);
  auto preview = waitFor("Report Preview");
  ASSERT_TRUE(preview.has_value());
  EXPECT_EQ(preview->control(preview->number("?PR:OUTOF"))->text, "/ 1");
  std::vector<std::string> pages = pagesOnDisk();
  ASSERT_EQ(pages.size(), 1u);
  // With no records, the single page still carries the column heading.
  EXPECT_NE(pageText(*readPageSvg(pages[0])).find("Month & Day"), std::string::npos);
}

TEST_F(ReportRun, CancelEndsTheRunWithoutPreviewOrPages) {
  // 40000 records keep the run busy long enough for the Cancel press to arrive while the progress
  // window is still up.
  dates(40000);
  START(PrintDates, 25000);
  auto progress = waitFor("Progress...");
  ASSERT_TRUE(progress.has_value());
  ProgramPort::input(progress->snap.id, {.kind = InputKind::Press, .control = progressctl::Cancel});
  // The run ends with its window: the thread's closing steps are done once it has ended.
  ASSERT_TRUE(joinAll(10000));
  // No window is left after the cancelled run.
  EXPECT_FALSE(desk.newest().has_value());
  EXPECT_FALSE(desk.everCaptioned("Report Preview"));
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

// Pages that cannot be written (the store may not grow, as on a full disk) end the run with the
// reason told: no preview of the pages written before, and nothing left on disk.
TEST_F(ReportRun, PagesThatCannotBeWrittenEndTheRunWithTheReason) {
  dates(2000);  // 63 pages, some 5 KB each
  std::optional<ModalRequest> m;
  {
    // The limit object lives only in this block, so the run starts and its error message is
    // awaited while the limit holds.
    FileSizeLimit limit(40000);
    START(PrintDates, 25000);
    // The assignment in the loop condition stops the loop at the first pending modal message.
    for (int i = 0; i < 500 && !(m = desk.pendingModal()); ++i) {
      settle(10000);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ASSERT_TRUE(m.has_value());
  EXPECT_NE(m->text.find("Cannot write the report's pages"), std::string::npos) << m->text;
  EXPECT_NE(m->text.find("page "), std::string::npos) << m->text;
  // Answering OK lets the run finish, so the threads can be joined.
  desk.answer(m->id, ModalAnswer{button::Ok, 0, {}});
  ASSERT_TRUE(joinAll(10000));
  EXPECT_FALSE(desk.everCaptioned("Report Preview"));
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

TEST_F(ReportRun, TheReportPrintsInTheUsersLanguage) {
  const fs::path shipped = fs::path(TREV_BIN_DIR) / "TRVlan.tps";
  // The test is skipped when the build produced no language file.
  if (!fs::exists(shipped)) GTEST_SKIP() << "no language file built";
  fs::create_directories(dir_ / "lang");
  fs::copy_file(shipped, dir_ / "lang" / "TRVlan.tps");
  // The copied file is used as the translation source, so the preview caption and page texts below
  // appear in that language.
  translator().InitTranslation((dir_ / "lang").string() + "/", "TRV", mode::Translate, 2, 0, 0);
  dates(1);
  START(PrintDates, 25000);
  auto preview = waitFor("Verslagvoorskou");
  ASSERT_TRUE(preview.has_value());
  std::vector<std::string> pages = pagesOnDisk();
  ASSERT_EQ(pages.size(), 1u);
  // The page text is read while the preview is still open, since closing the preview removes the
  // page files.
  const std::string text = pageText(*readPageSvg(pages[0]));
  ProgramPort::input(preview->snap.id, {.kind = InputKind::CloseBox});
  ASSERT_TRUE(joinAll(10000));
  translator().KillTranslation();
  for (const char* af : {"Gedruk op .:", "Naam", "Maand & dag", "Bladsy    1", "Name 00001 March, 2"})
    EXPECT_NE(text.find(af), std::string::npos) << af << " in\n" << text;
}

TEST_F(ReportRun, ThePageAreaGrowsWithTheWindow) {
  dates(100);
  START(PrintDates, 25000);
  auto before = waitFor("Report Preview");
  ASSERT_TRUE(before.has_value());
  // Returns the control's property as an integer, or -1 when the property is missing.
  auto num = [](const ShownWindow& w, const char* equate, int property) {
    const ControlState* c = w.control(w.number(equate));
    auto it = c ? c->extra.find(property) : c->extra.end();
    return c && it != c->extra.end() ? std::atoi(it->second.c_str()) : -1;
  };
  UserInput grow{.kind = InputKind::Geometry};
  // The window grows by 100 wide and 60 high. The page image grows by the same amounts, and
  // controls anchored to the right or bottom move by them.
  grow.geometry = {10, 10, before->snap.def.width + 100, before->snap.def.height + 60};
  ProgramPort::input(before->snap.id, grow);
  settle(10000);
  auto after = desk.byCaption("Report Preview");
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(num(*after, "?VIEWIMAGE1", prop::Width), num(*before, "?VIEWIMAGE1", prop::Width) + 100);
  EXPECT_EQ(num(*after, "?VIEWIMAGE1", prop::Height), num(*before, "?VIEWIMAGE1", prop::Height) + 60);
  // The page image's NoWidth value grows with the wider window.
  EXPECT_GT(num(*after, "?VIEWIMAGE1", prop::NoWidth), num(*before, "?VIEWIMAGE1", prop::NoWidth));
  EXPECT_EQ(num(*after, "?CLOSEBUTTON", prop::XPos), num(*before, "?CLOSEBUTTON", prop::XPos) + 100);
  EXPECT_EQ(num(*after, "?CLOSEBUTTON", prop::YPos), num(*before, "?CLOSEBUTTON", prop::YPos) + 60);
  // Print shares Close's strategy (the nearer edges): it moves right with it; Select Printer,
  // nearer the left, stays; the first-page button keeps to the left and the bottom.
  EXPECT_EQ(num(*after, "?PRINTBUTTON", prop::XPos), num(*before, "?PRINTBUTTON", prop::XPos) + 100);
  EXPECT_EQ(num(*after, "?SELECTPRINTER", prop::XPos), num(*before, "?SELECTPRINTER", prop::XPos));
  EXPECT_EQ(num(*after, "?FIRSTPAGE", prop::XPos), num(*before, "?FIRSTPAGE", prop::XPos));
  EXPECT_EQ(num(*after, "?FIRSTPAGE", prop::YPos), num(*before, "?FIRSTPAGE", prop::YPos) + 60);
  EXPECT_EQ(num(*after, "?SAVEASPDFBUTTON", prop::YPos), num(*before, "?SAVEASPDFBUTTON", prop::YPos));
  // The thumbnail list takes all of the extra height.
  EXPECT_EQ(num(*after, "?THUMBLIST", prop::Height), num(*before, "?THUMBLIST", prop::Height) + 60);
}

// Print and Save as PDF hand the selected pages to the page output in use, with the report's
// title, and the typed name and password; without an output the user is told why nothing printed.
TEST_F(ReportRun, ThePreviewHandsTheSelectedPagesToThePageOutput) {
  dates(70);  // three pages
  START(PrintDates, 25000);
  auto preview = waitFor("Report Preview");
  ASSERT_TRUE(preview.has_value());
  auto press = [&](const ShownWindow& w, const char* equate) {
    ProgramPort::input(w.snap.id, {.kind = InputKind::Press, .control = w.number(equate)});
    settle(10000);
  };
  // Page 2 in view and unticked: pages 1 and 3 are printed.
  press(*preview, "?NEXTPAGE");
  press(*preview, "?VIEWCHECK1");
  press(*preview, "?PRINTBUTTON");
  auto printed = output.printed();
  ASSERT_EQ(printed.size(), 1u);
  // The print job's title is the procedure's name.
  EXPECT_EQ(printed[0].print.jobTitle, "PrintDates");
  EXPECT_EQ(printed[0].print.copies, 1);
  ASSERT_EQ(printed[0].pages.size(), 2u);
  EXPECT_NE(printed[0].pages[0].find("Name 00001"), std::string::npos) << printed[0].pages[0];
  EXPECT_NE(printed[0].pages[1].find("Page    3"), std::string::npos) << printed[0].pages[1];

  press(*preview, "?SAVEASPDFBUTTON");
  auto ask = waitFor("Get Filename");
  ASSERT_TRUE(ask.has_value());
  // ?ANS holds the file name and ?ANS2 the password. The save records both, along with the same
  // two selected pages.
  ProgramPort::input(ask->snap.id, {.kind = InputKind::Text, .control = ask->number("?ANS"), .text = "dates.pdf"});
  ProgramPort::input(ask->snap.id, {.kind = InputKind::Text, .control = ask->number("?ANS2"), .text = "geheim"});
  press(*ask, "?OKBUTTON");
  auto created = waitFor("Save As PDF File");
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(created->control(created->number("?STATE"))->text, "File Created");
  auto saved = output.saved();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(fs::path(saved[0].target).filename(), "dates.pdf");
  EXPECT_EQ(saved[0].pdf.title, "PrintDates");
  EXPECT_EQ(saved[0].pdf.userPassword, "geheim");
  EXPECT_EQ(saved[0].pages.size(), 2u);
  press(*created, "?OKBUTTON");

  // With the page output removed, Print shows a message instead of printing, and the printed count
  // stays at 1.
  setPageOutput(nullptr);
  // The preview is looked up again by caption after the PDF dialogs have closed.
  preview = desk.byCaption("Report Preview");
  ASSERT_TRUE(preview.has_value());
  press(*preview, "?PRINTBUTTON");
  auto m = desk.pendingModal();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->text, "No printer is set up");
  desk.answer(m->id, ModalAnswer{button::Ok, 0, {}});
  EXPECT_EQ(output.printed().size(), 1u);
}

// Shared with openSample, which runs on a program thread. Each case resets it to -1, so the value
// read afterwards comes from that case's call.
int openResult = -1;
std::string openViewer;
void openSample() { openResult = OpenOutputFile("/tmp/Sample report.pdf", openViewer); }

// "true" exits with 0 and shows no message. "false" exits with 1, and the message names error code
// 1. A viewer that does not exist also returns 1, with a message.
TEST_F(ReportRun, OpeningAFileReportsEveryFailure) {
  struct Case {
    const char* viewer;
    int result;
    const char* says;
  } cases[] = {
      {"true", 0, nullptr},
      {"false", 1, "Operating System is unable to start previewer for [/tmp/Sample report.pdf], Errorcode=1"},
      {"trev-no-such-viewer", 1, "unable to start previewer for [/tmp/Sample report.pdf]"},
  };
  for (const Case& c : cases) {
    openViewer = c.viewer;
    openResult = -1;
    START(openSample, 25000);
    // A single settle is enough for a failing viewer's message to be pending.
    settle(10000);
    auto m = desk.pendingModal();
    if (c.says) {
      ASSERT_TRUE(m.has_value()) << c.viewer;
      EXPECT_NE(m->text.find(c.says), std::string::npos) << m->text;
      EXPECT_EQ(m->caption, "Error");
      desk.answer(m->id, ModalAnswer{button::Ok, 0, {}});
    } else {
      EXPECT_FALSE(m.has_value()) << c.viewer;
    }
    ASSERT_TRUE(joinAll(10000));
    EXPECT_EQ(openResult, c.result) << c.viewer;
  }
}

TEST(ReportTargetTest, TranslatedTextsAndPicturesPrint) {
  FString<10> name;
  // The report definition is built by hand, with no window, so the target and engine can be tested
  // directly.
  ReportDef def("Sample");
  def.pageHeader(1000, 1000, 6000, 500);
  int heading = def.label("Name").at(73, 100);
  int detail = def.detail();
  def.field("NAME", name, "@s10").at(52, 0);
  def.pageFooter(1000, 9000, 6000, 217);
  int page = def.pageNumber("@pPage <<<#p").at(5250, 0);
  ReportTarget t(def);
  // Before any change, text() returns the page-number picture as defined.
  EXPECT_EQ(t.text(page), "@pPage <<<#p");
  EXPECT_EQ(t.type(heading), typeCode(ControlKind::String));
  t.setText(heading, "Naam");
  t.setText(page, "@pBladsy <<<#p");
  // This number belongs to no control, and the report below still prints.
  t.setText(detail + 100, "nothing there");
  // A picture the engine cannot read is refused: the report still prints.
  t.setText(def.find("?NAME")->number, "@q!");
  PageFolder folder;
  ReportEngine e(def, folder);
  ASSERT_TRUE(e.begin());
  // The field is bound to `name`, so it is set before the detail band prints "Koos".
  name = "Koos";
  ASSERT_TRUE(e.detail(detail));
  ASSERT_TRUE(e.end());
  // The engine writes its pages into the PageFolder, and the first page file holds all three
  // texts.
  std::string text = pageText(*readPageSvg(e.pageFiles()[0]));
  EXPECT_NE(text.find("Naam"), std::string::npos) << text;
  EXPECT_NE(text.find("Bladsy    1"), std::string::npos) << text;
  EXPECT_NE(text.find("Koos"), std::string::npos) << text;
}

}  // namespace
}  // namespace trev
