// The printed list of one beef-index group: its animals in animal-number order with the stored
// days, weights, gain and index, then the sums and averages of the lines printed.
#include "core/model/DataModel.h"
#include "core/preview/ReportManager.h"
#include "core/preview/ReportRegistry.h"
#include "runtime/report/ReportFont.h"
#include "runtime/values/Picture.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"

namespace trev {

namespace {

// The number columns: each detail field and its sum and average share the column's right edge.
struct BeefColumn {
  const char* field;
  Var value;
  int x;        // the detail's left edge
  bool summed;  // days, weights and gain are summed; the index only shown
};

int pictureSpan(const ReportDef& r, const char* picture) {
  return pictureWidth(r.font, r.fontSize, Picture(picture).width());
}

ReportDef beefIndexReport(DbBeefGroupsRecord& g, DbBeefEntriesRecord& e, int& detail) {
  ReportDef r("BeefIndexReport");
  // The details start under the page header (1000 + 1300), not across its column headings,
  // and end where the page footer starts.
  r.body(1000, 2300, 6000, 6700);
  const int column = pictureSpan(r, "@N4B");

  r.pageHeader(1000, 1000, 6000, 1300);
  r.label("Group number :").at(63, 94);
  r.field("DBI:GroupNumber", g.GroupNumber, "@n3").at(1125, 94);
  r.label("Group description :").at(1833, 94);
  r.field("DBI:GroupDescription", g.GroupDescription, "@s16").at(3188, 94);
  r.label("Index type :").at(313, 302);
  r.field("DBI:IndexDescription", g.IndexDescription, "@s16").at(1219, 302);
  r.label("Minimum days").at(115, 552);
  // An own index type may count a thousand days or more.
  r.field("DBI:MinDays", g.MinDays, "@N6B").at(385, 750).width(column);
  r.label("Corrected days ").at(1729, 552);
  r.field("DBI:CorrDays", g.CorrDays, "@N6B").at(2063, 760).width(column);
  r.label("Maximum days").at(3417, 552);
  r.field("DBI:MaxDays", g.MaxDays, "@N6B").at(3740, 750).width(column);

  const BeefColumn columns[] = {
      {"DBE:Days", Var(e.Days), 2292, true},
      {"DBE:BeginWeight", Var(e.BeginWeight), 3033, true},
      {"DBE:EndWeight", Var(e.EndWeight), 3633, true},
      {"DBE:CorrWeight", Var(e.CorrWeight), 4117, true},
      {"DBE:ADG", Var(e.ADG), 4625, true},
      {"DBE:Index", Var(e.Index), 5225, false},
  };
  r.label("Ani #").at(115, 948);
  r.label("Begin date").at(533, 948);
  r.label("Wt date").at(1400, 950);
  // Right-aligned headings end where their column's figures end.
  const struct {
    const char* text;
    int x;
  } headings[] = {{"Days", 2333}, {"Begin wt", 2825}, {"End wt", 3550}, {"Corr", 4192}, {"ADG", 4692}, {"Index", 5242}};
  for (std::size_t i = 0; i < std::size(headings); ++i) {
    const int right = columns[i].x + column;
    r.label(headings[i].text).at(headings[i].x, 948).width(std::max(0, right - headings[i].x)).align('R');
  }
  r.line(0, 1200, 6000, 0);

  detail = r.detail();
  r.field("DBE:AnimalNumber", e.AnimalNumber, "@s6").at(42, 0);
  r.field("DBE:BeginDate", e.BeginDate, "@D6B").at(533, 0);
  r.field("DBE:WeightDate", e.WeightDate, "@D6B").at(1367, 0);
  // Four places show "####" for a gain of 1,000 g a day: the figures print six wide, ending
  // where four would.
  for (const BeefColumn& c : columns) r.field(c.field, c.value, "@N6B").at(c.x, 0).width(column);

  // After the last line. Sums of a large group pass four places (36 animals of 300 days are
  // 10,800): they print seven wide, ending on their column's right edge.
  r.footer(600);
  r.line(0, 60, 6000, 0);
  r.label("Total .:").at(383, 175);
  for (const BeefColumn& c : columns)
    if (c.summed) r.total(Total::Sum, c.field, c.value, "@N7B", detail).at(c.x, 175).width(column);
  r.label("Average .:").at(242, 367);
  for (const BeefColumn& c : columns)
    if (c.summed) r.total(Total::Average, c.field, c.value, "@N6B", detail).at(c.x, 367).width(column);

  // The animals printed so far, on every page; six wide so that a large group still shows.
  r.pageFooter(1000, 9000, 6000, 542);
  r.label("Animals :").at(73, 104);
  r.total(Total::Count, "DBE:AnimalNumber", e.AnimalNumber, "@N6B", detail).at(775, 100).width(pictureSpan(r, "@N3B"));
  return r;
}

}  // namespace

// The group is the one in this thread's group buffer, as the entries list leaves it.
void BeefIndexReport() {
  int detail = 0;
  ReportDef report = beefIndexReport(DbBeefGroups().rec, DbBeefEntries().rec, detail);
  SHORT group = DbBeefGroups().rec.GroupNumber;
  ViewManager view(DbBeefEntries());
  view.AddSortOrder(DbBeefEntriesFile::KeyGroup);
  view.AppendOrder("DBE:AnimalNumber");
  view.AddRangeLimit("DBE:GroupNumber", Var(group));
  StringStep step(Var(DbBeefEntries().rec.AnimalNumber));
  runReport("BeefIndexReport",
            {.report = report, .detail = detail, .view = view, .step = &step, .primary = RelateDbBeefEntries});
}
TREV_PROCEDURE(BeefIndexReport);
TREV_WINDOW_DEF(BeefIndexReport, "ProgressWindow", ReportProgressWindow);
TREV_REPORT_DEF(BeefIndexReport, [] {
  static DbBeefGroupsRecord g{};
  static DbBeefEntriesRecord e{};
  int detail = 0;
  return beefIndexReport(g, e, detail);
});

}  // namespace trev
