// The financial reports run as their callers run them, on a program thread against the headless
// desktop: the text of the pages they leave for the previewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/model/CoinageStore.h"
#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "financial/AmortCalc.h"
#include "reports/FinancialReports.h"
#include "runtime/report/PageSvg.h"
#include "runtime/report/PageText.h"
#include "runtime/values/Date.h"
#include "runtime/window/HeadlessDesktop.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/Thread.h"
#include "tests/core/preview/ReportRunFixture.h"

namespace trev {
namespace {

namespace fs = std::filesystem;

UserInput closeBox() {
  UserInput in;
  in.kind = InputKind::CloseBox;
  return in;
}

class FinancialReports : public ReportRunFixture {
 protected:
  // Runs `report` on a program thread and returns the text of each page shown in the preview;
  // closing the preview must leave no page behind.
  std::vector<std::string> pages(Procedure report) {
    START(std::move(report), 25000);
    std::optional<ShownWindow> preview;
    for (int i = 0; i < 500 && !preview; ++i) {
      settle(10000);
      preview = desk.byCaption("Report Preview");
      if (!preview) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> texts;
    if (!preview) {
      ADD_FAILURE() << "no preview";
      return texts;
    }
    for (const std::string& f : pagesOnDisk()) {
      auto page = readPageSvg(f);
      texts.push_back(page ? pageText(*page) : "<unreadable " + f + ">");
    }
    ProgramPort::input(preview->snap.id, closeBox());
    EXPECT_TRUE(joinAll(10000));
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "page files left after the preview";
    return texts;
  }
};

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Lines of `text` that contain `what`.
std::vector<std::string> linesWith(const std::string& text, const std::string& what) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (has(line, what)) out.push_back(line);
    at = end + 1;
  }
  return out;
}

// Single blanks between the runs of a line, whatever the pictures padded them with.
std::string squeezed(std::string s) {
  std::string out;
  for (char c : s)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct EntryRow {
  int day, month, type;
  const char* desc;
  int ratePercent;
  long amountCents;
};

void addAmortization(LONG number, const char* desc, std::initializer_list<EntryRow> rows) {
  ASSERT_EQ(AccessDbAmort().Open(), 0);
  ASSERT_EQ(AccessDbAEntries().Open(), 0);
  DbAmort().clearBuffer();
  DbAmort().rec.AmortNumber = number;
  DbAmort().rec.Desciption = desc;
  DbAmort().rec.Frequency = 12;
  DbAmort().rec.FirstEntry = DATE(3, 1, 2024);
  DbAmort().rec.StartDebt = 1000;
  ASSERT_EQ(DbAmort().add(), 0);
  for (const EntryRow& r : rows) {
    DbAEntries().clearBuffer();
    DbAEntries().rec.AmortNumber = number;
    DbAEntries().rec.Date = DATE(r.month, r.day, 2024);
    DbAEntries().rec.Type = SHORT(r.type);
    DbAEntries().rec.TypeDesc = r.desc;
    DbAEntries().rec.InterestRate = r.ratePercent;
    DbAEntries().rec.Amount = Number::fromScaled(r.amountCents, 2);
    ASSERT_EQ(DbAEntries().add(), 0);
  }
  AccessDbAEntries().Close();
  AccessDbAmort().Close();
}

TEST_F(FinancialReports, AmortizationEntriesPrintInDateOrderWithTheStoredTotals) {
  // The worked example typed out of date order (and a debit of nothing after it), and a second
  // loan whose entries fall between.
  addAmortization(1, "Tractor",
                  {{1, 7, 3, "Credit", 0, 6410},
                   {1, 5, 1, "Payment", 12, 500},
                   {1, 3, 4, "OpenBal", 0, 100000},
                   {1, 6, 2, "Debit", 0, 5000},
                   {1, 4, 1, "Payment", 12, 10000},
                   {1, 8, 2, "Debit", 0, 0}});
  addAmortization(2, "Bakkie", {{1, 3, 4, "OpenBal", 0, 77700}, {15, 4, 2, "Debit", 0, 12300}});
  ASSERT_TRUE(AmortRecalculate(1, 12).ok());
  ASSERT_TRUE(AmortRecalculate(2, 12).ok());
  DictionaryKill();

  std::vector<std::string> texts = pages([] { AmortReport(1); });
  ASSERT_EQ(texts.size(), 1u);
  const std::string& t = texts[0];
  EXPECT_TRUE(has(t, "Amortization : 1")) << t;
  EXPECT_TRUE(has(squeezed(t), "Description : Tractor")) << t;
  EXPECT_TRUE(has(squeezed(t), "Date Type Interest% Amount Redemption Interest Total")) << t;
  // Date order; a zero redemption or interest is blank, a zero rate too; negatives in brackets.
  const std::vector<std::string> expected = {
      "01/03/2024 OpenBal 1,000.00 (1,000.00)",
      "01/04/2024 Payment 12.0000 100.00 90.00 10.00 (910.00)",
      "01/05/2024 Payment 12.0000 5.00 5.00 (914.10)",
      "01/06/2024 Debit 50.00 (964.10)",
      "01/07/2024 Credit 64.10 (900.00)",
      "01/08/2024 Debit 0.00 (900.00)",  // a zero amount is not blank
  };
  std::vector<std::string> lines = linesWith(t, "/2024");
  ASSERT_EQ(lines.size(), expected.size()) << t;
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(squeezed(lines[i]), expected[i]);
  EXPECT_FALSE(has(t, "777.00")) << "another amortization's entry printed";
  // The footer: the totals as the recalculation stored them.
  const std::string s = squeezed(t);
  for (const char* total :
       {"Total interest : (15.00) Open balance : 1,000.00", "Total payments : 105.00 Total Debit : (50.00)",
        "Total redemption : 90.00 Total Credit : 64.10 Debt balance : (900.00)"})
    EXPECT_TRUE(has(s, total)) << total << " in\n" << t;
}

TEST_F(FinancialReports, AnAmortizationWithoutEntriesPrintsOnePageOfItsStoredTotals) {
  addAmortization(3, "Empty", {});
  // Totals as a former recalculation left them; the report adds nothing up itself.
  ASSERT_EQ(AccessDbAmort().Open(), 0);
  DbAmort().rec.AmortNumber = 3;
  ASSERT_EQ(DbAmort().get(DbAmortFile::KeyNumber), 0);
  DbAmort().rec.TotalPayments = 250;
  DbAmort().rec.DebtBalance = 0;
  DbAmort().rec.TotalDebit = -40;
  ASSERT_EQ(DbAmort().put(), 0);
  AccessDbAmort().Close();
  // Amortization 4's entries sort right after; none of them may show.
  addAmortization(4, "Next", {{1, 3, 4, "OpenBal", 0, 4400}});
  DictionaryKill();

  std::vector<std::string> texts = pages([] { AmortReport(3); });
  ASSERT_EQ(texts.size(), 1u);
  const std::string s = squeezed(texts[0]);
  EXPECT_TRUE(has(s, "Amortization : 3")) << s;
  EXPECT_TRUE(has(s, "Description : Empty")) << s;
  EXPECT_TRUE(linesWith(texts[0], "/2024").empty()) << s;
  EXPECT_TRUE(has(s, "Total payments : 250.00 Total Debit : (40.00)")) << s;
  EXPECT_TRUE(has(s, "Total redemption : 0.00 Total Credit : 0.00 Debt balance : 0.00")) << s;
}

TEST_F(FinancialReports, MachineRowsPrintAsStoredWithBlankZeros) {
  ASSERT_EQ(AccessDbMachine().Open(), 0);
  ASSERT_EQ(AccessDbMEntries().Open(), 0);
  for (LONG m : {1, 2}) {
    DbMachine().clearBuffer();
    DbMachine().rec.MachNumber = m;
    DbMachine().rec.Description = m == 1 ? "Planter" : "Baler";
    DbMachine().rec.LifeExpectancy = 5;
    DbMachine().rec.PurchasePrice = 150000;
    DbMachine().rec.TaxRate = 0;
    ASSERT_EQ(DbMachine().add(), 0);
  }
  struct Row {
    LONG mach;
    SHORT year;
    long repair, resale, present;  // whole rands
  } rows[] = {{1, 2, 2000, 0, -3500}, {2, 1, 999, 999, 999}, {1, 1, 1000, 120000, 0}};
  for (const Row& r : rows) {
    DbMEntries().clearBuffer();
    DbMEntries().rec.MachNumber = r.mach;
    DbMEntries().rec.Year = r.year;
    DbMEntries().rec.RepairCost = r.repair;
    DbMEntries().rec.DeprAmount = 100;
    DbMEntries().rec.ResaleValue = r.resale;
    DbMEntries().rec.PresentValue = r.present;
    ASSERT_EQ(DbMEntries().add(), 0);
  }
  AccessDbMEntries().Close();
  AccessDbMachine().Close();
  DictionaryKill();

  std::vector<std::string> texts = pages([] { MachReport(1); });
  ASSERT_EQ(texts.size(), 1u);
  const std::string& t = texts[0];
  const std::string s = squeezed(t);
  EXPECT_TRUE(has(s, "Number : 1 Description : Planter")) << t;
  EXPECT_TRUE(has(s, "Purchase price : R 150,000.00")) << t;
  // The yearly rows in stored order; a zero resale or present value is blank.
  std::vector<std::string> lines;
  for (const std::string& l : linesWith(t, "100.00")) lines.push_back(squeezed(l));
  ASSERT_EQ(lines.size(), 2u) << t;
  EXPECT_EQ(lines[0], "2 2,000.00 100.00 -3,500.00");
  EXPECT_EQ(lines[1], "1 1,000.00 100.00 120,000.00");
  EXPECT_FALSE(has(t, "999")) << "another machine's row printed";
}

// The calling coinage window's rows: a store of this thread, as the window keeps them.
struct CoinRow {
  long cents;
  std::vector<long long> counts;  // Value1, Value2, ...
};
std::vector<CoinRow> coinRows;

void coinageWindowPrints() {
  CoinageStore store;
  if (store.relate().Open() != 0) return;
  auto& f = store.file();
  for (const CoinRow& r : coinRows) {
    f.clearBuffer();
    f.rec.Amount = Number::fromScaled(r.cents, 2);
    Dec<19, 0>* v[] = {&f.rec.Value1, &f.rec.Value2, &f.rec.Value3, &f.rec.Value4};
    for (std::size_t i = 0; i < r.counts.size() && i < 4; ++i) *v[i] = Number(r.counts[i]);
    if (f.add() != 0) return;
  }
  PrintCoinage();
  store.relate().Close();
}

void coins(std::initializer_list<const char*> amounts) {
  ASSERT_EQ(AccessDbCoins().Open(), 0);
  for (const char* a : amounts) {
    DbCoins().clearBuffer();
    DbCoins().rec.Amount = Number::parse(a);
    ASSERT_EQ(DbCoins().add(), 0);
  }
  AccessDbCoins().Close();
  DictionaryKill();
}

TEST_F(FinancialReports, CoinagePrintsTheWindowsRowsAndSumsThemOnceAtTheEnd) {
  coins({"200", "100", "50"});
  // Enough rows for two pages; counts too wide for four digits.
  coinRows.clear();
  for (int i = 0; i < 40; ++i) coinRows.push_back({350 * 100, {1, 1, 1}});
  coinRows.push_back({0, {123456789}});
  std::vector<std::string> texts = pages(coinageWindowPrints);
  ASSERT_EQ(texts.size(), 2u);
  for (const std::string& t : texts) {
    EXPECT_TRUE(has(t, "Coinage report")) << t;
    // The headings as the coin table has them; the columns without a coin stay empty.
    EXPECT_EQ(linesWith(t, "Units").size(), &t == &texts.back() ? 2u : 1u) << t;
    EXPECT_TRUE(has(squeezed(linesWith(t, "Units").front()), "Units 200 100 50")) << t;
  }
  EXPECT_EQ(linesWith(texts[0], "350.00").size(), 36u) << texts[0];
  // The footer once, after the last line: the sums of every row printed, 12 wide.
  const std::string& last = texts.back();
  EXPECT_TRUE(has(last, "123,456,789")) << last;
  std::vector<std::string> sums = linesWith(last, "14,000.00");
  ASSERT_EQ(sums.size(), 1u) << last;
  EXPECT_EQ(squeezed(sums[0]).rfind("14,000.00 123,456,829 40 40 ", 0), 0u) << last;
  EXPECT_TRUE(linesWith(texts[0], "14,000.00").empty()) << "the footer printed on the first page";
}

TEST_F(FinancialReports, CoinageWithoutRowsPrintsHeadingsAndZeroSums) {
  coins({"200", "0.5"});
  coinRows.clear();
  std::vector<std::string> texts = pages(coinageWindowPrints);
  ASSERT_EQ(texts.size(), 1u);
  std::vector<std::string> units = linesWith(texts[0], "Units");
  ASSERT_EQ(units.size(), 2u) << texts[0];
  EXPECT_EQ(squeezed(units[0]), "Units 200 0.50");
  EXPECT_EQ(squeezed(units[1]), "Units 200 0.50");
  std::string zeros = "0.00";
  for (int i = 0; i < 14; ++i) zeros += " 0";
  EXPECT_EQ(linesWith(texts[0], zeros).size(), 1u) << texts[0];
}

}  // namespace
}  // namespace trev
