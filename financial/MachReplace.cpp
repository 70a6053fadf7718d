// The machine-replacement tool: the list of machines (`MachReplace`) with its form
// (`MachInsert`), and a machine's yearly entries (`MEntriesBrowse`) with the forms that create
// them one year after the other (`MEntryInsert`) and change one (`MEntryChange`). Each time the
// entries change, the list computes the present values again and shows the optimum year.
#include <iostream>
#include <string>

#include "core/forms/DerivedSave.h"
#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "financial/MachReplacementCalc.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/UpdateFormManager.h"
#include "runtime/window/LayoutFixture.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

void MachReplace();
void MachInsert();
void MEntriesBrowse(LONG machNumber);
void MEntryInsert(LONG machNumber, LONG yearsToEnter, LONG year);
void MEntryChange();

namespace {

constexpr const char* kRate = "@N5.2B";
constexpr const char* kMoney = "@N12.2B";

// ---------------------------------------------------------------- the list of machines

WindowDef machReplaceWindow() {
  WindowDef w("Machines");
  w.sheet("?SHEET1").at(0, 0, 1, 5);
  w.tab("Number").equate("?TAB1");
  w.list("?LIST")
      .column([] {
        ColumnDef c("Mach No", 36, 'R', "@N4");
        c.headerAlign = 'R';
        return c;
      }())
      .column(ColumnDef("Description", 90, 'L', "@s20"));
  w.end();
  w.end();
  w.button("&Insert").equate("?INSERT").at(1, 0);
  // A change is reached by a double click on a row.
  w.button("&Change").equate("?CHANGE").at(1, 1).hidden();
  w.button("&Delete").equate("?DELETE").at(1, 2);
  w.button("&Select").equate("?SELECT").at(1, 3);
  w.button("Close").equate("?CLOSE").at(1, 4);
  return w;
}

class MachReplaceManager : public WindowManager {
 public:
  explicit MachReplaceManager(Window& w)
      : WindowManager(w, browseFrame("MachReplace", w.number("?CLOSE"), RelateDbMachine, w.number("?LIST"))) {}

  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles(); l != level::Benign) return l;
    brw_.Init(window.number("?LIST"), view_, RelateDbMachine(), *this);
    brw_.INSERTCONTROL = window.number("?INSERT");
    brw_.CHANGECONTROL = window.number("?CHANGE");
    brw_.DELETECONTROL = window.number("?DELETE");
    brw_.SELECTCONTROL = window.number("?SELECT");
    brw_.FILELOADED = 1;
    return level::Benign;
  }

  void BrowseSetup() override {
    brw_.AddSortOrder(DbMachineFile::KeyMachNumber);
    locator_.Init(0, "DBM:MachNumber", true, brw_);
    brw_.AddLocator(locator_);
    brw_.AddField("DBM:MachNumber");
    brw_.AddField("DBM:Description");
    brw_.ASKPROCEDURE = 1;
  }

  int RunUpdateProcedure(int, int request) override {
    ThreadRequest = static_cast<BYTE>(request);
    MachInsert();
    return ThreadResponse;
  }

  int OnAccepted(int control) override {
    int level = WindowManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == window.number("?SELECT")) {
      UpdateFromControls();
      if (brw_.UpdateBuffer() == 0) MEntriesBrowse(DbMachine().rec.MachNumber);
      Reset(true);
    }
    return level::Benign;
  }

 private:
  ViewManager view_{DbMachine()};
  BrowseManager brw_;
  EntryLocator locator_;
};

// ---------------------------------------------------------------- the machine form

// The radios' captions, in the order of the methods' numbers (deprMethod::None first).
const char* const kMethods[] = {"None", "Straight line", "Reduced balance", "Changing rates - 3 years",
                                "Capital improvement 100%"};

struct MachFormControls {
  int method, salvage, rate1, rate2, rate3, ratesPrompt, medium, life, ok, cancel;
};

WindowDef machInsertWindow(MachFormControls& c) {
  DbMachineRecord& m = DbMachine().rec;
  WindowDef w("Machine parameters");
  promptedString(w, 0, "Number :", "DBM:MachNumber", Var(m.MachNumber), "@N4");
  promptedEntry(w, 1, "Description :", "DBM:Description", Var(m.Description), "@s20");
  c.life = promptedEntry(w, 2, "Life Expectancy :", "DBM:LifeExpectancy", Var(m.LifeExpectancy), "@N4B")
               .tip("Life expectancy in years");
  promptedEntry(w, 3, "Purchase Price :", "DBM:PurchasePrice", Var(m.PurchasePrice), kMoney);
  promptedEntry(w, 4, "Inflation % :", "DBM:InflationRate", Var(m.InflationRate), kRate).tip("Percentage per year");
  c.medium = promptedEntry(w, 5, "Medium-term % :", "DBM:MediumRate", Var(m.MediumRate), kRate)
                 .tip("Expected gain on an investment");
  promptedEntry(w, 6, "Tax % :", "DBM:TaxRate", Var(m.TaxRate), kRate).tip("Percentage per year");
  c.method = w.option("Depreciation method", "DBM:DeprMethod", Var(m.DeprMethod)).at(7, 0, 1, 4);
  for (int i = 0; i < 5; ++i)
    w.radio(kMethods[i], deprMethod::None + i).equate("?DBM:DeprMethod:RADIO" + std::to_string(i + 1));
  w.end();
  w.prompt("Salvage Value :").equate("?DBM:SalvageValue:PROMPT").at(8, 0).hidden();
  c.salvage = w.entry("DBM:SalvageValue", Var(m.SalvageValue), kMoney).at(8, 1).hidden();
  c.ratesPrompt = w.prompt("Depreciation % :").equate("?DBM:DeprRate1:PROMPT").at(9, 0).hidden();
  c.rate1 = w.entry("DBM:DeprRate1", Var(m.DeprRate1), kRate).at(9, 1).hidden();
  c.rate2 = w.entry("DBM:DeprRate2", Var(m.DeprRate2), kRate).at(9, 2).hidden();
  c.rate3 = w.entry("DBM:DeprRate3", Var(m.DeprRate3), kRate).at(9, 3).hidden();
  c.ok = w.button("OK").equate("?OK").at(10, 2).defaultButton();
  c.cancel = w.button("Cancel").equate("?CANCEL").at(10, 3);
  return w;
}

class MachInsertManager : public UpdateFormManager {
 public:
  MachInsertManager(Window& w, MachFormControls& c)
      : UpdateFormManager(w, formFrame("MachInsert", c.ok, c.cancel, RelateDbMachine)), c_(c) {
    AddFileToUpdate(AccessDbMachine());
  }

  int OnWindowEvent(int event) override {
    if (event == ev::OpenWindow) ShowDeprRates();
    return UpdateFormManager::OnWindowEvent(event);
  }

  int OnAccepted(int control) override {
    if (control == c_.ok && REQUEST != request::View) {
      UpdateFromControls();
      const DbMachineRecord& m = DbMachine().rec;
      if (m.DeprMethod == deprMethod::ThreeRates &&
          Number(m.DeprRate1) + Number(m.DeprRate2) + Number(m.DeprRate3) > Number(100))
        message(bilingual(language, "Totaal is meer as 100 %", "Sum of rates more than 100 %"), {}, icon::None,
                button::Ok);
      // What the calculation cannot work with is not stored.
      if (!(Number(m.MediumRate) > Number(0))) {
        tell("Die mediumtermynkoers moet bo 0 % wees.", "The medium-term rate must be above 0 %.");
        window.select(c_.medium);
        return level::Notify;
      }
      if (m.DeprMethod == deprMethod::StraightLine && m.LifeExpectancy == 0) {
        tell("Reguitlynwaardevermindering het 'n lewensduur van minstens 1 jaar nodig.",
             "Straight line depreciation needs a life expectancy of at least 1 year.");
        window.select(c_.life);
        return level::Notify;
      }
    }
    int level = UpdateFormManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == c_.method) ShowDeprRates();
    if (control == c_.ok) UpdateFromControls();
    return level::Benign;
  }

 private:
  // Shows the entries the method uses; a rate is required exactly while it is shown.
  void ShowDeprRates() {
    const int method = DbMachine().rec.DeprMethod;
    if (method < deprMethod::None || method > deprMethod::FirstYear) return;
    const bool salvage = method == deprMethod::StraightLine || method == deprMethod::ReducedBalance;
    const bool first = method == deprMethod::ReducedBalance || method == deprMethod::ThreeRates;
    const bool others = method == deprMethod::ThreeRates;
    showRow(window, c_.salvage, salvage);
    showControl(window, c_.ratesPrompt, first);
    showControl(window, c_.rate1, first);
    showControl(window, c_.rate2, others);
    showControl(window, c_.rate3, others);
    window.setRequired(c_.rate1, first);
    window.setRequired(c_.rate2, others);
    window.setRequired(c_.rate3, others);
  }

  MachFormControls& c_;
};

// ---------------------------------------------------------------- a machine's entries

struct EntriesVars {
  LONG machNumber = 0;  // the parameter
  LONG LocMachNumber = 0;
  MachOptimum optimum;
};

struct EntriesControls {
  int sheet, list, optimum, insert, change, select, close, report;
};

WindowDef entriesWindow(EntriesVars& v, EntriesControls& c) {
  WindowDef w("Machine entries");
  w.width = 500;  // every column of the list in view, in either language
  c.sheet = w.sheet("?SHEET1").at(0, 0, 1, 6);
  w.tab("All").equate("?TAB1");
  w.end();
  w.tab("Year").equate("?TAB2");
  w.end();
  w.tab("PV").equate("?TAB3");
  w.end();
  w.end();
  auto figure = [](const char* header, int width, const char* picture) {
    ColumnDef c(header, width, 'R', picture);
    c.headerAlign = 'R';
    return c;
  };
  c.list = w.list("?LIST")
               .at(1, 0, 1, 6)
               .column(figure("Year", 24, "@N3"))
               .column(figure("Repair Cost", 56, "@N12.2"))
               .column(figure("Depreciation", 56, "@N12.2"))
               .column(figure("Resale Value", 56, "@N12.2"))
               .column(figure("New Cost Price", 60, "@N12.2"))
               .column(figure("Present Value", 60, "@N-13.2B"));
  w.label("Optimum replacement of machine is after :").equate("?STRING1").at(2, 0, 1, 3);
  c.optimum = w.string("LOC:Optimum", Var(v.optimum.year), "@N3").at(2, 3);
  w.label("years").equate("?STRING2").at(2, 4);
  c.insert = w.button("&Insert").equate("?INSERT").at(3, 0);
  c.change = w.button("&Change").equate("?CHANGE").at(3, 1);
  c.select = w.button("&Select").equate("?SELECT").at(3, 2);
  c.close = w.button("Close").equate("?CLOSE").at(3, 3);
  c.report = w.button("Report").equate("?REPORT").at(3, 4);
  return w;
}

// The entries are created once, all together, and afterwards only changed: Insert while the
// list is empty, Change once it is not.
class EntriesList : public BrowseManager {
 public:
  int sheet = 0, insert = 0, change = 0, optimum = 0;
  int ChooseSortOrder() override {
    int tab = windowManager().window.choice(sheet);
    return tab >= 1 && tab <= 3 ? tab : 1;
  }
  void UpdateButtonStates() override {
    BrowseManager::UpdateButtonStates();
    Window& w = windowManager().window;
    const bool empty = !RecordAvailable();
    if (empty)
      w.enable(insert), w.disable(change);
    else
      w.disable(insert), w.enable(change);
  }
  void ResetFromView() override { windowManager().window.display(optimum); }
};

class EntriesManager : public WindowManager {
 public:
  EntriesManager(Window& w, EntriesVars& v, EntriesControls& c)
      : WindowManager(w, browseFrame("MEntriesBrowse", c.close, RelateDbMEntries, c.list)), v_(v), c_(c) {}

  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles(); l != level::Benign) return l;
    if (RelateDbMachine().Open() != level::Benign) return level::Fatal;
    machineOpen_ = true;
    brw_.Init(c_.list, view_, RelateDbMEntries(), *this);
    brw_.SELECTCONTROL = c_.select;
    brw_.FILELOADED = 1;
    brw_.USEWAITCURSOR = 1;
    brw_.sheet = c_.sheet;
    brw_.insert = c_.insert;
    brw_.change = c_.change;
    brw_.optimum = c_.optimum;
    return level::Benign;
  }

  int CloseFiles() override {
    if (machineOpen_) RelateDbMachine().Close();
    machineOpen_ = false;
    return WindowManager::CloseFiles();
  }

  void BrowseSetup() override {
    // All and Year by year, PV by present value (the optimum on top); each only this machine's.
    for (int key : {DbMEntriesFile::KeyYear, DbMEntriesFile::KeyYear, DbMEntriesFile::KeyPresentValue}) {
      brw_.AddSortOrder(key);
      brw_.SetFilter(Filter().where("DME:MachNumber", Cmp::Eq, Var(v_.LocMachNumber)));
      locators_[brw_.view().orders() - 1].Init(0, "DME:MachNumber", true, brw_);
      brw_.AddLocator(locators_[brw_.view().orders() - 1]);
    }
    brw_.AddField("DME:Year");
    brw_.AddField("DME:RepairCost");
    brw_.AddField("DME:DeprAmount");
    brw_.AddField("DME:ResaleValue");
    brw_.AddField("DME:NewCostPrice");
    brw_.AddField("DME:PresentValue");
    if (!findProcedure("MachReport")) window.hide(c_.report);
  }

  int OnWindowEvent(int event) override {
    if (event == ev::OpenWindow) {
      setMachine();
      calculate();
      Reset(true);
    }
    return WindowManager::OnWindowEvent(event);
  }

  int OnAccepted(int control) override {
    int level = WindowManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == c_.insert) {
      UpdateFromControls();
      const DbMachineRecord& m = DbMachine().rec;
      MEntryInsert(m.MachNumber, m.LifeExpectancy, 1);
      setMachine();
      calculate();
      Reset(true);
    } else if (control == c_.change) {
      UpdateFromControls();
      if (brw_.UpdateBuffer() == 0) {
        ThreadRequest = request::Change;
        MEntryChange();
      }
      calculate();
      Reset(true);
    } else if (control == c_.report) {
      UpdateFromControls();
      if (const Procedure* report = findProcedure("MachReport")) {
        DbMachine().rec.MachNumber = v_.LocMachNumber;
        (*report)();
      }
      Reset();
    }
    return level::Benign;
  }

 private:
  void setMachine() {
    v_.LocMachNumber = v_.machNumber;
    DbMachine().rec.MachNumber = v_.LocMachNumber;
  }

  void calculate() {
    MachFailure failure;
    if (MachReplacementCalculate(DbMachine().rec, DbMEntries(), v_.optimum, &failure) != 0)
      message(machFailureMessage(failure, language), {}, icon::Exclamation, button::Ok);
    window.display(c_.optimum);
  }

  EntriesVars& v_;
  EntriesControls& c_;
  bool machineOpen_ = false;
  ViewManager view_{DbMEntries()};
  EntriesList brw_;
  EntryLocator locators_[3];
};

// ---------------------------------------------------------------- the year forms

struct YearVars {
  LONG year = 0;
};

struct YearControls {
  int year, repair, ok, cancel;
};

WindowDef yearWindow(YearVars& v, YearControls& c) {
  DbMEntriesRecord& e = DbMEntries().rec;
  WindowDef w("Machine entry");
  c.year = promptedString(w, 0, "Year : ", "LOC:Year", Var(v.year), "@N4B");
  c.repair = promptedEntry(w, 1, "Repair Cost :", "DME:RepairCost", Var(e.RepairCost), "@N12.2");
  promptedEntry(w, 2, "Resale Value :", "DME:ResaleValue", Var(e.ResaleValue), "@N12.2");
  c.ok = w.button("OK").equate("?OK").at(3, 0).defaultButton();
  c.cancel = w.button("Cancel").equate("?CANCEL").at(3, 1);
  return w;
}

// OK adds this year's entry, with the machine's figures computed again, and closes with
// Completed; a failed add is told and ends the sequence.
class YearManager : public FormManager {
 public:
  YearManager(Window& w, YearVars& v, YearControls& c, LONG machNumber)
      : FormManager(w, formFrame("MEntryInsert", c.ok, c.cancel, RelateDbMEntries)),
        v_(v),
        c_(c),
        machNumber_(machNumber) {}

  bool added = false;

  int OnAccepted(int control) override {
    int level = FormManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == c_.ok) {
      UpdateFromControls();
      DbMEntriesFile& f = DbMEntries();
      f.rec.MachNumber = machNumber_;
      f.rec.Year = static_cast<SHORT>(v_.year);
      // The year and the figures of every year it changes are stored as one.
      SaveOutcome r =
          storeWithDerived(AccessDbMEntries(), request::Insert, {}, [this] { return MachAfterEntry(machNumber_); });
      if (!r.ok()) {
        // The runtime's text for the user; the path and SQLite's words for standard error.
        std::cerr << "MEntryInsert: " << r.text << "\n";
        // A figure that could not be derived says why itself; a file error gives the runtime's text.
        const std::string error =
            r.code == kNotDerived ? r.text : std::to_string(r.code) + ": " + std::string(fileErrorText(r.code));
        message(
            bilingual(language,
                      "Die inskrywing vir jaar " + std::to_string(v_.year) + " kon nie bygevoeg word nie (fout " +
                          error + ").",
                      "The entry for year " + std::to_string(v_.year) + " could not be added (error " + error + ")."),
            {}, icon::Exclamation, button::Ok);
      } else {
        added = true;
      }
      RESPONSE = added ? response::Completed : response::Cancelled;
      window.post(ev::CloseWindow);
    }
    return level::Benign;
  }

 private:
  YearVars& v_;
  YearControls& c_;
  LONG machNumber_;
};

// One year's form; true when its entry was added.
bool runYearForm(LONG machNumber, LONG year) {
  YearVars v;
  v.year = year;
  YearControls c{};
  Window window(yearWindow(v, c), "MEntryInsert");
  YearManager manager(window, v, c, machNumber);
  manager.Run();
  return manager.added;
}

// ---------------------------------------------------------------- the change form

struct ChangeFormControls {
  int ok, cancel, action;
};

WindowDef entryChangeWindow(ChangeFormControls& c) {
  DbMEntriesRecord& e = DbMEntries().rec;
  WindowDef w("Update Records...");
  promptedString(w, 0, "Machine number :", "DME:MachNumber", Var(e.MachNumber), "@N4");
  promptedString(w, 1, "Year :", "DME:Year", Var(e.Year), "@N3");
  promptedEntry(w, 2, "Repair Cost :", "DME:RepairCost", Var(e.RepairCost), kMoney);
  promptedEntry(w, 3, "Resale Value :", "DME:ResaleValue", Var(e.ResaleValue), kMoney);
  c.ok = w.button("OK").equate("?OK").at(4, 0).defaultButton();
  c.cancel = w.button("Cancel").equate("?CANCEL").at(4, 1);
  c.action = w.label("Record will be Changed").equate("?ACTIONMESSAGE").at(5, 0, 1, 2);
  return w;
}

// The action text is set by request once the window is translated: it is told in the window's
// language. The entry and the machine's figures it changes are stored as one.
class EntryChangeManager : public DerivedSaveForm {
 public:
  using DerivedSaveForm::DerivedSaveForm;
  int Init() override {
    int l = UpdateFormManager::Init();
    if (l == level::Benign && statusControl && language == 2) {
      const char* af = REQUEST == request::View     ? "Bekyk rekord"
                       : REQUEST == request::Insert ? "Rekord sal bygevoeg word"
                                                    : "Rekord sal verander word";
      window.setText(statusControl, af);
    }
    return l;
  }

 protected:
  std::vector<KeyedFile*> derivedFiles() override { return {}; }
  FileManager& updated() override { return AccessDbMEntries(); }
  SaveOutcome derive() override { return MachAfterEntry(DbMEntries().rec.MachNumber); }
};

}  // namespace

void MachReplace() {
  Window w(machReplaceWindow(), "MachReplace");
  MachReplaceManager wm(w);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

void MachInsert() { runForm<MachInsertManager>("MachInsert", machInsertWindow); }

void MEntriesBrowse(LONG machNumber) {
  EntriesVars v;
  v.machNumber = machNumber;
  EntriesControls c{};
  Window w(entriesWindow(v, c), "MEntriesBrowse");
  EntriesManager wm(w, v, c);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

// The years one after the other, one form open at a time: OK on year k adds it and opens
// year k + 1 up to the last year to enter; Cancel (or closing) on year k keeps years 1 to k - 1.
void MEntryInsert(LONG machNumber, LONG yearsToEnter, LONG year) {
  // The first year starts blank, never with figures another machine left in the buffer.
  DbMEntries().rec.RepairCost = 0;
  DbMEntries().rec.ResaleValue = 0;
  for (;;) {
    if (!runYearForm(machNumber, year)) break;
    if (--yearsToEnter < 1) break;
    ++year;
  }
}

void MEntryChange() {
  ChangeFormControls c{};
  Window w(entryChangeWindow(c), "MEntryChange");
  EntryChangeManager wm(w, formFrame("MEntryChange", c.ok, c.cancel, RelateDbMEntries));
  wm.AddFileToUpdate(AccessDbMEntries());
  wm.statusControl = c.action;
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

TREV_PROCEDURE(MachReplace);

// The other windows open only from the tool's own windows: their definitions are known for the
// language file, and the layout check opens them as their callers do.
TREV_WINDOW_DEF(MachInsert, "FormWindow", [] {
  static MachFormControls c{};
  return machInsertWindow(c);
});
TREV_WINDOW_DEF(MEntriesBrowse, "BrowseWindow", [] {
  static EntriesVars v;
  static EntriesControls c{};
  return entriesWindow(v, c);
});
TREV_WINDOW_DEF(MEntryInsert, "FormWindow", [] {
  static YearVars v;
  static YearControls c{};
  return yearWindow(v, c);
});
TREV_WINDOW_DEF(MEntryChange, "FormWindow", [] {
  static ChangeFormControls c{};
  return entryChangeWindow(c);
});

namespace {

// The worked example: a machine of three years and its entries.
void exampleMachine() {
  DictionaryInit();
  AccessDbMachine().Open();
  AccessDbMEntries().Open();
  DbMachine().clearBuffer();
  DbMachineRecord& m = DbMachine().rec;
  m.MachNumber = 1;
  m.Description = "Tractor";
  m.LifeExpectancy = 3;
  m.PurchasePrice = 10000;
  m.SalvageValue = 1000;
  m.DeprMethod = deprMethod::StraightLine;
  m.MediumRate = 25;
  DbMachine().add();
  const int typed[][2] = {{500, 7000}, {800, 5000}, {1200, 3000}};
  for (int y = 0; y < 3; ++y) {
    DbMEntries().clearBuffer();
    DbMEntries().rec.MachNumber = 1;
    DbMEntries().rec.Year = static_cast<SHORT>(y + 1);
    DbMEntries().rec.RepairCost = typed[y][0];
    DbMEntries().rec.ResaleValue = typed[y][1];
    DbMEntries().add();
  }
  AccessDbMEntries().Close();
  AccessDbMachine().Close();
}

void loadMachine() {
  AccessDbMachine().Open();
  DbMachine().clearBuffer();
  DbMachine().rec.MachNumber = 1;
  DbMachine().get(DbMachineFile::KeyMachNumber);
}

}  // namespace

TREV_LAYOUT_FIXTURE(MachInsert, {.data = exampleMachine, .open = [] {
                                   loadMachine();
                                   ThreadRequest = request::Change;
                                   MachInsert();
                                   AccessDbMachine().Close();
                                 }});
TREV_LAYOUT_FIXTURE(MEntriesBrowse, {.data = exampleMachine, .open = [] {
                                       loadMachine();
                                       MEntriesBrowse(1);
                                       AccessDbMachine().Close();
                                     }});
TREV_LAYOUT_FIXTURE(MEntryInsert, {.data = exampleMachine, .open = [] {
                                     AccessDbMEntries().Open();
                                     MEntryInsert(2, 3, 1);
                                     AccessDbMEntries().Close();
                                   }});
TREV_LAYOUT_FIXTURE(MEntryChange, {.data = exampleMachine, .open = [] {
                                     AccessDbMEntries().Open();
                                     DbMEntries().clearBuffer();
                                     DbMEntries().rec.MachNumber = 1;
                                     DbMEntries().rec.Year = 2;
                                     DbMEntries().get(DbMEntriesFile::KeyYear);
                                     ThreadRequest = request::Change;
                                     MEntryChange();
                                     AccessDbMEntries().Close();
                                   }});

}  // namespace trev
