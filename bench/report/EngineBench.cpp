// Runs a long list report through the report engine, one detail at a time as its caller would,
// and prints the time and the resident memory at 100 pages and at the end: memory must not
// grow with the pages (each goes to its file when full).
// Usage: trev_report_engine_bench [pages]   (32 names a page)
#include "bench/report/ChildRun.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/ReportEngine.h"
#include "runtime/values/Date.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace trev;
using trev::bench::residentMb;

namespace {

// Elapsed seconds since `since` on the steady clock.
double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  // The default is 1,000 pages. A non-numeric argument gives 0 pages, and then no details are run.
  int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int perPage = 32;
  LONG date = 81000, time = 4320001;
  FString<25> name;
  FString<20> monthDay;

  // The fields receive the variables themselves, and the loop sets name and monthDay before each
  // detail call.
  ReportDef def("PrintDates");
  def.body(1000, 2050, 6000, 6458);
  def.pageHeader(1000, 1000, 6000, 1033);
  def.label("Printed on .:").at(31, 281);
  def.field("LOC:DATE", date, "@D6").at(844, 281);
  def.field("LOC:TIME", time, "@T1").at(510, 458);
  def.label("Name").at(73, 771);
  def.label("Month & Day").at(2050, 775);
  // The number returned here is the one passed to engine.detail for each record.
  int detail = def.detail();
  def.field("DBB:Name", name, "@s25").at(52, 0);
  def.field("LOC:MONTHDAY", monthDay, "@s20").at(2050, 0);
  def.pageFooter(1000, 9000, 6000, 217);
  def.pageNumber("@pPage <<<#p").at(5250, 0);

  PageFolder folder;
  ReportEngine engine(def, folder);
  auto start = std::chrono::steady_clock::now();
  bool ok = engine.begin();
  double mbAt100 = 0, timeAt100 = 0;
  const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
  // With 32 details a page, 1,000 pages run 32,000 details. The loop stops at the first failure.
  for (int i = 0; ok && i < pages * perPage; ++i) {
    name = "Name number " + std::to_string(i + 1);
    // The day cycles from 1 to 28, so the detail number i = 30 gives "July, 3".
    monthDay = std::string(months[i % 12]) + ", " + std::to_string(i % 28 + 1);
    ok = engine.detail(detail);
    // The `mbAt100 == 0` test takes the sample only the first time the count is 100, even though
    // several details run while it stays there.
    if (engine.pageCount() == 100 && mbAt100 == 0) {
      mbAt100 = residentMb();
      timeAt100 = seconds(start);
    }
  }
  // end() is called only when every detail succeeded.
  ok = ok && engine.end();
  double total = seconds(start);
  double mbAtEnd = residentMb();
  if (!ok) std::printf("FAILED: %s\n", engine.error().c_str());
  std::printf("report engine: %d pages of %d details\n", engine.pageCount(), perPage);
  std::printf("%-28s %8.3f s  resident %7.2f MB\n", "at 100 pages", timeAt100, mbAt100);
  std::printf("%-28s %8.3f s  resident %7.2f MB\n", "at the end", total, mbAtEnd);
  // The per-page time is 0 when no page was made, which avoids dividing by zero.
  std::printf("%-28s %8.3f ms\n", "per page", engine.pageCount() ? total * 1000 / engine.pageCount() : 0.0);
  constexpr double kGoalMb = 3;
  // Memory counts as flat when it grows by at most 3 MB between page 100 and the end.
  const bool met = mbAtEnd - mbAt100 <= kGoalMb;
  std::printf("growth 100 pages -> end: %.2f MB (goal: at most %.0f MB) %s\n", mbAtEnd - mbAt100, kGoalMb,
              met ? "met" : "MISSED");
  return ok && met ? 0 : 1;
}
