#include "desktop/WindowView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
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
#include <optional>
#include <set>

#include "desktop/EntryField.h"
#include "desktop/ImageControl.h"
#include "desktop/ImageFinder.h"
#include "desktop/KeyCodes.h"
#include "desktop/ListControl.h"
#include "desktop/MenuBuilder.h"
#include "desktop/OptionGroup.h"
#include "desktop/QtMeasure.h"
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

// Whether a new state can move or size a control: what the layout reads of it changed (its text
// where its widget's size follows the text, shown or hidden, its font, a list's columns, a drop
// list's entries, a sheet's chosen tab, a place the program gives). Rows, values typed and
// selections redraw a control in place.
bool movesControls(const ControlState& before, const ControlState& after) {
  if (before.hidden != after.hidden || before.font.name != after.font.name || before.font.size != after.font.size ||
      before.font.style != after.font.style)
    return true;
  switch (after.kind) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
    case ControlKind::Progress:
    case ControlKind::Region:
    case ControlKind::Image:
    case ControlKind::Graph: break;
    case ControlKind::List: {
      if (before.columns.size() != after.columns.size()) return true;
      for (std::size_t i = 0; i < after.columns.size(); ++i) {
        const ColumnDef &a = before.columns[i], &b = after.columns[i];
        if (a.header != b.header || a.width != b.width || a.picture != b.picture) return true;
      }
      break;
    }
    case ControlKind::DropList:
    case ControlKind::Combo:
    case ControlKind::DropCombo:
      if (before.rows != after.rows || before.text != after.text) return true;
      break;
    case ControlKind::Sheet:
      if (before.value != after.value) return true;
      break;
    default:
      if (before.text != after.text) return true;
  }
  for (int p : {prop::XPos, prop::YPos, prop::Width, prop::Height}) {
    auto a = before.extra.find(p), b = after.extra.find(p);
    if ((a == before.extra.end()) != (b == after.extra.end()) || (a != before.extra.end() && a->second != b->second))
      return true;
  }
  return false;
}

// A part of a sentence shows its text without the picture's blanks.
void showTrimmed(QLabel* label) {
  if (label->text() != label->text().trimmed()) label->setText(label->text().trimmed());
}

long radioValue(const ControlDef& d, int index) { return d.radioValue ? d.radioValue : index + 1; }

// Texts that stand under a list's columns (a total under each column), in a strip the layout
// puts across the list: each is as wide as its column and follows it as the columns are sized
// and scrolled, its text as far in as the cells'.
// A text whose spot under its column is scrolled out of view is hidden until it comes back.
class ListFooter : public QWidget {
 public:
  // hiddenByProgram: whether the program has hidden the text of a control number.
  ListFooter(ListControl* list, std::function<bool(int)> hiddenByProgram, QWidget* parent)
      : QWidget(parent), list_(list), hiddenByProgram_(std::move(hiddenByProgram)) {
    setObjectName("listFooter");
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

namespace {

bool holdsControls(ControlKind k) {
  return k == ControlKind::Group || k == ControlKind::Option || k == ControlKind::Sheet || k == ControlKind::Tab ||
         k == ControlKind::Panel || k == ControlKind::Box;
}

}  // namespace

// The model's measures in the view's own widgets: a control's room is what its widget asks for
// as the style draws it now (its text, font, style sheet); texts, frames and kinds without a
// widget of their own are measured as a fresh window would draw them.
class WindowView::ViewMeasure : public Measure {
 public:
  ViewMeasure(const WindowView& view, const QFont& base, const QString& sheet) : view_(view), base_(base, sheet) {}
  double unitX(const FontDef& wf) const override { return base_.unitX(wf); }
  double unitY(const FontDef& wf) const override { return base_.unitY(wf); }
  LayoutSize text(std::string_view text, const FontDef& font, const FontDef& wf) const override {
    return base_.text(text, font, wf);
  }
  LayoutSize control(const ControlDef& def, const ControlState& state, const FontDef& wf) const override {
    if (QWidget* w = drawn(def, state)) {
      w->ensurePolished();
      const auto* list = qobject_cast<const ListControl*>(w);
      const QSize z = (list ? list->naturalSizeHint() : w->sizeHint()).expandedTo(w->minimumSizeHint());
      return {std::max(0, z.width()), std::max(0, z.height())};
    }
    return base_.control(def, state, wf);
  }
  int need(const ControlDef& def, const ControlState& state, const FontDef& wf) const override {
    return base_.need(def, state, wf);
  }
  LayoutMargins frame(const ControlDef& def, const ControlState& state, const FontDef& wf) const override {
    const std::string key = std::to_string(int(def.kind)) + "\n" + state.text + "\n" + state.font.name + "/" +
                            std::to_string(state.font.size) + "/" + std::to_string(state.font.style) + "\n" + wf.name +
                            "/" + std::to_string(wf.size) + "/" + std::to_string(wf.style);
    auto it = frames_.find(key);
    if (it == frames_.end()) it = frames_.emplace(key, base_.frame(def, state, wf)).first;
    return it->second;
  }
  int spacing() const override {
    if (spacing_ < 0) spacing_ = base_.spacing();
    return spacing_;
  }
  // A list's rows as its widget draws them once it holds one, else as a list in its font would.
  int listRow(const ControlDef& def, const ControlState& state, const FontDef& wf) const override {
    const auto* list = qobject_cast<const ListControl*>(view_.widget(def.number));
    if (list && list->model()->rowCount()) return std::max(1, list->sizeHintForRow(0));
    return base_.listRow(def, state, wf);
  }
  int listHeader(const ControlDef& def, const ControlState& state, const FontDef& wf) const override {
    const auto* list = qobject_cast<const ListControl*>(view_.widget(def.number));
    if (list && !list->isHeaderHidden()) return list->header()->sizeHint().height();
    return base_.listHeader(def, state, wf);
  }
  int widestList(const ControlDef& def) const override {
    const auto* list = qobject_cast<const ListControl*>(view_.widget(def.number));
    return list ? list->screenRoom() : Measure::widestList(def);
  }

 private:
  // The view's widget of a leaf control showing this state, if it has one.
  QWidget* drawn(const ControlDef& def, const ControlState& state) const {
    if (holdsControls(def.kind) || isMenuKind(def.kind)) return nullptr;
    QWidget* w = view_.widget(def.number);
    const ControlState* now = view_.state(def.number);
    if (!w || !now || now->text != state.text || w->property(ControlFactory::sentencePart).toBool()) return nullptr;
    return w;
  }
  const WindowView& view_;
  QtMeasure base_;
  mutable std::map<std::string, LayoutMargins> frames_;
  mutable int spacing_ = -1;
};

// The body's layout: the model's. Qt asks it for the body's size and tells it the room the
// body got; the controls go where the model says for that room.
class WindowView::BodyLayout : public QLayout {
 public:
  BodyLayout(WindowView* view, QWidget* body) : QLayout(body), view_(view) { setContentsMargins(0, 0, 0, 0); }
  void addItem(QLayoutItem* item) override { delete item; }
  QLayoutItem* itemAt(int) const override { return nullptr; }
  QLayoutItem* takeAt(int) override { return nullptr; }
  int count() const override { return 0; }
  QSize sizeHint() const override { return need(true); }
  // A window its user may size goes down to what its controls need, below its designed size.
  QSize minimumSize() const override { return need(false); }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
  void setGeometry(const QRect& r) override {
    QLayout::setGeometry(r);
    if (dirty_ || r.size() != placed_) {
      dirty_ = false;
      placed_ = r.size();
      view_->placeFromModel(r.size());
    }
  }
  void invalidate() override {
    need_.reset();
    least_.reset();
    dirty_ = true;
    QLayout::invalidate();
  }
  void placedAt(QSize size) {
    dirty_ = false;
    placed_ = size;
  }

 private:
  QSize need(bool designed) const {
    std::optional<QSize>& n = designed ? need_ : least_;
    if (!n) n = view_->modelNeed(designed);
    return *n;
  }
  WindowView* view_;
  mutable std::optional<QSize> need_, least_;
  bool dirty_ = true;
  QSize placed_;
};

WindowView::WindowView(const WindowSnapshot& s, QMenuBar* bar, QToolBar* toolBar, StatusZones* zones, QWidget* parent)
    : QWidget(parent),
      id_(s.id),
      thread_(s.thread),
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
  bodyLayout_ = new BodyLayout(this, body_);
  relayout();
  for (auto& [number, item] : items_) {
    if (!item.widget) continue;
    // A box is drawn around keys and fields: behind them, so it never takes their clicks.
    if (item.def.kind == ControlKind::Box || item.def.kind == ControlKind::Panel) item.widget->lower();
    // Controls placed by position lie over the others (the previewer's page views).
    if (item.def.layout.row < 0 && item.def.layout.width > 0 && item.def.layout.height > 0) item.widget->raise();
  }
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
      option->setFlat(true);
    }
    item.index = option->count();
    item.widget = option->addRadio(QString::fromStdString(d.text));
    item.widget->setObjectName(QString::fromStdString(d.equate));
  } else if (d.kind == ControlKind::Tab) {
    auto parent = items_.find(d.parent);
    auto* sheet = parent != items_.end() ? qobject_cast<QTabWidget*>(parent->second.widget) : nullptr;
    if (!sheet) return;
    auto* page = new QWidget(sheet);
    page->setObjectName(QString::fromStdString(d.equate));
    item.index = sheet->addTab(page, QString::fromStdString(d.text));
    item.widget = page;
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
  }
  if (std::find(order_.begin(), order_.end(), d.number) == order_.end()) order_.push_back(d.number);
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
      // A page moved by its bars or the wheel: the program's scroll positions follow, so its
      // keys go on from there.
      if (auto* image = qobject_cast<ImageControl*>(w))
        connect(image, &ImageControl::scrolled, this,
                [this, n](int down, int across) { send(InputKind::Scroll, n, {}, down, 0, QPoint(across, 0)); });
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
      if (auto* label = qobject_cast<QLabel*>(item.widget);
          label && label->property(ControlFactory::sentencePart).toBool())
        showTrimmed(label);
      item.widget->setVisible(!s.hidden);
      break;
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

// A control created at run time: shown; the model places it with the others.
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
  if (d.layout.row < 0 && d.layout.width > 0 && d.layout.height > 0) w->raise();
  w->setVisible(!d.hidden);
}

WindowDef WindowView::modelDef() const {
  WindowDef d = def_;
  d.controls().clear();
  for (int n : order_)
    if (auto it = items_.find(n); it != items_.end()) d.controls().push_back(it->second.def);
  return d;
}

std::vector<ControlState> WindowView::modelStates() const {
  std::vector<ControlState> out;
  out.reserve(order_.size());
  for (int n : order_)
    if (auto it = items_.find(n); it != items_.end()) {
      out.push_back(it->second.state);
      out.back().number = n;
      out.back().kind = it->second.def.kind;
    }
  return out;
}

bool WindowView::lookChanged() const {
  return !measure_ || measureFont_ != QApplication::font() || measureSheet_ != window()->styleSheet();
}

void WindowView::relayout() {
  if (!bodyLayout_) return;
  // A new font or style sheet measures anew.
  if (lookChanged()) {
    measureFont_ = QApplication::font();
    measureSheet_ = window()->styleSheet();
    measure_ = std::make_unique<ViewMeasure>(*this, measureFont_, measureSheet_);
  }
  bodyLayout_->invalidate();
  const QSize size = body_->contentsRect().size();
  placeFromModel(size);
  bodyLayout_->placedAt(size);
  body_->updateGeometry();
}

QSize WindowView::modelNeed(bool designed) {
  if (!measure_) return {};
  WindowDef def = modelDef();
  if (!designed) def.width = def.height = 0;
  const WindowLayout l = layOut(def, modelStates(), *measure_);
  return {l.body.width, l.body.height};
}

void WindowView::placeFromModel(QSize size) {
  if (!measure_) return;
  model_ = layOut(modelDef(), modelStates(), *measure_, {size.width(), size.height()});
  const QPoint bodyAt(model_.body.x, model_.body.y);
  auto corner = [&](int number) -> std::optional<QPoint> {
    const PlacedControl* p = model_.find(number);
    if (!p) return std::nullopt;
    return QPoint(p->rect.x, p->rect.y);
  };
  auto rectOf = [](const LayoutRect& r) { return QRect(r.x, r.y, r.width, r.height); };
  // The corner, in the model's coordinates, of the widget a control's widget lies in.
  auto originOf = [&](QWidget* parent) -> std::optional<QPoint> {
    if (parent == body_) return bodyAt;
    if (auto it = numbers_.find(parent); it != numbers_.end()) return corner(it->second);
    return std::nullopt;
  };
  std::map<std::pair<int, int>, std::vector<const PlacedControl*>> under;  // texts under a list's columns
  for (const auto& [n, p] : model_.placed) {
    auto it = items_.find(n);
    if (it == items_.end() || !it->second.widget || it->second.def.kind == ControlKind::Tab) continue;
    if (p.underList) {
      under[{p.underList, p.rect.y}].push_back(&p);
      continue;
    }
    QWidget* w = it->second.widget;
    if (w->minimumSize() != QSize(0, 0)) w->setMinimumSize(0, 0);
    if (auto* label = qobject_cast<QLabel*>(w); label && p.trimmed) {
      w->setProperty(ControlFactory::sentencePart, true);
      showTrimmed(label);
    }
    const QRect r = rectOf(p.rect);
    QWidget* parent = w->parentWidget();
    QRect at;
    if (const std::optional<QPoint> origin = originOf(parent)) {
      at = r.translated(-*origin);
    } else if (const std::optional<QPoint> outer = parent ? originOf(parent->parentWidget()) : std::nullopt) {
      // A frame of its own round one control (a radio outside an option): the frame takes the
      // control's place, the control the frame's inside.
      if (parent->geometry() != r.translated(-*outer)) parent->setGeometry(r.translated(-*outer));
      at = parent->contentsRect();
    } else {
      continue;
    }
    if (w->geometry() != at) w->setGeometry(at);
  }
  // Texts under a list's columns lie in a strip across the list that follows the columns as
  // they are drawn and scrolled.
  for (auto& [key, parts] : under) {
    const int list = key.first;
    const PlacedControl* lp = model_.find(list);
    auto* listWidget = qobject_cast<ListControl*>(widget(list));
    QWidget* first = widget(parts.front()->number);
    if (!lp || !listWidget || !first) continue;
    // One strip per row of texts, whatever height the rows above it take.
    QPointer<QWidget>& strip = footers_[{list, parts.front()->number}];
    QWidget* home = dynamic_cast<ListFooter*>(first->parentWidget()) ? first->parentWidget()->parentWidget()
                                                                     : first->parentWidget();
    if (!strip) {
      auto* footer = new ListFooter(
          listWidget, [this](int n) { return !items_.count(n) || items_.at(n).state.hidden; }, home);
      for (const PlacedControl* part : parts)
        if (QWidget* w = widget(part->number)) footer->add(w, part->number, part->underColumn);
      footer->show();
      strip = footer;
    }
    const std::optional<QPoint> origin = originOf(home);
    if (!origin) continue;
    int height = 0;
    for (const PlacedControl* part : parts) height = std::max(height, part->rect.height);
    const QRect at = QRect(lp->rect.x, key.second, lp->rect.width, height).translated(-*origin);
    if (strip->geometry() != at) strip->setGeometry(at);
  }
  // An open row's editors over their cells again.
  for (auto& [number, item] : items_)
    if (isCellEditor(item.def)) placeCell(item);
  tellRowsFit();
}

// The rows each list the program scrolls shows in the room the model gives it, told to the
// program as soon as the model places it (before anything is drawn) and whenever it changes.
void WindowView::tellRowsFit(bool again) {
  if (again) rowsTold_.clear();
  if (!measure_) return;
  for (auto& [number, item] : items_) {
    auto* list = qobject_cast<ListControl*>(item.widget);
    const PlacedControl* p = model_.find(number);
    if (!list || !list->programScrolled() || !p || p->rect.empty()) continue;
    const int rows = layoutListRows(item.def, item.state, p->rect, *measure_, def_.font);
    int& told = rowsTold_[number];
    if (rows == told) continue;
    told = rows;
    UserInput in{InputKind::RowsFit};
    in.control = number;
    in.row = rows;
    emit input(in);
  }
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
    order_.erase(std::remove(order_.begin(), order_.end(), n), order_.end());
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
  bool moves = false;
  for (const ControlState& s : c.controls) {
    const ControlState* before = state(s.number);
    moves = moves || !before || movesControls(*before, s);
    apply(s);
  }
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
  // Texts, fonts and rows shown or hidden move the controls: the model places them again.
  if (reshaped || moves) relayout();
  tellRowsFit();  // a list the program has just begun to scroll
  if (c.focus) focusControl(c.focus, c.focusRow);
  for (const auto& [w, wasHidden] : shown) reshaped = reshaped || w->isHidden() != wasHidden;
  return reshaped;
}

void WindowView::relayInUnits() {
  du_ = DialogUnits::of(font());
  relayout();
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

void WindowView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) relayout();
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
