// A sample window of the driver's own scripts: it lists the amortizations read through the
// data layer, shows the date and time, takes characters typed in its list, edits a list cell
// in place, offers a popup and shows a result in its own font, colour and style.
#include "core/model/DbAmort.h"
#include "runtime/values/Date.h"
#include "runtime/values/FString.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Strings.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/WindowManager.h"

namespace trev {
namespace {

// Values bound to the window's string fields by def.string. The manager changes them and then
// calls window.display to show the new values.
struct RecordVars {
  Date TODAYDATE;
  Time NOW;
  FString<20> TYPED;
  SHORT ITEM = 0;
  FString<10> RESULT;
};

// The character a key of the list gives: letters, digits and the blank.
char typedChar(int code) {
  const bool shift = code & key::Shift;
  const int base = code & ~key::Shift;
  if (base >= 'A' && base <= 'Z') return static_cast<char>(shift ? base : base + 32);
  if (base >= '0' && base <= '9' && !shift) return static_cast<char>(base);
  if (base == key::Space) return ' ';
  return 0;
}

// Runs the sample window. Clicking Edit lays an entry control over the chosen row's Description
// cell, and the field editor_ is 0 whenever no cell is being edited.
class RecordsManager : public WindowManager {
 public:
  RecordsManager(Window& w, RecordVars& v)
      : WindowManager(
            w,
            {.procedure = "SampleRecords", .label = "Window", .kind = skin::Form, .cancelControl = w.number("?CLOSE")}),
        v_(v) {}

  int OnWindowEvent(int e) override {
    if (e == ev::OpenWindow) {
      list_ = window.number("?LIST");
      // Each letter, shifted and unshifted, each digit, the space bar and Enter are registered as
      // alert keys so that they reach OnAlertKey instead of the list's own handling.
      for (int c = 'A'; c <= 'Z'; ++c) window.alert(c), window.alert(c + key::Shift);
      for (int c = '0'; c <= '9'; ++c) window.alert(c);
      window.alert(key::Space);
      window.alert(key::Enter);
      window.setFontColor(window.number("?RESULT"), color::Red);
      window.setProp(window.number("?RESULT"), prop::FontStyle, fontStyle::Bold);
      window.setProp(window.number("?RESULT"), prop::FontName, "Liberation Mono");
      window.setProp(window.number("?RESULT"), prop::FontSize, 12L);
      reload();
    }
    return WindowManager::OnWindowEvent(e);
  }

  int OnAccepted(int control) override {
    // A level other than Benign from the base class is returned before any button of this window
    // is handled.
    int level = WindowManager::OnAccepted(control);
    if (level != level::Benign) return level;
    if (control == window.number("?RELOAD")) reload();
    if (control == window.number("?EDIT")) openCell();
    if (control == window.number("?MENU")) {
      v_.ITEM = static_cast<SHORT>(popup("&Insert|-|&Change|~&Delete|+&Sorted"));
      window.display();
    }
    if (control == window.number("?SHOW")) {
      v_.RESULT = "shown";
      window.display();
    }
    // Checking control first keeps a control number of 0 from matching editor_ while no editor is
    // open.
    if (control && control == editor_) {
      // The typed text goes into the cell; Enter also ends the editing.
      rows_[static_cast<std::size_t>(row_ - 1)][1] = window.contents(editor_);
      window.setRows(list_, rows_);
      if (window.keycode() == key::Enter) closeCell();
    }
    return level::Benign;
  }

  int OnAlertKey(int control, int code) override {
    // Enter closes an open editor and is otherwise consumed. Typed characters are added only while
    // the list has focus and no cell is being edited.
    if (code == key::Enter) {
      if (editor_) closeCell();
      return level::Benign;
    }
    if (control == list_ && !editor_)
      if (char c = typedChar(code)) {
        // CLIP drops the trailing blanks of the fixed-length field before the new character is
        // appended.
        v_.TYPED = std::string(CLIP(v_.TYPED.view())) + c;
        window.display();
      }
    return level::Benign;
  }

 private:
  // Fills rows_ with one row per amortization in physical order: number, clipped description, and
  // the first entry's day formatted with @D6. If the file does not open, the list is left empty.
  // Today's date and the time are refreshed on every reload.
  void reload() {
    rows_.clear();
    DbAmortFile file;
    if (file.open() == 0) {
      for (file.setPhysical(); file.next() == 0;)
        rows_.push_back({std::to_string(file.rec.AmortNumber), std::string(CLIP(file.rec.Desciption.view())),
                         Picture("@D6").format(Number(static_cast<long>(file.rec.FirstEntry.day)))});
      file.close();
    }
    window.setRows(list_, rows_);
    v_.TODAYDATE = TODAY();
    v_.NOW = CLOCK();
    window.display();
  }

  void openCell() {
    row_ = window.choice(list_);
    // A choice below 1 means no row is selected. A second Edit while a cell is open does nothing.
    if (editor_ || row_ < 1) return;
    ControlDef e;
    e.kind = ControlKind::Entry;
    e.equate = "?CELL";
    e.parent = list_;  // laid over the list: its open row's cell in the second column
    e.layout.column = 1;
    editor_ = window.create(e);
    // The editor starts with the cell's current text.
    window.change(editor_, rows_[static_cast<std::size_t>(row_ - 1)][1]);
    window.select(editor_);
  }

  void closeCell() {
    // Focus goes back to the list, so typed keys append to TYPED again.
    window.destroy(editor_);
    editor_ = 0;
    window.select(list_);
  }

  RecordVars& v_;
  int list_ = 0, editor_ = 0, row_ = 0;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace

void SampleRecords() {
  RecordVars v;
  WindowDef def("Sample Records");
  def.list("?LIST").column({"Number", 24, 'R'}).column({"Description", 70}).column({"First entry", 45});
  def.prompt("Today:");
  def.string("TODAYDATE", v.TODAYDATE, "@D6");
  def.prompt("Time:");
  def.string("NOW", v.NOW, "@T1");
  def.prompt("Typed:");
  def.string("TYPED", v.TYPED, "@s20");
  def.prompt("Item:");
  def.string("ITEM", v.ITEM, "@n2");
  def.string("RESULT", v.RESULT, "@s10");
  def.button("&Reload").equate("?RELOAD");
  def.button("&Edit").equate("?EDIT");
  def.button("&Menu").equate("?MENU");
  def.button("&Show").equate("?SHOW");
  def.button("&Close").equate("?CLOSE");
  Window window(def, "SampleRecords");
  RecordsManager manager(window, v);
  // The value Run returns is stored in ThreadResponse as a BYTE.
  ThreadResponse = static_cast<BYTE>(manager.Run());
}
TREV_PROCEDURE(SampleRecords);

}  // namespace trev
