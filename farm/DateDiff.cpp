// The date-difference window: three date rows, the differences, Calculate and Exit.
#include <limits>

#include "core/model/DataModel.h"
#include "farm/DateDiff.h"
#include "farm/FarmForms.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

// Control numbers recorded while the window is built. The manager compares them with the accepted
// control and moves focus back with them.
struct DateDiffControls {
  int startDate, extraDays, endDate;
  int calculate, exit;
};

// The weekday, day, month and year of one date on its row, after its entry.
void dateRow(WindowDef& w, int row, const char* suffix, DateFields& f, const char* dayPicture,
             const char* yearPicture) {
  // Field names are the prefix plus the part: STARTWEEKDAY, OTHERDAY, ENDYEAR and so on.
  const std::string s = suffix;
  w.string(s + "WEEKDAY", f.weekday, "@s10").at(row, 2);
  w.string(s + "DAY", f.day, dayPicture).at(row, 3);
  w.string(s + "MONTH", f.month, "@s9").at(row, 4);
  w.string(s + "YEAR", f.year, yearPicture).at(row, 5);
}

WindowDef dateDiffWindow(DateDiffForm& v, DateDiffControls& c) {
  WindowDef w("Date difference");
  c.startDate = promptedEntry(w, 0, "Start date :", "STARTDATE", v.STARTDATE, "@D6")
                    .tip("Start date of basis date for calculation");
  dateRow(w, 0, "START", v.start, "@N-3", "@N-_5");  // a year shows without grouping
  c.extraDays = promptedEntry(w, 1, "Days :", "EXTRADAYS", v.EXTRADAYS, "@n-7b")
                    .tip("Number of days calculated from start date ( optional)");
  dateRow(w, 1, "OTHER", v.other, "@n-3b", "@n-_5b");
  c.endDate = promptedEntry(w, 2, "End date :", "ENDDATE", v.ENDDATE, "@D6")
                  .tip("End date to calculate number of days from start date");
  dateRow(w, 2, "END", v.end, "@N-3", "@N-_5");

  // Differences are 32-bit: the widest one, 1801 to 9999, still shows in full.
  promptedString(w, 3, "Days between dates :", "DIFFDAY", v.DIFFDAY, "@N-10");
  promptedString(w, 4, "Months between dates :", "DIFFMONTH", v.DIFFMONTH, "@N-6");
  w.prompt("Days :").equate("?YEARDAY:PROMPT").at(4, 2);
  w.string("YEARDAY", v.YEARDAY, "@N-6").at(4, 3);
  promptedString(w, 5, "Difference in years :", "DIFFYEAR", v.DIFFYEAR, "@N-6");
  w.prompt(" Months :").equate("?YEARMONTH:PROMPT").at(5, 2);
  w.string("YEARMONTH", v.YEARMONTH, "@N-6").at(5, 3);
  w.prompt("Days :").equate("?YEARDAY:2:PROMPT").at(5, 4);
  w.string("YEARDAY", v.YEARDAY, "@N-6").at(5, 5);

  calculateButtons(w, 6, 1, c.calculate, c.exit, "Exit", "?BUTTON1", "?BUTTON2");
  return w;
}

class DateDiffManager : public FormManager {
 public:
  DateDiffManager(Window& w, DateDiffForm& v, const DateDiffControls& c)
      : FormManager(w, formFrame("DateDiff", c.calculate, c.exit, RelateDbMonth)), v_(v), c_(c) {}

  // Takes the manager's language for the form's messages and makes sure the month names exist in
  // the current language before any entry.
  bool Opening() override {
    v_.language = language;
    ensureMonths(currentLanguage());
    return true;
  }

  int OnAccepted(int control) override {
    // Accepting the days works out the other row at once, without waiting for Calculate.
    if (control == c_.extraDays) {
      // The one 16-bit value beyond 32,767 days back is refused as a wider number is.
      if (v_.EXTRADAYS == std::numeric_limits<SHORT>::min()) {
        const std::string typed = window.contents(control);
        v_.EXTRADAYS = lastDays_;
        message(refusedEntryMessage(typed, "@n-7b", language), {}, icon::Exclamation);
        window.select(control);
        return level::Benign;
      }
      // Remembered for that restore. It starts at 0, before any days are accepted.
      lastDays_ = v_.EXTRADAYS;
      v_.calculateOther();
      window.display();
    }
    return FormManager::OnAccepted(control);
  }

 private:
  void calculate() override {
    UpdateFromControls();
    // calculate reports false when the start date is not before the end date. Focus then returns
    // to the start date, with the message in the form's language.
    if (!v_.calculate()) {
      window.select(c_.startDate);
      tell("Begindatum moet voor einddatum wees", "Start date must be before end date");
      return;
    }
    window.display();
  }

  DateDiffForm& v_;
  const DateDiffControls& c_;
  SHORT lastDays_ = 0;
};

}  // namespace

// runForm builds the window through dateDiffWindow and runs DateDiffManager on it.
void DateDiff() { runForm<DateDiffManager>("DateDiff", dateDiffWindow); }
TREV_PROCEDURE(DateDiff);
TREV_TOOL(DateDiff, {.menu = "?DATES",
                     .place = 1,
                     .equate = "?DATESDATEDIFFERENCE",
                     .text = "Date difference",
                     .textAf = "Datumverskil",
                     .help = "dates"});

}  // namespace trev
