// The printed replacement figures of one machine: the machine's particulars at the top of
// every page, then its yearly rows as stored.
#include "core/model/DataModel.h"
#include "core/preview/ReportManager.h"
#include "core/preview/ReportRegistry.h"
#include "reports/FinancialReports.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"

namespace trev {

namespace {

struct MachReportLocals {
  LONG MachNumber = 0;
};

ReportDef machReport(int& detail) {
  DbMachineRecord& m = DbMachine().rec;
  DbMEntriesRecord& e = DbMEntries().rec;
  ReportDef r("MachReport");
  r.body(1000, 2000, 6000, 7000);
  r.pageHeader(1010, 1010, 6000, 979);
  r.label("Number :").at(146, 10);
  r.field("DBM:MachNumber", m.MachNumber, "@N4").at(833, 0);
  r.label("Description :").at(2813, 0);
  r.field("DBM:Description", m.Description, "@s20").at(3750, 0);
  r.label("Life expectancy :").at(104, 208);
  r.field("DBM:LifeExpectancy", m.LifeExpectancy, "@N4B").at(1563, 208);
  r.label("Purchase price : R").at(2604, 208);
  r.field("DBM:PurchasePrice", m.PurchasePrice, "@N12.2B").at(3865, 208);
  r.label("Inflation % :").at(469, 375);
  r.field("DBM:InflationRate", m.InflationRate, "@N5.2B").at(1563, 385);
  r.label("Medium-term % :").at(2604, 417);
  r.field("DBM:MediumRate", m.MediumRate, "@N5.2B").at(4063, 417);
  r.label("Tax % :").at(760, 594);
  r.field("DBM:TaxRate", m.TaxRate, "@N5.2B").at(1563, 573);
  r.label("Year").at(104, 781);
  r.label("Repair cost").at(833, 781);
  r.label("Depreciation").at(2188, 781);
  r.label("Resale value").at(3542, 740);
  r.label("Present value").at(4792, 750);
  detail = r.detail(198);
  r.field("DME:Year", e.Year, "@N3").at(104, 0);
  r.field("DME:RepairCost", e.RepairCost, "@N12.2B").at(833, 0);
  r.field("DME:DeprAmount", e.DeprAmount, "@N12.2B").at(2177, 0);
  r.field("DME:ResaleValue", e.ResaleValue, "@N12.2B").at(3531, 0);
  r.field("DME:PresentValue", e.PresentValue, "@N-13.2B").at(4896, 0);
  return r;
}

// The run also opens the machines, for the particulars at the top of each page.
class MachReportManager : public ReportManager {
 public:
  MachReportManager(Window& w, FrameInfo info, ProcessManager& p, ReportDef& r, LONG number)
      : ReportManager(w, std::move(info), p, r), number_(number) {}

  int OpenFiles() override {
    if (int l = ReportManager::OpenFiles(); l != level::Benign) return l;
    if (AccessDbMachine().Open() != level::Benign) return level::Fatal;
    machineOpen_ = true;
    // The particulars as stored; a machine that is not there shows nothing of another one.
    DbMachine().rec.MachNumber = number_;
    if (AccessDbMachine().TryFetch(DbMachineFile::KeyMachNumber) != 0) DbMachine().rec.MachNumber = number_;
    return level::Benign;
  }
  int CloseFiles() override {
    if (machineOpen_) AccessDbMachine().Close();
    machineOpen_ = false;
    return ReportManager::CloseFiles();
  }

 private:
  LONG number_;
  bool machineOpen_ = false;
};

}  // namespace

void MachReport(LONG number) {
  MachReportLocals loc;
  loc.MachNumber = number;
  int detail = 0;
  ReportDef report = machReport(detail);
  // The machine's rows in stored order.
  ViewManager view(DbMEntries());
  view.AddSortOrder(ViewManager::NoKey);
  view.SetFilter(Filter().where("DME:MachNumber", Cmp::Eq, Var(loc.MachNumber)));
  runReport<MachReportManager>("MachReport",
                               {.report = report, .detail = detail, .view = view, .primary = RelateDbMEntries}, number);
}

// Called by name, it prints the machine whose record is in the thread's buffer.
static void MachReportOfBuffer() { MachReport(DbMachine().rec.MachNumber); }
TREV_PROCEDURE_AS("MachReport", MachReportOfBuffer);
TREV_WINDOW_DEF(MachReport, "ProgressWindow", ReportProgressWindow);
TREV_REPORT_DEF(MachReport, [] {
  int detail = 0;
  return machReport(detail);
});

}  // namespace trev
