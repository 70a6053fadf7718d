// The frame's menus and toolbar, made from the frame's own items and the tools' records, against
// the table they must show, written out here: every control in order with its number, the menu
// it stands in, its equate, its texts in English and Afrikaans (the latter through the shipped
// language file) and what it starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "core/frame/AppFrameDef.h"
#include "core/lang/TranslationTarget.h"
#include "core/lang/Translator.h"
#include "core/model/Dictionary.h"
#include "runtime/window/Events.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"
#include "runtime/window/Window.h"

namespace fs = std::filesystem;
using namespace trev;

namespace {

struct Row {
  int number;
  const char* menu;         // the equate of the menu it stands in; "" on the menu bar or the toolbar
  const char* equate;       // "" for a separator
  const char* text;         // a button's tip
  const char* textAf;       // likewise
  const char* starts = "";  // the procedure; a button's icon follows it
  const char* icon = "";
  bool hidden = false;
};

const char* const kBar = "?MENUBAR";
const std::vector<Row> kFrame = {
    {-1, "", "?MENUBAR", "", ""},
    {-2, kBar, "?FILEMENU", "&File", "&Lêer"},
    {-3, "?FILEMENU", "?PRINTSETUP", "P&rint Setup...", "&Drukkeropstelling..."},
    {-4, "?FILEMENU", "", "", ""},
    {-5, "?FILEMENU", "", "", "", "", "", true},
    {-6, "?FILEMENU", "", "", "", "", "", true},
    {-7, "?FILEMENU", "", "", "", "", "", true},
    {-8, "?FILEMENU", "?FILEBACKUPRESTORE", "Ba&ckup / Restore", "&Rugsteun / Herstel"},
    {-9, "?FILEMENU", "", "", ""},
    {-10, "?FILEMENU", "?EXIT", "E&xit", "&Verlaat"},
    {-11, kBar, "?CALCULATIONS", "&Calculations", "&Berekeninge"},
    {-12, "?CALCULATIONS", "?CALCULATIONSINDEXBEEF", "IndexBeef", "Vleisindeks", "IndexBeefBrowse"},
    {-13, "?CALCULATIONS", "?CALCULATIONSMOVEMENT", "Movement", "Beweging", "Movement"},
    {-14, "?CALCULATIONS", "?CALCULATIONSCONVERSIONS", "Conversions", "Omskakelings", "Convert"},
    {-15, "?CALCULATIONS", "?CALCULATIONSAREAVOLUME", "Area && Volume", "Oppervlakte && volume", "AreaVolume"},
    {-16, "?CALCULATIONS", "?CALCULATIONSSTATISTICS", "Statisti&cs", "Statisti&ek", "StatsProjects"},
    {-17, "?CALCULATIONS", "?FINANCIALCALCULATOR", "Calc&ulator", "Sak&rekenaar", "StartCalculator"},
    {-18, "?CALCULATIONS", "?CALCULATIONSFERTILIZERCALIBRATION", "Fertilizer calibration", "Kunsmiskalibrasie",
     "FertCalib"},
    {-19, "?CALCULATIONS", "?CALCULATIONSSPRAYCALIBRATION", "Spray calibration", "Spuitkalibrasie", "SprayCalib"},
    {-20, kBar, "?DATES", "&Dates", "&Datums"},
    {-21, "?DATES", "?DATESDATEDIFFERENCE", "Date difference", "Datumverskil", "DateDiff"},
    {-22, "?DATES", "?DATESCALENDER", "Calender", "Kalender", "StartCalendar"},
    {-23, kBar, "?FINANCIAL", "F&inancial", "&Finansieel"},
    {-24, "?FINANCIAL", "?FINANCIALAMORTIZATION", "Amortization", "Amortisasie", "Amort"},
    {-25, "?FINANCIAL", "?FINANCIALLOANS", "Loans", "Lenings", "Loans"},
    {-26, "?FINANCIAL", "?FINANCIALINVESTMENTS", "Investments", "Beleggings"},
    {-27, "?FINANCIALINVESTMENTS", "?FINANCIALINVESTMENTSSINGLEAMOUNT", "Single amount", "Enkelbedrag", "Single"},
    {-28, "?FINANCIALINVESTMENTS", "?FINANCIALINVESTMENTSPERIODIC", "Annuity due", "Vooruitbetaalde annuïteit",
     "PeriodicDue"},
    {-29, "?FINANCIALINVESTMENTS", "?FINANCIALINVESTMENTSDEFERREDANNUITY", "Deferred annuity", "Uitgestelde annuïteit",
     "PeriodicDef"},
    {-30, "?FINANCIAL", "?FINANCIALCASHFLOW", "Cashflow", "Kontantvloei"},
    {-31, "?FINANCIALCASHFLOW", "?FINANCIALCASHFLOWNETPRESENTVALUE", "Net Present value", "Netto huidige waarde",
     "NetValue"},
    {-32, "?FINANCIALCASHFLOW", "?FINANCIALCASHFLOWINTERNALRATEOFRETURN", "Internal rate of return",
     "Interne opbrengskoers", "RateReturn"},
    {-33, "?FINANCIAL", "?FINANCIALCOINAGE", "Coinage", "Muntstukke", "Change"},
    {-34, "?FINANCIAL", "?FINANCIALVEHICLECOST", "Vehicle cost", "Voertuigkoste"},
    {-35, "?FINANCIALVEHICLECOST", "?FINANCIALVEHICLECOSTAPPLIANCECOST", "Appliance cost", "Toestelkoste", "AppCost"},
    {-36, "?FINANCIALVEHICLECOST", "?FINANCIALVEHICLECOSTVEHICLECOST", "Vehicle cost", "Voertuigkoste", "VehCost"},
    {-37, "?FINANCIALVEHICLECOST", "?FINANCIALVEHICLECOSTTRAILERCOST", "Trailer cost", "Sleepwakoste", "TrailerCost"},
    {-38, "?FINANCIALVEHICLECOST", "?FINANCIALVEHICLECOSTTRACTORCOST", "Tractor cost", "Trekkerkoste", "TractorCost"},
    {-39, "?FINANCIAL", "?FINANCIALMACHINEREPLACEMENT", "Machine replacement", "Masjienvervanging", "MachReplace"},
    {-40, "?FINANCIAL", "?FINANCIALCALLCOST", "Call cost", "Oproepkoste", "CallCost"},
    {-41, "?FINANCIAL", "?FINANCIALSHARETRADING", "Share trading", "Aandeleverhandeling", "ShareTrade"},
    {-42, kBar, "?TABLES", "&Tables", "&Tabelle"},
    {-43, "?TABLES", "?TABLESGENERALREFERENCES", "General references", "Algemene naslaan"},
    {-44, "?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESBROODINGTIME", "Brooding time", "Broeityd",
     "BroodBrowse"},
    {-45, "?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESPREGNANCY", "Pregnancy", "Dragtigheid", "Pregnancy"},
    {-46, "?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESMARRIAGECOMMEMORATION", "Marriage commemoration",
     "Huweliksherdenkings", "Marriage"},
    {-47, "?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESMASSPERUNITVOLUME", "Mass per unit volume",
     "Massa per eenheid volume", "MassVolume"},
    {-48, "?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESTEETHING", "Teething", "Tandekry", "Teething"},
    {-49, "?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESPUBERTYAGES", "Puberty ages", "Puberteitsouderdomme",
     "Puberty"},
    {-50, "?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESWEANAGES", "Wean ages", "Speenouderdomme", "Weaning"},
    {-51, "?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESTEMPRATURES", "Tempratures", "Temperature",
     "TempBrowse"},
    {-52, "?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESGENERALVOLUMES", "General volumes", "Algemene volumes",
     "GenVolumes"},
    {-53, "?TABLES", "?TABLESPOSTALCODES", "Postal codes", "Poskodes", "PostCodes"},
    {-54, "?TABLES", "?TABLESDIALINGCODES", "Dialing codes", "Skakelkodes", "DialCodes"},
    {-55, "?TABLES", "", "", ""},
    {-56, "?TABLES", "?TABLESREADPOSTALCODES", "Rea&d Postal Codes", "Lees &poskodes", "ReadPostalCodes"},
    {-57, "?TABLES", "?TABLESREADTELCODES", "Read &Tel Codes", "Lees &telkodes", "ReadTelCodes"},
    {-58, kBar, "?HELP", "&Help", "&Hulp"},
    {-59, "?HELP", "?HELPINDEX", "&Contents", "&Inhoud"},
    {-60, "?HELP", "?HELPSEARCH", "&Search for Help On...", "&Soek hulp oor..."},
    {-61, "?HELP", "?HELPONHELP", "&How to Use Help", "&Hoe om Hulp te gebruik"},
    {-62, "", "?TOOLBAR", "", ""},
    {-63, "?TOOLBAR", "?BUTTON1", "Indexes", "Indekse", "IndexBeefBrowse", "Angus.ico"},
    {-64, "?TOOLBAR", "?BUTTON2", "Conversions", "Omskakelings", "Convert", "123.ico"},
    {-65, "?TOOLBAR", "?BUTTON3", "Calculator", "Sakrekenaar", "StartCalculator", "Tincalc.ico"},
    {-66, "?TOOLBAR", "?BUTTON4", "Calendar", "Kalender", "StartCalendar", "Diary.ico"},
    {-67, "?TOOLBAR", "?BUTTON5", "Amortization", "Amortisasie", "Amort", "Patt06e.ico"},
    {-68, "?TOOLBAR", "?BUTTON6", "Loans", "Lenings", "Loans", "Line01m.ico"},
    {-69, "?TOOLBAR", "?BUTTON7", "Coinage", "Muntstukke", "Change", "Betstaat.ico"},
    {-70, "?TOOLBAR", "?BUTTON8", "Tractor/Vehicle Cost", "Trekker-/voertuigkoste", "TractorCost", "Tract00a.ico"},
    {-71, "?TOOLBAR", "?BUTTON9", "Machine replacement", "Masjienvervanging", "MachReplace", "Mech01b.ico"},
    {-72, "?TOOLBAR", "?BUTTON10", "Telephone call cost", "Telefoonoproepkoste", "CallCost", "Telefoon.ico"},
};

// The frame as the program shows it: its definition, what each item starts, and its texts once
// translated into Afrikaans.
struct Shown {
  WindowDef def;
  std::vector<FrameAction> actions;
  std::map<int, std::string> textAf;  // a button's: its tip
};

// Every way the shown frame differs from the table, one line each.
std::vector<std::string> differences(const Shown& shown, const std::vector<Row>& table) {
  std::vector<std::string> out;
  const WindowDef& d = shown.def;
  std::vector<const ControlDef*> controls;
  for (const ControlDef& c : d.controls())
    if (c.number < 0) controls.push_back(&c);
  if (controls.size() != table.size())
    out.push_back("the frame has " + std::to_string(controls.size()) + " menu and toolbar controls, the table " +
                  std::to_string(table.size()));
  for (std::size_t i = 0; i < std::min(controls.size(), table.size()); ++i) {
    const ControlDef& c = *controls[i];
    const Row& r = table[i];
    const std::string at = "control " + std::to_string(c.number) + " (" + c.equate + "): ";
    const bool button = c.kind == ControlKind::ToolButton;
    const std::string text = button ? c.tip : c.text;
    const ControlDef* parent = d.find(c.parent);
    const std::string menu = parent ? parent->equate : "";
    std::string starts;
    for (const FrameAction& a : shown.actions)
      if (!c.equate.empty() && a.equate == c.equate) starts = a.procedure;
    auto af = shown.textAf.find(c.number);
    const std::string textAf = af == shown.textAf.end() ? "" : af->second;
    if (c.number != r.number) out.push_back(at + "the table has " + std::to_string(r.number) + " here");
    if (c.equate != r.equate) out.push_back(at + "the table's equate is \"" + r.equate + "\"");
    if (menu != r.menu) out.push_back(at + "stands in \"" + menu + "\", the table in \"" + r.menu + "\"");
    if (text != r.text) out.push_back(at + "shows \"" + text + "\", the table \"" + r.text + "\"");
    if (textAf != r.textAf) out.push_back(at + "shows \"" + textAf + "\" in Afrikaans, the table \"" + r.textAf + "\"");
    if (starts != r.starts) out.push_back(at + "starts \"" + starts + "\", the table \"" + r.starts + "\"");
    if (c.icon != r.icon) out.push_back(at + "has the icon \"" + c.icon + "\", the table \"" + r.icon + "\"");
    if (c.hidden != r.hidden) out.push_back(at + (c.hidden ? "is hidden" : "shows") + ", unlike the table");
  }
  return out;
}

class FrameMenu : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shown_ = new Shown;
    shown_->def = appFrameDef(shown_->actions);
    const fs::path shipped = fs::path(TREV_BIN_DIR) / "TRVlan.tps";
    ASSERT_TRUE(fs::exists(shipped)) << "the language file is built before this test";
    const fs::path dir = fs::temp_directory_path() / ("trev-frame-menu-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(shipped, dir / "TRVlan.tps", fs::copy_options::overwrite_existing);
    translator().InitTranslation(dir.string() + "/", "TRV", mode::Translate, 2, 0, 0);
    {
      Window w(shown_->def, "Main");
      translator().TranslateWindow(w, "AppFrame", "Main", "Trev", kLastFrameControl, 2);
      WindowTarget t(w);
      for (const ControlDef& c : shown_->def.controls())
        if (c.number < 0)
          shown_->textAf[c.number] = c.kind == ControlKind::ToolButton ? t.tip(c.number) : t.text(c.number);
    }
    translator().KillTranslation();
    fs::remove_all(dir);
  }
  static void TearDownTestSuite() { delete shown_; }
  static Shown* shown_;
};
Shown* FrameMenu::shown_ = nullptr;

TEST_F(FrameMenu, ShowsTheTableInBothLanguages) {
  for (const std::string& d : differences(*shown_, kFrame)) ADD_FAILURE() << d;
  EXPECT_EQ(shown_->def.lastMenuField(), kLastFrameControl);
}

// The comparison itself finds each kind of mismatch planted in the table.
TEST_F(FrameMenu, APlantedMismatchIsFound) {
  struct Plant {
    const char* what;
    std::function<void(std::vector<Row>&)> plant;
    const char* expected;  // in one of the differences
  } plants[] = {
      {"an English text", [](auto& t) { t[24].text = "Loan"; }, "shows \"Loans\", the table \"Loan\""},
      {"an Afrikaans text", [](auto& t) { t[23].textAf = "Amortisering"; }, "in Afrikaans"},
      {"two items swapped",
       [](auto& t) {
         std::swap(t[12], t[13]);
         std::swap(t[12].number, t[13].number);
       },
       "the table's equate is \"?CALCULATIONSCONVERSIONS\""},
      {"an item in another menu", [](auto& t) { t[26].menu = "?FINANCIAL"; }, "stands in \"?FINANCIALINVESTMENTS\""},
      {"what a button starts", [](auto& t) { t[69].starts = "VehCost"; }, "starts \"TractorCost\""},
      {"a button's icon", [](auto& t) { t[62].icon = "Cow.ico"; }, "the table \"Cow.ico\""},
      {"a missing row", [](auto& t) { t.pop_back(); }, "the table 71"},
  };
  for (const Plant& p : plants) {
    std::vector<Row> table = kFrame;
    p.plant(table);
    const std::vector<std::string> found = differences(*shown_, table);
    bool named = false;
    for (const std::string& d : found) named = named || d.find(p.expected) != std::string::npos;
    EXPECT_TRUE(named) << p.what << ": " << (found.empty() ? "no difference found" : found.front());
  }
}

// The records place every tool without a clash, and each fault a record can have is named.
TEST(ToolRecords, PlaceEveryToolOnce) {
  const std::vector<ToolRecord> tools = registeredTools();
  for (const std::string& p : toolProblems(tools)) ADD_FAILURE() << p;
  struct Fault {
    const char* what;
    std::function<void(ToolRecord&)> plant;
    const char* expected;
  } faults[] = {
      {"an unknown menu", [](ToolRecord& t) { t.menu = "?FARM"; }, "is none of the frame's"},
      {"a taken place", [](ToolRecord& t) { t.place = 1; }, "place 1 of ?FINANCIAL is Amort's"},
      {"a submenu's place", [](ToolRecord& t) { t.place = 3; }, "is ?FINANCIALINVESTMENTS's"},
      {"a taken toolbar place", [](ToolRecord& t) { t.toolbar = 5; }, "toolbar place 5 is Amort's"},
      {"a toolbar gap", [](ToolRecord& t) { t.toolbar = 12; }, "leaves a gap"},
      {"no procedure", [](ToolRecord& t) { t.procedure = "Loan"; }, "no such procedure"},
      {"a button without an icon", [](ToolRecord& t) { t.icon.clear(); }, "no icon or no tip"},
  };
  for (const Fault& f : faults) {
    std::vector<ToolRecord> planted = tools;
    for (ToolRecord& t : planted)
      if (t.procedure == "Loans") f.plant(t);
    bool named = false;
    for (const std::string& p : toolProblems(planted)) named = named || p.find(f.expected) != std::string::npos;
    EXPECT_TRUE(named) << f.what;
  }
}

// A tool's data files are files of the program, and its help anchor a section of both help files.
TEST(ToolRecords, NameFilesAndHelpThatExist) {
  std::set<std::string> labels;
#define TREV_MODEL_FILE(label, member) labels.insert(#label);
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
  std::set<std::string> kept;
  const fs::path help = fs::path(TREV_BIN_DIR);
  std::string en, af;
  for (auto [file, text] : {std::pair{"Treve.html", &en}, std::pair{"Treva.html", &af}}) {
    std::ifstream in(help / file);
    ASSERT_TRUE(in) << file;
    text->assign(std::istreambuf_iterator<char>(in), {});
  }
  for (const ToolRecord& t : registeredTools()) {
    for (const std::string& f : t.files) {
      EXPECT_TRUE(labels.count(f)) << t.procedure << ": " << f << " is no data file";
      kept.insert(f);
    }
    const std::string anchor = "id=\"" + t.help + "\"";
    EXPECT_FALSE(t.help.empty()) << t.procedure;
    EXPECT_NE(en.find(anchor), std::string::npos) << t.procedure << ": " << t.help << " in Treve.html";
    EXPECT_NE(af.find(anchor), std::string::npos) << t.procedure << ": " << t.help << " in Treva.html";
  }
  // Every data file is some tool's, but the one the calculator forms open and never read.
  for (const std::string& l : labels)
    if (l != "DbConv") EXPECT_TRUE(kept.count(l)) << l << " is no tool's";
}

}  // namespace
