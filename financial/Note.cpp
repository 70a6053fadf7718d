// The coinage tool's chooser of the denominations that take part, on a thread of its own.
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

namespace trev {

namespace {

// Control numbers that noteWindow fills in as it builds the window; NoteManager compares incoming
// events against them.
struct NoteControls {
  int list, chooseOne, selectAll, cancelAll, close;
};

// Puts the list at row 0, spanning four columns, and the four buttons in row 1, one per column.
WindowDef noteWindow(NoteControls& c) {
  WindowDef w("Choose coinage");
  {
    Ctl list = w.list("?LIST").at(0, 0, 1, 4);
    list.column(ColumnDef("Checked", 36, 'C', "@I"));
    list.column(ColumnDef("Amount", 48, 'R', "@N8.2"));
    // Icon list for the Checked column: the text "1" in that column picks the first icon (the
    // tick) and "2" picks the second (the cross).
    list.def().icon = "~Smalltik.ico|~Smcross.ico";
    c.list = list;
  }
  c.chooseOne = w.button("Choose one").equate("?CHOOSEONE").icon("Smalltik.ico").at(1, 0);
  c.selectAll = w.button("Select all").equate("?SELECTALL").icon("Smalltik.ico").at(1, 1);
  c.cancelAll = w.button("Cancel all").equate("?CANCELALL").icon("Smcross.ico").at(1, 2);
  c.close = w.button("Close").equate("?CLOSE").at(1, 3);
  return w;
}

// The chosen state as the list's icon: 1 a tick, 2 a cross, any other value none.
class CoinsList : public BrowseManager {
 public:
  void FillQueueEntry(ListEntry& e) override {
    const DbCoinsRecord& r = DbCoins().rec;
    // Reads the record the browse has just loaded into DbCoins' buffer: Checked 1 shows "1",
    // Checked 0 shows "2".
    e.texts = {r.Checked == 1 ? "1" : r.Checked == 0 ? "2" : "", Picture("@N8.2").format(Number(r.Amount))};
  }
};

class NoteManager : public WindowManager {
 public:
  NoteManager(Window& w, NoteControls& c) : WindowManager(w, browseFrame("Note", c.close, RelateDbCoins)), c_(c) {}

  // A failed base open returns its level before the browse is tied to view_. A pageRows of
  // kCoinCount lets one page hold as many rows as that count.
  int OpenFiles() override {
    if (int l = WindowManager::OpenFiles(); l != level::Benign) return l;
    brw_.Init(c_.list, view_, RelateDbCoins(), *this);
    brw_.FILELOADED = 1;
    brw_.USEPOPUP = 0;  // the right button chooses all
    brw_.pageRows = kCoinCount;
    return level::Benign;
  }

  void BrowseSetup() override {
    brw_.AddSortOrder(DbCoinsFile::KeyAmount);
    locator_.Init(0, "DBC:Amount", true, brw_);
    brw_.AddLocator(locator_);
    brw_.AddField("DBC:Checked");
    brw_.AddField("DBC:Amount");
  }

  void SetAlertKeys() override {
    WindowManager::SetAlertKeys();
    for (int k : {key::MouseLeft2, key::MouseRight, key::MouseRight2}) window.alert(k);
  }

  int OnAccepted(int control) override {
    // All or none before the platform's handling of the button.
    if (control == c_.selectAll || control == c_.cancelAll) {
      chooseAll(control == c_.selectAll ? 1 : 0);
      return level::Notify;
    }
    // Choose one first goes through the base handling and toggles only when that returns Benign.
    int level = WindowManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == c_.chooseOne) toggle();
    return level::Benign;
  }

  int OnAlertKey(int control, int keycode) override {
    // On the list, a double left click flips the highlighted row, a right click ticks every row
    // and a double right click clears every row; other keys and controls go to the base.
    if (control == c_.list) {
      switch (keycode) {
        case key::MouseLeft2: toggle(); return level::Notify;
        case key::MouseRight: chooseAll(1); return level::Notify;
        case key::MouseRight2: chooseAll(0); return level::Notify;
        default: break;
      }
    }
    return WindowManager::OnAlertKey(control, keycode);
  }

 private:
  // Re-reads the highlighted amount from file before flipping it, so the stored value is what gets
  // toggled: 0 becomes 1 and any other value becomes 0. If no row is found by that amount, nothing
  // changes.
  void toggle() {
    UpdateFromControls();
    if (brw_.UpdateBuffer() != 0) return;  // no row highlighted
    DbCoinsFile& coins = DbCoins();
    if (coins.get(DbCoinsFile::KeyAmount) != 0) return;
    coins.rec.Checked = coins.rec.Checked == 0 ? 1 : 0;
    // Written at once, outside any batch: the coinage window's next Calculate reads it.
    coins.put();
    coins.flush();
    Reset(true);
    window.display();
  }

  // Walks DbCoins in amount order and writes checked into every record; if positioning fails, no
  // record changes but the list is still reloaded.
  void chooseAll(BYTE checked) {
    DbCoinsFile& coins = DbCoins();
    if (coins.set(DbCoinsFile::KeyAmount) == 0) {
      while (coins.next() == 0) {
        coins.rec.Checked = checked;
        coins.put();
      }
    }
    Reset(true);
  }

  NoteControls& c_;
  ViewManager view_{DbCoins()};
  CoinsList brw_;
  EntryLocator locator_;
};

}  // namespace

void Note() { runForm<NoteManager>("Note", noteWindow); }
TREV_PROCEDURE(Note);

}  // namespace trev
