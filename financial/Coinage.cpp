// The coinage tool: `Change` splits amounts into notes and coins and lists the splits with their
// totals; `Note`, on a thread of its own, chooses which denominations take part. The two share
// only the DbCoins file on disk: the chooser writes each flag at once, and Calculate reads every
// flag afresh.
#include "financial/Coinage.h"

#include <array>
#include <string>

#include "core/forms/Form.h"
#include "core/model/CoinageStore.h"
#include "core/model/DataModel.h"
#include "financial/CoinageCalc.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/values/Picture.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

// The total fields under the list, one per denomination column.
constexpr std::array<const char*, kCoinCount> kTotalNames = {"R200", "R100", "R50", "R20", "R10", "R5", "R2",
                                                             "R1",   "C50",  "C20", "C10", "C5",  "C2", "C1"};

struct ChangeVars {
  Dec<15, 3> AMOUNT;
  std::array<Dec<19, 0>, kCoinCount> totals;  // every 64-bit count fits
};

struct ChangeControls {
  int amount, chooseNotes, ok, clear, print, cancel, list;
  std::array<int, kCoinCount> totals;
};

WindowDef changeWindow(ChangeVars& v, ChangeControls& c) {
  WindowDef w("Coinage");
  c.amount = promptedEntry(w, 0, "Amount :", "AMOUNT", Var(v.AMOUNT), "@N-12.2B");
  c.chooseNotes = w.button("Choose Notes ").equate("?CHOOSENOTES").icon("Kleingld.ico").at(0, 3);
  {
    Ctl list = w.list("?LIST").at(1, 0, 1, kCoinCount + 1);
    auto numeric = [](ColumnDef c) {
      c.headerAlign = 'R';
      return c;
    };
    list.column(numeric(ColumnDef("Units", 56, 'R', "@n-14.2")));
    // The headers are set again from DbCoins when the window opens.
    for (int i = 0; i < kCoinCount; ++i) list.column(numeric(ColumnDef(coinHeader(coinValue(i)), 40, 'R', "@n12")));
    c.list = list;
  }
  // Each total right under its column: grid column i + 1 lies under list column i + 1.
  for (int i = 0; i < kCoinCount; ++i)
    c.totals[static_cast<std::size_t>(i)] =
        w.string(kTotalNames[static_cast<std::size_t>(i)], Var(v.totals[static_cast<std::size_t>(i)]), "@n12")
            .at(2, i + 1);
  c.ok = w.button("Calculate").equate("?OK").icon("Calc.ico").at(3, 0).defaultButton();
  c.clear = w.button("Clear").equate("?CLEAR").at(3, 1);
  c.print = w.button("Print").equate("?PRINT").at(3, 2);
  c.cancel = w.button("Exit").equate("?CANCEL").icon("Exit03.ico").at(3, 3);
  return w;
}

// The list of splits; before every refill it reads all rows once for the totals under it.
class CoinageRows : public BrowseManager {
 public:
  std::function<void()> beforeRefill;
  void ResetFromView() override {
    if (beforeRefill) beforeRefill();
  }
};

class ChangeManager : public FormManager {
 public:
  ChangeManager(Window& w, ChangeVars& v, ChangeControls& c)
      : FormManager(w, formFrame("Change", c.ok, c.cancel, RelateDbCoins)), v_(v), c_(c) {}

  int OpenFiles() override {
    if (int l = FormManager::OpenFiles(); l != level::Benign) return l;
    if (store_.relate().Open() != level::Benign) return level::Fatal;
    storeOpen_ = true;
    rows_.Init(c_.list, view_, store_.relate(), *this);
    rows_.FILELOADED = 1;
    rows_.USEWAITCURSOR = 1;
    rows_.USEPOPUP = 0;
    rows_.AddSortOrder(ViewManager::NoKey);
    rows_.AddField("DCC:Amount");
    for (int i = 1; i <= kCoinCount; ++i) rows_.AddField("DCC:Value" + std::to_string(i));
    rows_.beforeRefill = [this] { columnTotals(); };
    return level::Benign;
  }

  int CloseFiles() override {
    if (storeOpen_) store_.relate().Close();
    storeOpen_ = false;
    return FormManager::CloseFiles();
  }

  int TakeEvent() override {
    // Print only while there is a row to print.
    if (store_.file().rec.Amount.isZero())
      window.disable(c_.print);
    else
      window.enable(c_.print);
    return FormManager::TakeEvent();
  }

  int OnWindowEvent(int event) override {
    if (event == ev::OpenWindow) {
      // Every opening chooses all denominations again.
      std::array<std::string, kCoinCount> headers = FillCoins(DbCoins());
      std::vector<ColumnDef> cols = window.columns(c_.list);
      for (std::size_t i = 0; i < headers.size() && i + 1 < cols.size(); ++i)
        if (!headers[i].empty()) cols[i + 1].header = headers[i];
      window.setColumns(c_.list, std::move(cols));
      // Printing comes with the report; until then the button is not offered.
      if (!findProcedure("PrintCoinage")) window.hide(c_.print);
    }
    return FormManager::OnWindowEvent(event);
  }

  int OnAccepted(int control) override {
    if (control == c_.clear) {
      clearRows();
      return level::Notify;
    }
    int level = FormManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == c_.chooseNotes) {
      UpdateFromControls();
      START(Note, 25000);
      Reset();
    } else if (control == c_.print) {
      UpdateFromControls();
      if (const Procedure* print = findProcedure("PrintCoinage")) (*print)();
      Reset();
    }
    return level::Benign;
  }

 private:
  void calculate() override {
    UpdateFromControls();
    CoinSplit split = CoinageCalculate(v_.AMOUNT, chosenCoins(DbCoins()));
    CoinMessage m = coinageMessage(split.rest);
    if (m.show) message(m.text, m.caption, icon::None, button::Ok);
    // The split is listed whatever was told.
    auto& f = store_.file();
    f.clearBuffer();
    setRow(f.rec, Number(v_.AMOUNT).cut(2), split.counts);
    f.add();
    v_.AMOUNT = 0;
    window.display(c_.amount);
    window.select(c_.amount);
    Reset(true);
  }

  void clearRows() {
    auto& f = store_.file();
    if (f.setPhysical() == 0)
      while (f.next() == 0) f.del();
    f.clearBuffer();
    window.select(c_.amount);
    Reset(true);
  }

  void columnTotals() {
    CoinCounts totals{};
    rows_.ForEachInView([&] { CoinageColumnTotals(totals, rowCounts(store_.file().rec)); });
    for (std::size_t i = 0; i < totals.size(); ++i) {
      v_.totals[i] = Number(static_cast<long long>(totals[i]));
      window.display(c_.totals[i]);
    }
  }

  ChangeVars& v_;
  ChangeControls& c_;
  CoinageStore store_;
  bool storeOpen_ = false;
  ViewManager view_{store_.file()};
  CoinageRows rows_;
};

}  // namespace

void Change() { runForm<ChangeManager>("Change", changeWindow); }
TREV_PROCEDURE(Change);
TREV_TOOL(Change, {.menu = "?FINANCIAL",
                   .place = 5,
                   .equate = "?FINANCIALCOINAGE",
                   .text = "Coinage",
                   .textAf = "Muntstukke",
                   .toolbar = 7,
                   .icon = "Betstaat.ico",
                   .tip = "Coinage",
                   .tipAf = "Muntstukke",
                   .help = "financial",
                   .files = {"DbCoinage", "DbCoins"}});

}  // namespace trev
