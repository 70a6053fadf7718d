#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/frame/AppFrameDef.h"
#include "core/frame/HelpFile.h"
#include "core/frame/LanguageSetup.h"
#include "core/frame/ProgramGlobals.h"
#include "core/model/ReferenceTableNames.h"
#include "runtime/values/Ini.h"
#include "runtime/window/ProcedureRegistry.h"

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

void NoOp() {}

TEST(AppFrameDefTest, ControlNumbersAreThoseTheTextsAreStoredUnder) {
  registerProcedure("Loans", NoOp);
  std::vector<FrameAction> actions;
  WindowDef d = appFrameDef(actions);
  struct Case {
    const char* equate;
    int number;
  } cases[] = {{"?FILEMENU", -2},
               {"?PRINTSETUP", -3},
               {"?FILEBACKUPRESTORE", -8},
               {"?EXIT", -10},
               {"?CALCULATIONS", -11},
               {"?CALCULATIONSSPRAYCALIBRATION", -19},
               {"?DATESCALENDER", -22},
               {"?FINANCIALINVESTMENTS", -26},
               {"?FINANCIALVEHICLECOSTTRACTORCOST", -38},
               {"?FINANCIALSHARETRADING", -41},
               {"?TABLESGENERALREFERENCESGENERALVOLUMES", -52},
               {"?TABLESREADPOSTALCODES", -56},
               {"?HELP", -58},
               {"?HELPONHELP", -61},
               {"?TOOLBAR", -62},
               {"?BUTTON1", -63},
               {"?BUTTON8", -70},
               {"?BUTTON10", -72}};
  for (const auto& c : cases) EXPECT_EQ(d.number(c.equate), c.number) << c.equate;
  EXPECT_EQ(d.lastMenuField(), kLastFrameControl);
  const ControlDef* tractor = d.find("?BUTTON8");
  ASSERT_TRUE(tractor);
  EXPECT_EQ(tractor->icon, "Tract00a.ico");
  EXPECT_EQ(tractor->tip, "Tractor/Vehicle Cost");
  bool startsTractorCost = false;
  for (const auto& a : actions)
    if (a.equate == "?BUTTON8") startsTractorCost = a.procedure == "TractorCost";
  EXPECT_TRUE(startsTractorCost);
  // A registered tool shows; one not in the program hides, with a menu left empty.
  EXPECT_FALSE(d.find("?FINANCIALLOANS")->hidden);
  EXPECT_FALSE(d.find("?FINANCIAL")->hidden);
  if (!findProcedure("ShareTrade")) EXPECT_TRUE(d.find("?FINANCIALSHARETRADING")->hidden);
  if (!findProcedure("DateDiff") && !findProcedure("StartCalendar")) EXPECT_TRUE(d.find("?DATES")->hidden);
  EXPECT_FALSE(d.find("?HELP")->hidden);
}

}  // namespace
