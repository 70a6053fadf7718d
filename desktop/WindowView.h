#pragma once
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "desktop/ControlFactory.h"
#include "runtime/window/Desktop.h"
#include "runtime/window/Layout.h"

class QMenuBar;
class QToolBar;
class QAction;

namespace trev {

class MenuBuilder;
class StatusZones;
class OptionGroup;

// The client area of one program window, built from its definition: native widgets put where
// the window's layout model places them (measured in the widgets as the style draws them), so
// it looks native and grows with the font. It draws the states the program sends and turns what
// the user does into input for the window's thread; it never decides anything itself.
class WindowView : public QWidget {
  Q_OBJECT
 public:
  // bar/toolBar/zones: the frame's when the view is the frame's; null makes the view its own.
  WindowView(const WindowSnapshot& snapshot, QMenuBar* bar = nullptr, QToolBar* toolBar = nullptr,
             StatusZones* zones = nullptr, QWidget* parent = nullptr);
  ~WindowView() override;

  WindowId id() const { return id_; }
  int thread() const { return thread_; }
  const WindowDef& def() const { return def_; }
  QString caption() const { return caption_; }
  QIcon icon() const;
  const DialogUnits& units() const { return du_; }

  // True when controls appeared or went: the window's content asks for another size.
  bool applyChanges(const WindowChanges& changes);
  void focusControl(int number, int row = 0);
  // After a font change: minimum sizes and placed controls in the new font's dialog units.
  void relayInUnits();
  QWidget* focusTarget(int number) const;  // the widget that takes the control's focus (an option's radio)

  // The control's widget (a radio's button, a tab's page); null for menu kinds and unknown numbers.
  QWidget* widget(int number) const;
  QWidget* widget(const QString& equate) const;
  QAction* action(int number) const;  // menu items and toolbar buttons
  // Every control the view holds, those added at run time included, in number order.
  std::vector<const ControlDef*> controls() const;
  int number(const QString& equate) const;  // 0 when unknown
  // The state last drawn for a control; null for unknown numbers.
  const ControlState* state(int number) const;
  // The layout the controls were last put in (client coordinates of the model; the body's
  // origin is `model().body`'s corner), and the body widget the controls lie in.
  const WindowLayout& model() const { return model_; }
  const Measure* measure() const { return measure_.get(); }  // what the model was measured in
  // Tells the program the rows each list it scrolls shows in the room the model gives it, when
  // that changed (`again`: every list anew, once someone listens).
  void tellRowsFit(bool again = false);
  // The rows a list the program scrolls was told it shows (0: none told).
  int rowsTold(int list) const {
    auto it = rowsTold_.find(list);
    return it == rowsTold_.end() ? 0 : it->second;
  }
  const QWidget* body() const { return body_; }
  // The definition and states the model lays out: every control the view holds (those added at
  // run time after the others), with the state last drawn.
  WindowDef modelDef() const;
  std::vector<ControlState> modelStates() const;
  // Measures and places the controls anew: after their states changed, or the look (a style
  // sheet, a font) did.
  void relayout();
  // Whether the look the controls were measured in (the application's font, the window's style
  // sheet) changed since.
  bool lookChanged() const;
  int numberOf(const QWidget* w) const;  // the control a widget belongs to, 0 when none
  StatusZones* zones() const { return zones_; }
  // Alt with a letter or digit: a control whose text marks the letter takes it (a button or
  // radio is clicked, a prompt's field focused); otherwise the program gets the key.
  void hotKey(QKeyEvent* event);
  // Hands the text typed into an entry (other than `except`) to the program before an action
  // that does not move the focus: a tab click, the close box.
  void commitTyped(QWidget* except = nullptr);

 signals:
  void input(const trev::UserInput& in);
  void captionChanged(const QString& caption);
  void iconChanged(const QIcon& icon);
  void geometryRequested(const trev::WindowGeometry& geometry);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Item {
    ControlDef def;
    QWidget* widget = nullptr;
    ControlState state;
    int index = -1;  // a radio's place in its option, a tab's in its sheet
  };

  static void followFocus();
  void focusArrived(QWidget* now);
  void build(const WindowSnapshot& snapshot);
  void addControl(const ControlDef& def);
  void wire(Item& item);
  void apply(const ControlState& state);
  class BodyLayout;
  class ViewMeasure;
  // Every control where the model places it in a body of `size` (at least what it needs).
  void placeFromModel(QSize size);
  QSize modelNeed(bool designed);  // the body's size; without `designed`: its least
  void place(int number);
  bool isCellEditor(const ControlDef& d) const;  // an entry over a cell of a list's open row
  void placeCell(Item& item);
  void setBuddies();
  QWidget* containerOf(int parent) const;
  void send(InputKind kind, int control, const QString& text = {}, int row = 0, int code = 0, QPoint at = {});
  QPoint toUnits(QWidget* from, QPoint pos) const;

  WindowId id_ = 0;
  int thread_ = 0;
  WindowDef def_;
  QString caption_;
  std::string icon_;
  DialogUnits du_;
  QWidget* body_ = nullptr;
  MenuBuilder* menus_ = nullptr;
  StatusZones* zones_ = nullptr;
  std::map<int, Item> items_;
  std::vector<int> order_;  // control numbers in definition order, those added at run time last
  BodyLayout* bodyLayout_ = nullptr;
  std::unique_ptr<Measure> measure_;
  QFont measureFont_;
  QString measureSheet_;
  WindowLayout model_;
  std::map<std::pair<int, int>, QPointer<QWidget>> footers_;  // by list and the row's first text
  std::map<const QWidget*, int> numbers_;
  std::map<int, int> rowsTold_;  // by list: the rows the program was told it shows
  int lastFocus_ = 0;
  bool applying_ = false;
};

}  // namespace trev
