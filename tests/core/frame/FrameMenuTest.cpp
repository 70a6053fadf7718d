// The frame's menus and toolbar, made from the frame's own items and the tools' records, against
// the table they must show, written out here: every control in order with the menu it stands
// in, its equate, its texts in English and Afrikaans (the latter through the shipped language
// file) and what it starts. Rows carry no control numbers: a new tool renumbers none of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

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

// One expected menu or toolbar control. differences compares the i-th row with the i-th
// negative-numbered control of the frame.
struct Row {
  const char* menu;         // the equate of the menu it stands in; "" on the menu bar or the toolbar
  const char* equate;       // "" for a separator
  const char* text;         // a button's tip
  const char* textAf;       // likewise
  const char* starts = "";  // the procedure; a button's icon follows it
  const char* icon = "";
  // Compared with the control's hidden flag. The three hidden rows in the File menu expect hidden
  // separators.
  bool hidden = false;
};

// The menu bar's equate. Each top-level menu's row names it as the menu it stands in.
const char* const kBar = "?MENUBAR";
// Row order is checked: rows must follow the definition's control order. Inserting a row in the
// middle shifts every later comparison.
const std::vector<Row> kFrame = {
    {"", "?MENUBAR", "", ""},
    {kBar, "?FILEMENU", "&File", "&Lêer"},
    {"?FILEMENU", "?PRINTSETUP", "P&rint Setup...", "&Drukkeropstelling..."},
    {"?FILEMENU", "", "", ""},
    {"?FILEMENU", "", "", "", "", "", true},
    {"?FILEMENU", "", "", "", "", "", true},
    {"?FILEMENU", "", "", "", "", "", true},
    {"?FILEMENU", "?FILEBACKUPRESTORE", "Ba&ckup / Restore", "&Rugsteun / Herstel"},
    {"?FILEMENU", "", "", ""},
    {"?FILEMENU", "?EXIT", "E&xit", "&Verlaat"},
    {kBar, "?CALCULATIONS", "&Calculations", "&Berekeninge"},
    {"?CALCULATIONS", "?CALCULATIONSINDEXBEEF", "IndexBeef", "Vleisindeks", "IndexBeefBrowse"},
    {"?CALCULATIONS", "?CALCULATIONSMOVEMENT", "Movement", "Beweging", "Movement"},
    {"?CALCULATIONS", "?CALCULATIONSCONVERSIONS", "Conversions", "Omskakelings", "Convert"},
    {"?CALCULATIONS", "?CALCULATIONSAREAVOLUME", "Area && Volume", "Oppervlakte && volume", "AreaVolume"},
    {"?CALCULATIONS", "?CALCULATIONSSTATISTICS", "Statisti&cs", "Statisti&ek", "StatsProjects"},
    {"?CALCULATIONS", "?FINANCIALCALCULATOR", "Calc&ulator", "Sak&rekenaar", "StartCalculator"},
    {"?CALCULATIONS", "?CALCULATIONSFERTILIZERCALIBRATION", "Fertilizer calibration", "Kunsmiskalibrasie", "FertCalib"},
    {"?CALCULATIONS", "?CALCULATIONSSPRAYCALIBRATION", "Spray calibration", "Spuitkalibrasie", "SprayCalib"},
    {kBar, "?DATES", "&Dates", "&Datums"},
    {"?DATES", "?DATESDATEDIFFERENCE", "Date difference", "Datumverskil", "DateDiff"},
    {"?DATES", "?DATESCALENDER", "Calender", "Kalender", "StartCalendar"},
    {kBar, "?FINANCIAL", "F&inancial", "&Finansieel"},
    {"?FINANCIAL", "?FINANCIALAMORTIZATION", "Amortization", "Amortisasie", "Amort"},
    {"?FINANCIAL", "?FINANCIALLOANS", "Loans", "Lenings", "Loans"},
    {"?FINANCIAL", "?FINANCIALINVESTMENTS", "Investments", "Beleggings"},
    {"?FINANCIALINVESTMENTS", "?FINANCIALINVESTMENTSSINGLEAMOUNT", "Single amount", "Enkelbedrag", "Single"},
    {"?FINANCIALINVESTMENTS", "?FINANCIALINVESTMENTSPERIODIC", "Annuity due", "Vooruitbetaalde annuïteit",
     "PeriodicDue"},
    {"?FINANCIALINVESTMENTS", "?FINANCIALINVESTMENTSDEFERREDANNUITY", "Deferred annuity", "Uitgestelde annuïteit",
     "PeriodicDef"},
    {"?FINANCIAL", "?FINANCIALCASHFLOW", "Cashflow", "Kontantvloei"},
    {"?FINANCIALCASHFLOW", "?FINANCIALCASHFLOWNETPRESENTVALUE", "Net Present value", "Netto huidige waarde",
     "NetValue"},
    {"?FINANCIALCASHFLOW", "?FINANCIALCASHFLOWINTERNALRATEOFRETURN", "Internal rate of return", "Interne opbrengskoers",
     "RateReturn"},
    {"?FINANCIAL", "?FINANCIALCOINAGE", "Coinage", "Muntstukke", "Change"},
    {"?FINANCIAL", "?FINANCIALVEHICLECOST", "Vehicle cost", "Voertuigkoste"},
    {"?FINANCIALVEHICLECOST", "?FINANCIALVEHICLECOSTAPPLIANCECOST", "Appliance cost", "Toestelkoste", "AppCost"},
    {"?FINANCIALVEHICLECOST", "?FINANCIALVEHICLECOSTVEHICLECOST", "Vehicle cost", "Voertuigkoste", "VehCost"},
    {"?FINANCIALVEHICLECOST", "?FINANCIALVEHICLECOSTTRAILERCOST", "Trailer cost", "Sleepwakoste", "TrailerCost"},
    {"?FINANCIALVEHICLECOST", "?FINANCIALVEHICLECOSTTRACTORCOST", "Tractor cost", "Trekkerkoste", "TractorCost"},
    {"?FINANCIAL", "?FINANCIALMACHINEREPLACEMENT", "Machine replacement", "Masjienvervanging", "MachReplace"},
    {"?FINANCIAL", "?FINANCIALCALLCOST", "Call cost", "Oproepkoste", "CallCost"},
    {"?FINANCIAL", "?FINANCIALSHARETRADING", "Share trading", "Aandeleverhandeling", "ShareTrade"},
    {kBar, "?TABLES", "&Tables", "&Tabelle"},
    {"?TABLES", "?TABLESGENERALREFERENCES", "General references", "Algemene naslaan"},
    {"?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESBROODINGTIME", "Brooding time", "Broeityd", "BroodBrowse"},
    {"?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESPREGNANCY", "Pregnancy", "Dragtigheid", "Pregnancy"},
    {"?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESMARRIAGECOMMEMORATION", "Marriage commemoration",
     "Huweliksherdenkings", "Marriage"},
    {"?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESMASSPERUNITVOLUME", "Mass per unit volume",
     "Massa per eenheid volume", "MassVolume"},
    {"?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESTEETHING", "Teething", "Tandekry", "Teething"},
    {"?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESPUBERTYAGES", "Puberty ages", "Puberteitsouderdomme",
     "Puberty"},
    {"?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESWEANAGES", "Wean ages", "Speenouderdomme", "Weaning"},
    {"?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESTEMPRATURES", "Tempratures", "Temperature", "TempBrowse"},
    {"?TABLESGENERALREFERENCES", "?TABLESGENERALREFERENCESGENERALVOLUMES", "General volumes", "Algemene volumes",
     "GenVolumes"},
    {"?TABLES", "?TABLESPOSTALCODES", "Postal codes", "Poskodes", "PostCodes"},
    {"?TABLES", "?TABLESDIALINGCODES", "Dialing codes", "Skakelkodes", "DialCodes"},
    {"?TABLES", "", "", ""},
    {"?TABLES", "?TABLESREADPOSTALCODES", "Rea&d Postal Codes", "Lees &poskodes", "ReadPostalCodes"},
    {"?TABLES", "?TABLESREADTELCODES", "Read &Tel Codes", "Lees &telkodes", "ReadTelCodes"},
    {kBar, "?HELP", "&Help", "&Hulp"},
    {"?HELP", "?HELPINDEX", "&Contents", "&Inhoud"},
    {"?HELP", "?HELPSEARCH", "&Search for Help On...", "&Soek hulp oor..."},
    {"?HELP", "?HELPONHELP", "&How to Use Help", "&Hoe om Hulp te gebruik"},
    {"", "?TOOLBAR", "", ""},
    {"?TOOLBAR", "?BUTTON1", "Indexes", "Indekse", "IndexBeefBrowse", "Angus.ico"},
    {"?TOOLBAR", "?BUTTON2", "Conversions", "Omskakelings", "Convert", "123.ico"},
    {"?TOOLBAR", "?BUTTON3", "Calculator", "Sakrekenaar", "StartCalculator", "Tincalc.ico"},
    {"?TOOLBAR", "?BUTTON4", "Calendar", "Kalender", "StartCalendar", "Diary.ico"},
    {"?TOOLBAR", "?BUTTON5", "Amortization", "Amortisasie", "Amort", "Patt06e.ico"},
    {"?TOOLBAR", "?BUTTON6", "Loans", "Lenings", "Loans", "Line01m.ico"},
    {"?TOOLBAR", "?BUTTON7", "Coinage", "Muntstukke", "Change", "Betstaat.ico"},
    {"?TOOLBAR", "?BUTTON8", "Tractor/Vehicle Cost", "Trekker-/voertuigkoste", "TractorCost", "Tract00a.ico"},
    {"?TOOLBAR", "?BUTTON9", "Machine replacement", "Masjienvervanging", "MachReplace", "Mech01b.ico"},
    {"?TOOLBAR", "?BUTTON10", "Telephone call cost", "Telefoonoproepkoste", "CallCost", "Telefoon.ico"},
};

// The frame as the program shows it: its definition, what each item starts, and its texts once
// translated into Afrikaans.
struct Shown {
  WindowDef def;
  // Filled by appFrameDef. Each action pairs an equate with the procedure it starts.
  std::vector<FrameAction> actions;
  // Keyed by control number. A menu item's entry holds its translated text.
  std::map<int, std::string> textAf;  // a button's: its tip
};

// Every way the shown frame differs from the table, one line each.
std::vector<std::string> differences(const Shown& shown, const std::vector<Row>& table) {
  std::vector<std::string> out;
  const WindowDef& d = shown.def;
  std::vector<const ControlDef*> controls;
  // Only negative-numbered controls are menu and toolbar items. Any other control of the frame is
  // left out of the comparison.
  for (const ControlDef& c : d.controls())
    if (c.number < 0) controls.push_back(&c);
  // A count mismatch is reported once, and the rows are still compared up to the shorter length.
  // Dropping the last row therefore yields only this line.
  if (controls.size() != table.size())
    out.push_back("the frame has " + std::to_string(controls.size()) + " menu and toolbar controls, the table " +
                  std::to_string(table.size()));
  for (std::size_t i = 0; i < std::min(controls.size(), table.size()); ++i) {
    const ControlDef& c = *controls[i];
    const Row& r = table[i];
    // Every line starts with the control's number and equate, so a mismatch can be found in the
    // definition.
    const std::string at = "control " + std::to_string(c.number) + " (" + c.equate + "): ";
    const bool button = c.kind == ControlKind::ToolButton;
    // Toolbar buttons are compared by their tip, and every other control by its text.
    const std::string text = button ? c.tip : c.text;
    const ControlDef* parent = d.find(c.parent);
    // A control whose parent number finds nothing, such as the menu bar or toolbar, compares as
    // standing in "".
    const std::string menu = parent ? parent->equate : "";
    std::string starts;
    // Controls with an empty equate, such as separators, never get a procedure. If several actions
    // share an equate, the last one wins.
    for (const FrameAction& a : shown.actions)
      if (!c.equate.empty() && a.equate == c.equate) starts = a.procedure;
    auto af = shown.textAf.find(c.number);
    // A control with no translated entry compares as "".
    const std::string textAf = af == shown.textAf.end() ? "" : af->second;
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

// The frame as shown, made once for the tests that read it. Made inside a test, so that what
// cannot be made fails that test (a suite set-up that throws shows as skipped, not failed).
const Shown* shownFrame() {
  // The frame is cached for every later test. On failure nothing is cached and nullptr is
  // returned, so each later test tries again and fails on its own.
  static std::unique_ptr<Shown> made;
  if (made) return made.get();
  auto shown = std::make_unique<Shown>();
  shown->def = appFrameDef(shown->actions);
  // The shipped language file must already be in the build folder. Without it the test fails
  // instead of comparing against untranslated texts.
  const fs::path shipped = fs::path(TREV_BIN_DIR) / "TRVlan.tps";
  if (!fs::exists(shipped)) {
    ADD_FAILURE() << "the language file is built before this test: " << shipped;
    return nullptr;
  }
  // A per-process temporary folder keeps concurrent runs apart. Whatever the translator does with
  // its folder touches only the copy, not the shipped file.
  const fs::path dir = fs::temp_directory_path() / ("trev-frame-menu-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(shipped, dir / "TRVlan.tps", fs::copy_options::overwrite_existing);
  // The folder is passed with a trailing slash.
  translator().InitTranslation(dir.string() + "/", "TRV", mode::Translate, 2, 0, 0);
  {
    // The window exists only inside this block, so it is gone before the translation is ended and
    // the folder is removed.
    Window w(shown->def, "Main");
    translator().TranslateWindow(w, "AppFrame", "Main", "Trev", shown->def.lastMenuField(), 2);
    WindowTarget t(w);
    // The Afrikaans texts are read back from the translated window: tips for toolbar buttons,
    // texts for everything else.
    for (const ControlDef& c : shown->def.controls())
      if (c.number < 0)
        shown->textAf[c.number] = c.kind == ControlKind::ToolButton ? t.tip(c.number) : t.text(c.number);
  }
  translator().KillTranslation();
  fs::remove_all(dir);
  // The cache is set only once every step has succeeded.
  made = std::move(shown);
  return made.get();
}

// The table's row of a control, by its equate.
Row& rowOf(std::vector<Row>& table, const std::string& equate) {
  for (Row& r : table)
    if (equate == r.equate) return r;
  throw std::out_of_range("no row " + equate + " in the table");
}

TEST(FrameMenu, ShowsTheTableInBothLanguages) {
  const Shown* shown = shownFrame();
  ASSERT_NE(shown, nullptr);
  // Each difference becomes its own failure line, so one run shows every mismatch.
  for (const std::string& d : differences(*shown, kFrame)) ADD_FAILURE() << d;
}

// The comparison itself finds each kind of mismatch planted in the table.
TEST(FrameMenu, APlantedMismatchIsFound) {
  const Shown* shown = shownFrame();
  ASSERT_NE(shown, nullptr);
  struct Plant {
    const char* what;
    std::function<void(std::vector<Row>&)> plant;
    std::string expected;  // in one of the differences
  } plants[] = {
      {"an English text", [](auto& t) { rowOf(t, "?FINANCIALLOANS").text = "Loan"; },
       "shows \"Loans\", the table \"Loan\""},
      {"an Afrikaans text", [](auto& t) { rowOf(t, "?FINANCIALAMORTIZATION").textAf = "Amortisering"; },
       "in Afrikaans"},
      {"two items swapped",
       [](auto& t) { std::swap(rowOf(t, "?CALCULATIONSMOVEMENT"), rowOf(t, "?CALCULATIONSCONVERSIONS")); },
       "the table's equate is \"?CALCULATIONSCONVERSIONS\""},
      {"an item in another menu", [](auto& t) { rowOf(t, "?FINANCIALINVESTMENTSSINGLEAMOUNT").menu = "?FINANCIAL"; },
       "stands in \"?FINANCIALINVESTMENTS\""},
      {"what a button starts", [](auto& t) { rowOf(t, "?BUTTON8").starts = "VehCost"; }, "starts \"TractorCost\""},
      {"a button's icon", [](auto& t) { rowOf(t, "?BUTTON1").icon = "Cow.ico"; }, "the table \"Cow.ico\""},
      {"a missing row", [](auto& t) { t.pop_back(); }, "the table " + std::to_string(kFrame.size() - 1)},
  };
  // Each plant starts from a fresh copy of kFrame, so the plants never stack on one another.
  for (const Plant& p : plants) {
    std::vector<Row> table = kFrame;
    // For example, swapping the Movement and Conversions rows sets the row with the equate
    // ?CALCULATIONSCONVERSIONS against the control ?CALCULATIONSMOVEMENT. That yields the expected
    // line.
    p.plant(table);
    const std::vector<std::string> found = differences(*shown, table);
    bool named = false;
    // The plant passes if any difference contains the expected text. On failure the first
    // difference found is shown to help tell what went wrong.
    for (const std::string& d : found) named = named || d.find(p.expected) != std::string::npos;
    EXPECT_TRUE(named) << p.what << ": " << (found.empty() ? "no difference found" : found.front());
  }
}

// The records place every tool without a clash, and each fault a record can have is named.
TEST(ToolRecords, PlaceEveryToolOnce) {
  const std::vector<ToolRecord> tools = registeredTools();
  // The registered records themselves must have no problems before any fault is planted.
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
    // Each fault is planted into the Loans record alone, on a fresh copy per fault. Places are
    // counted from 1, so place 1 of ?FINANCIAL is Amort and place 3 is the Investments submenu.
    // With ten buttons, toolbar place 5 is Amort's and place 12 leaves a gap.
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
// Each TREV_MODEL_FILE entry in ModelFiles.def adds its label, as a string, to the set of known
// data files.
#define TREV_MODEL_FILE(label, member, conversion) labels.insert(#label);
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
  std::set<std::string> kept;
  const fs::path help = fs::path(TREV_BIN_DIR);
  std::string en, af;
  // Both help files are read whole. A missing file stops the test through the assertion.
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
    // The anchor is searched for as the literal text id="..." with double quotes in both files.
    const std::string anchor = "id=\"" + t.help + "\"";
    // An empty help name would search for an empty id, so it is reported separately.
    EXPECT_FALSE(t.help.empty()) << t.procedure;
    EXPECT_NE(en.find(anchor), std::string::npos) << t.procedure << ": " << t.help << " in Treve.html";
    EXPECT_NE(af.find(anchor), std::string::npos) << t.procedure << ": " << t.help << " in Treva.html";
  }
  // Every data file is some tool's, but the one the calculator forms open and never read.
  for (const std::string& l : labels)
    if (l != "DbConv") EXPECT_TRUE(kept.count(l)) << l << " is no tool's";
}

}  // namespace
