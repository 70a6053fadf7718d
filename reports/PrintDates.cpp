// The printed list of important dates: every date of the diary by name, with the day it
// recurs on, under the date and time it was printed.
#include "core/model/DataModel.h"
#include "core/preview/ReportManager.h"
#include "core/preview/ReportRegistry.h"
#include "runtime/values/Date.h"
#include "runtime/values/FString.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"

namespace trev {

namespace {

// Holds the values that are not fields of the birth record. The report's fields read them as it
// prints, so the start hook and the per-record hook in PrintDates fill them before each page or
// line is printed.
struct PrintDatesLocals {
  LONG DATE = 0;
  LONG TIME = 0;
  FString<20> MONTHDAY;
};

// Builds the layout only. Date, time and month-day are bound to `loc`, so they print whatever the
// hooks last left there.
ReportDef printDatesReport(PrintDatesLocals& loc, int& detail) {
  DbBirthRecord& b = DbBirth().rec;
  ReportDef r("PrintDates");
  r.setFont("Arial", 10);
  r.body(1000, 2050, 6000, 6458);
  r.pageHeader(1000, 1000, 6000, 1033);
  r.label("Printed on .:").at(31, 281);
  r.field("LOC:DATE", loc.DATE, "@d17").at(844, 281);
  r.field("LOC:TIME", loc.TIME, "@t7").at(510, 458);
  r.label("Name").at(73, 771);
  r.label("Month & Day").at(2050, 775);
  detail = r.detail();
  r.field("DBB:Name", b.Name, "@s25").at(52, 0);
  r.field("LOC:MONTHDAY", loc.MONTHDAY, "@s20").at(2050, 0);
  r.pageFooter(1000, 9000, 6000, 217);
  r.pageNumber("@pPage <<<#p").at(5250, 0);
  return r;
}

}  // namespace

// Prints every birth record in name order.
void PrintDates() {
  PrintDatesLocals loc;
  int detail = 0;
  ReportDef report = printDatesReport(loc, detail);
  ViewManager view(DbBirth());
  view.AddSortOrder(DbBirthFile::NameKey);
  StringStep step(Var(DbBirth().rec.Name));
  // Runs for each record read and builds the printed month-day from the record in the buffer.
  auto monthDay = [&loc] {
    const DbBirthRecord& b = DbBirth().rec;
    // The month without its padding, then the day as a number. For example, "March   " and day 5
    // give "March, 5".
    loc.MONTHDAY = b.Month.trimmed() + ", " + std::to_string(static_cast<int>(b.Day));
  };
  // Stamped with the moment the report starts.
  auto now = [&loc] {
    // Both are set once, so every page header shows the same moment.
    loc.DATE = TODAY();
    loc.TIME = CLOCK();
  };
  runReport("PrintDates", {.report = report,
                           .detail = detail,
                           .view = view,
                           .step = &step,
                           .primary = RelateDbBirth,
                           .eachRecord = monthDay,
                           .starting = now});
}
TREV_PROCEDURE(PrintDates);
TREV_WINDOW_DEF(PrintDates, "ProgressWindow", ReportProgressWindow);
// A static instance, so the locals that the definition's fields name stay alive after the lambda
// returns.
TREV_REPORT_DEF(PrintDates, [] {
  static PrintDatesLocals loc;
  int detail = 0;
  return printDatesReport(loc, detail);
});

}  // namespace trev
