// The diary calendar: a month grid placed by position (a click is found by the cells'
// positions), steps by year, month, week and day, and the notes of the selected day edited
// in the list.
#include "farm/Calendar.h"

#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "farm/CalendarCalc.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/EditInPlaceManager.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Strings.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

// Grid geometry in dialog units: a cell is 12 by 10, 15 apart across and 14 down, so that the
// ring around a day (15 square, from one unit above and left of it) covers no other day.
constexpr long kDayColour = 0xC06000;  // BGR: a mid blue
constexpr int kGridX = 6, kGridY = 36, kPitchX = 15, kPitchY = 14, kCellW = 12, kCellH = 10;

// Shared by reference by the window definition, the manager and the note editor. Controls bind to
// its fields, and the manager steers the window through the control numbers in c. It must outlive
// the window built from it.
struct CalendarState {
  LONG date = 0;
  std::array<FString<2>, kCalendarCells> cells{};
  FString<4> DROPYEAR;
  FString<2> DROPMONTH;
  // dayKey limits the note list's range and noteDay filters it by day. selectDay sets both, and
  // also noteDate, which the note editor copies into new and edited notes.
  FString<4> dayKey;
  BYTE noteDay = 0;  // the selected day: notes of other days sharing the key stay out
  LONG noteDate = 0;
  struct {
    // Control numbers, filled in by calendarWindow as each control is made. They stay 0 until
    // then.
    int ellipse = 0, prevYear = 0, nextYear = 0, prevMonth = 0, nextMonth = 0, prevWeek = 0, nextWeek = 0, prevDay = 0,
        nextDay = 0, today = 0, firstCell = 0, lastDate = 0, dropYear = 0, dropMonth = 0, importantDates = 0, exit = 0,
        list = 0, insert = 0, change = 0, remove = 0, region = 0, printDates = 0;
  } c;
};

// Builds the layout and records each control's number in s.c. Bound controls point at s's fields,
// so every change the manager makes to s shows on the next display.
WindowDef calendarWindow(CalendarState& s) {
  auto& c = s.c;
  WindowDef w("Calendar");
  w.statusWidths = {-1};
  // The highlight lies around the selected cell; it and the region are drawn over the grid.
  c.ellipse = w.ellipse().equate("?ELLIPSE").geometry(kGridX - 1, kGridY - 1, 15, 15).fontColor(color::Red).overlay();
  // One row of back button, label and forward button. The control numbers are written through b
  // and n.
  auto step = [&](int row, const char* back, const char* backTip, const char* label, const char* labelEq,
                  const char* on, const char* onTip, int& b, int& n) {
    // Rows lie 16 units apart from y 6, so row 3 sits at y 54 and the Today button follows at y
    // 72.
    const int y = 6 + row * 16;
    b = w.button("<").equate(back).tip(backTip).geometry(112, y, 14, 14);
    w.label(label).equate(labelEq).geometry(132, y + 2, 56, 10);
    n = w.button(">").equate(on).tip(onTip).geometry(198, y, 14, 14);
  };
  step(0, "?PREVIOUSYEAR", "Previous year.", "Years", "?STRING1", "?NEXTYEAR", "Next year.", c.prevYear, c.nextYear);
  step(1, "?PREVIOUSMONTH", "Previous month.", "Months", "?STRING2", "?NEXTMONTH", "Next month.", c.prevMonth,
       c.nextMonth);
  step(2, "?PREVIOUSWEEK", "Previous week.", "Weeks", "?STRING3", "?NEXTWEEK", "Next week.", c.prevWeek, c.nextWeek);
  step(3, "?PREVIOUSDAY", "Previous Day.", "Days", "?STRING4", "?NEXTDAY", "Next day.", c.prevDay, c.nextDay);
  c.today = w.button("Today").equate("?TODAYBUTTON").tip("Today's date.").geometry(112, 72, 100, 14);
  static const char* const heads[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  // Weekday heads sit 12 units above the grid, one per column, with equates ?STRING5 to ?STRING11
  // after the step labels' ?STRING1 to ?STRING4.
  for (int i = 0; i < 7; ++i)
    w.label(heads[i])
        .equate("?STRING" + std::to_string(5 + i))
        .geometry(kGridX + i * kPitchX, kGridY - 12, kPitchX, kCellH);
  // The window code reaches cell i as firstCell + i, so the 42 cells are made one after another
  // with no other control between them.
  for (int i = 0; i < kCalendarCells; ++i) {
    // Cells in between are named by 1-based position, from ?DV:LOCDAY_2 to ?DV:LOCDAY_41.
    const std::string eq = i == 0                    ? "?FIRSTDAY"
                           : i == kCalendarCells - 1 ? "?LASTDAY"
                                                     : "?DV:LOCDAY_" + std::to_string(i + 1);
    // Blue days: the selected one's inverted colour (orange) still reads on the window.
    const int n = w.string("DV:LOCDAY", s.cells[static_cast<std::size_t>(i)], "@s2b")
                      .equate(eq)
                      .fontColor(kDayColour)
                      .geometry(kGridX + (i % 7) * kPitchX, kGridY + (i / 7) * kPitchY, kCellW, kCellH);
    if (i == 0) c.firstCell = n;
  }
  // The selected date shows 2 units below the sixth row, at y 36 + 84 + 2 = 122.
  c.lastDate =
      w.string("LASTDATE", s.date, "@D4").equate("?LASTDATE").geometry(kGridX, kGridY + 6 * kPitchY + 2, 98, 10);
  c.dropYear = w.dropList("DROPYEAR", s.DROPYEAR, "@s4").equate("?DROPYEAR").geometry(kGridX, 6, 44, 12);
  c.dropMonth = w.dropList("DROPMONTH", s.DROPMONTH, "@s2").equate("?DROPMONTH").geometry(kGridX + 50, 6, 36, 12);
  c.importantDates = w.button("Important dates").equate("?BUTTON15").tip("Important dates").geometry(112, 90, 100, 14);
  c.exit = w.button("Exit").equate("?BUTTON14").geometry(112, 126, 100, 14);
  c.list = w.list("?LIST").column(ColumnDef("Note", 100, 'L', "@s25")).geometry(220, 6, 172, 112);
  c.insert = w.button("&Insert").equate("?INSERT").tip("Add another Important Date").geometry(220, 122, 56, 14);
  c.change = w.button("&Change").equate("?CHANGE").tip("Edit the highlighted record").geometry(278, 122, 56, 14);
  c.remove = w.button("&Delete").equate("?DELETE").tip("Remove the highlighted record").geometry(336, 122, 56, 14);
  // Covers all six rows and seven columns: 6 * 15 + 12 = 102 wide and 5 * 14 + 10 = 80 high.
  // Clicks anywhere on the grid arrive through it.
  c.region =
      w.region().equate("?DATESREGION").geometry(kGridX, kGridY, 6 * kPitchX + kCellW, 5 * kPitchY + kCellH).overlay();
  // The printed list shows only once its procedure is part of the program.
  c.printDates = w.button("&Important Dates")
                     .equate("?PRINTDATES")
                     .tip("Print a list of important dates")
                     .hidden()
                     .geometry(112, 108, 100, 14);
  return w;
}

class CalendarWindow;

// A note takes the selected day, its month named in the language of the moment.
class NoteEditor : public EditInPlaceManager {
 public:
  explicit NoteEditor(CalendarState& s) : s_(s) {}
  // Each editor event sets the note's day and month name again from the selected date, and returns
  // 0.
  int TakeEditorEvent(int, int, int) override {
    prime();
    return 0;
  }
  // A new note also gets the selected day's key, so it falls inside the list's range limit.
  void PrimeRecord() override {
    prime();
    DbBirth().rec.BirthMonthDay = s_.dayKey;
  }

 private:
  // Reads noteDate, which selectDay sets, so a note carries the day shown on the grid.
  void prime() {
    DbBirthRecord& b = DbBirth().rec;
    b.Day = static_cast<BYTE>(DAY(s_.noteDate));
    b.Month = monthNameIn(MONTH(s_.noteDate), currentLanguage());
  }
  CalendarState& s_;
};

// Runs the calendar: turns step buttons, drop-down choices and grid clicks into a new date,
// redraws the grid through fillCalendar, and keeps the note list on the selected day.
class CalendarWindow : public WindowManager {
 public:
  CalendarWindow(Window& w, CalendarState& s)
      : WindowManager(w, browseFrame("DiaryCalendar", 0, RelateDbBirth, s.c.list, "CalWindow")), s_(s), eip_(s) {}

  // True once the window saw CloseDown. DiaryCalendar then returns 0 instead of the date.
  bool shutDown() const { return shutDown_; }

  // A non-zero level from the base stops here. Otherwise the browse is tied to the list, the note
  // editor and the three edit buttons.
  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    brw_.Init(s_.c.list, view_, RelateDbBirth(), *this);
    brw_.EIP = &eip_;
    brw_.ASKPROCEDURE = 0;
    brw_.INSERTCONTROL = s_.c.insert;
    brw_.CHANGECONTROL = s_.c.change;
    brw_.DELETECONTROL = s_.c.remove;
    return level::Benign;
  }

  // Reads back where each cell was placed so that clickDay can find the cell under a click. It
  // also fills both drop-downs before the first fill of the grid.
  bool Opening() override {
    for (int i = 0; i < kCalendarCells; ++i) {
      const int n = s_.c.firstCell + i;
      cells_.push_back(
          {static_cast<int>(window.propNum(n, prop::XPos)), static_cast<int>(window.propNum(n, prop::YPos))});
    }
    std::vector<std::vector<std::string>> years, months;
    for (const std::string& y : calendarYears(s_.date)) years.push_back({y});
    // Months show as "01" to "12", matching the text selectDay writes into DROPMONTH.
    for (int m = 1; m <= 12; ++m) months.push_back({Picture("@N02").format(Number(static_cast<long long>(m)))});
    window.setRows(s_.c.dropYear, std::move(years));
    window.setRows(s_.c.dropMonth, std::move(months));
    if (findProcedure("PrintDates")) window.unhide(s_.c.printDates);
    fillCalendar(false);  // the list is set up next, on the day chosen here
    return true;
  }

  // The key order groups notes by month-and-day text. A key such as "115" serves both 15 January
  // and 5 November, so the Day filter keeps only the selected day. selectDay sets both values
  // before it resets the browse.
  void BrowseSetup() override {
    brw_.AddSortOrder(DbBirthFile::BirthMonthDayKey);
    brw_.AddRangeLimit("DBB:BirthMonthDay", Var(s_.dayKey));
    brw_.SetFilter(Filter().where("DBB:Day", Cmp::Eq, Var(s_.noteDay)));
    brw_.AddField("DBB:Name");
  }

  int OnAccepted(int control) override {
    auto& c = s_.c;
    // Year and month steps go straight to fillCalendar, whose date check catches a step that gave
    // no date.
    if (control == c.prevYear || control == c.nextYear) {
      s_.date = stepYears(s_.date, control == c.nextYear ? 1 : -1);
      fillCalendar();
    } else if (control == c.prevMonth || control == c.nextMonth) {
      s_.date = stepMonths(s_.date, control == c.nextMonth ? 1 : -1);
      fillCalendar();
    } else if (control == c.prevWeek || control == c.nextWeek) {
      // Week and day steps go through moveTo, which ignores a date outside the runtime's range:
      // the day before 1 January 1801 leaves the date unchanged.
      moveTo(s_.date + (control == c.nextWeek ? 7 : -7));
    } else if (control == c.prevDay || control == c.nextDay) {
      moveTo(s_.date + (control == c.nextDay ? 1 : -1));
    } else if (control == c.today) {
      moveTo(TODAY());
    }
    // The base handling runs after the date steps and before the launch and exit actions below.
    const int l = WindowManager::OnAccepted(control);
    if (control == c.importantDates || control == c.printDates) {
      // The bound fields take what the controls hold before another procedure starts. The browse
      // is reset afterwards.
      UpdateFromControls();
      if (control == c.importantDates)
        START(BrowseImportantDates, 25000);
      else if (const Procedure* p = findProcedure("PrintDates"))
        START(*p, 25000);
      Reset(true);
    } else if (control == c.exit) {
      UpdateFromControls();
      // Exit posts a close instead of closing at once. shutDown_ stays false, so DiaryCalendar
      // returns the selected date.
      window.post(ev::CloseWindow);
    }
    return l;
  }

  // The chosen row's text is the number: choosing year "2030" keeps the month and day. DATE runs a
  // day the new month lacks into the next month, as stepMonths does.
  int OnNewSelection(int control) override {
    if (control == s_.c.dropYear || control == s_.c.dropMonth) {
      const int row = window.choice(control);
      // Row 0, or a row past the end, means no usable choice, and nothing moves.
      if (row >= 1 && row <= window.rowCount(control)) {
        const int chosen = std::atoi(window.row(control, row).at(0).c_str());
        const LONG d = control == s_.c.dropYear ? DATE(MONTH(s_.date), DAY(s_.date), chosen)
                                                : DATE(chosen, DAY(s_.date), YEAR(s_.date));
        moveTo(d);
      }
    }
    return WindowManager::OnNewSelection(control);
  }

  int OnFieldEvent(int event, int control) override {
    // Only a mouse press on the region picks a day. Its window position is matched against the
    // positions Opening recorded.
    if (control == s_.c.region && event == ev::MouseDown) clickDay(window.mouseX(), window.mouseY());
    return WindowManager::OnFieldEvent(event, control);
  }

  int OnWindowEvent(int event) override {
    if (event == ev::CloseDown) shutDown_ = true;
    return WindowManager::OnWindowEvent(event);
  }

  // Empties both drop-downs before the base tears the window down.
  int Kill() override {
    window.setRows(s_.c.dropYear, {});
    window.setRows(s_.c.dropMonth, {});
    return WindowManager::Kill();
  }

 private:
  // A step that leaves the days the runtime's dates hold changes nothing.
  void moveTo(LONG d) {
    if (d < 4 || d > DATE(12, 31, 9999)) return;
    s_.date = d;
    fillCalendar();
  }

  // The grid comes from the date. The previously inverted cell is restored before the new one is
  // chosen. selectedCell is 1-based: cell 13 is control firstCell + 12.
  void fillCalendar(bool reset = true) {
    if (!s_.date) s_.date = TODAY();  // a month step beyond 9999 gave no date
    const CalendarGrid g = calendarGrid(s_.date);
    for (int i = 0; i < kCalendarCells; ++i) {
      const int day = g.days[static_cast<std::size_t>(i)];
      // Cells outside the month get empty text, which clickDay and selectDay read as day 0.
      s_.cells[static_cast<std::size_t>(i)] = day ? std::to_string(day) : std::string();
    }
    restoreCell();
    selected_ = s_.c.firstCell + g.selectedCell - 1;
    selectDay(reset);
  }

  void clickDay(int x, int y) {
    const int i = cellAt(cells_, x, y);
    // A miss, or a blank cell whose text reads as 0, changes nothing.
    if (i < 0 || std::atoi(s_.cells[static_cast<std::size_t>(i)].trimmed().c_str()) <= 0) return;
    restoreCell();
    selected_ = s_.c.firstCell + i;
    selectDay(true);
  }

  // XOR with 0xFFFFFF flips every colour channel, and flipping twice restores the colour.
  // inverted_ records the one cell flipped, so restoreCell undoes it exactly once.
  void invert(int cell) { window.setFontColor(cell, window.propNum(cell, prop::FontColor) ^ 0xFFFFFF); }

  // 0 marks that no cell is flipped.
  void restoreCell() {
    if (inverted_) invert(inverted_);
    inverted_ = 0;
  }

  // Hides the ring while it moves and inverts the chosen cell. It then rebuilds the date from that
  // cell's day and sets the status bar, drop-downs, note key and filter day. A browse reset
  // follows only when asked, since Opening calls this before the list is set up.
  void selectDay(bool reset) {
    const int e = s_.c.ellipse;
    window.hide(e);
    const long x = window.propNum(selected_, prop::XPos), y = window.propNum(selected_, prop::YPos);
    const int day = std::atoi(s_.cells[static_cast<std::size_t>(selected_ - s_.c.firstCell)].trimmed().c_str());
    invert(selected_);
    inverted_ = selected_;
    window.setProp(e, prop::XPos, x - 1);
    window.setProp(e, prop::YPos, y - 1);
    window.setProp(e, prop::Width, 15L);
    window.setProp(e, prop::Height, 15L);
    window.unhide(e);
    // Month and year stay, and only the day comes from the cell: clicking 17 while on 3 May gives
    // 17 May.
    s_.date = DATE(MONTH(s_.date), day, YEAR(s_.date));
    window.setStatus(1, CLIP(Picture("@D4").format(Number(static_cast<long long>(s_.date)))));
    s_.DROPYEAR = Picture("@N04").format(Number(static_cast<long long>(YEAR(s_.date))));
    s_.DROPMONTH = Picture("@N02").format(Number(static_cast<long long>(MONTH(s_.date))));
    // 5 March gives "35", the form the notes are stored under.
    s_.dayKey = monthDayKey(MONTH(s_.date), DAY(s_.date));
    s_.noteDay = static_cast<BYTE>(DAY(s_.date));
    s_.noteDate = s_.date;
    window.display();
    if (reset) Reset(true);
  }

  CalendarState& s_;
  ViewManager view_{DbBirth()};
  BrowseManager brw_;
  NoteEditor eip_;
  std::vector<CellPosition> cells_;
  int selected_ = 0, inverted_ = 0;
  bool shutDown_ = false;
};

}  // namespace

// The date is read once through calendarStart. The state lives on this stack frame for the whole
// run, and Run's result goes to ThreadResponse as a byte.
LONG DiaryCalendar(LONG& date) {
  CalendarState s;
  s.date = calendarStart(date, TODAY());
  Window window(calendarWindow(s), "DiaryCalendar");
  CalendarWindow manager(window, s);
  ThreadResponse = static_cast<BYTE>(manager.Run());
  // 0 when the program shut the window down, else the date last selected.
  return manager.shutDown() ? 0 : s.date;
}

// Opens on today and leaves the returned date unused.
void StartCalendar() {
  LONG today = TODAY();
  DiaryCalendar(today);
}
TREV_PROCEDURE(StartCalendar);
TREV_TOOL(StartCalendar, {.menu = "?DATES",
                          .place = 2,
                          .equate = "?DATESCALENDER",
                          .text = "Calender",
                          .textAf = "Kalender",
                          .toolbar = 4,
                          .icon = "Diary.ico",
                          .tip = "Calendar",
                          .tipAf = "Kalender",
                          .help = "dates",
                          .files = {"DbBirth", "DbMonth"}});

// Builds the layout against a static state, which outlives any call.
TREV_WINDOW_DEF(DiaryCalendar, "CalWindow", [] {
  static CalendarState s;
  return calendarWindow(s);
});

}  // namespace trev
