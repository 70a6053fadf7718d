/*
 * Measures what the layout model asks for by building real Qt widgets off the screen and reading
 * their size hints, font metrics and style margins. Each window font gets one hidden parent
 * widget, cached in parents_ and carrying the base font, the window font and the style sheet, so
 * every probe made under it inherits them. Probe controls are built through ControlFactory as the
 * window builds its own and are deleted once measured. List row and heading heights are cached per
 * font key.
 */
#include "desktop/QtMeasure.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <memory>

#include "desktop/ControlFactory.h"
#include "desktop/ListControl.h"

namespace trev {

namespace {
// Cache key: two FontDefs with the same name, size, style and charset share one probe parent and
// one list-height entry; e.g. name "Sans", size 10, style 0, charset 0 gives "Sans/10/0/0".
std::string keyOf(const FontDef& f) {
  return f.name + "/" + std::to_string(f.size) + "/" + std::to_string(f.style) + "/" + std::to_string(f.charset);
}
}  // namespace

QtMeasure::QtMeasure(const QFont& base, const QString& sheet) : base_(base), sheet_(sheet) {}

QtMeasure::~QtMeasure() {
  // The probe parents have no Qt parent, so they are deleted here; a QPointer already cleared
  // yields null, and deleting null does nothing.
  for (auto& [key, p] : parents_) delete p.data();
}

// Two layers: the window font over the base font, then the control's font over that; a FontDef
// that is not own() leaves the layer below as it is.
QFont QtMeasure::fontOf(const FontDef& font, const FontDef& windowFont) const {
  QFont f = windowFont.own() ? ControlFactory::font(base_, windowFont) : base_;
  return font.own() ? ControlFactory::font(f, font) : f;
}

QWidget* QtMeasure::probeParent(const FontDef& windowFont) const {
  // Taking a reference inserts a null QPointer on first use, so the new widget is stored in place.
  QPointer<QWidget>& p = parents_[keyOf(windowFont)];
  if (!p) {
    p = new QWidget;
    // Lets the probe be polished and laid out without ever appearing.
    p->setAttribute(Qt::WA_DontShowOnScreen);
    p->setFont(fontOf({}, windowFont));
    if (!sheet_.isEmpty()) p->setStyleSheet(sheet_);
  }
  return p;
}

double QtMeasure::unitX(const FontDef& windowFont) const { return DialogUnits::of(fontOf({}, windowFont)).x; }
double QtMeasure::unitY(const FontDef& windowFont) const { return DialogUnits::of(fontOf({}, windowFont)).y; }

LayoutSize QtMeasure::text(std::string_view text, const FontDef& font, const FontDef& windowFont) const {
  const QFontMetrics fm(fontOf(font, windowFont));
  // With TextShowMnemonic the "&" is not counted, so "&Save" measures as "Save".
  const QSize s = fm.size(Qt::TextShowMnemonic, QString::fromUtf8(text.data(), qsizetype(text.size())));
  return {s.width(), s.height()};
}

LayoutSize QtMeasure::control(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const {
  // Menu kinds and tabs take no room in the body, so they measure as empty.
  if (isMenuKind(def.kind) || def.kind == ControlKind::Tab) return {};
  QWidget* parent = probeParent(windowFont);
  ControlDef probe = def;
  probe.picture.clear();  // the picture's room is the model's rule, not the style's
  std::unique_ptr<QWidget> w;
  if (def.kind == ControlKind::Radio) {
    // A radio is made by its option.
    auto* radio = new QRadioButton(QString::fromStdString(state.text), parent);
    // The state's own font wins over the definition's; either is layered on the probe parent's
    // font.
    if (state.font.own() || def.font.own())
      radio->setFont(ControlFactory::font(parent->font(), state.font.own() ? state.font : def.font));
    w.reset(radio);
  } else {
    // The unique_ptr deletes the probe on return even though it has a parent.
    w.reset(ControlFactory::create(probe, parent, DialogUnits::of(parent->font())));
    // Kinds the factory makes no widget for measure as zero.
    if (!w) return {};
    ControlFactory::apply(w.get(), probe, state, DialogUnits::of(parent->font()));
    // A prompt's "&" marks its field's hot key and is not drawn once the field is its buddy.
    if (auto* label = qobject_cast<QLabel*>(w.get()); label && def.kind == ControlKind::Prompt) label->setBuddy(parent);
  }
  // Applies the style and style sheet before the hints are read.
  w->ensurePolished();
  // What the widget asks for; the least widths the factory gives kinds and pictures are the
  // model's own rules.
  const QSize z = w->sizeHint().expandedTo(w->minimumSizeHint());
  return {std::max(0, z.width()), std::max(0, z.height())};
}

int QtMeasure::need(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const {
  if (def.kind != ControlKind::Button) return control(def, state, windowFont).width;
  // The text and what the style draws around wide contents: a style's least button width
  // only shows on narrow ones.
  QWidget* parent = probeParent(windowFont);
  QPushButton b(QString::fromStdString(state.text), parent);
  b.ensurePolished();
  QStyleOptionButton opt;
  opt.initFrom(&b);
  opt.text = b.text();
  constexpr int wide = 4000;
  // The contents are made 4000 wide, past any least button width, so only the padding is left;
  // e.g. 4012 gives 12 pixels added to the text width.
  const int chrome = b.style()->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(wide, 16), &b).width() - wide;
  return b.fontMetrics().size(Qt::TextShowMnemonic, b.text()).width() + chrome;
}

LayoutMargins QtMeasure::frame(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const {
  QWidget* parent = probeParent(windowFont);
  if (def.kind == ControlKind::Sheet) {
    // Where the sheet puts a page as drawn: laid out once, off the screen.
    QTabWidget sheet;
    sheet.setFont(parent->font());
    if (!sheet_.isEmpty()) sheet.setStyleSheet(sheet_);
    auto* page = new QWidget;
    // An empty text is measured as "X", so the tab keeps a line of text's height.
    sheet.addTab(page, QString::fromStdString(state.text.empty() ? "X" : state.text));
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    sheet.resize(400, 300);
    // Shown (off the screen) so the tab widget lays out and the page gets its real place; e.g. a
    // page at (2,25), 396x273 in 400x300 gives margins 2, 25, 2, 2.
    sheet.show();
    const QRect at(page->mapTo(&sheet, QPoint(0, 0)), page->size());
    sheet.hide();
    return {at.left(), at.top(), sheet.width() - at.left() - at.width(), sheet.height() - at.top() - at.height()};
  }
  // A titled group or option returns the box's margins (its title included) plus the grid's; any
  // other kind only the grid's, from a flat box.
  QGroupBox box(parent);
  if (def.kind == ControlKind::Group || def.kind == ControlKind::Option)
    box.setTitle(QString::fromStdString(state.text));
  else
    box.setFlat(true);
  auto* grid = new QGridLayout(&box);
  box.ensurePolished();
  const QMargins c = box.contentsMargins() + grid->contentsMargins();
  if (def.kind == ControlKind::Group || def.kind == ControlKind::Option)
    return {c.left(), c.top(), c.right(), c.bottom()};
  const QMargins g = grid->contentsMargins();
  return {g.left(), g.top(), g.right(), g.bottom()};
}

std::pair<int, int> QtMeasure::listLines(const ControlDef& def, const ControlState& state,
                                         const FontDef& windowFont) const {
  // The control's font is the state's when it has its own, else the definition's.
  const FontDef& own = state.font.own() ? state.font : def.font;
  const bool icons = !def.icon.empty();  // a row of icons is as high as they are
  // E.g. "Sans/10/0/0|Sans/10/0/0|icons" for a list with icons.
  const std::string key = keyOf(windowFont) + "|" + keyOf(own) + (icons ? "|icons" : "");
  if (auto it = listLines_.find(key); it != listLines_.end()) return it->second;
  QWidget* parent = probeParent(windowFont);
  ListControl list(parent);
  if (own.own()) list.setFont(ControlFactory::font(parent->font(), own));
  // "Xg" has both a tall letter and a descender, so the row holds a full line of the font.
  ListControl::Column column{QStringLiteral("Xg"), 40};
  column.iconColumn = icons;
  if (icons) {
    // A transparent 16x16 icon sizes the rows as such an icon would.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    list.setIcons({QIcon(picture)});
  }
  list.setColumns({column, {QStringLiteral("Xg"), 40}});
  list.setRows({{QStringLiteral("1"), QStringLiteral("Xg")}});
  list.ensurePolished();
  // The row height is at least 1; the second value is the heading's height.
  const std::pair<int, int> lines{std::max(1, list.sizeHintForRow(0)), list.header()->sizeHint().height()};
  listLines_[key] = lines;
  return lines;
}

int QtMeasure::listRow(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const {
  return listLines(def, state, windowFont).first;
}

int QtMeasure::listHeader(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const {
  return listLines(def, state, windowFont).second;
}

int QtMeasure::spacing() const {
  // An empty FontDef gives the base font and the style sheet.
  QWidget* parent = probeParent({});
  const int s = parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent);
  // A negative metric gives 6 pixels instead.
  return s >= 0 ? s : 6;
}

}  // namespace trev
