// The printed coinage: the rows of the calling coinage window, one column per note and coin,
// with the sums of the printed rows once after the last one.
#include <array>
#include <memory>
#include <string>

#include "core/model/CoinageStore.h"
#include "core/model/DataModel.h"
#include "core/model/DbCoinage.h"
#include "core/model/DbCoins.h"
#include "core/preview/ReportManager.h"
#include "core/preview/ReportRegistry.h"
#include "reports/FinancialReports.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"

namespace trev {

namespace {

struct PrintCoinageLocals {
  std::array<FString<20>, kCoinCount> VALUE;
};

constexpr int kAmountX = 63, kAmountWidth = 1021, kCoinWidth = 333;
constexpr std::array<int, kCoinCount> kCoinX = {1125, 1469, 1813, 2156, 2500, 2844, 3188,
                                                3531, 3875, 4219, 4563, 4906, 5250, 5594};

// Texts stop short of their column's right edge, so that the line there clears them.
constexpr int kPad = 25;

// The lines between the columns (in the gaps), from y down `height`.
void columnLines(ReportDef& r, int y, int height) {
  r.line(kAmountX - 21, y, 0, height);
  r.line(kAmountX + kAmountWidth + 20, y, 0, height);
  for (int x : kCoinX) r.line(x + kCoinWidth + 5, y, 0, height);
}

void headings(ReportDef& r, PrintCoinageLocals& loc, int y) {
  r.label("Units").at(kAmountX + 20, y);
  for (int i = 0; i < kCoinCount; ++i) {
    auto n = static_cast<std::size_t>(i);
    r.field("LOC:VALUE" + std::to_string(i + 1), loc.VALUE[n], "@s20")
        .at(kCoinX[n], y)
        .width(kCoinWidth - kPad)
        .align('R');
  }
}

ReportDef printCoinageReport(PrintCoinageLocals& loc, DbCoinageRecord& c, int& detail) {
  auto values = [&c]() -> std::array<FieldDec<10, 0>*, kCoinCount> {
    return {&c.Value1, &c.Value2, &c.Value3,  &c.Value4,  &c.Value5,  &c.Value6,  &c.Value7,
            &c.Value8, &c.Value9, &c.Value10, &c.Value11, &c.Value12, &c.Value13, &c.Value14};
  }();
  ReportDef r("PrintCoinage");
  r.setFont("Arial", 10);
  r.body(1000, 1615, 6000, 7383);
  r.pageHeader(1000, 1000, 6000, 617);
  r.label("Coinage report").at(219, 94);
  headings(r, loc, 458);
  columnLines(r, 417, 200);
  detail = r.detail(200);
  r.field("DCC:Amount", c.Amount, "@n-14.2").at(kAmountX, 31).width(kAmountWidth);
  // Counts 12 wide, as the window's columns show them: a 64-bit count does not fit in 4.
  for (int i = 0; i < kCoinCount; ++i) {
    auto n = static_cast<std::size_t>(i);
    r.field("DCC:Value" + std::to_string(i + 1), *values[n], "@n12").at(kCoinX[n], 31).width(kCoinWidth - kPad);
  }
  columnLines(r, 0, 200);
  r.footer(917);
  headings(r, loc, 21);
  r.total(Total::Sum, "DCC:Amount", c.Amount, "@n-14.2", detail).at(kAmountX, 198).width(kAmountWidth).bold();
  for (int i = 0; i < kCoinCount; ++i) {
    auto n = static_cast<std::size_t>(i);
    r.total(Total::Sum, "DCC:Value" + std::to_string(i + 1), *values[n], "@n12", detail)
        .at(kCoinX[n], 198)
        .width(kCoinWidth - kPad)
        .bold();
  }
  columnLines(r, 0, 417);
  return r;
}

// The run reads the denominations for the headings before it opens the rows (its view's file).
class PrintCoinageManager : public ReportManager {
 public:
  PrintCoinageManager(Window& w, FrameInfo info, ProcessManager& p, ReportDef& r, PrintCoinageLocals& loc)
      : ReportManager(w, std::move(info), p, r), loc_(loc) {}

  int OpenFiles() override {
    // The headings first: the denominations in the order of the count columns.
    if (AccessDbCoins().Open() != level::Benign) return level::Fatal;
    coinsOpen_ = true;
    int n = 0;
    if (DbCoins().set(DbCoinsFile::KeyAmount) == 0)
      while (n < kCoinCount && DbCoins().next() == 0) loc_.VALUE[std::size_t(n++)] = coinHeader(DbCoins().rec.Amount);
    return ReportManager::OpenFiles();
  }
  int CloseFiles() override {
    ReportManager::CloseFiles();
    if (coinsOpen_) AccessDbCoins().Close();
    coinsOpen_ = false;
    return level::Benign;
  }

 private:
  PrintCoinageLocals& loc_;
  bool coinsOpen_ = false;
};

}  // namespace

void PrintCoinage() {
  // Without a coinage window on this thread there are no rows: an empty store of its own.
  std::unique_ptr<CoinageStore> own;
  CoinageStore* store = threadCoinageStore();
  if (!store) {
    own = std::make_unique<CoinageStore>();
    store = own.get();
  }
  PrintCoinageLocals loc;
  int detail = 0;
  ReportDef report = printCoinageReport(loc, store->file().rec, detail);
  ViewManager view(store->file());
  view.AddSortOrder(ViewManager::NoKey);
  runReport<PrintCoinageManager>("PrintCoinage",
                                 {.report = report,
                                  .detail = detail,
                                  .view = view,
                                  .primary = [store]() -> RelationManager& { return store->relate(); }},
                                 loc);
}
TREV_PROCEDURE(PrintCoinage);
TREV_WINDOW_DEF(PrintCoinage, "ProgressWindow", ReportProgressWindow);
TREV_REPORT_DEF(PrintCoinage, [] {
  static PrintCoinageLocals loc;
  static DbCoinageRecord rec;
  int detail = 0;
  return printCoinageReport(loc, rec, detail);
});

}  // namespace trev
