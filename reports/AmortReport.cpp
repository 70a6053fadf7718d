// The printed amortization: its entries in date order under the amortization's number,
// description and frequency, with its stored totals at the foot of every page.
#include "core/model/DataModel.h"
#include "core/preview/ReportManager.h"
#include "core/preview/ReportRegistry.h"
#include "reports/FinancialReports.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"

namespace trev {

namespace {

struct AmortReportLocals {
  LONG AmortNumber = 0;
};

ReportDef amortReport(AmortReportLocals& loc, int& detail) {
  DbAmortRecord& a = DbAmort().rec;
  DbAEntriesRecord& e = DbAEntries().rec;
  ReportDef r("AmortReport");
  r.setFont("Times New Roman", 10);
  r.body(1010, 2000, 6000, 7000);
  r.pageHeader(1000, 1000, 6000, 1000);
  r.label("Amortization :").at(83, 177);
  // The number asked for: with no entries the entry buffer holds none of them.
  r.field("LOC:AmortNumber", loc.AmortNumber, "@n3").at(1083, 200);
  r.label("Description :").at(83, 333);
  r.field("DBA:Desciption", a.Desciption, "@s16").at(1146, 354);
  r.label("Frequency :").at(94, 490);
  r.field("DBA:Frequency", a.Frequency, "@N3").at(1094, 500);
  r.label("Date").at(42, 729);
  r.label("Type").at(1146, 729);
  r.label("Interest%").at(1667, 729);
  r.label("Amount").at(2500, 729);
  r.label("Redemption").at(3229, 729);
  r.label("Interest").at(4271, 729);
  r.label("Total").at(5208, 729);
  detail = r.detail(200);
  r.field("DAE:Date", e.Date, "@d6").at(0, 0).width(729);
  r.field("DAE:TypeDesc", e.TypeDesc, "@s10").at(760, 0);
  r.field("DAE:InterestRate", e.InterestRate, "@N7.4B").at(1552, 0);
  r.field("DAE:Amount", e.Amount, "@N12.2").at(2146, 0);
  r.field("DAE:Redemption", e.Redemption, "@N(14.2)B").at(3000, 0);
  r.field("DAE:Interest", e.Interest, "@N(14.2)B").at(4010, 0);
  r.field("DAE:AfterTotal", e.AfterTotal, "@N(14.2)B").at(4990, 0);
  r.pageFooter(1010, 8979, 6000, 625);
  r.label("Total interest :").at(219, 10);
  r.field("DBA:TotalInterest", a.TotalInterest, "@N(14.2)").at(1042, 10);
  r.label("Open balance :").at(2229, 10);
  r.field("DBA:StartDebt", a.StartDebt, "@N(14.2)").at(3125, 10);
  r.label("Total payments :").at(94, 219);
  r.field("DBA:TotalPayments", a.TotalPayments, "@N(14.2)").at(1042, 219);
  r.label("Total Debit :").at(2365, 219);
  r.field("DBA:TotalDebit", a.TotalDebit, "@N(14.2)").at(3125, 219);
  r.label("Total redemption :").at(21, 427);
  r.field("DBA:TotalRedemption", a.TotalRedemption, "@N(14.2)").at(1042, 427);
  r.label("Total Credit :").at(2333, 427);
  r.field("DBA:TotalCredit", a.TotalCredit, "@N(14.2)").at(3125, 427);
  r.label("Debt balance :").at(4260, 427);
  r.field("DBA:DebtBalance", a.DebtBalance, "@N(14.2)").at(5104, 427);
  return r;
}

// The run also fetches the amortization for the header and footer.
class AmortReportManager : public ReportManager {
 public:
  AmortReportManager(Window& w, FrameInfo info, ProcessManager& p, ReportDef& r, LONG number)
      : ReportManager(w, std::move(info), p, r), number_(number) {}

  int OpenFiles() override {
    RelateDbAEntries().ForceOpenRelated();
    if (int l = ReportManager::OpenFiles(); l != level::Benign) return l;
    // The header and footer show the amortization as stored; when it is not there (any more)
    // they show nothing of another one.
    DbAmort().rec.AmortNumber = number_;
    if (AccessDbAmort().TryFetch(DbAmortFile::KeyNumber) != 0) {
      DbAmort().clearBuffer();
      DbAmort().rec.AmortNumber = number_;
    }
    return level::Benign;
  }

 private:
  LONG number_;
};

}  // namespace

void AmortReport(LONG number) {
  AmortReportLocals loc;
  loc.AmortNumber = number;
  int detail = 0;
  ReportDef report = amortReport(loc, detail);
  // Date order, as the entries list shows them.
  ViewManager view(DbAEntries());
  view.AddSortOrder(DbAEntriesFile::KeyDate);
  view.AddRangeLimit("DAE:AmortNumber", Var(loc.AmortNumber));
  LongStep step(Var(DbAEntries().rec.AmortNumber));
  runReport<AmortReportManager>(
      "AmortReport", {.report = report, .detail = detail, .view = view, .step = &step, .primary = RelateDbAEntries},
      number);
}

// Called by name, it prints the amortization whose record is in the thread's buffer.
static void AmortReportOfBuffer() { AmortReport(DbAmort().rec.AmortNumber); }
TREV_PROCEDURE_AS("AmortReport", AmortReportOfBuffer);
TREV_WINDOW_DEF(AmortReport, "ProgressWindow", ReportProgressWindow);
TREV_REPORT_DEF(AmortReport, [] {
  static AmortReportLocals loc;
  int detail = 0;
  return amortReport(loc, detail);
});

}  // namespace trev
