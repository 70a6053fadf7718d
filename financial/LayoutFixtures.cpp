// How the layout check and the screenshots open this folder's windows that cannot simply be
// started by name (runtime/window/LayoutFixture.h), and the records they show. Compiled into
// the fixture library that only those programs link, never into the program itself.
#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "financial/Amort.h"
#include "financial/CashFlowWindows.h"
#include "financial/MachReplace.h"
#include "runtime/values/Date.h"
#include "runtime/window/LayoutFixture.h"
#include "runtime/window/Thread.h"

namespace trev {

namespace {
// One amortization of 1,000.00 from 1 March 2024, monthly, with its opening entry.
void oneAmortization() {
  if (AccessDbAmort().UseFile() || AccessDbAEntries().UseFile()) return;
  if (AccessDbAmort().PrimeRecord()) return;
  DbAmortRecord& h = DbAmort().rec;
  h.Desciption = "Tractor";
  h.FirstEntry = DATE(3, 1, 2024);
  h.StartDebt = 1000;
  AccessDbAmort().Insert();
  DbAEntries().clearBuffer();
  DbAEntries().rec.AmortNumber = h.AmortNumber;
  DbAEntries().rec.Date = h.FirstEntry;
  DbAEntries().rec.Type = amortEntry::Opening;
  DbAEntries().rec.TypeDesc = "OpenBal";
  DbAEntries().rec.Amount = 1000;
  AccessDbAEntries().Insert();
}
// The worked example: that amortization with payments of 100.00 and 5.00 at 12 %, a debit of
// 50.00 and a credit of 64.10.
void workedExample() {
  oneAmortization();
  struct {
    int month;
    SHORT type;
    int rate;
    const char* amount;
  } const entries[] = {{4, amortEntry::Payment, 12, "100"},
                       {5, amortEntry::Payment, 12, "5"},
                       {6, amortEntry::Debit, 0, "50"},
                       {7, amortEntry::Credit, 0, "64.10"}};
  for (const auto& x : entries) {
    DbAEntriesRecord& e = DbAEntries().rec;
    DbAEntries().clearBuffer();
    e.AmortNumber = DbAmort().rec.AmortNumber;
    e.Date = DATE(x.month, 1, 2024);
    e.Type = x.type;
    e.TypeDesc = amortTypeName(x.type);
    e.InterestRate = x.rate;
    e.Amount = Number::parse(x.amount);
    AccessDbAEntries().Insert();
  }
}
void firstAmortization() {
  AccessDbAmort().UseFile();
  DbAmort().clearBuffer();
  DbAmort().rec.AmortNumber = 1;
  AccessDbAmort().TryFetch(DbAmortFile::KeyNumber);
}
}  // namespace

TREV_LAYOUT_FIXTURE(AmortInsert, {.data = oneAmortization, .open = [] {
                                    firstAmortization();
                                    ThreadRequest = request::Change;
                                    AmortInsert();
                                  }});
TREV_LAYOUT_FIXTURE(AmortForm, {.data = oneAmortization, .open = [] {
                                  firstAmortization();
                                  ThreadRequest = request::Select;
                                  AmortForm();
                                }});

TREV_LAYOUT_FIXTURE(AEntriesBrowse, {.data = workedExample, .open = [] {
                                       firstAmortization();
                                       AEntriesBrowse(1, 12);
                                     }});
TREV_LAYOUT_FIXTURE(AEntryForm, {.data = workedExample, .open = [] {
                                   firstAmortization();
                                   ThreadRequest = request::Insert;
                                   AEntryForm(1);
                                 }});

// The chooser opens only from the coinage window: it is checked and pictured from there, after
// a split that puts a row in the list and figures under its columns.
TREV_LAYOUT_FIXTURE(Change, {.steps = {{"?AMOUNT", "1388.88"}, {"?OK", ""}, {"?CHOOSENOTES", ""}}});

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

// As the form calls it: two periods at 12 % a year, an outlay of 1000 and a first inflow of 600.
TREV_LAYOUT_FIXTURE(PayInput, {.open = [] { PayInput(3, 0, 0, 1000, 600, Number::parse("1.12")); }});

// As the form calls it: two monthly periods, an outlay of 1000 and a first cash flow of 600.
TREV_LAYOUT_FIXTURE(CFInput, {.open = [] {
                      CashFlows flows{};
                      flows[0] = 600;
                      CFInput(3, 0, 12, flows, 1000);
                    }});

}  // namespace trev
