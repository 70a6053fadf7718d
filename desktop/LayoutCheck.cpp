#include "desktop/LayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <map>

#include "desktop/ControlFactory.h"
#include "desktop/ListControl.h"
#include "desktop/WindowView.h"
#include "runtime/window/DefaultButton.h"

namespace trev {

namespace {

QString rectText(const QRect& r) {
  return QString("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The text a widget draws: "&" marks the hot key and is not drawn, "&&" draws one.
QString shown(QString text) {
  text.replace("&&", QChar(0xE000));
  text.remove('&');
  text.replace(QChar(0xE000), '&');
  return text;
}

int widest(const QFontMetrics& fm, const QString& text) {
  int w = 0;
  for (const QString& line : text.split('\n')) w = std::max(w, fm.horizontalAdvance(line));
  return w;
}

bool takesInput(ControlKind k) {
  switch (k) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
    case ControlKind::Button:
    case ControlKind::Check:
    case ControlKind::Radio:
    case ControlKind::List:
    case ControlKind::Combo:
    case ControlKind::DropList:
    case ControlKind::DropCombo: return true;
    default: return false;
  }
}

// A frame drawn around controls: it may hold controls that are not its children.
bool drawnFrame(ControlKind k) { return k == ControlKind::Box || k == ControlKind::Panel; }

const ControlDef* findIn(const WindowView& view, int number) {
  for (const ControlDef* d : view.controls())
    if (d->number == number) return d;
  return nullptr;
}

bool placedByPosition(const ControlDef& d) { return d.layout.row < 0 && d.layout.width > 0 && d.layout.height > 0; }

// The window a control is drawn in as the user sees it: its MDI child or top-level window.
QWidget* hostOf(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (qobject_cast<QMdiSubWindow*>(p) || p->isWindow()) return p;
  return w;
}

// The width a push button needs for its text and icon, as its style (and style sheet: border,
// padding) draws it. Not its sizeHint: styles give a button a least width of their own, and a
// button narrower than that still shows its text whole.
int buttonNeed(const QPushButton& b) {
  QStyleOptionButton opt;
  opt.initFrom(&b);
  opt.features = b.isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
  if (b.isFlat()) opt.features |= QStyleOptionButton::Flat;
  if (b.menu()) opt.features |= QStyleOptionButton::HasMenu;
  opt.text = b.text();
  opt.icon = b.icon();
  opt.iconSize = b.iconSize();
  int contents = b.fontMetrics().size(Qt::TextShowMnemonic, b.text()).width();
  if (!b.icon().isNull()) contents += b.iconSize().width() + 4;
  if (b.menu()) contents += b.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, &b);
  // What the style adds around wide contents is what it adds around these (a least width only
  // shows on narrow contents).
  constexpr int wide = 4000;
  const int chrome = b.style()->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(wide, 16), &b).width() - wide;
  return contents + chrome;
}

class Checker {
 public:
  Checker(const QWidget& window, int language) : window_(window) {
    QString caption = window.windowTitle();
    if (caption.isEmpty())
      if (const QWidget* h = hostOf(const_cast<QWidget*>(&window))) caption = h->windowTitle();
    name_ = "\"" + caption + "\"";
    if (language > 0) name_ += QString(" language %1").arg(language);
  }

  std::vector<std::string> run() {
    QWidget& w = const_cast<QWidget&>(window_);
    // The window's own view only: a frame also holds its tools' views, deeper down.
    auto* view = qobject_cast<WindowView*>(&w);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(&w)) view = qobject_cast<WindowView*>(sub->widget());
    if (!view) view = w.findChild<WindowView*>(QString(), Qt::FindDirectChildrenOnly);
    if (view && view->isVisibleTo(hostOf(view))) checkView(*view);
    // Whatever the view does not know: a message box's texts and buttons.
    if (auto* box = qobject_cast<QMessageBox*>(&w)) checkBox(*box);
    checkCaption(*hostOf(view ? static_cast<QWidget*>(view) : &w));
    checkPlacement(*hostOf(view ? static_cast<QWidget*>(view) : &w));
    return problems_;
  }

 private:
  void add(const QString& text) { problems_.push_back((name_ + ": " + text).toStdString()); }

  QString nameOf(const ControlDef& d) const {
    return QString::fromStdString(d.equate.empty() ? "#" + std::to_string(d.number) : d.equate);
  }

  struct Shown {
    const ControlDef* def;
    QWidget* widget;
    QRect rect;  // in the view
  };

  // The part of the view its window shows: an MDI child or a window of its own draws only what
  // lies inside its client area, whatever size the view itself has.
  QRect visibleArea(WindowView& view) {
    QWidget* host = hostOf(&view);
    QRect area = view.rect();
    if (host && host != &view) {
      const QRect client = host->contentsRect();
      area &= QRect(view.mapFrom(host, client.topLeft()), client.size());
    }
    return area;
  }

  // A window is never smaller than what shows every visible control (its layout's least size).
  void checkRoom(WindowView& view) {
    if (!view.layout()) return;
    const QSize need = view.minimumSizeHint();
    const QRect area = visibleArea(view);
    if (area.width() < need.width() || area.height() < need.height())
      add(QString("the window shows %1x%2 px of its controls, they need %3x%4")
              .arg(area.width())
              .arg(area.height())
              .arg(need.width())
              .arg(need.height()));
  }

  void checkView(WindowView& view) {
    const QRect area = visibleArea(view);
    checkRoom(view);
    std::vector<Shown> shown;
    for (const ControlDef* control : view.controls()) {
      const ControlDef& d = *control;
      if (isMenuKind(d.kind)) continue;
      QWidget* w = view.widget(d.number);
      if (!w) continue;
      if (d.kind == ControlKind::Radio) checkRadio(view, d, w);
      if (!w->isVisibleTo(&view)) continue;
      if (d.kind == ControlKind::Tab) continue;  // a page: its sheet is the control
      const QRect r(w->mapTo(&view, QPoint(0, 0)), w->size());
      shown.push_back({&d, w, r});
      if (!area.contains(r))
        add(QString("%1 %2 lies outside the visible client area of its window %3")
                .arg(nameOf(d), rectText(r), rectText(area)));
      checkInsideContainer(view, d, w);
      checkText(d, w);
      if (takesInput(d.kind) && w->isEnabled() && d.kind != ControlKind::Radio) checkReached(view, d, w);
    }
    checkOverlaps(shown, view);
    checkModel(view);
    checkDefaultButton(view);
    checkUse(view);
  }

  // In a skinned window a group's caption stands on its frame's top line or inside it, never
  // above the frame as a text of its own. The frame's top line is read from the group as drawn (a style sheet's
  // answer for the frame's place is not where the style under it draws it): the first row whose
  // middle third differs all along from what lies above it.
  void checkGroupCaption(const ControlDef& d, QGroupBox& g) {
    if (g.title().trimmed().isEmpty() || g.isFlat() || g.width() < 9 || g.height() < 4) return;
    // Judged where a skin draws the window; the bare style's own look is left as it is.
    bool skinned = !qApp->styleSheet().isEmpty();
    for (const QWidget* p = &g; p && !skinned; p = p->parentWidget()) skinned = !p->styleSheet().isEmpty();
    if (!skinned) return;
    QStyleOptionGroupBox o;
    o.initFrom(&g);
    o.text = g.title();
    o.lineWidth = 1;
    o.textAlignment = g.alignment();
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = g.style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, &g);
    const QImage picture = g.grab().toImage();
    if (label.isEmpty() || picture.isNull()) return;
    const qreal ratio = picture.devicePixelRatio();
    // The columns right of the caption, where the top line runs unbroken.
    const int from = static_cast<int>((label.right() + 4) * ratio), to = picture.width() - static_cast<int>(4 * ratio);
    if (to - from < 8) return;
    auto lineAt = [&](int y) {
      int differ = 0;
      for (int x = from; x < to; ++x) differ += picture.pixel(x, y) != picture.pixel(x, 0);
      return differ * 10 >= (to - from) * 9;
    };
    const int bottom = static_cast<int>((label.bottom() + 1) * ratio);
    for (int y = 1; y < bottom && y < picture.height(); ++y)
      if (lineAt(y)) return;  // the line runs beside the caption
    for (int y = bottom; y < std::min(picture.height(), bottom + static_cast<int>(label.height() * ratio)); ++y)
      if (lineAt(y)) {
        add(QString("caption of %1 \"%2\" %3 stands above its frame, whose top line is at %4")
                .arg(nameOf(d), shown(g.title()), rectText(label))
                .arg(static_cast<int>(y / ratio)));
        return;
      }
  }

  // An update form's OK is its default button, in the definition and as drawn.
  void checkDefaultButton(WindowView& view) {
    QWidget* host = hostOf(&view);
    const std::string caption = (host ? host->windowTitle() : view.windowTitle()).toStdString();
    for (const std::string& p : defaultButtonProblems(view.def(), caption))
      add(QString::fromStdString(p.substr(p.find(": ") + 2)));
    for (const ControlDef* d : view.controls())
      if (d->defaultButton)
        if (auto* b = qobject_cast<QPushButton*>(view.widget(d->number)); b && !b->isDefault())
          add(QString("%1 is the window's default button but is not drawn as one").arg(nameOf(*d)));
  }

  // What hinders use: the model's rules (a sheet of empty tabs apart from its list, room a grown
  // window gives to nothing) and the lists the program scrolls as drawn.
  void checkUse(WindowView& view) {
    if (const Measure* m = view.measure())
      for (const std::string& p : layoutUseProblems(view.modelDef(), view.modelStates(), view.model(), *m, false))
        add(QString::fromStdString(p));
    for (const ControlDef* control : view.controls()) {
      auto* list = qobject_cast<ListControl*>(view.widget(control->number));
      if (!list || !list->programScrolled() || !list->isVisibleTo(&view) || !list->rowsHidden()) continue;
      // While a row is open (its editors shown) the list reads again once it is saved.
      bool open = false;
      for (const ControlDef* editor : view.controls())
        if (editor->parent == control->number && editor->kind == ControlKind::Entry)
          if (QWidget* e = view.widget(editor->number); e && e->isVisibleTo(&view)) open = true;
      // Room the model gives it and the widget draws alike.
      const int fit = std::min(list->rowsFit(), view.rowsTold(control->number));
      if (fit > list->rowCount() && !open)
        add(QString("%1 shows %2 rows with room for %3 while the program holds more: room below its last row")
                .arg(nameOf(*control))
                .arg(list->rowCount())
                .arg(fit));
      QScrollBar* bar = list->thumb();
      if (!bar || !bar->isVisibleTo(list) || !bar->isEnabledTo(list) || bar->maximum() <= bar->minimum())
        add(QString("%1 hides rows but its scroll bar has no thumb").arg(nameOf(*control)));
    }
  }

  void checkInsideContainer(WindowView& view, const ControlDef& d, QWidget* w) {
    QWidget* parent = w->parentWidget();
    if (!parent || parent == &view || view.numberOf(parent) == 0) return;
    const int owner = view.numberOf(parent);
    if (owner == d.number) return;
    if (!parent->rect().contains(w->geometry())) {
      const ControlDef* od = findIn(view, owner);
      add(QString("%1 %2 lies outside its %3 %4 %5")
              .arg(nameOf(d), rectText(w->geometry()), od && od->kind == ControlKind::Tab ? "tab" : "group",
                   od ? nameOf(*od) : QString(), rectText(parent->rect())));
    }
  }

  void checkRadio(WindowView& view, const ControlDef& d, QWidget* w) {
    QWidget* option = w->parentWidget();
    if (w->isHidden() || !option || !option->isVisibleTo(&view)) return;  // hidden on purpose
    if (!w->isVisibleTo(&view) || w->width() <= 0 || w->height() <= 0) {
      add(QString("radio %1 \"%2\" is not visible").arg(nameOf(d), static_cast<QAbstractButton*>(w)->text()));
      return;
    }
    if (!option->rect().contains(w->geometry()))
      add(QString("radio %1 %2 lies outside its option %3")
              .arg(nameOf(d), rectText(w->geometry()), rectText(option->rect())));
    if (w->isEnabled()) checkReached(view, d, w);
  }

  // A click at the control's centre must reach it, not a control drawn over it.
  void checkReached(WindowView& view, const ControlDef& d, QWidget* w) {
    QWidget* host = hostOf(w);
    const QPoint centre = w->mapTo(host, w->rect().center());
    QWidget* hit = host->childAt(centre);
    if (!hit || hit == w || w->isAncestorOf(hit)) return;
    const int over = view.numberOf(hit);
    const ControlDef* od = over ? findIn(view, over) : nullptr;
    if (od && od->overlay) return;
    // A sheet whose page holds the list it orders is clicked on its tabs.
    if (const PlacedControl* p = over ? view.model().find(over) : nullptr; p && p->onSheet == d.number) return;
    add(QString("%1 cannot be clicked: %2 lies over its centre")
            .arg(nameOf(d), od ? nameOf(*od) : hit->metaObject()->className()));
  }

  void checkText(const ControlDef& d, QWidget* w) {
    const QFontMetrics fm(w->font());
    auto cut = [&](const QString& what, const QString& text, int need, int have) {
      add(QString("%1 %2 \"%3\" needs %4 px, has %5").arg(what, nameOf(d), text).arg(need).arg(have));
    };
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // A prompt with a buddy draws its hot key's "&" as an underline.
      const QString text = label->buddy() ? shown(label->text()) : label->text();
      if (text.trimmed().isEmpty() || label->textFormat() == Qt::RichText) return;
      if (label->wordWrap()) {
        const int need = label->heightForWidth(label->width());
        if (need > label->height()) cut("text", text, need, label->height());
        return;
      }
      // Blanks a picture pads a value with may go; the value itself must show whole.
      const int need = widest(fm, text.trimmed()) + 2 * label->margin() + std::max(0, label->indent());
      if (need > label->contentsRect().width()) cut("text", text.trimmed(), need, label->contentsRect().width());
      return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // The value an entry shows must show whole (a password shows dots: its length is its own).
      const QString text = e->text().trimmed();
      if (text.isEmpty() || e->echoMode() != QLineEdit::Normal) return;
      // A picture never shows more characters than its width: a longer text is what the user
      // typed and the program refused, and it scrolls in its field as any typing does.
      const int chars = ControlFactory::pictureWidth(d.picture);
      if (chars > 0 && text.size() > chars) return;
      // A text field wider than the 40 characters a field is drawn for (a path, a note) scrolls
      // by design; a number always shows whole.
      if (chars > 40 && !ControlFactory::numericPicture(d.picture)) return;
      const QMargins m = e->textMargins();
      const int frame = e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
      const int need = fm.horizontalAdvance(text) + m.left() + m.right() + frame + 4;
      if (need > e->width()) cut("entry", text, need, e->width());
      return;
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      const QString text = shown(b->text());
      if (text.trimmed().isEmpty()) return;
      const int need = buttonNeed(*b);
      if (need > b->width()) cut("button", text, need, b->width());
      return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {  // radios and checks
      const QString text = shown(b->text());
      if (text.trimmed().isEmpty()) return;
      const int need = b->sizeHint().width();
      if (need > b->width()) cut(d.kind == ControlKind::Radio ? "radio" : "check", text, need, b->width());
      return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
      const QString text = shown(g->title());
      if (text.trimmed().isEmpty()) return;
      const int need = fm.horizontalAdvance(text) + 2 * fm.averageCharWidth() + 8;
      if (need > g->width()) cut("caption of", text, need, g->width());
      checkGroupCaption(d, *g);
      return;
    }
    if (auto* list = qobject_cast<ListControl*>(w)) {
      QHeaderView* h = list->header();
      if (h->isHidden()) return;
      const QFontMetrics hfm(h->font());
      const int pad = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 4;
      for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        const QString text = list->model()->headerData(c, Qt::Horizontal).toString();
        if (text.trimmed().isEmpty()) continue;
        const int need = widest(hfm, text.trimmed()) + pad;
        if (need > h->sectionSize(c))
          add(QString("list %1 heading \"%2\" needs %3 px, its column has %4")
                  .arg(nameOf(d), text.trimmed())
                  .arg(need)
                  .arg(h->sectionSize(c)));
      }
      // Columns wider than the rows shown scroll sideways: the last ones hide. That is a fault
      // unless the list's window cannot grow and the list already has all the room its screen
      // gives it.
      const bool screenFull = list->wholeColumns() && list->width() >= list->screenRoom();
      if (h->length() > list->viewport()->width() && !screenFull)
        add(QString("list %1 scrolls sideways: its columns need %2 px, it shows %3")
                .arg(nameOf(d))
                .arg(h->length())
                .arg(list->viewport()->width()));
      return;
    }
    if (auto* sheet = qobject_cast<QTabWidget*>(w)) {
      QTabBar* bar = sheet->tabBar();
      if (bar->sizeHint().width() > sheet->width())
        add(QString("the tabs of %1 need %2 px, the sheet has %3")
                .arg(nameOf(d))
                .arg(bar->sizeHint().width())
                .arg(sheet->width()));
    }
  }

  void checkOverlaps(const std::vector<Shown>& shown, WindowView& view) {
    // A list on the page of the sheet that orders it lies on that sheet.
    auto onSheet = [&](const Shown& list, const Shown& sheet) {
      for (const ControlDef* d = list.def; d; d = d->parent ? findIn(view, d->parent) : nullptr)
        if (const PlacedControl* p = view.model().find(d->number); p && p->onSheet == sheet.def->number) return true;
      return false;
    };
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        const Shown& a = shown[i];
        const Shown& b = shown[j];
        if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget)) continue;
        if (onSheet(a, b) || onSheet(b, a)) continue;
        if (a.def->overlay || b.def->overlay || placedByPosition(*a.def) || placedByPosition(*b.def)) continue;
        const QRect both = a.rect.intersected(b.rect);
        if (both.width() <= 0 || both.height() <= 0) continue;
        if (drawnFrame(a.def->kind) && a.rect.contains(b.rect)) continue;
        if (drawnFrame(b.def->kind) && b.rect.contains(a.rect)) continue;
        add(QString("%1 %2 and %3 %4 overlap").arg(nameOf(*a.def), rectText(a.rect), nameOf(*b.def), rectText(b.rect)));
      }
  }

  // Every control is drawn where the window's layout model places it: nothing on the Qt side
  // moves or sizes a control on its own (its rows, hidden ones taking no room, are the model's).
  void checkModel(WindowView& view) {
    const WindowLayout& m = view.model();
    if (!view.body()) return;
    const QPoint body = view.body()->mapTo(&view, QPoint(0, 0));
    for (const auto& [n, p] : m.placed) {
      // Texts under a list's columns follow the columns as drawn and scrolled.
      if (!p.shown || p.underList) continue;
      const ControlDef* d = findIn(view, n);
      QWidget* w = view.widget(n);
      if (!d || !w || !w->isVisibleTo(&view)) continue;
      // A radio outside an option lies in a frame of its own that takes its place.
      if (w->parentWidget() != view.body() && !view.numberOf(w->parentWidget())) continue;
      const QRect drawn(w->mapTo(&view, QPoint(0, 0)), w->size());
      const QRect model(p.rect.x - m.body.x + body.x(), p.rect.y - m.body.y + body.y(), p.rect.width, p.rect.height);
      if (drawn != model)
        add(QString("%1 is drawn at %2 where the layout model places it at %3")
                .arg(nameOf(*d), rectText(drawn), rectText(model)));
    }
  }

  void checkBox(QMessageBox& box) {
    for (QLabel* label : box.findChildren<QLabel*>()) {
      if (!label->isVisibleTo(&box) || label->text().trimmed().isEmpty() || label->pixmap().isNull() == false) continue;
      const QFontMetrics fm(label->font());
      if (label->wordWrap()) {
        const int need = label->heightForWidth(label->width());
        if (need > label->height())
          add(QString("message text \"%1\" needs %2 px high, has %3")
                  .arg(label->text())
                  .arg(need)
                  .arg(label->height()));
      } else {
        const int need = widest(fm, label->text()) + 2 * label->margin() + std::max(0, label->indent());
        if (need > label->contentsRect().width())
          add(QString("message text \"%1\" needs %2 px, has %3")
                  .arg(label->text())
                  .arg(need)
                  .arg(label->contentsRect().width()));
      }
    }
    for (QAbstractButton* b : box.buttons()) {
      if (!b->isVisibleTo(&box)) continue;
      const QString text = shown(b->text());
      auto* push = qobject_cast<QPushButton*>(b);
      if (!push) continue;
      const int need = buttonNeed(*push);
      if (need > b->width()) add(QString("button \"%1\" needs %2 px, has %3").arg(text).arg(need).arg(b->width()));
    }
  }

  // Over the area's right or bottom edge where it would fit inside; one larger than the area
  // starts at its edge and the area scrolls to the rest.
  static bool overEdge(const QRect& r, const QRect& area) {
    auto across = [](int from, int size, int start, int room) {
      return size <= room ? from < start || from + size > start + room : from > start;
    };
    return across(r.x(), r.width(), area.x(), area.width()) || across(r.y(), r.height(), area.y(), area.height());
  }

  // A window opens where the user can reach it: a window of its own inside the screen's
  // available area (its title bar on the screen), a tool inside the frame's area.
  void checkPlacement(QWidget& host) {
    if (!host.isVisible() || host.isMaximized() || host.isMinimized()) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(&host)) {
      QWidget* area = sub->parentWidget();  // the MDI area's viewport
      if (area && (sub->y() < 0 || sub->x() < 0 || sub->x() >= area->width() || sub->y() >= area->height()))
        add(QString("its title bar %1 lies outside the frame's area %2")
                .arg(rectText(sub->geometry()), rectText(area->rect())));
      else if (area && overEdge(sub->geometry(), area->rect()))
        add(QString("the window %1 runs over the edge of the frame's area %2")
                .arg(rectText(sub->geometry()), rectText(area->rect())));
      return;
    }
    if (!host.isWindow() || !host.screen()) return;
    const QRect screen = host.screen()->availableGeometry();
    const QRect drawn = host.frameGeometry();
    if (!screen.contains(drawn.topLeft()))
      add(QString("its title bar at %1 lies off the screen's available area %2")
              .arg(rectText(drawn), rectText(screen)));
    else if (!screen.contains(drawn))
      add(QString("the window %1 runs over the edge of the screen's available area %2")
              .arg(rectText(drawn), rectText(screen)));
  }

  void checkCaption(QWidget& host) {
    const QString caption = host.windowTitle();
    if (caption.trimmed().isEmpty()) return;
    const int need = captionWidth(caption);
    const int have = host.isWindow() ? host.frameGeometry().width() : host.width();
    if (need > have) add(QString("caption \"%1\" needs %2 px, the window is %3 wide").arg(caption).arg(need).arg(have));
  }

  const QWidget& window_;
  QString name_;
  std::vector<std::string> problems_;
};

}  // namespace

int captionWidth(const QString& caption) {
  // Window managers draw titles bold more often than not: measure the wider of the two.
  QFont title = QApplication::font("QMdiSubWindowTitleBar");
  if (title.pointSizeF() < QApplication::font().pointSizeF()) title.setPointSizeF(QApplication::font().pointSizeF());
  title.setBold(true);
  const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // The icon on the left, minimise, maximise and close on the right, and the edges.
  return QFontMetrics(title).horizontalAdvance(caption) + 4 * std::max(titleBar, 18) + 16;
}

std::vector<std::string> layoutProblems(const QWidget& window, int language) { return Checker(window, language).run(); }

void SizeWatch::take(const std::vector<QWidget*>& windows) {
  sizes_.clear();
  for (QWidget* w : windows)
    if (w) sizes_.emplace_back(w, w->size());
}

std::vector<std::string> SizeWatch::changedBy(const QString& what) const {
  std::vector<std::string> out;
  for (const auto& [w, size] : sizes_) {
    if (!w || w->size() == size) continue;
    out.push_back(QString("\"%1\": typing %2 changed the window's size from %3x%4 to %5x%6")
                      .arg(w->windowTitle(), what)
                      .arg(size.width())
                      .arg(size.height())
                      .arg(w->width())
                      .arg(w->height())
                      .toStdString());
  }
  return out;
}

}  // namespace trev
