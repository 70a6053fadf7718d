// How the layout check and the screenshots open this folder's windows that cannot simply be
// started by name (runtime/window/LayoutFixture.h), and the records they show. Compiled into
// the fixture library that only those programs link, never into the program itself.
#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "farm/BeefIndexCalc.h"
#include "farm/Calendar.h"
#include "farm/CalendarCalc.h"
#include "farm/IndexBeef.h"
#include "farm/StatsWindows.h"
#include "runtime/values/Date.h"
#include "runtime/window/LayoutFixture.h"
#include "runtime/window/Thread.h"

namespace trev {

// Two groups to show.
TREV_LAYOUT_FIXTURE(IndexBeefBrowse, {.data = [] {
                      // The file is open only around the two adds.
                      AccessDbBeefGroups().Open();
                      DbBeefGroupsFile& g = DbBeefGroups();
                      const char* names[] = {"Weaners", "Yearlings"};
                      // Group 1 is a weaning group (type 2) and group 2 a 12-months one (type 3).
                      // setIndexType gives each the description and day counts of its preset, as
                      // the group form would.
                      for (SHORT n = 1; n <= 2; ++n) {
                        // Cleared each time so that no field of the first group carries into the
                        // second.
                        g.clearBuffer();
                        g.rec.GroupNumber = n;
                        g.rec.GroupDescription = names[n - 1];
                        g.rec.IndexType = static_cast<SHORT>(n == 1 ? 2 : 3);
                        setIndexType(g.rec);
                        g.add();
                      }
                      AccessDbBeefGroups().Close();
                    }});

// As the groups list opens it for a new group.
TREV_LAYOUT_FIXTURE(IndexGroupUpdate, {.open = [] {
                      // The request is set before the call, so the form opens as it does for a new
                      // group.
                      ThreadRequest = request::Insert;
                      IndexGroupUpdate();
                    }});

// As the groups list opens it: a weaning group of two animals.
TREV_LAYOUT_FIXTURE(IndexEntryBrowse, {.data =
                                           [] {
                                             // One weaning group: setIndexType gives it 205
                                             // correction days and limits of 150 and 270.
                                             AccessDbBeefGroups().Open();
                                             DbBeefGroupsFile& g = DbBeefGroups();
                                             g.clearBuffer();
                                             g.rec.GroupNumber = 1;
                                             g.rec.GroupDescription = "Weaners";
                                             g.rec.IndexType = 2;
                                             setIndexType(g.rec);
                                             g.add();
                                             AccessDbBeefEntries().Open();
                                             DbBeefEntriesFile& e = DbBeefEntries();
                                             // Two animals, begun on 1 March and weighed on 1 and
                                             // 2 September. That is 184 and 185 days, inside the
                                             // 150 to 270 that the entry form demands. Their
                                             // weights go from 30 to 210 and from 31 to 230.
                                             for (int i = 0; i < 2; ++i) {
                                               e.clearBuffer();
                                               e.rec.GroupNumber = 1;
                                               e.rec.AnimalNumber = i ? "B7" : "A12";
                                               e.rec.BeginDate = DATE(3, 1, 2024);
                                               e.rec.WeightDate = DATE(9, 1, 2024) + i;
                                               e.rec.BeginWeight = static_cast<SHORT>(30 + i);
                                               e.rec.EndWeight = static_cast<SHORT>(210 + 20 * i);
                                               e.add();
                                             }
                                             BeefTotals t;
                                             // Runs the index calculation for group 1 with its 205
                                             // correction days, so the list opens on entries that
                                             // have been through it. The totals in t are not used
                                             // afterwards.
                                             RecalcBeefIndex(1, g.rec.CorrDays, t);
                                             AccessDbBeefEntries().Close();
                                             AccessDbBeefGroups().Close();
                                           },
                                       .open =
                                           [] {
                                             // Group 1 is read by its number into the groups
                                             // buffer before the list starts. The file closes only
                                             // after the list returns.
                                             DbBeefGroupsFile& g = DbBeefGroups();
                                             AccessDbBeefGroups().Open();
                                             g.clearBuffer();
                                             g.rec.GroupNumber = 1;
                                             g.get(DbBeefGroupsFile::KeyGroupNumber);
                                             IndexEntryBrowse();
                                             AccessDbBeefGroups().Close();
                                           }});

// As the entries list opens it for a new animal of a weaning group.
TREV_LAYOUT_FIXTURE(IndexEntryForm, {.open = [] {
                      // Only the groups buffer is set and no file is opened. The entry form takes
                      // its group number and its Min and Max strings (150 and 270 for type 2) from
                      // that buffer.
                      DbBeefGroupsRecord& g = DbBeefGroups().rec;
                      g.GroupNumber = 1;
                      g.IndexType = 2;
                      setIndexType(g);
                      ThreadRequest = request::Insert;
                      IndexEntryForm();
                    }});

namespace {
// Two projects, the first with three pairs.
void statsSampleData() {
  AccessStatsProjects().Open();
  StatsProjectsFile& p = StatsProjects();
  if (p.records() == 0) {
    const char* names[] = {"Rainfall and yield", "Feed and mass"};
    for (SHORT n = 1; n <= 2; ++n) {
      p.clearBuffer();
      p.rec.ProjNumber = n;
      p.rec.Description = names[n - 1];
      p.add();
    }
    AccessStatsEntries().Open();
    StatsEntriesFile& e = StatsEntries();
    const char* pairs[][2] = {{"1", "2"}, {"2", "4"}, {"3", "6.5"}};
    for (auto& xy : pairs) {
      e.clearBuffer();
      // All three pairs belong to project 1.
      e.rec.ProjNumber = 1;
      e.rec.XValue = Number::parse(xy[0]);
      e.rec.YValue = Number::parse(xy[1]);
      e.add();
    }
    AccessStatsEntries().Close();
  }
  AccessStatsProjects().Close();
}
}  // namespace

// No open step: only the sample records are given.
TREV_LAYOUT_FIXTURE(StatsProjects, {.data = statsSampleData});

// As the projects list opens it: the first project with its pairs.
TREV_LAYOUT_FIXTURE(ProjectEntries, {.data = statsSampleData, .open = [] {
                                       // Project 1 is read by its key into the projects buffer,
                                       // and the request is Select before the entries list starts.
                                       // The file closes after the list returns.
                                       AccessStatsProjects().Open();
                                       StatsProjectsFile& p = StatsProjects();
                                       p.clearBuffer();
                                       p.rec.ProjNumber = 1;
                                       p.get(StatsProjectsFile::KeyNumber);
                                       ThreadRequest = request::Select;
                                       ProjectEntries();
                                       AccessStatsProjects().Close();
                                     }});

// A month that starts on a Saturday and fills six rows, with a note on the selected day.
TREV_LAYOUT_FIXTURE(DiaryCalendar, {.data =
                                        [] {
                                          // The note is keyed by month and day with no year, 30
                                          // March, matching the 2024 date the calendar opens on.
                                          AccessDbBirth().Open();
                                          DbBirthFile& b = DbBirth();
                                          b.clearBuffer();
                                          b.rec.BirthMonthDay = monthDayKey(3, 30);
                                          b.rec.Month = "March";
                                          b.rec.Day = 30;
                                          b.rec.Name = "Vaccinate the heifers";
                                          b.add();
                                          AccessDbBirth().Close();
                                        },
                                    .open =
                                        [] {
                                          // The calendar opens on 30 March 2024, the day that
                                          // carries the note.
                                          LONG d = DATE(3, 30, 2024);
                                          DiaryCalendar(d);
                                        }});

// As the list opens it for a new date.
TREV_LAYOUT_FIXTURE(EditImportantDates, {.open = [] {
                      // An insert request, so the dates form opens for a new record.
                      ThreadRequest = request::Insert;
                      EditImportantDates();
                    }});

}  // namespace trev
