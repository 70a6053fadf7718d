// The form of one important date: its month is looked up by name and its day checked against
// the month before the month-and-day key is written.
#include "farm/Calendar.h"

#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "farm/BrowseMonth.h"
#include "farm/CalendarCalc.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/UpdateFormManager.h"
#include "runtime/values/Strings.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

namespace {

struct DateFormControls {
  int name = 0, month = 0, day = 0, ok = 0, cancel = 0;
};

WindowDef dateFormWindow(DateFormControls& c) {
  DbBirthRecord& b = DbBirth().rec;
  WindowDef w("Important Date");
  w.resizable = true;
  w.width = 230;  // the longest caption, "Skep 'n nuwe belangrike datum", in full
  w.sheet("?SHEET1").at(0, 0, 1, 3);
  w.tab("General").equate("?TAB1");
  w.prompt("&Name .:").equate("?DBB:NAME:PROMPT").at(0, 0);
  c.name = w.entry("DBB:Name", Var(b.Name), "@s25").at(0, 1);
  w.prompt("&Month .:").equate("?DBB:MONTH:PROMPT").at(1, 0);
  c.month = w.entry("DBB:Month", Var(b.Month), "@s10").at(1, 1);
  w.prompt("&Day .:").equate("?DBB:DAY:PROMPT").at(2, 0);
  c.day = w.entry("DBB:Day", Var(b.Day), "@n3").at(2, 1);
  w.end();
  w.end();
  c.ok = w.button("OK").equate("?OK").tip("Save changes and Close the Window").defaultButton().at(1, 1);
  c.cancel = w.button("Cancel").equate("?CANCEL").tip("Cancel changes and Close the Window").at(1, 2);
  return w;
}

// The month's number by its name: the month table first, then the twelve English and twelve
// Afrikaans names, so a table filled in the other language still knows the month.
int monthNumberOf(std::string_view name) {
  if (CLIP(std::string(name)).empty()) return 0;
  DbMonthFile& m = DbMonth();
  m.clearBuffer();
  m.rec.Description = name;
  if (m.get(DbMonthFile::DescriptionKey) == 0 && m.rec.MonthNr >= 1 && m.rec.MonthNr <= 12)
    return static_cast<int>(m.rec.MonthNr);
  return monthNumberByName(name);
}

class DateForm : public UpdateFormManager {
 public:
  DateForm(Window& w, const DateFormControls& c)
      : UpdateFormManager(w, {.procedure = "EditImportantDates",
                              .label = "QuickWindow",
                              .kind = skin::Form,
                              .okControl = c.ok,
                              .cancelControl = c.cancel,
                              .primary = []() -> RelationManager& { return RelateDbBirth(); }}),
        c_(c) {
    AddFileToUpdate(AccessDbBirth());
  }

  int OpenFiles() override {
    if (int l = UpdateFormManager::OpenFiles()) return l;
    monthsOpen_ = AccessDbMonth().Open() == level::Benign;
    return level::Benign;
  }

  int CloseFiles() override {
    if (monthsOpen_) AccessDbMonth().Close();
    monthsOpen_ = false;
    return UpdateFormManager::CloseFiles();
  }

  bool Opening() override {
    const bool af = language == 2;
    switch (REQUEST) {
      case request::Insert:
        window.setCaption(af ? "Skep 'n nuwe belangrike datum" : "Create a New Important Date");
        break;
      case request::Change:
        window.setCaption(af ? "Verander die belangrike datum" : "Change the Important Date");
        break;
      case request::View: window.setCaption(af ? "Bekyk rekord" : "View Record"); break;
      default: break;
    }
    return true;
  }

  int OnAccepted(int control) override {
    if (control == c_.ok && REQUEST == request::View) {
      window.post(ev::CloseWindow);
      return level::Notify;
    }
    if (control == c_.ok && OKCONTROL && (REQUEST == request::Insert || REQUEST == request::Change)) {
      UpdateFromControls();
      if (!setBirthMonthDay()) return level::Notify;
    }
    const int l = UpdateFormManager::OnAccepted(control);
    if (control == c_.month && !inAcceptAll) lookUpMonth();
    return l;
  }

 private:
  // What is typed as the month: a name known in either language stands; any other opens the
  // month list, and a month picked there replaces it.
  void lookUpMonth() {
    DbBirthRecord& b = DbBirth().rec;
    if (b.Month.trimmed().empty() && !window.propNum(c_.month, prop::Required)) return;
    if (monthNumberOf(b.Month.trimmed())) {
      Reset(true);
      return;
    }
    const RecordCopy mine = DbBirth().saveBuffer();
    ThreadRequest = request::Select;
    BrowseMonth();
    const int response = ThreadResponse;
    DbBirth().restoreBuffer(mine);
    if (response == response::Completed) {
      DbBirth().rec.Month = DbMonth().rec.Description;
      window.display();
      Reset(true);
    } else {
      window.select(c_.month);
    }
  }

  // The key from the month's number and the day; false (the user told, nothing written) when
  // the month is unknown or the day does not lie in it.
  bool setBirthMonthDay() {
    DbBirthRecord& b = DbBirth().rec;
    const int month = monthNumberOf(b.Month.trimmed());
    if (!month) {
      tell("Tik asseblief 'n geldige maand in", "Please enter a valid month");
      window.select(c_.month);
      return false;
    }
    if (auto wrong = dayOutOfMonth(b.Day, month, language)) {
      message(*wrong, {}, icon::None, button::Ok);
      window.select(c_.day);
      return false;
    }
    b.BirthMonthDay = monthDayKey(month, b.Day);
    return true;
  }

  const DateFormControls& c_;
  bool monthsOpen_ = false;
};

}  // namespace

void EditImportantDates() { runForm<DateForm>("EditImportantDates", dateFormWindow); }

TREV_WINDOW_DEF(EditImportantDates, "QuickWindow", [] {
  static DateFormControls c;
  return dateFormWindow(c);
});

}  // namespace trev
