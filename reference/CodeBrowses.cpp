// The postal-code and dialling-code browses: a tab per order, the whole table in the list,
// a locator per order, rows added in the list itself.
#include <string>
#include <utility>

#include "core/model/DataModel.h"
#include "core/model/Dictionary.h"
#include "reference/CodeBrowses.h"
#include "runtime/browse/BrowseManager.h"
#include "runtime/browse/EditInPlaceManager.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/ToolRegistry.h"

namespace trev {

namespace {

// Which order a tab selects: postal codes 1-3 by tab, any other value 4 (as 1); dialling
// codes 1 and 2 by tab, any other value the stored order.
class CodeBrowseManager : public BrowseManager {
 public:
  // The tab number picks the order. For example, postal tab 2 gives order 2 (the code), and tab 0
  // gives 4, which BrowseSetup fills with NAAMKEY again. Dialling tab 0 gives 3, the NoKey order.
  int ChooseSortOrder() override {
    const int tab = windowManager().window.choice(sheet);
    if (postal) return tab >= 1 && tab <= 3 ? tab : 4;
    return tab == 1 || tab == 2 ? tab : 3;
  }
  // The sheet's control number, set by OpenFiles after Init; until then it is 0.
  int sheet = 0;
  bool postal = true;
};

void codeBrowseSettings(BrowseManager& brw, EditInPlaceManager& eip, WindowManager& wm) {
  brw.ASKPROCEDURE = 0;
  brw.EIP = &eip;
  brw.DELETEACTION = 1;
  brw.USEPOPUP = 1;
  brw.EDITVIAPOPUP = 1;
  brw.USEWAITCURSOR = 1;
  brw.FILELOADED = 1;
  // Windows opened only to view get no insert control.
  if (wm.REQUEST != request::View) brw.INSERTCONTROL = wm.window.number("?INSERT");
}

class PostCodesWindow : public WindowManager {
 public:
  explicit PostCodesWindow(Window& w)
      : WindowManager(w, browseFrame("PostCodes", w.number("?CLOSE"), RelateTablePos, w.number("?LIST"))) {}
  int OpenFiles() override {
    // A non-zero level from the base class stops the open before the browse is set up.
    if (int l = WindowManager::OpenFiles()) return l;
    brw_.Init(window.number("?LIST"), view_, RelateTablePos(), *this);
    brw_.sheet = window.number("?SHEET1");
    brw_.postal = true;
    codeBrowseSettings(brw_, eip_, *this);
    return level::Benign;
  }
  // The list, not the sheet before it, has the focus first.
  bool Opening() override {
    window.select(FIRSTFIELD);
    return true;
  }
  void BrowseSetup() override {
    const struct {
      int key;
      const char* field;
    } orders[] = {{TablePosFile::NAAMKEY, "POS:PostOffice"},
                  {TablePosFile::KODEKEY, "POS:PosKode"},
                  {TablePosFile::PlekKey, "POS:PlekNaam"},
                  {TablePosFile::NAAMKEY, "POS:PostOffice"}};
    // Orders are added in the numbers ChooseSortOrder returns, 1 to 4. Each order gets its own
    // incremental locator on its field.
    for (int i = 0; i < 4; ++i) {
      brw_.AddSortOrder(orders[i].key);
      locators_[i].Init(0, orders[i].field, true, brw_);
      brw_.AddLocator(locators_[i]);
    }
    // These fields are in the same order as the list's four columns.
    for (const char* f : {"POS:PostOffice", "POS:PosKode", "POS:StraatKode", "POS:PlekNaam"}) brw_.AddField(f);
  }

 private:
  ViewManager view_{TablePos()};
  CodeBrowseManager brw_;
  IncrementalLocator locators_[4];
  EditInPlaceManager eip_;
};

class DialCodesWindow : public WindowManager {
 public:
  explicit DialCodesWindow(Window& w)
      : WindowManager(w, browseFrame("DialCodes", w.number("?CLOSE"), RelateTableTel, w.number("?LIST"))) {}
  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles()) return l;
    brw_.Init(window.number("?LIST"), view_, RelateTableTel(), *this);
    brw_.sheet = window.number("?SHEET1");
    brw_.postal = false;
    codeBrowseSettings(brw_, eip_, *this);
    return level::Benign;
  }
  // The list, not the sheet before it, has the focus first.
  bool Opening() override {
    window.select(FIRSTFIELD);
    return true;
  }
  void BrowseSetup() override {
    brw_.AddSortOrder(TableTelFile::NAAMKEY);
    locators_[0].Init(0, "TEL:PlekNaam", true, brw_);
    brw_.AddLocator(locators_[0]);
    brw_.AddSortOrder(TableTelFile::KODEKEY);
    locators_[1].Init(0, "TEL:SkakelKode", true, brw_);
    brw_.AddLocator(locators_[1]);
    // The third order has no key and no locator; ChooseSortOrder picks it for any tab other than 1
    // and 2.
    brw_.AddSortOrder(ViewManager::NoKey);
    brw_.AddField("TEL:PlekNaam");
    brw_.AddField("TEL:SkakelKode");
  }

 private:
  ViewManager view_{TableTel()};
  CodeBrowseManager brw_;
  EntryLocator locators_[2];  // without an entry control: one character at a time
  EditInPlaceManager eip_;
};

}  // namespace

WindowDef postCodesWindow() {
  WindowDef d("Post codes");
  d.resizable = true;
  d.sheet("?SHEET1");
  int n = 0;
  for (const char* tab : {"Post Office", "Code", "Place"}) {
    // The tabs get the equates ?TAB1, ?TAB2 and so on, in the order listed; each end closes a tab,
    // and the last end closes the sheet.
    d.tab(tab).equate("?TAB" + std::to_string(++n));
    d.end();
  }
  d.end();
  d.list("?LIST")
      .column(ColumnDef("Post Office", 143, 'L', "@s40"))
      .column(ColumnDef("P-Code", 27, 'L', "@s4"))
      .column(ColumnDef("S-Code", 27, 'L', "@s6"))
      .column(ColumnDef("Place", 177, 'L', "@s50"));
  d.button("&Insert").equate("?INSERT");
  d.button("Close").equate("?CLOSE");
  return d;
}

WindowDef dialCodesWindow() {
  WindowDef d("Dialling codes");
  d.resizable = true;
  d.sheet("?SHEET1");
  int n = 0;
  for (const char* tab : {"Place", "Code"}) {
    d.tab(tab).equate("?TAB" + std::to_string(++n));
    d.end();
  }
  d.end();
  d.list("?LIST").column(ColumnDef("PLACE", 108, 'L', "@s30")).column(ColumnDef("DIAL CODE", 40, 'L', "@s10"));
  d.button("&Insert").equate("?INSERT");
  d.button("Close").equate("?CLOSE");
  return d;
}

void PostCodes() {
  Window w(postCodesWindow(), "PostCodes");
  PostCodesWindow wm(w);
  // Run's result is narrowed to a BYTE for ThreadResponse.
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

void DialCodes() {
  Window w(dialCodesWindow(), "DialCodes");
  DialCodesWindow wm(w);
  ThreadResponse = static_cast<BYTE>(wm.Run());
}

TREV_PROCEDURE(PostCodes);
TREV_PROCEDURE(DialCodes);
// Adds the procedure to the ?TABLES menu at place 2, with an English and an Afrikaans text and the
// "tables" help section.
TREV_TOOL(PostCodes, {.menu = "?TABLES",
                      .place = 2,
                      .equate = "?TABLESPOSTALCODES",
                      .text = "Postal codes",
                      .textAf = "Poskodes",
                      .help = "tables",
                      .files = {"TablePos"}});
TREV_TOOL(DialCodes, {.menu = "?TABLES",
                      .place = 3,
                      .equate = "?TABLESDIALINGCODES",
                      .text = "Dialing codes",
                      .textAf = "Skakelkodes",
                      .help = "tables",
                      .files = {"TableTel"}});

}  // namespace trev
