/*
 * Builds one Qt widget per control kind and then draws a control's current state onto it. create
 * makes the widget, names it after the control's equate and calls size, so its minimum size comes
 * from its picture in dialog units. apply can then run any number of times to push tips, fonts,
 * colors, text, ranges, rows and selection. Picture width and whether a picture is numeric come
 * from the layout code, so the model and the widgets measure a picture the same way. Spin, check,
 * combo and tab updates run with signals blocked, so a value set by the program is not reported as
 * the user's change.
 */
#include "desktop/ControlFactory.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <cctype>

#include "desktop/EllipseControl.h"
#include "desktop/EntryField.h"
#include "desktop/GraphWidget.h"
#include "desktop/ImageControl.h"
#include "desktop/ImageFinder.h"
#include "desktop/ListControl.h"
#include "desktop/OptionGroup.h"
#include "desktop/RegionControl.h"
#include "desktop/TextField.h"
#include "runtime/window/Layout.h"

namespace trev {

DialogUnits DialogUnits::of(const QFont& font) {
  QFontMetricsF fm(font);
  return {fm.averageCharWidth() / 4.0, fm.height() / 8.0};
}

// The low byte is red, the next green and the third blue, so 0x0000FF gives (255, 0, 0). A
// negative value gives an invalid QColor, which apply treats as "keep the inherited color".
QColor ControlFactory::color(long bgr) {
  if (bgr < 0) return {};
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

// Only the parts the FontDef sets override the base: a family when it is named and a size when it
// is positive. The low 12 bits of style are a weight: 600 or more is bold, any other nonzero value
// is normal, and 0 keeps the base weight. Italic and underline are touched only when style is
// nonzero, so style 700|Italic gives bold italic without underline, while style 0 keeps the base's
// italic and underline.
QFont ControlFactory::font(const QFont& base, const FontDef& f) {
  QFont out = base;
  if (!f.name.empty()) out.setFamily(QString::fromStdString(f.name));
  if (f.size > 0) out.setPointSize(f.size);
  if (f.style) {
    const int weight = f.style & 0xFFF;
    if (weight) out.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
    out.setItalic(f.style & fontStyle::Italic);
    out.setUnderline(f.style & fontStyle::Underline);
  }
  return out;
}

// One reading of a picture's width for the model and the widgets.
int ControlFactory::pictureWidth(const std::string& picture) { return layoutPictureChars(picture); }

namespace {
// Room for `chars` digits in the font a control gets from its parent.
int digitsWidth(QWidget* parent, int chars) {
  // Uses the font of the widget passed in, or the application font when it is null. The count is
  // capped at 40, as in size(). For example, 10 characters with a '9' 7 px wide give 70 px.
  const QFontMetrics fm(parent ? parent->font() : QApplication::font());
  return std::min(chars, 40) * fm.horizontalAdvance('9');
}
}  // namespace

bool ControlFactory::numericPicture(const std::string& picture) { return layoutNumericPicture(picture); }

// Only the kinds listed return true. Prompts, strings, frames, images, progress bars, graphs and
// every other kind return false.
bool ControlFactory::takesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
    case ControlKind::Button:
    case ControlKind::Check:
    case ControlKind::Radio:
    case ControlKind::Option:
    case ControlKind::List:
    case ControlKind::Combo:
    case ControlKind::DropList:
    case ControlKind::DropCombo:
    case ControlKind::Sheet: return true;
    default: return false;
  }
}

// An unknown kind returns nullptr before it is named or sized. Every widget is made with parent as
// its Qt parent, which owns it from then on.
QWidget* ControlFactory::create(const ControlDef& d, QWidget* parent, const DialogUnits& du) {
  const QString text = QString::fromStdString(d.text);
  QWidget* w = nullptr;
  switch (d.kind) {
    case ControlKind::Prompt: {
      auto* l = new QLabel(text, parent);
      // Plain text, so a '<' or '&' in the text shows as typed instead of being read as rich text.
      l->setTextFormat(Qt::PlainText);
      w = l;
      break;
    }
    case ControlKind::String: {
      auto* l = new QLabel(parent);
      l->setTextFormat(Qt::PlainText);
      // Right-aligned when the picture is numeric, the string is a read-out, or the control is
      // justified 'R'.
      if (numericPicture(d.picture) || d.readout || d.justify == 'R')
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (d.readout) {
        // Framed and filled like a field, with the room of its picture inside the frame.
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setBackgroundRole(QPalette::Base);
        l->setAutoFillBackground(true);
      }
      w = l;
      break;
    }
    case ControlKind::Entry: {
      auto* e = new EntryField(parent);
      if (numericPicture(d.picture) || d.justify == 'R') e->setAlignment(Qt::AlignRight);
      // The maximum length is set only when positive, so 0 leaves QLineEdit's default.
      if (d.maxLength > 0) e->setMaxLength(d.maxLength);
      e->setEchoMode(d.password ? QLineEdit::Password : QLineEdit::Normal);
      w = e;
      break;
    }
    case ControlKind::Text: w = new TextField(parent); break;
    case ControlKind::Spin: {
      auto* s = new QSpinBox(parent);
      s->setRange(static_cast<int>(d.rangeLow), static_cast<int>(d.rangeHigh));
      // With keyboard tracking off, the value is reported only when editing finishes, not after
      // each digit typed.
      s->setKeyboardTracking(false);
      w = s;
      break;
    }
    case ControlKind::Button: {
      auto* b = new QPushButton(text, parent);
      // With autoDefault off, taking the focus does not make a button the default.
      b->setAutoDefault(false);
      b->setDefault(d.defaultButton);  // drawn as the one Enter presses; the program does the pressing
      w = b;
      break;
    }
    case ControlKind::Check: w = new QCheckBox(text, parent); break;
    case ControlKind::Option: w = new OptionGroup(text, parent); break;
    case ControlKind::Group: w = new QGroupBox(text, parent); break;
    case ControlKind::List: {
      auto* l = new ListControl(parent);
      // A list's icon list ("~Smalltik.ico|~Smcross.ico"): icon n shows for an icon column's value n.
      if (!d.icon.empty()) {
        QList<QIcon> icons;
        // A leading '~' is stripped before the lookup, so "~Smcross.ico" is looked up as
        // "Smcross.ico".
        for (const QString& name : QString::fromStdString(d.icon).split('|'))
          icons << ImageFinder::icon((name.startsWith('~') ? name.mid(1) : name).toStdString());
        l->setIcons(icons);
      }
      w = l;
      break;
    }
    case ControlKind::DropList:
    case ControlKind::Combo:
    case ControlKind::DropCombo: {
      auto* c = new QComboBox(parent);
      // Only DropList is closed to typing. NoInsert keeps typed text from being added as a new
      // item.
      c->setEditable(d.kind != ControlKind::DropList);
      c->setInsertPolicy(QComboBox::NoInsert);
      w = c;
      break;
    }
    case ControlKind::Sheet: w = new QTabWidget(parent); break;
    case ControlKind::Region: w = new RegionControl(parent); break;
    case ControlKind::Image: w = new ImageControl(parent); break;
    case ControlKind::Progress: {
      auto* p = new QProgressBar(parent);
      p->setTextVisible(false);
      w = p;
      break;
    }
    case ControlKind::Box: {
      auto* f = new QFrame(parent);
      f->setFrameStyle(QFrame::Box | QFrame::Plain);
      f->setAttribute(Qt::WA_TransparentForMouseEvents);  // a drawn frame: clicks reach what it surrounds
      w = f;
      break;
    }
    case ControlKind::Panel: {
      auto* f = new QFrame(parent);
      f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      w = f;
      break;
    }
    case ControlKind::Line: {
      auto* f = new QFrame(parent);
      f->setFrameStyle(QFrame::HLine | QFrame::Sunken);
      w = f;
      break;
    }
    case ControlKind::Ellipse: w = new EllipseControl(parent); break;
    case ControlKind::Graph: w = new GraphWidget(parent); break;
    default: return nullptr;
  }
  // Sizing runs last, because a read-out's room depends on the frame set above and digit widths
  // depend on the widget's font.
  w->setObjectName(QString::fromStdString(d.equate));
  size(w, d, du);
  return w;
}

void ControlFactory::size(QWidget* w, const ControlDef& d, const DialogUnits& du) {
  // Capped at 40 characters, and 0 when there is no picture. A character is 4 dialog units across,
  // so "@S20" gives 80 units, which is 160 px at x = 2. A read-out adds its 2-unit margin and its
  // frame on both sides. A room of 0 leaves the minimum width unset.
  const int chars = std::min(pictureWidth(d.picture), 40);
  switch (d.kind) {
    case ControlKind::String: {
      auto* l = static_cast<QLabel*>(w);
      int room = du.px(4 * chars);
      // Digits are wider than the average character: a number as wide as its picture fits whole.
      if (numericPicture(d.picture)) room = std::max(room, digitsWidth(w, chars));
      if (d.readout) {
        l->setMargin(du.px(2));
        room += 2 * (l->frameWidth() + l->margin());
      }
      if (room) l->setMinimumWidth(room);
      break;
    }
    case ControlKind::Entry:
      // Adds 8 units for the frame. For example, 10 characters at x = 2 give (40 + 8) * 2 = 96 px.
      // A numeric picture then raises this to the width of its digits plus the same 8 units.
      if (chars) w->setMinimumWidth(du.px(4 * chars + 8));
      if (chars && numericPicture(d.picture))
        w->setMinimumWidth(std::max(w->minimumWidth(), digitsWidth(w, chars) + du.px(8)));
      break;
    case ControlKind::Button: w->setMinimumWidth(du.px(50)); break;
    case ControlKind::List: w->setMinimumHeight(du.py(60)); break;
    case ControlKind::DropList:
    case ControlKind::Combo:
    case ControlKind::DropCombo:
      // Adds 20 units beyond the characters. Lists, graphs and buttons get fixed minimums instead,
      // whatever their picture.
      if (chars) w->setMinimumWidth(du.px(4 * chars + 20));
      break;
    case ControlKind::Graph: w->setMinimumSize(du.px(120), du.py(80)); break;
    default: break;
  }
}

// The tip, status text and enabled state are set on every call. A font in the state wins over the
// one in the definition. It is built on the parent's font, so a new override does not stack on an
// earlier one.
void ControlFactory::apply(QWidget* w, const ControlDef& d, const ControlState& s, const DialogUnits& du) {
  const QString text = QString::fromStdString(s.text);
  w->setToolTip(QString::fromStdString(s.tip));
  w->setStatusTip(QString::fromStdString(s.msg));
  w->setEnabled(!s.disabled);

  if (s.font.own() || d.font.own()) {
    const FontDef& f = s.font.own() ? s.font : d.font;
    w->setFont(font(w->parentWidget() ? w->parentWidget()->font() : w->font(), f));
  }
  // The palette starts again from the parent's each time, and it is set whenever the widget
  // already has its own entries (resolveMask). So a color cleared from the state falls back to the
  // inherited one.
  QPalette pal = w->parentWidget() ? w->parentWidget()->palette() : w->palette();
  const QColor fg = color(s.font.color);
  if (fg.isValid()) {
    pal.setColor(QPalette::WindowText, fg);
    pal.setColor(QPalette::Text, fg);
    pal.setColor(QPalette::ButtonText, fg);
  }
  const QColor bg = color(s.background);
  if (bg.isValid()) {
    pal.setColor(QPalette::Window, bg);
    pal.setColor(QPalette::Base, bg);
  }
  if (fg.isValid() || bg.isValid() || w->palette().resolveMask()) w->setPalette(pal);
  // Filled only for a valid background. An entry is never filled; its background comes from the
  // Base role set above.
  w->setAutoFillBackground(bg.isValid() && d.kind != ControlKind::Entry);

  switch (d.kind) {
    case ControlKind::Prompt:
    case ControlKind::String:
      // A read-out shows its number against its right edge, without the blanks it is padded with.
      static_cast<QLabel*>(w)->setText(w->property(sentencePart).toBool() || d.readout ? text.trimmed() : text);
      break;
    case ControlKind::Entry: {
      auto* e = static_cast<EntryField*>(w);
      e->showText(text);
      e->setReadOnly(s.readOnly);
      e->setEchoMode(s.password ? QLineEdit::Password : QLineEdit::Normal);
      break;
    }
    case ControlKind::Text: {
      auto* t = static_cast<TextField*>(w);
      t->showText(text);
      t->setReadOnly(s.readOnly);
      break;
    }
    case ControlKind::Spin: {
      auto* sp = static_cast<QSpinBox*>(w);
      QSignalBlocker block(sp);
      // The range is set before the value, so the value is kept within the new range. Text that
      // reads as an integer wins; for example, " 12 " gives 12, and empty text falls back to
      // s.value.
      sp->setRange(static_cast<int>(s.rangeLow), static_cast<int>(s.rangeHigh));
      bool ok = false;
      const int v = text.trimmed().toInt(&ok);
      sp->setValue(ok ? v : static_cast<int>(s.value));
      sp->setReadOnly(s.readOnly);
      break;
    }
    case ControlKind::Button: {
      auto* b = static_cast<QPushButton*>(w);
      b->setText(text);
      b->setIcon(ImageFinder::icon(s.icon));
      b->setFlat(s.flat);
      break;
    }
    case ControlKind::Check: {
      auto* c = static_cast<QCheckBox*>(w);
      QSignalBlocker block(c);
      c->setText(text);
      // Checked when either the flag is set or the value is nonzero.
      c->setChecked(s.checked || s.value != 0);
      break;
    }
    case ControlKind::Option:
    case ControlKind::Group: static_cast<QGroupBox*>(w)->setTitle(text); break;
    case ControlKind::List: {
      auto* l = static_cast<ListControl*>(w);
      // For each column, the designed width is widened to fit its picture's digits plus one
      // average character, but only when both the picture width and the designed width are
      // positive; a width of 0 stays 0. For example, 30 units at x = 2 is 60 px, and "@N10" with a
      // '9' 7 px wide and an average character 6 px wide gives 76 px. A picture starting "@I" or
      // "@i" marks an icon column.
      if (!s.columns.empty()) {
        std::vector<ListControl::Column> cols;
        auto align = [](char a) { return a == 'R' ? Qt::AlignRight : a == 'C' ? Qt::AlignHCenter : Qt::AlignLeft; };
        const QFontMetrics fm(l->font());
        for (const ColumnDef& c : s.columns) {
          // A designed width is a minimum: the column is never narrower than its picture shows.
          int width = du.px(c.width);
          if (const int chars = pictureWidth(c.picture); chars > 0 && width > 0)
            width = std::max(width, chars * fm.horizontalAdvance('9') + fm.averageCharWidth());
          cols.push_back({QString::fromStdString(c.header), width, align(c.align), align(c.headerAlign),
                          c.picture.rfind("@I", 0) == 0 || c.picture.rfind("@i", 0) == 0});
        }
        l->setColumns(cols);
      } else if (l->model()->columnCount() == 0) {
        l->setColumns({ListControl::Column{}});
        l->setHeaderHidden(true);
      }
      std::vector<std::vector<QString>> rows;
      rows.reserve(s.rows.size());
      for (const auto& r : s.rows) {
        std::vector<QString> row;
        for (const auto& c : r) row.push_back(QString::fromStdString(c));
        rows.push_back(std::move(row));
      }
      l->setRows(rows);
      // s.value counts from 1, so 0 gives -1, which means no current row.
      l->setCurrentRow(static_cast<int>(s.value) - 1);
      // Each extra property is applied only when present. RowsAround must read as three integers,
      // such as "10|8|200", or it is ignored.
      if (auto imm = s.extra.find(prop::Imm); imm != s.extra.end()) l->setProgramScrolled(imm->second == "1");
      if (auto pos = s.extra.find(prop::VScrollPos); pos != s.extra.end()) l->setThumb(std::atoi(pos->second.c_str()));
      if (auto around = s.extra.find(prop::RowsAround); around != s.extra.end()) {
        int top = 0, shown = 0, total = 0;
        if (std::sscanf(around->second.c_str(), "%d|%d|%d", &top, &shown, &total) == 3)
          l->setRowsAround(top, shown, total);
      }
      break;
    }
    case ControlKind::DropList:
    case ControlKind::Combo:
    case ControlKind::DropCombo: {
      auto* c = static_cast<QComboBox*>(w);
      QSignalBlocker block(c);
      QStringList items;
      // The first cell of each non-empty row becomes an item, and the definition's items are used
      // when there are none. The list is cleared and refilled only when it differs, since clearing
      // also drops the current index.
      for (const auto& r : s.rows)
        if (!r.empty()) items << QString::fromStdString(r[0]);
      if (items.isEmpty())
        for (const auto& i : d.items) items << QString::fromStdString(i);
      QStringList now;
      for (int i = 0; i < c->count(); ++i) now << c->itemText(i);
      if (now != items) {
        c->clear();
        c->addItems(items);
      }
      // A value from 1 to count selects that item. Otherwise an editable combo selects nothing,
      // and a closed one selects the item whose text matches, or none. The edit text is then set
      // last, so for example value 2 with text "abc" selects item 2 but shows "abc".
      if (s.value > 0 && s.value <= c->count())
        c->setCurrentIndex(static_cast<int>(s.value) - 1);
      else if (c->isEditable())
        c->setCurrentIndex(-1);
      else
        c->setCurrentIndex(c->findText(text));
      if (c->isEditable()) c->setEditText(text);
      break;
    }
    case ControlKind::Sheet: {
      auto* t = static_cast<QTabWidget*>(w);
      QSignalBlocker block(t);
      // A tab number out of range leaves the current tab as it is.
      if (s.value >= 1 && s.value <= t->count()) t->setCurrentIndex(static_cast<int>(s.value) - 1);
      break;
    }
    case ControlKind::Image: {
      auto* i = static_cast<ImageControl*>(w);
      // The file is the state's text, else the state's icon, else the definition's text. Only an
      // absolute path ending ".svg" is drawn as a page; its size comes from NoWidth and NoHeight
      // in dialog units and its scroll from the two scroll positions. A missing property counts as
      // 0.
      const std::string& file = !s.text.empty() ? s.text : !s.icon.empty() ? s.icon : d.text;
      // A report page (the previewer's views) is drawn from its file at the size asked for.
      if (file.size() > 4 && file.compare(file.size() - 4, 4, ".svg") == 0 && file.front() == '/') {
        auto num = [&](int p) {
          auto it = s.extra.find(p);
          return it == s.extra.end() ? 0 : std::atoi(it->second.c_str());
        };
        i->setPage(QString::fromStdString(file), QSize(du.px(num(prop::NoWidth)), du.py(num(prop::NoHeight))),
                   num(prop::VScrollPos), num(prop::HScrollPos));
      } else {
        i->setPixmap(ImageFinder::pixmap(file));
      }
      break;
    }
    case ControlKind::Progress: {
      auto* p = static_cast<QProgressBar*>(w);
      // The range is set before the value.
      p->setRange(static_cast<int>(s.rangeLow), static_cast<int>(s.rangeHigh));
      p->setValue(static_cast<int>(s.value));
      break;
    }
    case ControlKind::Graph: {
      auto out = s.extra.find(prop::GraphOutput);
      static_cast<GraphWidget*>(w)->setState(s.rows, s.text, out == s.extra.end() ? std::string() : out->second);
      break;
    }
    default: break;
  }
}

}  // namespace trev
