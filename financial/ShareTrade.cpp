// Share trading: the costs of buying or selling a parcel of shares against the brokerage
// scale kept in DbShare, whose bands are edited in the list beside the inputs.
#include "core/forms/Form.h"
#include "core/model/DataModel.h"
#include "financial/FormSupport.h"
#include "financial/ShareTradeCalc.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/EditInPlaceManager.h"
#include "runtime/browse/ViewManager.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

void ShareTrade();

namespace {

struct ShareTradeControls {
  int list, buySell, amount, price, ok, close;
  int insert, change, del, select;
  int shareTax, breakEven;
};

WindowDef shareTradeWindow(ShareTradeVars& v, ShareTradeControls& c) {
  WindowDef w("Share trading");
  w.icon = "TINCALC.ICO";
  // The bands of the brokerage scale: each row's amount is its upper bound and its percentage the
  // rate charged within it.
  c.list = w.list("?LIST")
               .column(ColumnDef("Amount", 60, 'R', "@N12.2"))
               .column(ColumnDef("Perc", 50, 'L', "@N14.4"))
               .at(0, 0, 12, 2);
  c.buySell = w.option("Buy / Sell", "RADIOVALUE", Var(v.RADIOVALUE)).at(0, 2, 1, 2);
  w.radio("Buy", 1).equate("?RADIOVALUE:RADIO1");
  w.radio("Sell", 2).equate("?RADIOVALUE:RADIO2");
  w.end();
  // Puts the caption in column 2 and the entry in column 3 of a row, equating the prompt as
  // ?VAR:PROMPT, and returns the entry's control number.
  auto entry = [&](int row, const char* caption, const char* var, ShareTradeVars::Value& value, const char* pic) {
    w.prompt(caption).equate(std::string("?") + var + ":PROMPT").at(row, 2);
    return static_cast<int>(w.entry(var, Var(value), pic).at(row, 3));
  };
  // Like entry, but the value is a right-justified string the user cannot type into.
  auto result = [&](int row, const char* caption, const char* var, ShareTradeVars::Value& value) {
    w.prompt(caption).equate(std::string("?") + var + ":PROMPT").at(row, 2);
    return static_cast<int>(w.string(var, Var(value), "@N12.2B").justify('R').at(row, 3));
  };
  c.amount = entry(1, "Qty :", "AMOUNT", v.AMOUNT, "@N13.2B");
  c.price = entry(2, "Price:", "PRICE", v.PRICE, "@N12.2B");
  c.ok = w.button("Calculate").equate("?OK").icon("Calc.ico").at(3, 2);
  c.close = w.button("Exit").equate("?CLOSE").icon("Exit03.ico").at(3, 3);
  entry(4, "Levy :", "LEVY", v.LEVY, "@N-16.6B");
  entry(5, "VAT % :", "VAT", v.VAT, "@N-16.6B");
  entry(6, "Tax % :", "TAX", v.TAX, "@N-16.6B");
  result(7, "Basic levy :", "BASICLEVY", v.BASICLEVY);
  result(8, "Broker fee:", "BROKERFEE", v.BROKERFEE);
  result(9, "Added value :", "ADDEDVALUE", v.ADDEDVALUE);
  result(10, "V A T :", "VATCOST", v.VATCOST);
  // The list's own buttons sit on rows 12 and 13 under the list, which spans rows 0 to 11 of
  // columns 0 and 1.
  c.insert = w.button("&Insert").equate("?INSERT").at(12, 0);
  c.change = w.button("&Change").equate("?CHANGE").at(12, 1);
  c.del = w.button("&Delete").equate("?DELETE").at(13, 0);
  c.select = w.button("&Select").equate("?SELECT").at(13, 1);
  // The share tax and break-even controls are kept because OnAccepted hides or shows those two
  // rows.
  c.shareTax = result(11, "Share tax :", "SHARETAX", v.SHARETAX);
  result(12, "Cost :", "COST", v.COST);
  result(13, "Transaction value :", "TRANSVALUE", v.TRANSVALUE);
  result(14, "Total :", "TOTALPAID", v.TOTALPAID);
  result(15, "Effective price per share :", "EFFECTPRICE", v.EFFECTPRICE);
  // Unlabelled: ShareTradeCalculate puts here the percentage of the last band chargeFee reached.
  w.string("TEST2", Var(v.TEST2), "@N-16.6B").justify('R').at(16, 3);
  c.breakEven = result(17, "Break-even sell price :", "BREAKEVEN", v.BREAKEVEN);
  return w;
}

// The bands are edited in the list. A band's amount is its key, which leaves out an amount
// of 0: such a row could never be listed or charged, so it is refused before it is written.
class BandEditor : public EditInPlaceManager {
 public:
  // Checks the record buffer being edited; a negative amount is refused as well as zero, the focus
  // goes back to column 1 and returning false keeps the row open.
  bool CompleteRow() override {
    if (DbShare().rec.Amount.value().sign() > 0) return true;
    tell("Die bedrag van 'n band moet groter as 0 wees.", "The amount of a band must be greater than 0.");
    EditColumn(1);
    return false;
  }
};

class ShareTradeManager : public FormManager {
 public:
  ShareTradeManager(Window& w, ShareTradeVars& v, ShareTradeControls& c)
      : FormManager(w, listFormFrame("ShareTrade", c.ok, c.close, RelateDbShare)), v_(v), c_(c) {}

  // A nonzero level from the base is returned untouched; only after the files are open is the
  // browse tied to the list, its four buttons and the in-place band editor.
  int OpenFiles() override {
    if (int l = FormManager::OpenFiles()) return l;
    brw_.Init(c_.list, view_, RelateDbShare(), *this);
    brw_.SELECTCONTROL = c_.select;
    brw_.INSERTCONTROL = c_.insert;
    brw_.CHANGECONTROL = c_.change;
    brw_.DELETECONTROL = c_.del;
    brw_.ASKPROCEDURE = 0;
    brw_.EIP = &bands_;
    brw_.DELETEACTION = 1;
    brw_.USEPOPUP = 1;
    brw_.EDITVIAPOPUP = 1;
    brw_.FILELOADED = 1;  // a scale has a handful of bands
    return level::Benign;
  }

  // The default scale goes in before the list is first read, so a first opening lists it.
  bool Opening() override {
    // A failure to fill the scale is shown, but the form still opens with whatever the file holds.
    if (FileFailure why = FillBrokerScale(); !why.ok()) message(userFileErrorText(why), "DbShare", icon::Exclamation);
    return true;
  }

  void BrowseSetup() override {
    // Bands are listed in stored order; the calculation sorts its own copy by amount, so the
    // list's order can differ from the order of charging.
    brw_.AddSortOrder(ViewManager::NoKey);  // the bands as stored
    brw_.AddField("DBS:Amount");
    brw_.AddField("DBS:Percentage");
  }

  // Share tax and break-even are computed only when buying (1), so their rows are shown only then;
  // every other control goes to the base.
  int OnAccepted(int control) override {
    if (control == c_.buySell) {
      const bool buy = v_.RADIOVALUE == 1;
      showRow(window, c_.shareTax, buy);
      showRow(window, c_.breakEven, buy);
      return level::Benign;
    }
    return FormManager::OnAccepted(control);
  }

 private:
  // The typed values are taken into v_ first; ShareTradeCalculate leaves v_ unchanged on Missing,
  // TooLarge and FileError, and stores its results before a WidthsNotSaved is reported.
  void calculate() override {
    UpdateFromControls();
    ShareTradeResult r = ShareTradeCalculate(v_);
    window.display();
    switch (r.outcome) {
      case ShareTradeOutcome::Done: break;
      case ShareTradeOutcome::Missing:
        tell("Tik data in asb.", "Please insert data");
        window.select(c_.amount);
        break;
      case ShareTradeOutcome::TooLarge:
        tell("Die transaksiewaarde is te groot vir die makelaarskaal.",
             "The transaction value is too large for the brokerage scale.");
        window.select(c_.amount);
        break;
      case ShareTradeOutcome::FileError:
      case ShareTradeOutcome::WidthsNotSaved: message(r.why.text, "DbShare", icon::Exclamation); break;
    }
    // The list is read again whatever happened, keeping its row.
    Reset(true);
  }

  ShareTradeVars& v_;
  ShareTradeControls& c_;
  // The list's view over DbShare, the same file the calculation reads and writes.
  ViewManager view_{DbShare()};
  BrowseManager brw_;
  // Handed to the browse by pointer in OpenFiles, so it lives as long as the manager.
  BandEditor bands_;
};

}  // namespace

void ShareTrade() { runForm<ShareTradeManager>("ShareTrade", shareTradeWindow); }
TREV_PROCEDURE(ShareTrade);
TREV_TOOL(ShareTrade, {.menu = "?FINANCIAL",
                       .place = 9,
                       .equate = "?FINANCIALSHARETRADING",
                       .text = "Share trading",
                       .textAf = "Aandeleverhandeling",
                       .help = "financial",
                       .files = {"DbShare"}});

}  // namespace trev
