#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/frame/AppFrameDef.h"
#include "core/frame/HelpFile.h"
#include "core/frame/LanguageSetup.h"
#include "core/frame/ProgramGlobals.h"
#include "core/model/ReferenceTableNames.h"
#include "runtime/values/Ini.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace fs = std::filesystem;
using namespace trev;

namespace {

TEST(LanguageSetupTest, NamesFollowTheLanguage) {
  const fs::path dir = fs::temp_directory_path() / ("trev-frame-" + std::to_string(getpid()));
  fs::create_directories(dir);
  ProgramPath = dir.string();
  struct Case {
    SHORT language;
    const char* suffix;
    const char* help;
    const char* kitLanguage;
  } cases[] = {
      {2, "A", "Treva.html", "Afrik.Irf"}, {1, "E", "Treve.html", "Eng.Irf"}, {7, "E", "Treve.html", "Eng.Irf"}};
  for (const auto& c : cases) {
    LanguageNumber = c.language;
    LanguageSetup();
    const std::string s = c.suffix;
    EXPECT_EQ(TabBroFileName, (dir / ("Tabbro" + s)).string());
    EXPECT_EQ(TMasVolFileName, (dir / ("Tabmas" + s)).string());
    EXPECT_EQ(TabWeaFileName, (dir / ("Tabwea" + s)).string());
    EXPECT_EQ(HelpFileName(), ProgramFolder() + c.help);
    const std::string secwin = (dir / "Secwin.Ini").string();
    EXPECT_EQ(GETINI("SecWin", "LanguageFile", "", secwin), c.kitLanguage);
    EXPECT_EQ(GETINI("SecWin", "Path", "", secwin), "HERE");
    EXPECT_EQ(GETINI("SecWin", "LanguagePath", "", secwin), "HERE");
  }
  fs::remove_all(dir);
}

// The login kit's settings are written only when they change, and a write keeps what else the
// file holds; a start in the language already set leaves the file as it is (not even replaced).
TEST(LanguageSetupTest, TheLoginKitSettingsAreWrittenOnlyWhenTheyChange) {
  const fs::path dir = fs::temp_directory_path() / ("trev-frame-secwin-" + std::to_string(getpid()));
  fs::create_directories(dir);
  ProgramPath = dir.string();
  const std::string secwin = (dir / "Secwin.Ini").string();
  std::ofstream(secwin) << "; kept\n[SecWin]\nLanguageFile=Eng.Irf\n[Other]\nKey=1\n";
  LanguageNumber = 1;
  LanguageSetup();  // two keys missing: written
  EXPECT_EQ(GETINI("SecWin", "Path", "", secwin), "HERE");
  EXPECT_EQ(GETINI("SecWin", "LanguagePath", "", secwin), "HERE");
  EXPECT_EQ(GETINI("Other", "Key", "", secwin), "1");
  const auto written = fs::last_write_time(secwin);
  struct stat before {};
  ASSERT_EQ(::stat(secwin.c_str(), &before), 0);
  LanguageSetup();  // the same language: nothing to write
  struct stat after {};
  ASSERT_EQ(::stat(secwin.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(fs::last_write_time(secwin), written);
  LanguageNumber = 2;
  LanguageSetup();  // another language: its kit language
  EXPECT_EQ(GETINI("SecWin", "LanguageFile", "", secwin), "Afrik.Irf");
  EXPECT_EQ(GETINI("Other", "Key", "", secwin), "1");
  fs::remove_all(dir);
}

void NoOp() {}

// Only the tools in the program have items; a menu left empty hides, and so does a separator
// with nothing shown after it (the importers' when none is in the program).
TEST(AppFrameDefTest, MenusAndSeparatorsFollowTheToolsInTheProgram) {
  registerProcedure("Loans", NoOp);
  registerTool({.procedure = "Loans",
                .menu = "?FINANCIAL",
                .place = 2,
                .equate = "?FINANCIALLOANS",
                .text = "Loans",
                .toolbar = 6,
                .icon = "Line01m.ico",
                .tip = "Loans"});
  auto separatorOf = [](const WindowDef& d, const char* menu) -> const ControlDef* {
    for (const ControlDef& c : d.controls())
      if (c.parent == d.number(menu) && c.kind == ControlKind::Item && c.text.empty()) return &c;
    return nullptr;
  };
  std::vector<FrameAction> actions;
  WindowDef d = appFrameDef(actions);
  for (const char* shown : {"?FILEMENU", "?FINANCIAL", "?FINANCIALLOANS", "?HELP", "?BUTTON6"})
    EXPECT_FALSE(d.find(shown)->hidden) << shown;
  for (const char* hidden : {"?CALCULATIONS", "?DATES", "?FINANCIALINVESTMENTS", "?TABLES", "?TABLESGENERALREFERENCES"})
    EXPECT_TRUE(d.find(hidden)->hidden) << hidden;
  ASSERT_TRUE(separatorOf(d, "?TABLES"));
  EXPECT_TRUE(separatorOf(d, "?TABLES")->hidden);
  EXPECT_FALSE(separatorOf(d, "?FILEMENU")->hidden);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[1].equate, "?BUTTON6");
  EXPECT_EQ(actions[1].procedure, "Loans");

  // An importer after the separator shows it.
  registerProcedure("ReadTelCodes", NoOp);
  registerTool({.procedure = "ReadTelCodes",
                .menu = "?TABLES",
                .place = 6,
                .equate = "?TABLESREADTELCODES",
                .text = "Read &Tel Codes"});
  actions.clear();
  d = appFrameDef(actions);
  EXPECT_FALSE(d.find("?TABLES")->hidden);
  EXPECT_FALSE(separatorOf(d, "?TABLES")->hidden);
  EXPECT_TRUE(d.find("?TABLESGENERALREFERENCES")->hidden);
}

}  // namespace
