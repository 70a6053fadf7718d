#include "core/frame/AppFrameDef.h"

#include <map>

#include "runtime/window/LayoutFixture.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

struct Tool {
  const char* icon;
  const char* tip;
  const char* procedure;
};
const Tool kToolbar[] = {
    {"Angus.ico", "Indexes", "IndexBeefBrowse"},
    {"123.ico", "Conversions", "Convert"},
    {"Tincalc.ico", "Calculator", "StartCalculator"},
    {"Diary.ico", "Calendar", "StartCalendar"},
    {"Patt06e.ico", "Amortization", "Amort"},
    {"Line01m.ico", "Loans", "Loans"},
    {"Betstaat.ico", "Coinage", "Change"},
    {"Tract00a.ico", "Tractor/Vehicle Cost", "TractorCost"},
    {"Mech01b.ico", "Machine replacement", "MachReplace"},
    {"Telefoon.ico", "Telephone call cost", "CallCost"},
};

// Hides every menu that holds no visible item, innermost first.
void hideEmptyMenus(WindowDef& d) {
  auto& cs = d.controls();
  for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
    if (it->kind != ControlKind::Menu) continue;
    bool any = false;
    for (const auto& c : cs)
      if (c.parent == it->number && !c.hidden && (c.kind == ControlKind::Menu || !c.text.empty())) any = true;
    it->hidden = !any;
  }
}

}  // namespace

WindowDef appFrameDef(std::vector<FrameAction>& actions) {
  WindowDef d("Trevalo v1.0");
  d.type = WindowType::Frame;
  d.icon = "picker.ico";
  d.wallpaper = "Trev.bmp";
  d.resizable = true;
  d.maximize = true;  // the farm office's main window fills the screen
  d.timer = 100;
  d.statusWidths = {-1, 60, 190, 80};

  auto tool = [&](std::string_view text, std::string_view equate, const char* procedure) {
    Ctl c = d.item(text).equate(equate);
    if (!findProcedure(procedure)) c.hidden();
    actions.push_back({std::string(equate), procedure});
    return c;
  };

  d.menubar().equate("?MENUBAR");                                        // -1
  d.menu("&File").equate("?FILEMENU");                                   // -2
  d.item("P&rint Setup...").equate("?PRINTSETUP").msg("Setup Printer");  // -3
  d.item();                                                              // -4
  // Never shown: they keep Backup / Restore at -8, where its texts are stored.
  d.item().hidden();
  d.item().hidden();
  d.item().hidden();
  d.item("Ba&ckup / Restore").equate("?FILEBACKUPRESTORE");                        // -8
  d.item();                                                                        // -9
  d.item("E&xit").equate("?EXIT").msg("Exit this application").standard("close");  // -10
  d.end();
  d.menu("&Calculations").equate("?CALCULATIONS");  // -11
  tool("IndexBeef", "?CALCULATIONSINDEXBEEF", "IndexBeefBrowse");
  tool("Movement", "?CALCULATIONSMOVEMENT", "Movement");
  tool("Conversions", "?CALCULATIONSCONVERSIONS", "Convert");
  tool("Area && Volume", "?CALCULATIONSAREAVOLUME", "AreaVolume");
  tool("Statisti&cs", "?CALCULATIONSSTATISTICS", "StatsProjects");
  tool("Calc&ulator", "?FINANCIALCALCULATOR", "StartCalculator");
  tool("Fertilizer calibration", "?CALCULATIONSFERTILIZERCALIBRATION", "FertCalib");
  tool("Spray calibration", "?CALCULATIONSSPRAYCALIBRATION", "SprayCalib");  // -19
  d.end();
  d.menu("&Dates").equate("?DATES");  // -20
  tool("Date difference", "?DATESDATEDIFFERENCE", "DateDiff");
  tool("Calender", "?DATESCALENDER", "StartCalendar");  // -22
  d.end();
  d.menu("F&inancial").equate("?FINANCIAL");  // -23
  tool("Amortization", "?FINANCIALAMORTIZATION", "Amort");
  tool("Loans", "?FINANCIALLOANS", "Loans");
  d.menu("Investments").equate("?FINANCIALINVESTMENTS");  // -26
  tool("Single amount", "?FINANCIALINVESTMENTSSINGLEAMOUNT", "Single");
  tool("Annuity due", "?FINANCIALINVESTMENTSPERIODIC", "PeriodicDue");
  tool("Deferred annuity", "?FINANCIALINVESTMENTSDEFERREDANNUITY", "PeriodicDef");
  d.end();
  d.menu("Cashflow").equate("?FINANCIALCASHFLOW");  // -30
  tool("Net Present value", "?FINANCIALCASHFLOWNETPRESENTVALUE", "NetValue");
  tool("Internal rate of return", "?FINANCIALCASHFLOWINTERNALRATEOFRETURN", "RateReturn");
  d.end();
  tool("Coinage", "?FINANCIALCOINAGE", "Change");          // -33
  d.menu("Vehicle cost").equate("?FINANCIALVEHICLECOST");  // -34
  tool("Appliance cost", "?FINANCIALVEHICLECOSTAPPLIANCECOST", "AppCost");
  tool("Vehicle cost", "?FINANCIALVEHICLECOSTVEHICLECOST", "VehCost");
  tool("Trailer cost", "?FINANCIALVEHICLECOSTTRAILERCOST", "TrailerCost");
  tool("Tractor cost", "?FINANCIALVEHICLECOSTTRACTORCOST", "TractorCost");
  d.end();
  tool("Machine replacement", "?FINANCIALMACHINEREPLACEMENT", "MachReplace");
  tool("Call cost", "?FINANCIALCALLCOST", "CallCost");
  tool("Share trading", "?FINANCIALSHARETRADING", "ShareTrade");  // -41
  d.end();
  d.menu("&Tables").equate("?TABLES");                              // -42
  d.menu("General references").equate("?TABLESGENERALREFERENCES");  // -43
  tool("Brooding time", "?TABLESGENERALREFERENCESBROODINGTIME", "BroodBrowse");
  tool("Pregnancy", "?TABLESGENERALREFERENCESPREGNANCY", "Pregnancy");
  tool("Marriage commemoration", "?TABLESGENERALREFERENCESMARRIAGECOMMEMORATION", "Marriage");
  tool("Mass per unit volume", "?TABLESGENERALREFERENCESMASSPERUNITVOLUME", "MassVolume");
  tool("Teething", "?TABLESGENERALREFERENCESTEETHING", "Teething");
  tool("Puberty ages", "?TABLESGENERALREFERENCESPUBERTYAGES", "Puberty");
  tool("Wean ages", "?TABLESGENERALREFERENCESWEANAGES", "Weaning");
  tool("Tempratures", "?TABLESGENERALREFERENCESTEMPRATURES", "TempBrowse");
  tool("General volumes", "?TABLESGENERALREFERENCESGENERALVOLUMES", "GenVolumes");  // -52
  d.end();
  tool("Postal codes", "?TABLESPOSTALCODES", "PostCodes");
  tool("Dialing codes", "?TABLESDIALINGCODES", "DialCodes");  // -54
  {
    // The separator goes with the importers: shown only when one of them is.
    Ctl sep = d.item();  // -55
    if (!findProcedure("ReadPostalCodes") && !findProcedure("ReadTelCodes")) sep.hidden();
  }
  tool("Rea&d Postal Codes", "?TABLESREADPOSTALCODES", "ReadPostalCodes");
  tool("Read &Tel Codes", "?TABLESREADTELCODES", "ReadTelCodes");  // -57
  d.end();
  d.menu("&Help").equate("?HELP").msg("Windows Help");  // -58
  d.item("&Contents").equate("?HELPINDEX").msg("View the contents of the help file").standard("help");
  d.item("&Search for Help On...").equate("?HELPSEARCH").msg("Search for help on a subject").standard("helpsearch");
  d.item("&How to Use Help").equate("?HELPONHELP").msg("How to use Windows Help").standard("helpusage");  // -61
  d.end();
  d.end();

  d.toolbar().equate("?TOOLBAR");  // -62
  int n = 0;
  for (const Tool& t : kToolbar) {
    std::string equate = "?BUTTON" + std::to_string(++n);
    Ctl b = d.toolButton().equate(equate).icon(t.icon).tip(t.tip);  // -63 ... -72
    if (!findProcedure(t.procedure)) b.hidden();
    actions.push_back({equate, t.procedure});
  }
  d.end();
  hideEmptyMenus(d);
  return d;
}

}  // namespace trev

namespace trev {
namespace {
// The frame's texts go into the language file like every window's.
std::vector<FrameAction> registeredActions;
}  // namespace
}  // namespace trev
TREV_WINDOW_DEF(Main, "AppFrame", [] { return trev::appFrameDef(trev::registeredActions); });
TREV_LAYOUT_FIXTURE(Main, {.openedBy = "ProgramMain"});
