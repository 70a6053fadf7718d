#include "desktop/WindowView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>
#include <set>

#include "desktop/EntryField.h"
#include "desktop/ImageFinder.h"
#include "desktop/KeyCodes.h"
#include "desktop/ListControl.h"
#include "desktop/MenuBuilder.h"
#include "desktop/OptionGroup.h"
#include "desktop/RegionControl.h"
#include "desktop/StatusZones.h"
#include "desktop/TextField.h"

namespace trev {

namespace {

// The letter a text marks with "&" ("&&" is a plain "&"), or a null char.
QChar mnemonic(const QString& text) {
  for (int i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '&') {
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      return text[i + 1].toUpper();
    }
  return {};
}

// A box drawn around controls that share its grid cells: it takes the cells grown by `margin`
// on every side, so its frame runs in the gaps around the controls instead of along their edges.
class SurroundItem : public QWidgetItem {
 public:
  SurroundItem(QWidget* w, int margin) : QWidgetItem(w), margin_(margin) {}
  void setGeometry(const QRect& r) override {
    QWidgetItem::setGeometry(r.adjusted(-margin_, -margin_, margin_, margin_));
  }

 private:
  int margin_;
};
bool isField(ControlKind k) {
  switch (k) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
    case ControlKind::String:
    case ControlKind::Combo:
    case ControlKind::DropList:
    case ControlKind::DropCombo:
    case ControlKind::List:
    case ControlKind::Progress: return true;
    default: return false;
  }
}

// Kinds that take the room a window gains when it grows.
bool grows(ControlKind k) {
  return k == ControlKind::List || k == ControlKind::Sheet || k == ControlKind::Text || k == ControlKind::Image ||
         k == ControlKind::Graph;
}

long radioValue(const ControlDef& d, int index) { return d.radioValue ? d.radioValue : index + 1; }

// Texts that stand under a list's columns (a total under each column): each is as wide as its
// column and follows it as the columns are sized and scrolled, its text as far in as the cells'.
// A text whose spot under its column is scrolled out of view is hidden until it comes back.
class ListFooter : public QWidget {
 public:
  // hiddenByProgram: whether the program has hidden the text of a control number.
  ListFooter(ListControl* list, std::function<bool(int)> hiddenByProgram, QWidget* parent)
      : QWidget(parent), list_(list), hiddenByProgram_(std::move(hiddenByProgram)) {
    setObjectName("listFooter");
    // As wide as the list it lies under: the list asks for the room of its columns.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QHeaderView* h = list->header();
    connect(h, &QHeaderView::sectionResized, this, [this] { place(); });
    connect(h, &QHeaderView::geometriesChanged, this, [this] { place(); });
    connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
  }
  void add(QWidget* part, int number, int column) {
    part->setParent(this);
    part->setMinimumWidth(0);
    part->installEventFilter(this);
    parts_.push_back({part, number, column});
  }
  QSize sizeHint() const override {
    int height = 0;
    for (const Part& p : parts_) height = std::max(height, p.widget->sizeHint().height());
    return {0, height};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize || e->type() == QEvent::Move) place();
    // A text the program shows again while its column is out of view goes again.
    if (!placing_ && e->type() == QEvent::ShowToParent && o != list_ && o != list_->viewport()) place();
    return false;
  }
  void resizeEvent(QResizeEvent*) override { place(); }
  void moveEvent(QMoveEvent*) override { place(); }

 private:
  struct Part {
    QWidget* widget;
    int number;
    int column;
  };
  void place() {
    QHeaderView* h = list_->header();
    QWidget* common = parentWidget();
    if (!common || !common->isAncestorOf(list_) || placing_) return;
    placing_ = true;
    const int inset = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
    const QWidget* vp = list_->viewport();
    const int viewLeft = vp->mapTo(common, QPoint(0, 0)).x() - x();
    const int viewRight = viewLeft + vp->width();
    for (const Part& p : parts_) {
      bool show = !hiddenByProgram_(p.number) && p.column < h->count() && !h->isSectionHidden(p.column);
      if (show) {
        const int left = viewLeft + h->sectionViewportPosition(p.column) + inset;
        const int right = viewLeft + h->sectionViewportPosition(p.column) + h->sectionSize(p.column) - inset;
        const int from = std::max(left, viewLeft), to = std::min(right, viewRight);
        // Where the text stands in its column must be in view: a number against the right edge
        // of a column cut off on its left still shows in the right place, one cut off on its
        // right would show at the wrong place.
        const auto* label = qobject_cast<QLabel*>(p.widget);
        const Qt::Alignment align = label ? label->alignment() : Qt::AlignLeft;
        const int need = label ? label->fontMetrics().horizontalAdvance(label->text().trimmed()) + 2 * label->margin() +
                                     std::max(0, label->indent()) + label->contentsMargins().left() +
                                     label->contentsMargins().right()
                               : 0;
        if (align & Qt::AlignRight)
          show = right <= viewRight && from <= right - need;
        else if (align & Qt::AlignHCenter)
          show = left >= viewLeft && right <= viewRight;
        else
          show = left >= viewLeft && left + need <= to;
        show = show && to > from;
        if (show) {
          p.widget->setMinimumWidth(0);  // a new font gives texts their picture's room again: the column's is theirs
          p.widget->setGeometry(from, 0, to - from, height());
        }
      }
      if (p.widget->isHidden() == show) p.widget->setVisible(show);
    }
    placing_ = false;
  }

  ListControl* list_;
  std::function<bool(int)> hiddenByProgram_;
  std::vector<Part> parts_;
  bool placing_ = false;
};
}  // namespace

WindowView::WindowView(const WindowSnapshot& s, QMenuBar* bar, QToolBar* toolBar, StatusZones* zones, QWidget* parent)
    : QWidget(parent),
      id_(s.id),
      thread_(s.thread),
      modal_(s.modal),
      def_(s.def),
      caption_(QString::fromStdString(s.caption)),
      icon_(s.def.icon) {
  setObjectName(QString("window%1").arg(s.id));
  if (def_.font.own()) setFont(ControlFactory::font(font(), def_.font));
  du_ = DialogUnits::of(font());

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  const bool hasMenus = std::any_of(def_.controls().begin(), def_.controls().end(),
                                    [](const ControlDef& d) { return d.kind == ControlKind::MenuBar; });
  const bool hasToolbar = std::any_of(def_.controls().begin(), def_.controls().end(),
                                      [](const ControlDef& d) { return d.kind == ControlKind::Toolbar; });
  if (!bar && hasMenus) {
    bar = new QMenuBar(this);
    outer->setMenuBar(bar);
  }
  if (!toolBar && hasToolbar) {
    toolBar = new QToolBar(this);
    toolBar->setObjectName("toolbar");
    outer->addWidget(toolBar);
  }
  if (toolBar && !hasToolbar) toolBar->hide();
  menus_ = new MenuBuilder(bar, toolBar, this);
  connect(menus_, &MenuBuilder::picked, this, [this](int number) { send(InputKind::Press, number); });

  body_ = new QWidget(this);
  body_->setObjectName("body");
  outer->addWidget(body_, 1);

  zones_ = zones;
  if (!zones_ && !def_.statusWidths.empty()) {
    zones_ = new StatusZones(this);
    outer->addWidget(zones_);
  }
  if (zones_) {
    QList<int> widths;
    for (int w : def_.statusWidths) widths << (w > 0 ? du_.px(w) : 0);
    if (!widths.isEmpty()) zones_->setZones(widths);
    for (int i = 0; i < static_cast<int>(s.status.size()); ++i)
      zones_->setZoneText(i + 1, QString::fromStdString(s.status[i]));
  }

  build(s);

  followFocus();
  if (s.focus) focusControl(s.focus);
}

WindowView::~WindowView() {
  // Footers go while the controls' states they read are still here: a list's header tells the
  // footer under it as the list goes.
  qDeleteAll(findChildren<QWidget*>(QStringLiteral("listFooter")));
}

// One watcher for the process hands a focus change to the view that holds the new focus: a
// connection per view would cost every change a call per open window (chains run deep).
void WindowView::followFocus() {
  static QPointer<QCoreApplication> watching;
  if (watching == QCoreApplication::instance()) return;
  watching = QCoreApplication::instance();
  connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
    for (QWidget* p = now; p; p = p->parentWidget())
      if (auto* v = qobject_cast<WindowView*>(p)) {
        v->focusArrived(now);
        return;
      }
  });
}

void WindowView::focusArrived(QWidget* now) {
  if (applying_) return;
  const int number = numberOf(now);
  if (number > 0 && number != lastFocus_) {
    // The text typed into the field left goes first: the program decides on the move with it.
    commitTyped(now);
    lastFocus_ = number;
    send(InputKind::Focus, number);
  }
}

void WindowView::commitTyped(QWidget* except) {
  for (auto& [number, item] : items_)
    if (auto* e = qobject_cast<EntryField*>(item.widget); e && e != except && e->isEdited()) e->commitTyped();
}

QIcon WindowView::icon() const { return ImageFinder::icon(icon_); }

void WindowView::build(const WindowSnapshot& s) {
  applying_ = true;
  for (const ControlDef& d : def_.controls()) addControl(d);
  // States after every control exists: an option's chosen radio needs all its radios.
  for (const ControlState& state : s.controls) apply(state);
  for (auto& [container, kids] : children_) layoutContainer(container, kids);
  // A box is drawn around keys and fields: behind them, so it never takes their clicks.
  for (auto& [number, item] : items_)
    if (item.widget && (item.def.kind == ControlKind::Box || item.def.kind == ControlKind::Panel)) item.widget->lower();
  setBuddies();
  applying_ = false;
}

QWidget* WindowView::containerOf(int parent) const {
  auto it = items_.find(parent);
  if (parent == 0 || it == items_.end() || !it->second.widget) return body_;
  switch (it->second.def.kind) {
    case ControlKind::Group:
    case ControlKind::Tab:
    case ControlKind::Panel:
    case ControlKind::Box:
    case ControlKind::Option: return it->second.widget;
    default: return body_;
  }
}

void WindowView::addControl(const ControlDef& d) {
  Item item{d};
  ControlState initial;
  initial.number = d.number;
  initial.kind = d.kind;
  initial.text = d.text;
  initial.tip = d.tip;
  initial.msg = d.msg;
  initial.icon = d.icon;
  initial.checked = d.checked;
  if (menus_->add(d, initial)) {
    items_[d.number] = item;
    return;
  }
  if (d.kind == ControlKind::Radio) {
    auto parent = items_.find(d.parent);
    auto* option = parent != items_.end() ? qobject_cast<OptionGroup*>(parent->second.widget) : nullptr;
    if (!option) {  // a radio outside an option: give it one of its own, untitled
      option = new OptionGroup(QString(), body_);
      children_[body_].push_back(d.number);
    }
    item.index = option->count();
    item.widget = option->addRadio(QString::fromStdString(d.text),
                                   {d.layout.row, d.layout.column, d.layout.rowSpan, d.layout.columnSpan});
    item.widget->setObjectName(QString::fromStdString(d.equate));
    if (d.layout.row < 0 && d.layout.column > 0) option->setColumns(d.layout.column + 1);
  } else if (d.kind == ControlKind::Tab) {
    auto parent = items_.find(d.parent);
    auto* sheet = parent != items_.end() ? qobject_cast<QTabWidget*>(parent->second.widget) : nullptr;
    if (!sheet) return;
    auto* page = new QWidget(sheet);
    page->setObjectName(QString::fromStdString(d.equate));
    item.index = sheet->addTab(page, QString::fromStdString(d.text));
    item.widget = page;
    children_[page];  // a page gets a grid even when empty
  } else if (isCellEditor(d)) {
    // Over a cell of its list's highlighted row, inside the list's viewport.
    auto* list = static_cast<ListControl*>(items_.at(d.parent).widget);
    auto* e = new CellEditor(list->viewport());
    e->setObjectName(QString::fromStdString(d.equate));
    if (ControlFactory::numericPicture(d.picture)) e->setAlignment(Qt::AlignRight);
    // A thin line round each cell shows which row is open; the cell's height leaves no room
    // for a field's full frame.
    e->setFrame(false);
    e->setStyleSheet("QLineEdit { border: 1px solid palette(mid); padding: 0px 1px; }");
    item.widget = e;
    e->setVisible(!d.hidden);
  } else {
    QWidget* container = containerOf(d.parent);
    item.widget = ControlFactory::create(d, container, du_);
    if (!item.widget) return;
    // A window that cannot grow shows its list's columns whole, as far as its screen allows.
    if (auto* list = qobject_cast<ListControl*>(item.widget); list && !def_.resizable) list->setWholeColumns(true);
    if (auto* option = qobject_cast<OptionGroup*>(container)) {
      // Inside an option box (a radio's letter): the box's own grid, at the cell given.
      option->addOther(item.widget, {d.layout.row, d.layout.column, d.layout.rowSpan, d.layout.columnSpan});
    } else {
      children_[container].push_back(d.number);
    }
    if (d.kind == ControlKind::Group) children_[item.widget];
  }
  numbers_[item.widget] = d.number;
  auto& stored = items_[d.number] = item;
  wire(stored);
}

void WindowView::wire(Item& item) {
  const int n = item.def.number;
  QWidget* w = item.widget;
  switch (item.def.kind) {
    case ControlKind::Entry:
      connect(static_cast<EntryField*>(w), &EntryField::committed, this,
              [this, n](const QString& text, int leftBy) { send(InputKind::Text, n, text, 0, leftBy); });
      if (auto* cell = qobject_cast<CellEditor*>(w))
        connect(cell, &CellEditor::keyed, this, [this, n](int code) { send(InputKind::Key, n, {}, 0, code); });
      break;
    case ControlKind::Text:
      connect(static_cast<TextField*>(w), &TextField::committed, this,
              [this, n](const QString& text, int leftBy) { send(InputKind::Text, n, text, 0, leftBy); });
      break;
    case ControlKind::Spin:
      connect(static_cast<QSpinBox*>(w), &QSpinBox::valueChanged, this, [this, n](int v) {
        if (!applying_) send(InputKind::Text, n, QString::number(v));
      });
      break;
    case ControlKind::Button:
      connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this, [this, n] { send(InputKind::Press, n); });
      break;
    case ControlKind::Check:
      connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, this, [this, n] { send(InputKind::Press, n); });
      break;
    case ControlKind::Option: {
      auto* option = static_cast<OptionGroup*>(w);
      connect(option, &OptionGroup::chosenByUser, this, [this, n](int index) {
        for (auto& [number, it] : items_)
          if (it.def.kind == ControlKind::Radio && it.def.parent == n && it.index == index) {
            send(InputKind::Press, number);
            return;
          }
      });
      break;
    }
    case ControlKind::List: {
      auto* list = static_cast<ListControl*>(w);
      connect(list, &ListControl::rowChosen, this, [this, n](int row) { send(InputKind::Choose, n, {}, row + 1); });
      // A list's mouse position is from the top left of its rows. Across, it is told in the
      // columns' designed widths (the drawn ones are wider for their headings and pictures),
      // so that a program finds the column under it by those widths.
      auto inRows = [this, n, list](QPoint global) {
        const QPoint p = list->viewport()->mapFromGlobal(global);
        int x = static_cast<int>(p.x() / du_.x);
        const int c = list->columnAt(p.x());
        const ControlState* st = state(n);
        if (st && c >= 0 && c < static_cast<int>(st->columns.size())) {
          auto* h = list->header();
          int left = 0;
          for (int i = 0; i < c; ++i) left += st->columns[static_cast<std::size_t>(i)].width;
          const int within = p.x() - h->sectionViewportPosition(c);
          const int size = std::max(1, h->sectionSize(c));
          x = left + within * std::max(1, st->columns[static_cast<std::size_t>(c)].width) / size;
        }
        return QPoint(x, static_cast<int>(p.y() / du_.y));
      };
      connect(list, &ListControl::rowActivated, this, [this, n, inRows](int row, QPoint global) {
        send(InputKind::Mouse, n, {}, row + 1, key::MouseLeft2, inRows(global));
      });
      connect(list, &ListControl::rightClicked, this, [this, n, inRows](int row, int, QPoint global) {
        send(InputKind::Mouse, n, {}, row + 1, key::MouseRight, inRows(global));
      });
      connect(list, &ListControl::rightDoubleClicked, this, [this, n, list](int row, QPoint global) {
        send(InputKind::Mouse, n, {}, row + 1, key::MouseRight2, toUnits(list, list->mapFromGlobal(global)));
      });
      connect(list, &ListControl::keyed, this,
              [this, n](int code, const QString& text) { send(InputKind::Key, n, text, 0, code); });
      connect(list, &ListControl::thumbMoved, this,
              [this, n](int percent, bool dropped) { send(InputKind::Scroll, n, {}, percent, dropped ? 1 : 0); });
      // An open row's editors stay over their cells when the columns scroll sideways.
      connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, n] {
        for (auto& [number, other] : items_)
          if (isCellEditor(other.def) && other.def.parent == n) placeCell(other);
      });
      break;
    }
    case ControlKind::DropList:
    case ControlKind::Combo:
    case ControlKind::DropCombo: {
      auto* combo = static_cast<QComboBox*>(w);
      connect(combo, &QComboBox::activated, this, [this, n](int index) { send(InputKind::Choose, n, {}, index + 1); });
      if (combo->lineEdit())
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, n, combo] {
          if (combo->lineEdit()->isModified()) {
            combo->lineEdit()->setModified(false);
            send(InputKind::Text, n, combo->currentText());
          }
        });
      break;
    }
    case ControlKind::Sheet:
      connect(static_cast<QTabWidget*>(w), &QTabWidget::currentChanged, this, [this, n](int index) {
        if (applying_) return;
        commitTyped();
        send(InputKind::Choose, n, {}, index + 1);
      });
      break;
    case ControlKind::Region:
    case ControlKind::Image:
    case ControlKind::Graph:
      connect(static_cast<RegionControl*>(w), &RegionControl::mouse, this,
              [this, n, w](int code, QPoint pos) { send(InputKind::Mouse, n, {}, 0, code, toUnits(w, pos)); });
      break;
    default: break;
  }
}

void WindowView::apply(const ControlState& s) {
  auto it = items_.find(s.number);
  if (it == items_.end()) return;
  Item& item = it->second;
  if (isMenuKind(item.def.kind)) {
    menus_->apply(s);
    return;
  }
  item.state = s;
  if (!item.widget) return;
  const bool was = applying_;
  applying_ = true;
  switch (item.def.kind) {
    case ControlKind::Radio: {
      auto* radio = static_cast<QRadioButton*>(item.widget);
      radio->setText(QString::fromStdString(s.text));
      radio->setToolTip(QString::fromStdString(s.tip));
      radio->setStatusTip(QString::fromStdString(s.msg));
      radio->setEnabled(!s.disabled);
      radio->setVisible(!s.hidden);
      if (s.font.own() || item.def.font.own())
        radio->setFont(ControlFactory::font(radio->parentWidget()->font(), s.font.own() ? s.font : item.def.font));
      if (s.checked) {
        QSignalBlocker block(radio);
        radio->setChecked(true);
      }
      break;
    }
    case ControlKind::Tab: {
      auto* sheet = qobject_cast<QTabWidget*>(item.widget->parentWidget()->parentWidget());
      if (sheet) {
        const int index = sheet->indexOf(item.widget);
        sheet->setTabText(index, QString::fromStdString(s.text));
        sheet->setTabToolTip(index, QString::fromStdString(s.tip));
        sheet->setTabVisible(index, !s.hidden);
        sheet->setTabEnabled(index, !s.disabled);
      }
      break;
    }
    case ControlKind::Option: {
      ControlFactory::apply(item.widget, item.def, s, du_);
      item.widget->setVisible(!s.hidden);
      auto* option = static_cast<OptionGroup*>(item.widget);
      int chosen = -1;
      for (auto& [number, r] : items_)
        if (r.def.kind == ControlKind::Radio && r.def.parent == item.def.number && s.value != 0 &&
            radioValue(r.def, r.index) == s.value)
          chosen = r.index;
      QSignalBlocker block(option);
      option->setChosen(chosen);
      break;
    }
    default:
      ControlFactory::apply(item.widget, item.def, s, du_);
      item.widget->setVisible(!s.hidden);
      break;
  }
  // A control placed by position follows the position the program gives it (the previewer's
  // page views as the layout and the window's size change).
  if (item.def.layout.row < 0 && item.def.layout.width > 0 && item.def.layout.height > 0) {
    auto num = [&](int p, int fallback) {
      auto e = s.extra.find(p);
      return e == s.extra.end() ? fallback : std::atoi(e->second.c_str());
    };
    const QRect want(du_.px(num(prop::XPos, item.def.layout.x)), du_.py(num(prop::YPos, item.def.layout.y)),
                     du_.px(num(prop::Width, item.def.layout.width)),
                     du_.py(num(prop::Height, item.def.layout.height)));
    if (item.widget->geometry() != want) item.widget->setGeometry(want);
  } else if (item.def.kind == ControlKind::Region && item.def.layout.row >= 0) {
    // A region in a grid cell has no size of its own: it is as high as the program makes it
    // (a header strip over a list), else a control drawn below takes its place.
    if (auto h = s.extra.find(prop::Height); h != s.extra.end())
      item.widget->setMinimumHeight(du_.py(std::atoi(h->second.c_str())));
  }
  // A list's open row follows the highlight; a cell editor its cell.
  if (item.def.kind == ControlKind::List) {
    for (auto& [number, other] : items_)
      if (isCellEditor(other.def) && other.def.parent == item.def.number) placeCell(other);
  } else if (isCellEditor(item.def)) {
    placeCell(item);
  }
  applying_ = was;
}

bool WindowView::isCellEditor(const ControlDef& d) const {
  if (d.kind != ControlKind::Entry || !d.parent) return false;
  auto it = items_.find(d.parent);
  return it != items_.end() && it->second.def.kind == ControlKind::List && it->second.widget;
}

void WindowView::placeCell(Item& item) {
  auto* list = qobject_cast<ListControl*>(widget(item.def.parent));
  if (!list || !item.widget) return;
  const int row = list->currentRow();
  const QModelIndex at = list->model()->index(row, std::max(0, item.def.layout.column));
  if (row < 0 || !at.isValid()) {
    item.widget->hide();
    return;
  }
  item.widget->setGeometry(list->visualRect(at).intersected(list->viewport()->rect()));
  item.widget->setVisible(!item.state.hidden);
  item.widget->raise();
}

void WindowView::layoutContainer(QWidget* container, const std::vector<int>& kids) {
  auto* grid = new QGridLayout(container);
  if (container == body_) {
    const int m = du_.px(6);
    grid->setContentsMargins(m, m, m, m);
  }
  auto widgetOf = [this](int n) { return items_.at(n).widget; };
  auto defOf = [this](int n) -> const ControlDef& { return items_.at(n).def; };

  // Explicit rows are the definition's; flow rows fill the rows nobody claimed, in order.
  std::set<int> taken;
  std::vector<int> flow;
  QRect placed;
  // A row of three or more texts ("(", a count, "X", a frequency, ")") is a sentence: it reads
  // as one line, each part as wide as its text, instead of being spread over the form's columns.
  std::map<int, std::vector<int>> sentences;
  // Texts (and read-only fields) on the rows right under a list, each in a grid column the list
  // spans, are its footer: grid column c holds list column c less the list's first grid
  // column. A sheet whose one list fills it counts as that list.
  struct Footer {
    int placed;  // the list, or the sheet that holds it
    int list;
    std::vector<int> texts;
  };
  std::map<int, Footer> footers;  // by row
  auto listIn = [&](int sheet) {
    int found = 0, lists = 0;
    for (const auto& [m, item] : items_)
      if (item.def.kind == ControlKind::List && item.def.parent && items_.count(item.def.parent) &&
          items_.at(item.def.parent).def.parent == sheet) {
        found = m;
        ++lists;
      }
    return lists == 1 ? found : 0;
  };
  for (int n : kids) {
    const ControlDef& l = defOf(n);
    if ((l.kind != ControlKind::List && l.kind != ControlKind::Sheet) || l.layout.row < 0 || l.layout.columnSpan < 2)
      continue;
    const int list = l.kind == ControlKind::List ? n : listIn(n);
    if (!list) continue;
    const int first = std::max(0, l.layout.column), columns = int(defOf(list).columns.size());
    for (int row = l.layout.row + l.layout.rowSpan;; ++row) {
      std::vector<int> texts;
      bool only = true;
      for (int m : kids) {
        const ControlDef& t = defOf(m);
        if (t.layout.row < 0 || t.layout.row > row || t.layout.row + t.layout.rowSpan <= row) continue;
        const int at = t.layout.column - first;
        const bool text = t.kind == ControlKind::String || t.kind == ControlKind::Prompt ||
                          (t.kind == ControlKind::Entry && t.readOnly);
        only = only && text && t.layout.row == row && t.layout.rowSpan == 1 && t.layout.columnSpan == 1 && at >= 0 &&
               at < l.layout.columnSpan && at < columns;
        texts.push_back(m);
      }
      if (!only || texts.size() < 2) break;
      footers[row] = {n, list, texts};
    }
  }
  for (const auto& [r, f] : footers) {
    const ControlDef& l = defOf(f.placed);
    auto* footer = new ListFooter(
        static_cast<ListControl*>(widgetOf(f.list)), [this](int n) { return items_.at(n).state.hidden; }, container);
    for (int n : f.texts) footer->add(widgetOf(n), n, defOf(n).layout.column - std::max(0, l.layout.column));
    grid->addWidget(footer, r, std::max(0, l.layout.column), 1, l.layout.columnSpan);
    // The list asks for the room of its columns: its last grid column takes it, so the fields
    // and buttons above and below keep the widths of their own columns.
    grid->setColumnStretch(std::max(0, l.layout.column) + l.layout.columnSpan - 1, 1);
    taken.insert(r);
  }
  {
    std::map<int, std::vector<int>> rows;
    for (int n : kids)
      if (defOf(n).layout.row >= 0 && defOf(n).layout.rowSpan == 1) rows[defOf(n).layout.row].push_back(n);
    for (auto& [r, ns] : rows) {
      if (footers.count(r)) continue;
      const bool texts = std::all_of(ns.begin(), ns.end(), [&](int n) {
        return defOf(n).kind == ControlKind::Prompt || defOf(n).kind == ControlKind::String;
      });
      if (ns.size() >= 3 && texts) {
        std::stable_sort(ns.begin(), ns.end(),
                         [&](int a, int b) { return defOf(a).layout.column < defOf(b).layout.column; });
        sentences[r] = ns;
      }
    }
  }
  for (const auto& [r, ns] : sentences) {
    auto* line = new QHBoxLayout;
    line->setSpacing(du_.px(2));
    for (int n : ns) {
      QWidget* w = widgetOf(n);
      w->setMinimumWidth(0);
      w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
      w->setProperty(ControlFactory::sentencePart, true);
      if (auto* label = qobject_cast<QLabel*>(w)) label->setText(label->text().trimmed());
      line->addWidget(w);
    }
    line->addStretch(1);
    grid->addLayout(line, r, 0, 1, -1);
    taken.insert(r);
  }
  for (int n : kids) {
    const ControlDef& d = defOf(n);
    QWidget* w = widgetOf(n);
    if (d.layout.row >= 0 && (sentences.count(d.layout.row) || footers.count(d.layout.row)) && d.layout.rowSpan == 1)
      continue;
    if (d.layout.row >= 0) {
      const int column = std::max(0, d.layout.column);
      if (d.kind == ControlKind::Box)
        grid->addItem(new SurroundItem(w, du_.px(2)), d.layout.row, column, d.layout.rowSpan, d.layout.columnSpan);
      else
        grid->addWidget(w, d.layout.row, column, d.layout.rowSpan, d.layout.columnSpan);
      for (int r = d.layout.row; r < d.layout.row + d.layout.rowSpan; ++r) taken.insert(r);
      // A box drawn around controls that share its cells lies beneath them: clicks reach them.
      if (d.kind == ControlKind::Box || d.kind == ControlKind::Panel) w->lower();
    } else if (d.layout.width > 0 && d.layout.height > 0) {
      // Designed geometry: the controls that compute positions (a hit-tested grid, page views) need it
      // exact, so no kind's minimum width widens it.
      w->setMinimumWidth(0);
      w->setGeometry(du_.px(d.layout.x), du_.py(d.layout.y), du_.px(d.layout.width), du_.py(d.layout.height));
      w->raise();
      placed = placed.united(w->geometry());
    } else {
      flow.push_back(n);
    }
  }
  // A window is big enough for the controls placed by position in it.
  if (container == body_ && !placed.isEmpty()) {
    const int m = du_.px(6);
    container->setMinimumSize(
        container->minimumSize().expandedTo(QSize(placed.right() + 1 + m, placed.bottom() + 1 + m)));
  }
  int row = 0;
  auto nextRow = [&] {
    while (taken.count(row)) ++row;
    return row++;
  };
  const bool formRows = [&] {
    for (std::size_t i = 0; i + 1 < flow.size(); ++i)
      if (defOf(flow[i]).kind == ControlKind::Prompt && isField(defOf(flow[i + 1]).kind)) return true;
    return false;
  }();
  bool anyGrows = false;
  for (std::size_t i = 0; i < flow.size(); ++i) {
    const ControlDef& d = defOf(flow[i]);
    QWidget* w = widgetOf(flow[i]);
    anyGrows = anyGrows || grows(d.kind);
    if (d.kind == ControlKind::Prompt && i + 1 < flow.size() && isField(defOf(flow[i + 1]).kind)) {
      const int r = nextRow();
      grid->addWidget(w, r, 0);
      QWidget* field = widgetOf(flow[i + 1]);
      anyGrows = anyGrows || grows(defOf(flow[i + 1]).kind);
      // A display string right after the field (its unit, a result) shares the row.
      if (i + 2 < flow.size() && defOf(flow[i + 2]).kind == ControlKind::String &&
          defOf(flow[i + 1]).kind != ControlKind::String) {
        grid->addWidget(field, r, 1);
        grid->addWidget(widgetOf(flow[i + 2]), r, 2);
        i += 2;
      } else {
        grid->addWidget(field, r, 1, 1, grows(defOf(flow[i + 1]).kind) ? -1 : 1);
        i += 1;
      }
    } else if (d.kind == ControlKind::Button) {
      auto* buttons = new QHBoxLayout;
      buttons->addStretch(1);
      while (i < flow.size() && defOf(flow[i]).kind == ControlKind::Button) buttons->addWidget(widgetOf(flow[i++]));
      --i;
      grid->addLayout(buttons, nextRow(), 0, 1, -1);
    } else if (d.kind == ControlKind::Check && formRows) {
      grid->addWidget(w, nextRow(), 1, 1, -1);
    } else {
      grid->addWidget(w, nextRow(), 0, 1, -1);
    }
  }
  if (formRows) grid->setColumnStretch(1, 1);
  if (!anyGrows) grid->setRowStretch(std::max(row, taken.empty() ? 0 : *taken.rbegin() + 1), 1);
}

// A control created at run time: into its container's grid after what is there, unless its
// definition gives a cell or a designed geometry.
void WindowView::place(int number) {
  auto it = items_.find(number);
  if (it == items_.end() || !it->second.widget || isMenuKind(it->second.def.kind)) return;
  const ControlDef& d = it->second.def;
  QWidget* w = it->second.widget;
  if (d.kind == ControlKind::Radio || d.kind == ControlKind::Tab) {
    w->show();
    return;
  }
  if (isCellEditor(d)) {
    placeCell(it->second);
    return;
  }
  QWidget* container = w->parentWidget();
  if (!container->layout()) layoutContainer(container, {});
  auto* grid = qobject_cast<QGridLayout*>(container->layout());
  if (d.layout.row >= 0 && grid) {
    grid->addWidget(w, d.layout.row, std::max(0, d.layout.column), d.layout.rowSpan, d.layout.columnSpan);
  } else if (d.layout.width > 0 && d.layout.height > 0) {
    w->setMinimumWidth(0);
    w->setGeometry(du_.px(d.layout.x), du_.py(d.layout.y), du_.px(d.layout.width), du_.py(d.layout.height));
    w->raise();
  } else if (grid) {
    grid->addWidget(w, grid->rowCount(), 0, 1, -1);
  }
  if (d.kind == ControlKind::Group && !w->layout()) layoutContainer(w, {});
  w->setVisible(!d.hidden);
}

void WindowView::setBuddies() {
  const auto& controls = def_.controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::Prompt) continue;
    auto* label = qobject_cast<QLabel*>(widget(controls[i].number));
    if (!label) continue;
    // The hot key of a prompt focuses the next control that takes the focus. That control is
    // named after its buddy (a screen reader reads it): only the prompt right before it is its
    // buddy, an earlier one (an introduction) only when its hot key needs it.
    const bool hotKey = !mnemonic(label->text()).isNull();
    bool between = false;
    QWidget* target = nullptr;
    for (std::size_t j = i + 1; j < controls.size() && !target; ++j) {
      if (ControlFactory::takesFocus(controls[j].kind)) {
        target = widget(controls[j].number);
        if (auto* option = qobject_cast<OptionGroup*>(target); option && option->count()) target = option->radio(0);
        if (!target) break;
      } else if (controls[j].kind == ControlKind::Prompt) {
        between = true;
      }
    }
    if (target && (!between || hotKey)) {
      label->setBuddy(target);
    } else if (label->text().contains('&') && i + 1 < controls.size()) {
      // A label without a buddy draws "&" as it stands: its hot key's underline and "&&" need one.
      if (QWidget* next = widget(controls[i + 1].number)) label->setBuddy(next);
    }
  }
}

bool WindowView::applyChanges(const WindowChanges& c) {
  bool reshaped = !c.removed.empty() || !c.added.empty();
  std::vector<std::pair<QWidget*, bool>> shown;  // widgets whose visibility may change
  for (const ControlState& s : c.controls)
    if (QWidget* w = widget(s.number)) shown.emplace_back(w, w->isHidden());
  for (int n : c.removed) {
    auto it = items_.find(n);
    if (it == items_.end()) continue;
    if (isMenuKind(it->second.def.kind))
      menus_->remove(n);
    else if (it->second.widget) {
      numbers_.erase(it->second.widget);
      delete it->second.widget;
    }
    items_.erase(it);
  }
  for (std::size_t i = 0; i < c.added.size(); ++i) {
    const int n = c.added[i];
    if (items_.count(n)) continue;
    ControlDef d;
    if (i < c.addedDefs.size()) {
      d = c.addedDefs[i];
    } else {
      d.number = n;
      auto state =
          std::find_if(c.controls.begin(), c.controls.end(), [n](const ControlState& s) { return s.number == n; });
      if (state != c.controls.end()) d.kind = state->kind, d.text = state->text;
    }
    addControl(d);
    place(n);
  }
  applying_ = true;
  for (const ControlState& s : c.controls) apply(s);
  applying_ = false;
  if (c.captionChanged) {
    caption_ = QString::fromStdString(c.caption);
    emit captionChanged(caption_);
  }
  if (c.iconChanged) {
    icon_ = c.icon;
    emit iconChanged(icon());
  }
  if (zones_ && !c.statusWidths.empty()) {
    QList<int> widths;
    for (int w : c.statusWidths) widths << (w > 0 ? du_.px(w) : 0);
    zones_->setZones(widths);
  }
  if (zones_ && c.statusChanged)
    for (int i = 0; i < static_cast<int>(c.status.size()); ++i)
      zones_->setZoneText(i + 1, QString::fromStdString(c.status[i]));
  if (c.geometryChanged) emit geometryRequested(c.geometry);
  if (c.fontChanged) {
    // Controls without a font of their own follow the window's; the window is laid out again
    // in the new font's dialog units.
    def_.font = c.font;
    setFont(ControlFactory::font(QApplication::font(), c.font));
    relayInUnits();
    reshaped = true;
  }
  if (c.focus) focusControl(c.focus, c.focusRow);
  for (const auto& [w, wasHidden] : shown) reshaped = reshaped || w->isHidden() != wasHidden;
  return reshaped;
}

void WindowView::relayInUnits() {
  du_ = DialogUnits::of(font());
  for (auto& [number, item] : items_) {
    if (!item.widget) continue;
    ControlFactory::size(item.widget, item.def, du_);
    const Layout& l = item.def.layout;
    if (l.row < 0 && l.width > 0 && l.height > 0)
      item.widget->setGeometry(du_.px(l.x), du_.py(l.y), du_.px(l.width), du_.py(l.height));
  }
}

QWidget* WindowView::focusTarget(int number) const {
  QWidget* w = widget(number);
  if (auto* option = qobject_cast<OptionGroup*>(w); option && option->count()) {
    const int chosen = option->chosen();
    w = option->radio(chosen >= 0 ? chosen : 0);
  }
  return w;
}

void WindowView::focusControl(int number, int row) {
  QWidget* w = focusTarget(number);
  if (!w) return;
  applying_ = true;
  lastFocus_ = number;
  if (auto* list = qobject_cast<ListControl*>(w); list && row > 0) list->setCurrentRow(row - 1);
  // An open row's cell comes into view before it takes the focus.
  if (auto it = items_.find(number); it != items_.end() && isCellEditor(it->second.def))
    if (auto* list = qobject_cast<ListControl*>(widget(it->second.def.parent))) {
      const QModelIndex cell = list->model()->index(list->currentRow(), std::max(0, it->second.def.layout.column));
      if (cell.isValid()) list->scrollTo(cell);
      for (auto& [n, other] : items_)
        if (isCellEditor(other.def) && other.def.parent == it->second.def.parent) placeCell(other);
    }
  w->setFocus(Qt::OtherFocusReason);
  if (auto* entry = qobject_cast<QLineEdit*>(w)) entry->selectAll();
  applying_ = false;
}

QWidget* WindowView::widget(int number) const {
  auto it = items_.find(number);
  return it == items_.end() ? nullptr : it->second.widget;
}

QWidget* WindowView::widget(const QString& equate) const {
  for (const auto& [n, item] : items_)
    if (QString::fromStdString(item.def.equate).compare(equate, Qt::CaseInsensitive) == 0) return item.widget;
  return nullptr;
}

QAction* WindowView::action(int number) const { return menus_->action(number); }

std::vector<const ControlDef*> WindowView::controls() const {
  std::vector<const ControlDef*> out;
  for (const auto& [n, item] : items_) out.push_back(&item.def);
  return out;
}

int WindowView::number(const QString& equate) const {
  for (const auto& [n, item] : items_)
    if (QString::fromStdString(item.def.equate).compare(equate, Qt::CaseInsensitive) == 0) return n;
  return 0;
}

const ControlState* WindowView::state(int number) const {
  auto it = items_.find(number);
  return it == items_.end() ? nullptr : &it->second.state;
}

QSize WindowView::fullSizeHint() {
  std::vector<QWidget*> hidden;
  for (auto& [n, item] : items_)
    if (item.widget && item.widget->isHidden() && item.def.kind != ControlKind::Tab && !isMenuKind(item.def.kind)) {
      hidden.push_back(item.widget);
      item.widget->setVisible(true);
    }
  if (hidden.empty()) return sizeHint().expandedTo(minimumSizeHint());
  // Size hints are cached per layout item: drop them all before asking again.
  auto relayout = [this] {
    for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
    for (QWidget* w : findChildren<QWidget*>())
      if (w->layout()) w->updateGeometry();
    if (layout()) layout()->invalidate();
  };
  relayout();
  const QSize full = sizeHint().expandedTo(minimumSizeHint());
  for (QWidget* w : hidden) w->setVisible(false);
  relayout();
  return full;
}

int WindowView::numberOf(const QWidget* w) const {
  for (; w && w != this; w = w->parentWidget()) {
    auto it = numbers_.find(w);
    if (it != numbers_.end()) return it->second;
  }
  return 0;
}

QPoint WindowView::toUnits(QWidget* from, QPoint pos) const {
  const QPoint p = from->mapTo(const_cast<WindowView*>(this), pos);
  return {static_cast<int>(p.x() / du_.x), static_cast<int>(p.y() / du_.y)};
}

void WindowView::send(InputKind kind, int control, const QString& text, int row, int code, QPoint at) {
  if (applying_) return;
  UserInput in;
  in.kind = kind;
  in.control = control;
  in.text = text.toStdString();
  in.row = row;
  in.code = code;
  in.x = at.x();
  in.y = at.y();
  emit input(in);
}

void WindowView::hotKey(QKeyEvent* event) {
  const QChar letter = QChar(event->key()).toUpper();
  for (const auto& [number, item] : items_) {
    QWidget* w = item.widget;
    if (!w || !w->isVisible() || !w->isEnabled()) continue;
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && mnemonic(b->text()) == letter) {
      b->setFocus(Qt::ShortcutFocusReason);
      b->click();
      return;
    }
    if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && mnemonic(l->text()) == letter) {
      QWidget* field = l->buddy();
      if (!field->isVisible() || !field->isEnabled() || field->focusPolicy() == Qt::NoFocus) continue;
      field->setFocus(Qt::ShortcutFocusReason);
      if (auto* entry = qobject_cast<QLineEdit*>(field)) entry->selectAll();
      return;
    }
  }
  send(InputKind::Key, numberOf(QApplication::focusWidget()), event->text(), 0, KeyCodes::fromEvent(event));
}

// Keys no control used (function keys, Ctrl and Alt combinations, Esc, Enter, and a digit or
// letter pressed on a button): the program decides (alert keys, the history key, Esc as Cancel,
// Enter on a button), and drops what it does not know.
void WindowView::keyPressEvent(QKeyEvent* event) {
  const int code = KeyCodes::fromEvent(event);
  if (code) {
    send(InputKind::Key, numberOf(QApplication::focusWidget()), event->text(), 0, code);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace trev
