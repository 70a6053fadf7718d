#include "tools/drive/QtRun.h"

#include <algorithm>

#include <unistd.h>
#include <xcb/xcb.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>
#include <QWindow>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>

#include "desktop/FrameWindow.h"
#include "desktop/GraphWidget.h"
#include "desktop/GuiHandOff.h"
#include "desktop/ImageControl.h"
#include "desktop/LayoutCheck.h"
#include "desktop/ListControl.h"
#include "desktop/MessageDialog.h"
#include "desktop/OptionGroup.h"
#include "desktop/QtDesktop.h"
#include "desktop/StatusZones.h"
#include "desktop/WindowView.h"
#include "runtime/window/Thread.h"
#include "tools/drive/XInput.h"

namespace trev {

namespace {

// Runs `f` on the GUI thread and waits for it.
template <class F>
auto gui(F&& f) -> decltype(f()) {
  return GuiHandOff::call(qApp, std::forward<F>(f));
}

QString noAmp(QString s) {
  QString r;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') r += '&', ++i;
      continue;
    }
    r += s[i];
  }
  return r;
}

// Both desktops hear the program: the headless one keeps the record the script finds windows
// by, the Qt one draws them. Input and answers come only from the Qt side.
class TeeDesktop : public Desktop {
 public:
  TeeDesktop(HeadlessDesktop& record, QtDesktop& qt) : record_(record), qt_(qt) {}
  void opened(const WindowSnapshot& w) override { record_.opened(w), qt_.opened(w); }
  void changed(const WindowChanges& c) override { record_.changed(c), qt_.changed(c); }
  void closed(WindowId id) override { record_.closed(id), qt_.closed(id); }
  void modal(const ModalRequest& r) override { record_.modal(r), qt_.modal(r); }
  void setClipboard(const std::string& text) override { record_.setClipboard(text), qt_.setClipboard(text); }
  void setCursor(int thread, Cursor c) override { record_.setCursor(thread, c), qt_.setCursor(thread, c); }
  void threadEnded(int thread) override { record_.threadEnded(thread), qt_.threadEnded(thread); }

 private:
  HeadlessDesktop& record_;
  QtDesktop& qt_;
};

struct KeyPress {
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers mods;
  QString text;
};

// A script's key name ("Enter", "Alt+F", "Shift+C", "5", "Plus") as a keyboard sends it.
std::optional<KeyPress> keyPress(std::string_view name) {
  KeyPress k;
  std::string n(name);
  for (;;) {
    auto plus = n.find('+');
    if (plus == std::string::npos || plus + 1 == n.size()) break;
    std::string mod = n.substr(0, plus);
    for (char& c : mod) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (mod == "CTRL")
      k.mods |= Qt::ControlModifier;
    else if (mod == "SHIFT")
      k.mods |= Qt::ShiftModifier;
    else if (mod == "ALT")
      k.mods |= Qt::AltModifier;
    else
      return std::nullopt;
    n = n.substr(plus + 1);
  }
  std::string u = n;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (u.size() == 1 && std::isalnum(static_cast<unsigned char>(u[0]))) {
    k.key = static_cast<Qt::Key>(u[0]);
    const bool shift = k.mods & Qt::ShiftModifier;
    if (!(k.mods & (Qt::ControlModifier | Qt::AltModifier)) || std::isdigit(static_cast<unsigned char>(u[0])))
      k.text = QString(QChar(shift ? u[0] : std::tolower(static_cast<unsigned char>(u[0]))));
    else if (k.mods & Qt::AltModifier)
      k.text = QString(QChar(std::tolower(static_cast<unsigned char>(u[0]))));
    return k;
  }
  // The keypad's plus and minus: the keys the program knows as Plus and Minus.
  if (u == "+" || u == "PLUS") return KeyPress{Qt::Key_Plus, k.mods | Qt::KeypadModifier, "+"};
  if (u == "-" || u == "MINUS") return KeyPress{Qt::Key_Minus, k.mods | Qt::KeypadModifier, "-"};
  if (u.size() >= 2 && u[0] == 'F' && std::isdigit(static_cast<unsigned char>(u[1]))) {
    const int f = std::stoi(u.substr(1));
    if (f < 1 || f > 24) return std::nullopt;
    k.key = static_cast<Qt::Key>(Qt::Key_F1 + f - 1);
    return k;
  }
  static const std::pair<const char*, std::pair<Qt::Key, const char*>> named[] = {
      {"ENTER", {Qt::Key_Return, "\r"}},
      {"ESC", {Qt::Key_Escape, "\x1b"}},
      {"ESCAPE", {Qt::Key_Escape, "\x1b"}},
      {"TAB", {Qt::Key_Tab, "\t"}},
      {"BACKSPACE", {Qt::Key_Backspace, "\b"}},
      {"SPACE", {Qt::Key_Space, " "}},
      {"PGUP", {Qt::Key_PageUp, ""}},
      {"PAGEUP", {Qt::Key_PageUp, ""}},
      {"PGDN", {Qt::Key_PageDown, ""}},
      {"PAGEDOWN", {Qt::Key_PageDown, ""}},
      {"END", {Qt::Key_End, ""}},
      {"HOME", {Qt::Key_Home, ""}},
      {"LEFT", {Qt::Key_Left, ""}},
      {"UP", {Qt::Key_Up, ""}},
      {"RIGHT", {Qt::Key_Right, ""}},
      {"DOWN", {Qt::Key_Down, ""}},
      {"INSERT", {Qt::Key_Insert, ""}},
      {"DELETE", {Qt::Key_Delete, "\x7f"}},
      {"APPS", {Qt::Key_Menu, ""}},
      {"QUOTE", {Qt::Key_Apostrophe, "'"}}};
  for (const auto& [word, kt] : named)
    if (u == word) {
      k.key = kt.first;
      if (!(k.mods & (Qt::ControlModifier | Qt::AltModifier))) k.text = QString::fromLatin1(kt.second);
      if (k.key == Qt::Key_Tab && (k.mods & Qt::ShiftModifier)) k.key = Qt::Key_Backtab;
      return k;
    }
  return std::nullopt;
}

// A typed character as the keyboard sends it.
KeyPress typed(QChar c) {
  KeyPress k;
  k.text = QString(c);
  const QChar up = c.toUpper();
  k.key = up.unicode() < 0x80 || up.isLetter() ? static_cast<Qt::Key>(up.unicode()) : Qt::Key_unknown;
  if (c.isUpper()) k.mods = Qt::ShiftModifier;
  return k;
}

class QtSurface : public Surface {
 public:
  // `x`: input through the X server instead of events put into Qt.
  QtSurface(QtDesktop& desk, HeadlessDesktop& record, std::atomic<std::uint64_t>& inputs, XInput* x)
      : desk_(desk), record_(record), inputs_(inputs), x_(x) {
    if (x_) qApp->installEventFilter(&presses_);
    offscreen_ = QGuiApplication::platformName() == "offscreen";
  }

  bool settle(int timeoutMs) override {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const std::uint64_t before = inputs_.load();
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !trev::settle(static_cast<int>(left.count()))) return false;
      // Everything the program sent is queued to the GUI thread by now: let it draw all of it.
      gui([this] {
        for (int i = 0; i < 3; ++i) {
          QCoreApplication::sendPostedEvents();
          QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        // A window system answers maps, stacking and activation a moment later.
        if (x_) {
          // The window manager places, stacks and activates what opened or closed.
          arrive();
          QTest::qWait(25);
          arrive();
        } else if (!offscreen_)
          QTest::qWait(50);
      });
      // Settled once drawing sent the program nothing new (focus, geometry, activation).
      if (inputs_.load() == before) return true;
    }
  }

  std::string type(const ShownWindow& w, int control, const std::string& text) override {
    return gui([&]() -> std::string {
      QWidget* target = widget(w, control);
      if (!target) return "the control is not drawn";
      const std::string why = clickAt(target, target->rect().center(), control, w);
      if (!why.empty()) return why;
      QWindow* win = target->window()->windowHandle();
      const bool multi = qobject_cast<QPlainTextEdit*>(target);
      if (auto* combo = qobject_cast<QComboBox*>(target); combo && !combo->isEditable()) {
        // A drop list takes only its entries: the entry is picked from its list.
        const int at = combo->findText(QString::fromStdString(text), Qt::MatchFixedString);
        if (at < 0) return "the drop list has no entry \"" + text + "\"";
        if (auto why = pickEntry(combo, at); !why.empty()) return why;
        send(win, {Qt::Key_Tab, {}, "\t"});
        return "";
      }
      // Select what the field holds, type over it, leave with Tab.
      SizeWatch sizes;
      sizes.take({desk_.host(w.snap.id)});
      send(win, {Qt::Key_Home, multi ? Qt::ControlModifier : Qt::NoModifier, ""});
      send(win, {Qt::Key_End, multi ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ShiftModifier, ""});
      send(win, {Qt::Key_Delete, {}, ""});
      for (QChar c : QString::fromStdString(text)) send(win, typed(c));
      if (auto changed = sizes.changedBy(QString::fromStdString("\"" + text + "\"")); !changed.empty())
        return "layout: " + changed.front();
      send(win, {Qt::Key_Tab, {}, "\t"});
      return "";
    });
  }

  std::string click(const ShownWindow& w, int control) override {
    return gui([&]() -> std::string {
      WindowView* v = desk_.view(w.snap.id);
      if (!v) return "the window is not drawn";
      if (QAction* a = v->action(control)) return clickAction(v, a);
      QWidget* target = widget(w, control);
      if (!target) return "the control is not drawn";
      return clickAt(target, clickPoint(target), control, w);
    });
  }

  std::string choose(const ShownWindow& w, int control, int row) override {
    return gui([&]() -> std::string {
      QWidget* target = widget(w, control);
      if (!target) return "the control is not drawn";
      if (auto* list = qobject_cast<ListControl*>(target)) {
        if (row < 1 || row > list->rowCount()) return "the list shows no row " + std::to_string(row);
        const QModelIndex i = list->model()->index(row - 1, 0);
        list->scrollTo(i);  // as the user scrolls to it
        return clickAt(list->viewport(), list->visualRect(i).center(), control, w);
      }
      if (auto* sheet = qobject_cast<QTabWidget*>(target)) {
        if (row < 1 || row > sheet->count()) return "the sheet has no tab " + std::to_string(row);
        return clickAt(sheet->tabBar(), sheet->tabBar()->tabRect(row - 1).center(), control, w);
      }
      if (auto* combo = qobject_cast<QComboBox*>(target)) {
        if (row < 1 || row > combo->count()) return "the drop list has no entry " + std::to_string(row);
        if (auto why = clickAt(combo, combo->rect().center(), control, w); !why.empty()) return why;
        return pickEntry(combo, row - 1);
      }
      return "the control has no rows to choose";
    });
  }

  // X, Y: dialog units from the top left of the control's content (a list's rows).
  std::string mouse(const ShownWindow& w, int control, int code, int x, int y) override {
    return gui([&]() -> std::string {
      WindowView* v = desk_.view(w.snap.id);
      QWidget* target = widget(w, control);
      if (!v || !target) return "the control is not drawn";
      if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
      const QPoint at(v->units().px(x), v->units().py(y));
      const bool right = code == key::MouseRight || code == key::MouseRight2;
      const bool twice = code == key::MouseLeft2 || code == key::MouseRight2;
      return clickAt(target, at, control, w, right ? Qt::RightButton : Qt::LeftButton, twice);
    });
  }

  std::string wheel(const ShownWindow& w, int control, int notches) override {
    return gui([&]() -> std::string {
      QWidget* target = widget(w, control);
      if (!target || !target->isVisible()) return "the control is not drawn";
      if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
      if (x_) arrive();
      const QPoint local = target->rect().center();
      const QPoint global = target->mapToGlobal(local);
      auto* image = qobject_cast<ImageControl*>(target);
      const std::pair<int, int> was =
          image ? std::pair{image->scrolledDown(), image->scrolledAcross()} : std::pair{0, 0};
      if (x_) {
        x_->wheel(global, notches);
        // The turns have reached the page once it moved (or a while has gone by: it may not move).
        if (image)
          (void)QTest::qWaitFor([&] { return std::pair{image->scrolledDown(), image->scrolledAcross()} != was; }, 1000);
        arrive();
        return "";
      }
      QWheelEvent turn(QPointF(local), QPointF(global), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(target, &turn);
      return "";
    });
  }

  std::string key(const std::string& name) override {
    auto k = keyPress(name);
    if (!k) return "unknown key " + name;
    return gui([&]() -> std::string {
      // The keyboard talks to the active window (an open popup first).
      QWidget* popup = QApplication::activePopupWidget();
      QWindow* win = popup ? popup->windowHandle() : QGuiApplication::focusWindow();
      if (!win) return "no window is active";
      keyless_ = false;
      send(win, *k);
      return keyless_ ? "no key of the keyboard gives " + name : "";
    });
  }

  std::string close(const ShownWindow& w) override {
    return gui([&]() -> std::string {
      QWidget* host = desk_.host(w.snap.id);
      if (!host) return "the window is not drawn";
      if (auto* sub = qobject_cast<QMdiSubWindow*>(host)) {
        // The close button of the sub-window's title bar.
        QStyleOptionTitleBar opt;
        opt.initFrom(sub);
        opt.subControls = QStyle::SC_All;
        opt.titleBarFlags = sub->windowFlags();
        opt.titleBarState = sub->windowState();
        opt.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
        const QRect box = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub);
        if (box.isValid()) return clickAt(sub, box.center(), 0, w);
      }
      // A window of its own: the window manager's close box asks the window to close.
      if (QWindow* win = host->window()->windowHandle()) {
        if (x_) {
          x_->closeWindow(win->winId());
          arrive();
        } else {
          win->close();
        }
      }
      return "";
    });
  }

  std::string resize(const ShownWindow& w, int width, int height) override {
    return gui([&]() -> std::string {
      QWidget* host = desk_.host(w.snap.id);
      WindowView* v = desk_.view(w.snap.id);
      if (!host || !v) return "the window is not drawn";
      const QSize grow = QSize(v->units().px(width), v->units().py(height)) - v->size();
      const QSize want = (host->size() + grow).expandedTo(host->minimumSize());
      auto* sub = qobject_cast<QMdiSubWindow*>(host);
      if (x_ && sub) {
        // The sub-window's bottom right corner, dragged.
        const QPoint corner = sub->mapToGlobal(QPoint(sub->width() - 2, sub->height() - 2));
        x_->drag(x_->toScreen(sub->window()->windowHandle()->winId(), sub->window()->mapFromGlobal(corner)),
                 x_->toScreen(sub->window()->windowHandle()->winId(),
                              sub->window()->mapFromGlobal(
                                  corner + QPoint(want.width() - sub->width(), want.height() - sub->height()))));
      } else if (x_) {
        x_->resizeWindow(host->window()->windowHandle()->winId(), want.width(), want.height());
      } else {
        host->resize(want);
      }
      if (x_) {
        arrive();
        QTest::qWait(50);
        arrive();
      }
      QCoreApplication::processEvents();
      return "";
    });
  }

  std::string answer(const ModalRequest& m, const ModalAnswer& a) override {
    return gui([&]() -> std::string {
      QWidget* shown = desk_.requestWidget(m.id);
      if (!shown) return "the dialog is not drawn";
      if (auto* box = qobject_cast<MessageDialog*>(shown)) {
        QAbstractButton* b = box->buttonFor(a.button);
        if (!b || !b->isVisible()) return "the message box shows no such button";
        return clickAt(b, b->rect().center(), 0, {});
      }
      if (auto* menu = qobject_cast<QMenu*>(shown)) {
        if (a.item == 0) {
          send(menu->windowHandle(), {Qt::Key_Escape, {}, "\x1b"});
          return "";
        }
        int n = 0;
        for (QAction* act : menu->actions()) {
          if (act->isSeparator()) continue;
          if (++n == a.item) return clickAt(menu, menu->actionGeometry(act).center(), 0, {});
        }
        return "the popup has no item " + std::to_string(a.item);
      }
      // File and printer dialogs are answered as the headless run answers them.
      desk_.answerRequest(m.id, a);
      return "";
    });
  }

  ControlView read(const ShownWindow& w, int control) override {
    return gui([&]() -> ControlView {
      ControlView r;
      WindowView* v = desk_.view(w.snap.id);
      const ControlDef* d = w.snap.def.find(control);
      if (!v || !d) return r;
      if (QAction* a = v->action(control)) {
        r.found = true;
        r.text = noAmp(a->text()).toStdString();
        r.visible = a->isVisible();
        r.enabled = a->isEnabled();
        r.checked = a->isChecked();
        for (QObject* p = a->parent(); p; p = p->parent())
          if (auto* m = qobject_cast<QMenu*>(p))
            r.visible = r.visible && m->menuAction()->isVisible(),
            r.enabled = r.enabled && m->menuAction()->isEnabled();
        return r;
      }
      QWidget* wd = v->widget(control);
      if (!wd) return r;
      r.found = true;
      r.visible = visible(w, v, control);
      QWidget* host = desk_.host(w.snap.id);
      r.enabled = wd->isEnabledTo(host ? host : v) &&
                  (!host || !host->testAttribute(Qt::WA_Disabled) || desk_.modality().isBlocked(host));
      if (auto* tabPage = d->kind == ControlKind::Tab ? sheetOf(wd) : nullptr)
        r.enabled = tabPage->isTabEnabled(tabPage->indexOf(wd)) && tabPage->isEnabledTo(host ? host : v);
      r.text = text(w, d, wd).toStdString();
      if (auto* b = qobject_cast<QAbstractButton*>(wd)) r.checked = b->isChecked();
      if (auto* e = qobject_cast<QLineEdit*>(wd)) r.readOnly = e->isReadOnly();
      if (auto* e = qobject_cast<QPlainTextEdit*>(wd)) r.readOnly = e->isReadOnly();
      if (auto* list = qobject_cast<ListControl*>(wd)) {
        const int columns = list->model()->columnCount();
        for (int row = 0; row < list->rowCount(); ++row) {
          if (list->isRowHidden(row, QModelIndex())) continue;
          std::vector<std::string> cells;
          for (int c = 0; c < columns; ++c) cells.push_back(list->cell(row, c).toStdString());
          r.rows.push_back(std::move(cells));
        }
      }
      if (auto* combo = qobject_cast<QComboBox*>(wd))
        for (int i = 0; i < combo->count(); ++i) r.rows.push_back({combo->itemText(i).toStdString()});
      // A graph: the pairs it was given, two places each, and its zoom.
      if (auto* graph = qobject_cast<GraphWidget*>(wd)) {
        r.text = std::to_string(graph->data().zoom);
        for (const GraphPoint& p : graph->data().points)
          r.rows.push_back({QString::number(p.x, 'f', 2).toStdString(), QString::number(p.y, 'f', 2).toStdString()});
      }
      return r;
    });
  }

  int focus(const ShownWindow& w) override {
    return gui([&]() -> int {
      WindowView* v = desk_.view(w.snap.id);
      if (!v) return 0;
      QWidget* f = QApplication::focusWidget();
      if (!f || !v->isAncestorOf(f)) f = v->focusWidget();
      return f ? v->numberOf(f) : 0;
    });
  }

  std::string caption(const ShownWindow& w) override {
    return gui([&]() -> std::string {
      QWidget* host = desk_.host(w.snap.id);
      return host ? host->windowTitle().toStdString() : "";
    });
  }

  std::string status(const ShownWindow& w, int zone) override {
    return gui([&]() -> std::string {
      WindowView* v = desk_.view(w.snap.id);
      return v && v->zones() ? v->zones()->zoneText(zone).toStdString() : "";
    });
  }

  std::string clipboard() override {
    return gui([] { return QGuiApplication::clipboard()->text().toStdString(); });
  }

  std::optional<std::string> request(const ModalRequest& m) override {
    return gui([&]() -> std::optional<std::string> {
      QWidget* shown = desk_.requestWidget(m.id);
      if (!shown) return std::nullopt;
      if (auto* box = qobject_cast<QMessageBox*>(shown)) {
        if (!box->isVisible()) return std::nullopt;
        QString t = box->text();
        t.replace('\n', '|');
        return t.toStdString();
      }
      if (auto* menu = qobject_cast<QMenu*>(shown)) {
        QStringList items;
        for (QAction* a : menu->actions())
          items << (a->isSeparator() ? QString("-")
                                     : QString(a->isChecked() ? "+" : "") + (a->isEnabled() ? "" : "~") + a->text());
        return items.join('|').toStdString();
      }
      return shown->windowTitle().toStdString();
    });
  }

  int windowsShown() override {
    return gui([&] {
      int n = 0;
      for (WindowId id : desk_.windows())
        if (QWidget* h = desk_.host(id); h && h->isVisible()) ++n;
      return n;
    });
  }

  std::optional<std::string> prop(const ShownWindow& w, int control, int number) override {
    return gui([&]() -> std::optional<std::string> {
      QWidget* wd = widget(w, control);
      const ControlState* st = w.control(control);
      WindowView* v = desk_.view(w.snap.id);
      QAction* item = v && !wd ? v->action(control) : nullptr;
      // A menu item draws in its menu's font (its menu on the bar: the bar's) unless it has one.
      QWidget* menu = nullptr;
      if (item)
        for (QObject* o : item->associatedObjects())
          if (auto* m = qobject_cast<QMenu*>(o); m && !menu)
            menu = m;
          else if (auto* b = qobject_cast<QMenuBar*>(o))
            menu = b;
      if (menu) wd = menu;
      if (!wd || !st) return std::nullopt;
      // What the widget draws; where it draws the desktop's own default, the runtime's
      // "none" (the model's value) stands for it.
      const QFont f = item ? item->font().resolve(wd->font()) : wd->font(), plain = QApplication::font();
      // What the program gave: the control's own font, else (menus aside) the window's.
      const FontDef none{};
      const FontDef& window = item ? none : w.snap.def.font;
      auto bgr = [](const QColor& c) { return std::to_string(c.red() | c.green() << 8 | c.blue() << 16); };
      switch (number) {
        // The program's font as the window shows it: the control's own, else the window's.
        case prop::FontName: {
          const std::string said = st->font.name.empty() ? window.name : st->font.name;
          return f.family() == plain.family() && said.empty() ? std::string() : f.family().toStdString();
        }
        case prop::FontSize: {
          const int said = st->font.size ? st->font.size : window.size;
          return f.pointSize() == plain.pointSize() && !said ? std::string("0") : std::to_string(f.pointSize());
        }
        case prop::FontStyle: {
          const int said = st->font.style ? st->font.style : window.style;
          const int style = (f.bold() ? fontStyle::Bold : fontStyle::Regular) | (f.italic() ? fontStyle::Italic : 0) |
                            (f.underline() ? fontStyle::Underline : 0);
          return style == fontStyle::Regular && !said ? std::string("0") : std::to_string(style);
        }
        case prop::FontColor: {
          const QColor c = wd->palette().color(wd->foregroundRole());
          return c == QApplication::palette(wd).color(wd->foregroundRole()) ? std::to_string(st->font.color) : bgr(c);
        }
        // A page view: where the page is scrolled to as drawn.
        case prop::VScrollPos:
        case prop::HScrollPos: {
          auto* image = qobject_cast<ImageControl*>(wd);
          if (!image || !image->showsPage()) return std::nullopt;
          return std::to_string(number == prop::VScrollPos ? image->scrolledDown() : image->scrolledAcross());
        }
        case prop::Background: {
          const QPalette::ColorRole role = qobject_cast<QLineEdit*>(wd) ? QPalette::Base : QPalette::Window;
          const QColor c = wd->palette().color(role);
          const bool drawn = role == QPalette::Base || wd->autoFillBackground();
          return !drawn || c == QApplication::palette(wd).color(role) ? std::to_string(st->background) : bgr(c);
        }
        default: return std::nullopt;
      }
    });
  }

  std::pair<int, int> editing(const ShownWindow& w, int control) override {
    return gui([&]() -> std::pair<int, int> {
      auto* list = qobject_cast<ListControl*>(widget(w, control));
      if (!list) return {0, 0};
      // An item editor of the list's own, or a control of the window laid over a cell.
      if (QWidget* f = QApplication::focusWidget(); f && f->parentWidget() == list->viewport()) {
        const QModelIndex at = list->indexAt(f->geometry().center());
        if (at.isValid()) return {at.row() + 1, at.column() + 1};
      }
      for (const auto& st : w.snap.controls) {
        const ControlDef* d = w.snap.def.find(st.number);
        if (st.kind != ControlKind::Entry || !d || d->parent != control) continue;
        QWidget* editor = widget(w, st.number);
        if (!editor || !editor->isVisible()) continue;
        const QPoint centre = list->viewport()->mapFromGlobal(editor->mapToGlobal(editor->rect().center()));
        const QModelIndex at = list->indexAt(centre);
        if (at.isValid()) return {at.row() + 1, at.column() + 1};
      }
      return {0, 0};
    });
  }

  std::string typeKeys(const ShownWindow& w, const std::string& text) override {
    return gui([&]() -> std::string {
      QWidget* popup = QApplication::activePopupWidget();
      QWindow* win = popup ? popup->windowHandle() : QGuiApplication::focusWindow();
      if (!win) return "no window is active";
      QWidget* f = QApplication::focusWidget();
      if (!f) return "no control has the focus";
      bool cell = f->parentWidget() && qobject_cast<ListControl*>(f->parentWidget()->parentWidget());
      if (!qobject_cast<ListControl*>(f) && !cell)
        return std::string("the focus is on ") + f->metaObject()->className() + ", neither a list nor an open cell";
      for (QChar c : QString::fromStdString(text)) send(win, typed(c));
      return "";
    });
  }

  std::vector<std::string> afterStep(int language) override {
    // The one place for checks of what every step leaves on the screen; it runs on the GUI
    // thread once the step has settled.
    return gui([&] {
      std::vector<std::string> found;
      std::set<QWidget*> looked;
      auto look = [&](QWidget* w) {
        if (!w || !w->isVisible() || !looked.insert(w).second) return;
        // A window that stays wrong fails the step that made it so, not every later one.
        for (const std::string& p : layoutProblems(*w, language))
          if (reported_.insert(p).second) found.push_back("layout: " + p);
      };
      for (WindowId id : desk_.windows()) look(desk_.host(id));
      // A tool's message box lies inside the frame, above its tool; the others are top-level.
      for (QWidget* top : QApplication::topLevelWidgets()) {
        look(qobject_cast<MessageDialog*>(top));
        for (MessageDialog* box : top->findChildren<MessageDialog*>()) look(box);
        // File, folder and printer dialogs: where they open (their title bar on the screen).
        look(qobject_cast<QDialog*>(top));
      }
      return found;
    });
  }

 private:
  QWidget* widget(const ShownWindow& w, int control) const {
    WindowView* v = desk_.view(w.snap.id);
    return v ? v->widget(control) : nullptr;
  }

  // Where a user clicks a control: a radio or check on its circle and text, which may be
  // narrower than the widget; anything else in the middle.
  static QPoint clickPoint(QWidget* target) {
    auto* b = qobject_cast<QAbstractButton*>(target);
    const bool radio = qobject_cast<QRadioButton*>(target);
    if (!b || !(radio || qobject_cast<QCheckBox*>(target))) return target->rect().center();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    const QRect r =
        b->style()->subElementRect(radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect, &opt, b);
    return r.isValid() ? r.center() : target->rect().center();
  }

  static QTabWidget* sheetOf(QWidget* page) {
    for (QWidget* p = page->parentWidget(); p; p = p->parentWidget())
      if (auto* t = qobject_cast<QTabWidget*>(p)) return t;
    return nullptr;
  }

  // Neither the control nor a control holding it is hidden; a tab counts as shown when its tab is.
  bool visible(const ShownWindow& w, WindowView* v, int number) const {
    for (int guard = 0; number && guard < 64; ++guard) {
      const ControlDef* d = w.snap.def.find(number);
      QWidget* wd = v->widget(number);
      if (!d || !wd) return false;
      if (d->kind == ControlKind::Tab) {
        QTabWidget* sheet = sheetOf(wd);
        if (!sheet || !sheet->isTabVisible(sheet->indexOf(wd))) return false;
      } else if (wd->isHidden()) {
        return false;
      }
      number = d->parent;
    }
    return true;
  }

  QString text(const ShownWindow& w, const ControlDef* d, QWidget* wd) const {
    if (d->kind == ControlKind::Check)
      if (auto* c = qobject_cast<QAbstractButton*>(wd)) return c->isChecked() ? "1" : "0";
    if (auto* option = qobject_cast<OptionGroup*>(wd)) {
      const int chosen = option->chosen();
      return chosen >= 0 ? noAmp(option->radio(chosen)->text()) : QString();
    }
    if (d->kind == ControlKind::Tab)
      if (QTabWidget* sheet = sheetOf(wd)) return noAmp(sheet->tabText(sheet->indexOf(wd)));
    if (auto* b = qobject_cast<QAbstractButton*>(wd)) return noAmp(b->text());
    if (auto* e = qobject_cast<QLineEdit*>(wd)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(wd)) return l->textFormat() == Qt::RichText ? l->text() : noAmp(l->text());
    if (auto* t = qobject_cast<QPlainTextEdit*>(wd)) return t->toPlainText();
    if (auto* s = qobject_cast<QSpinBox*>(wd)) return s->text();
    if (auto* c = qobject_cast<QComboBox*>(wd)) return c->currentText();
    if (auto* list = qobject_cast<ListControl*>(wd))
      return list->currentRow() >= 0 ? list->cell(list->currentRow(), 0) : "";
    if (auto* p = qobject_cast<QProgressBar*>(wd)) return QString::number(p->value());
    if (auto* g = qobject_cast<QGroupBox*>(wd)) return noAmp(g->title());
    // Pictures, boxes and lines show no text of their own: what the program gave them.
    const ControlState* s = w.control(d->number);
    return s ? noAmp(QString::fromStdString(s->text)) : QString();
  }

  QString describe(QWidget* hit) const {
    for (QWidget* p = hit; p; p = p->parentWidget())
      if (auto* v = qobject_cast<WindowView*>(p)) {
        const int n = v->numberOf(hit);
        const ControlDef* d = v->def().find(n);
        if (d && !d->equate.empty()) return QString::fromStdString(d->equate);
        break;
      }
    return hit->objectName().isEmpty() ? QString(hit->metaObject()->className()) : hit->objectName();
  }

  // Where an open drop list's entry is clicked: its middle, within the popup as drawn (a
  // narrow drop list's entries may be laid out wider than its popup).
  static QPoint entryPoint(QAbstractItemView* list, const QRect& entry) {
    return {std::min(entry.center().x(), std::max(0, list->viewport()->width() / 2)), entry.center().y()};
  }

  // Clicks entry `index` of a drop list's open list (opened here if it is not), scrolled into
  // view first as a user scrolls a long list.
  std::string pickEntry(QComboBox* combo, int index) {
    if (!combo->view()->isVisible()) combo->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView* list = combo->view();
    QWindow* popup = list->viewport()->window()->windowHandle();
    // Through X the open list is shown by the server some time after it is asked for; a pointer
    // moved before that goes to what lies under it.
    auto shown = [&] {
      if (x_ && popup) {
        static_cast<void>(QTest::qWaitForWindowExposed(popup, 2000));
        arrive();
      }
    };
    shown();
    const QModelIndex want = list->model()->index(index, combo->modelColumn());
    QPoint inPopup;
    // A list that does not follow the pointer (shown late by a loaded server) is closed and
    // opened again, as a user would.
    for (int attempt = 0; attempt == 0 || (attempt < 5 && list->currentIndex().row() != index); ++attempt) {
      if (attempt > 0 && x_) {
        combo->hidePopup();
        arrive();
        combo->showPopup();
        popup = list->viewport()->window()->windowHandle();
        shown();
      }
      list->scrollTo(want);
      QCoreApplication::processEvents();
      if (x_) arrive();
      const QPoint at = entryPoint(list, list->visualRect(want));
      inPopup = list->viewport()->mapTo(list->viewport()->window(), at);
      // The open list takes the entry under the pointer as it moves there, not at the click, and
      // it ignores a release near the click that opened it: the pointer goes by another entry
      // well away first, as a hand does.
      const QRect shown = list->viewport()->rect();
      const QPoint away(at.x(), at.y() < shown.height() / 2 ? shown.bottom() - 2 : shown.top() + 2);
      mouseMove(popup, list->viewport()->mapTo(list->viewport()->window(), away));
      QCoreApplication::processEvents();
      mouseMove(popup, inPopup);
      QCoreApplication::processEvents();
    }
    if (list->currentIndex().row() != index)
      return "the open list shows entry " + std::to_string(list->currentIndex().row() + 1) +
             " under the pointer, not " + std::to_string(index + 1);
    mouseClick(popup, Qt::LeftButton, inPopup);
    QCoreApplication::processEvents();
    if (list->isVisible()) return "the open list stayed open: the click chose no entry";
    return "";
  }

  // Clicks at `local` of `target` as drawn: the widget on top there takes the click, as for a user.
  std::string clickAt(QWidget* target, QPoint local, int control, const ShownWindow& w,
                      Qt::MouseButton button = Qt::LeftButton, bool twice = false) {
    if (!target->isVisible()) return "the control is not on the screen";
    // Where the window manager has put the window by now.
    if (x_) arrive();
    if (!offscreen_ && target->window()->windowHandle())
      static_cast<void>(QTest::qWaitForWindowExposed(target->window()->windowHandle(), 1000));  // clicked all the same
    QPoint global = target->mapToGlobal(local);
    QWidget* hit = QApplication::activePopupWidget() ? nullptr : QApplication::widgetAt(global);
    // Another of the program's windows lies over the target's: the user brings the target's
    // window to the front first (its title bar, the task bar), when nothing modal blocks it.
    if (x_ && hit && hit->window() != target->window() && target->window()->isWindow() &&
        target->window()->isEnabled() && !QApplication::activeModalWidget())
      if (QWindow* behind = target->window()->windowHandle()) {
        x_->activate(behind->winId());
        (void)QTest::qWaitFor([behind] { return QGuiApplication::focusWindow() == behind; }, 1000);
        arrive();
        global = target->mapToGlobal(local);
        hit = QApplication::widgetAt(global);
      }
    // Without a window manager top-level windows have no stacking: the target's own window is
    // the one the user looks at.
    if (!hit || (offscreen_ && hit->window() != target->window())) {
      QWidget* top = target->window();
      hit = top->childAt(top->mapFromGlobal(global));
      if (!hit) hit = top;
    }
    QPointer<QWidget> guard(hit);
    QPointer<QWidget> clickedTop(hit->window());
    const bool onTarget = hit == target || target->isAncestorOf(hit);
    const QString other = onTarget ? QString() : describe(hit);
    QWidget* top = hit->window();
    QWindow* win = top->windowHandle();
    if (!win) return "the window has no handle";
    if (!x_ && !QApplication::activePopupWidget() && top->isWindow() && QGuiApplication::focusWindow() != win) {
      win->requestActivate();  // a click brings its window to the front, as a window manager does
      if (offscreen_)
        QCoreApplication::processEvents();
      else
        static_cast<void>(QTest::qWaitForWindowActive(win, 1000));  // clicked all the same
    }
    const bool popupOpen = QApplication::activePopupWidget();
    mouseClick(win, button, win->mapFromGlobal(global), twice);
    // Through X the window manager brings the clicked window to the front: keys that follow
    // go to it once it is active.
    if (x_ && !popupOpen && clickedTop && clickedTop->isWindow() && clickedTop->isVisible())
      static_cast<void>(QTest::qWaitFor([win] { return QGuiApplication::focusWindow() == win; }, 1000));
    (void)control;
    (void)w;
    if (!onTarget) return "the click at the control lands on " + other.toStdString() + " drawn over it";
    return "";
  }

  // A menu item through the mouse: its menu opened by a click on the menu bar, then the item.
  std::string clickAction(WindowView* v, QAction* a) {
    if (!a->isVisible()) return "the item is hidden";
    // Toolbar buttons.
    for (QObject* o : a->associatedObjects())
      if (auto* bar = qobject_cast<QToolBar*>(o)) {
        QWidget* b = bar->widgetForAction(a);
        if (b && b->isVisible()) return clickAt(b, b->rect().center(), 0, {});
      }
    // The chain of menus down from the bar.
    QList<QMenu*> chain;
    for (QObject* o = a->parent(); o; o = o->parent())
      if (auto* m = qobject_cast<QMenu*>(o)) chain.prepend(m);
    QMenu* owner = nullptr;
    for (QObject* o : a->associatedObjects())
      if (auto* m = qobject_cast<QMenu*>(o)) owner = m;
    if (owner && (chain.isEmpty() || chain.last() != owner)) chain = {owner};
    if (chain.isEmpty()) return "the item is in no menu";
    QMenuBar* bar = nullptr;
    for (QObject* o : chain.first()->menuAction()->associatedObjects())
      if (auto* b = qobject_cast<QMenuBar*>(o)) bar = b;
    if (!bar) return "the menu is on no menu bar";
    if (!bar->isVisible()) return "the menu bar is not on the screen";
    if (auto why = clickAt(bar, bar->actionGeometry(chain.first()->menuAction()).center(), 0, {}); !why.empty())
      return why;
    QCoreApplication::processEvents();
    for (int i = 1; i < chain.size(); ++i) {
      QMenu* up = chain[i - 1];
      if (!up->isVisible()) return "the menu did not open";
      mouseClick(up->windowHandle(), Qt::LeftButton, up->actionGeometry(chain[i]->menuAction()).center());
      QCoreApplication::processEvents();
    }
    QMenu* last = chain.last();
    if (!last->isVisible()) return "the menu did not open";
    mouseClick(last->windowHandle(), Qt::LeftButton, last->actionGeometry(a).center());
    (void)v;
    return "";
  }

  // A key to the window with the keyboard focus; through X the server picks that window.
  void send(QWindow* win, const KeyPress& k) {
    if (!win) return;
    if (!x_) {
      QTest::sendKeyEvent(QTest::Click, win, k.key, k.text, k.mods);
      return;
    }
    if (!x_->key(k.key, k.mods, k.text)) keyless_ = true;
    arrive();
  }

  // `at`: in `win`'s coordinates.
  void mouseClick(QWindow* win, Qt::MouseButton button, QPoint at, bool twice = false) {
    if (!x_) {
      if (twice)
        QTest::mouseDClick(win, button, {}, at);
      else
        QTest::mouseClick(win, button, {}, at);
      return;
    }
    // The window manager may hold a click (focus on click) while keys sent after it go by: the
    // next input waits until the program's windows have the click.
    const QPoint global = x_->toScreen(win->winId(), at);
    if (presses_.pairs(global, button)) {
      // The pointer goes a little way off the last press first, as a hand does between two
      // clicks: Qt pairs no press with one the pointer has left since. Within the window.
      const int off = QGuiApplication::styleHints()->mouseDoubleClickDistance() + 2;
      const QRect shown(x_->toScreen(win->winId(), {0, 0}), win->size());
      QPoint away = presses_.at + QPoint(presses_.at.x() < shown.center().x() ? off : -off, 0);
      if (!shown.contains(away)) away = presses_.at + QPoint(0, presses_.at.y() < shown.center().y() ? off : -off);
      x_->move(away);
      arrive();
    }
    const int until = presses_.count + (twice ? 2 : 1);
    x_->click(global, button, {}, twice);
    static_cast<void>(QTest::qWaitFor([&] { return presses_.count >= until; }, 2000));  // arrive() reads on
    arrive();
  }

  void mouseMove(QWindow* win, QPoint at) {
    if (!x_) {
      QTest::mouseMove(win, at);
      return;
    }
    x_->move(x_->toScreen(win->winId(), at));
    arrive();
  }

  // What was sent through the server has reached the program's windows, and the program's
  // answer to it is drawn before the next input: as the runs that put events into Qt, which
  // deliver each at once. A round trip on each connection, then the program threads idle.
  void arrive() {
    for (int i = 0; i < 2; ++i) {
      x_->sync();
      if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t* c = x11->connection())
          std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
      QCoreApplication::processEvents();
      trev::settle(2000);
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }

  QtDesktop& desk_;
  HeadlessDesktop& record_;
  std::atomic<std::uint64_t>& inputs_;
  bool offscreen_ = true;
  std::set<std::string> reported_;
  XInput* x_ = nullptr;
  // Mouse presses the application has received (through X).
  struct Presses : QObject {
    int count = 0;
    QPoint at;
    Qt::MouseButton button = Qt::NoButton;
    std::chrono::steady_clock::time_point when;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        ++count;
        const auto* m = static_cast<QMouseEvent*>(e);
        at = m->globalPosition().toPoint();
        button = m->button();
        when = std::chrono::steady_clock::now();
      }
      return false;
    }
    // Two clicks of a script are a user's two clicks, never one double click: whether Qt would
    // pair a press at `next` with the last one (same button, near it, within the double-click
    // time).
    bool pairs(QPoint next, Qt::MouseButton nextButton) const {
      const QStyleHints* hints = QGuiApplication::styleHints();
      const int near = hints->mouseDoubleClickDistance();
      return nextButton == button && std::abs(next.x() - at.x()) <= near && std::abs(next.y() - at.y()) <= near &&
             std::chrono::steady_clock::now() - when <
                 std::chrono::milliseconds(hints->mouseDoubleClickInterval() + 50);
    }
  } presses_;
  bool keyless_ = false;  // a key no key of the keyboard gives
};

}  // namespace

ScriptResult runOnQt(int& argc, char** argv, const QtRunOptions& options, std::istream& in, std::ostream& out) {
  std::string screenFile;
  if (options.display.empty() && !options.x11) {
    // A screen of a common size: the default offscreen one is smaller than the frame's tools.
    std::string tmpl = (std::filesystem::temp_directory_path() / "trev-drive-screen-XXXXXX").string();
    const int fd = mkstemp(tmpl.data());
    if (fd >= 0) {
      const std::string config = R"({"screens":[{"name":"screen","x":0,"y":0,"width":1920,"height":1080,)"
                                 R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
      const bool written = write(fd, config.data(), config.size()) == static_cast<ssize_t>(config.size());
      ::close(fd);
      if (written) screenFile = tmpl;
    }
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(screenFile.empty() ? std::string("offscreen")
                                                                            : "offscreen:configfile=" + screenFile));
  } else {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", QByteArray::fromStdString(options.display));
  }
  if (options.display.empty() && options.x11) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  if (!screenFile.empty()) std::filesystem::remove(screenFile);  // read while the platform started
  HeadlessDesktop record;
  std::atomic<std::uint64_t> inputs{0};
  QtDesktop::Port port;
  port.input = [&inputs](WindowId id, const UserInput& u) {
    ++inputs;
    ProgramPort::input(id, u);
  };
  port.answer = [&inputs, &record](RequestId id, const ModalAnswer& a) {
    ++inputs;
    record.forget(id);
    ProgramPort::answer(id, a);
  };
  QtDesktop qt(port);
  StartupOptions startup = options.startup;
  startup.check = true;  // the script says when the run ends
  startDesktop(qt, startup);
  TeeDesktop tee(record, qt);
  setDesktop(&tee);
  setShownRecord(&record);
  std::unique_ptr<XInput> x;
  if (options.x11) {
    x = std::make_unique<XInput>(options.display);
    if (!x->ok()) {
      out << options.name << ": " << x->error() << std::endl;
      return {0, 1};
    }
  }
  QtSurface surface(qt, record, inputs, x.get());
  Script script(record, options.name, options.folder, out);
  script.setSurface(&surface);
  if (options.setUp) options.setUp(script);
  ScriptResult result;
  std::thread runner([&] {
    result = script.run(in);
    GuiHandOff::post(&app, [] { QCoreApplication::quit(); });
  });
  app.exec();
  runner.join();
  if (programThreads() == 0) {
    setDesktop(nullptr);
    setShownRecord(nullptr);
  }
  return result;
}

}  // namespace trev
