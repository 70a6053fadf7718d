#include "desktop/ListControl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "desktop/KeyCodes.h"
#include "runtime/window/Events.h"

namespace trev {

ListControl::ListControl(QWidget* parent) : QTreeView(parent) {
  setModel(&model_);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAllColumnsShowFocus(true);
  setAlternatingRowColors(true);
  header()->setStretchLastSection(true);
  header()->setSectionsMovable(false);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
    if (!fromProgram_) emit rowChosen(now.isValid() ? now.row() : -1);
  });
}

void ListControl::setColumns(const std::vector<Column>& columns) {
  columns_ = columns;
  model_.setColumnCount(static_cast<int>(columns.size()));
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    auto* h = new QStandardItem(columns[c].header);
    h->setTextAlignment(columns[c].headerAlign | Qt::AlignVCenter);
    model_.setHorizontalHeaderItem(c, h);
    // A narrow strip (a column of thumbnails) may be narrower than the style's least column.
    if (columns[c].width > 0 && columns[c].width < header()->minimumSectionSize())
      header()->setMinimumSectionSize(columns[c].width);
    // A designed width is a minimum: the heading in the current language shows whole.
    if (columns[c].width > 0)
      setColumnWidth(c, std::max(columns[c].width, header()->sectionSizeHint(c)));
    else
      resizeColumnToContents(c);
  }
}

void ListControl::setIcons(const QList<QIcon>& icons) { icons_ = icons; }

void ListControl::setRows(const std::vector<std::vector<QString>>& rows) {
  fromProgram_ = true;
  const int keep = currentRow();
  model_.removeRows(0, model_.rowCount());
  for (const auto& row : rows) {
    QList<QStandardItem*> items;
    for (int c = 0; c < model_.columnCount(); ++c) {
      const QString text = c < static_cast<int>(row.size()) ? row[c] : QString();
      auto* item = new QStandardItem;
      const bool icon = c < static_cast<int>(columns_.size()) && columns_[c].iconColumn;
      if (icon) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= icons_.size()) item->setIcon(icons_[n - 1]);
      } else {
        item->setText(text);
      }
      if (c < static_cast<int>(columns_.size())) item->setTextAlignment(columns_[c].align | Qt::AlignVCenter);
      items << item;
    }
    model_.appendRow(items);
  }
  if (keep >= 0 && keep < model_.rowCount()) setCurrentIndex(model_.index(keep, 0));
  fromProgram_ = false;
}

void ListControl::setCurrentRow(int row) {
  fromProgram_ = true;
  if (row >= 0 && row < model_.rowCount()) {
    setCurrentIndex(model_.index(row, 0));
    scrollTo(model_.index(row, 0));
  } else {
    selectionModel()->clear();
  }
  fromProgram_ = false;
}

int ListControl::currentRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

QString ListControl::cell(int row, int column) const {
  const QStandardItem* item = model_.item(row, column);
  return item ? item->text() : QString();
}

int ListControl::columnAt(int x) const { return header()->logicalIndexAt(x); }

void ListControl::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click of a right double click is its own mouse code, not a left double click.
  if (event->button() == Qt::RightButton) {
    const QModelIndex i = indexAt(event->position().toPoint());
    emit rightDoubleClicked(i.isValid() ? i.row() : -1, event->globalPosition().toPoint());
    return;
  }
  // The program's answer to the first click often refills the rows before the second arrives;
  // the view then no longer knows the pressed row and would take the second click as a plain
  // press. The row under the pointer is the one double-clicked.
  const QModelIndex i = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && i.isValid()) {
    if (i.row() != currentRow()) setCurrentIndex(i);
    emit rowActivated(i.row(), viewport()->mapToGlobal(event->position().toPoint()));
    return;
  }
  QTreeView::mouseDoubleClickEvent(event);
}

void ListControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) QTreeView::mousePressEvent(event);
  if (event->button() == Qt::RightButton) {
    // The row under a right click is highlighted first, as a left click does: a popup's Delete
    // then acts on the row the user pointed at.
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid() && i.row() != currentIndex().row()) setCurrentIndex(i);
    emit rightClicked(i.isValid() ? i.row() : -1, columnAt(static_cast<int>(event->position().x())),
                      event->globalPosition().toPoint());
  }
}

}  // namespace trev

namespace trev {

void ListControl::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  const bool printable = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  const bool scroll = programScrolled_ && (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp ||
                                           k == Qt::Key_PageDown || k == Qt::Key_Home || k == Qt::Key_End);
  if (printable || scroll || k == Qt::Key_Backspace || k == Qt::Key_Insert || k == Qt::Key_Delete ||
      k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Menu) {
    emit keyed(KeyCodes::fromEvent(event), event->text());
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

QSize ListControl::sizeHint() const { return hintWith(true); }

QSize ListControl::naturalSizeHint() const { return hintWith(false); }

QSize ListControl::hintWith(bool drawnWidths) const {
  QSize hint = QTreeView::sizeHint();
  int columns = 0, bare = 0;
  // The last column stretches: its own width may not be known yet. Headings in words may get
  // wider once the window's style is on or come back translated: each has two characters to
  // spare. Figures (a denomination, a year) stay as they are.
  const int spare = 2 * fontMetrics().averageCharWidth();
  for (int c = 0; c < model_.columnCount(); ++c) {
    const QString heading = model_.headerData(c, Qt::Horizontal).toString();
    const bool words = std::any_of(heading.begin(), heading.end(), [](QChar ch) { return ch.isLetter(); });
    const int width = std::max({drawnWidths ? columnWidth(c) : 0, header()->sectionSizeHint(c),
                                c < static_cast<int>(columns_.size()) ? columns_[c].width : 0});
    columns += width + (words ? spare : 0);
    bare += width;
  }
  const int bar = programScrolled_ && thumb_ ? thumb_->sizeHint().width() : verticalScrollBar()->sizeHint().width();
  const int wanted = columns + bar + 2 * frameWidth();
  // A window that can grow is the user's to widen; one that cannot must fit on its screen.
  const int widest =
      wholeColumns_ ? std::min(std::max(kSmallScreen, bare + bar + 2 * frameWidth()), screenRoom()) : kSmallScreen;
  hint.setWidth(std::min(std::max(hint.width(), wanted), widest));
  return hint;
}

int ListControl::screenRoom() const {
  const QScreen* s = screen();
  if (!s) return kSmallScreen;
  // The window's own frame, the frame window's border and the form's margins take some room
  // on either side of the list.
  const int reserve = 6 * fontMetrics().height();
  return std::max(kSmallScreen / 4, s->availableGeometry().width() - reserve);
}

void ListControl::setProgramScrolled(bool on) {
  if (on == programScrolled_) return;
  programScrolled_ = on;
  if (on && !thumb_) {
    // The view's own bar would follow the rows shown; this one follows the program's rows.
    thumb_ = new QScrollBar(Qt::Vertical, this);
    thumb_->setRange(0, 100);
    thumb_->setPageStep(10);
    // The program places its rows by percent of the way.
    auto percent = [this](int v) { return thumb_->maximum() > 0 ? v * 100 / thumb_->maximum() : 0; };
    connect(thumb_, &QScrollBar::sliderMoved, this, [this, percent](int v) { emit thumbMoved(percent(v), false); });
    connect(thumb_, &QScrollBar::sliderReleased, this,
            [this, percent] { emit thumbMoved(percent(thumb_->value()), true); });
    // Clicks beside the slider page, as the keys do.
    connect(thumb_, &QScrollBar::actionTriggered, this, [this](int action) {
      if (action == QAbstractSlider::SliderPageStepAdd) emit keyed(key::PgDn, QString());
      if (action == QAbstractSlider::SliderPageStepSub) emit keyed(key::PgUp, QString());
      if (action == QAbstractSlider::SliderSingleStepAdd) emit keyed(key::Down, QString());
      if (action == QAbstractSlider::SliderSingleStepSub) emit keyed(key::Up, QString());
    });
  }
  setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  if (thumb_) thumb_->setVisible(on);
  placeThumb();
}

void ListControl::setThumb(int percent) {
  if (!thumb_ || thumb_->isSliderDown() || aroundKnown_) return;
  const QSignalBlocker quiet(thumb_);
  thumb_->setRange(0, 100);
  thumb_->setValue(percent);
}

void ListControl::setRowsAround(int top, int shown, int total) {
  aroundKnown_ = true;
  aroundTop_ = std::max(0, top);
  aroundShown_ = std::max(0, shown);
  aroundTotal_ = std::max(0, total);
  fitThumb();
}

// The program says where its rows lie: a thumb as long as the rows shown are a part of all, as
// far down as the rows before them are; none when it shows every row.
void ListControl::fitThumb() {
  if (!thumb_ || thumb_->isSliderDown() || !aroundKnown_) return;
  const QSignalBlocker quiet(thumb_);
  if (!rowsHidden()) {
    thumb_->setRange(0, 0);
    thumb_->setEnabled(false);
    return;
  }
  const int beyond = aroundTotal_ - aroundShown_;
  thumb_->setRange(0, beyond);
  thumb_->setPageStep(std::max(1, aroundShown_));
  thumb_->setSingleStep(1);
  thumb_->setValue(std::min(aroundTop_, beyond));
  thumb_->setEnabled(true);
}

int ListControl::rowsFit() const {
  if (!model_.rowCount()) return 0;
  const int row = std::max(1, sizeHintForRow(0));
  return std::max(1, viewport()->height() / row);
}

void ListControl::placeThumb() {
  const int w = programScrolled_ && thumb_ ? thumb_->sizeHint().width() : 0;
  // The headings keep their room above the rows: the thumb's margin must not take it away.
  const int top = isHeaderHidden() ? 0 : header()->sizeHint().height();
  if (viewportMargins() != QMargins(0, top, w, 0)) setViewportMargins(0, top, w, 0);
  if (top) {
    const QRect v = viewport()->geometry();
    header()->setGeometry(v.left(), v.top() - top, v.width(), top);
  }
  if (thumb_ && programScrolled_) {
    const QRect v = viewport()->geometry();
    thumb_->setGeometry(v.right() + 1, v.top(), w, v.height());
    fitThumb();
    if (top) header()->setGeometry(v.left(), v.top() - top, v.width(), top);
  }
}

// The tree view sets its margins for the headings alone: the thumb's is put back after it.
void ListControl::updateGeometries() {
  QTreeView::updateGeometries();
  if (programScrolled_) placeThumb();
}

void ListControl::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  placeThumb();
}

void ListControl::wheelEvent(QWheelEvent* event) {
  if (!programScrolled_) {
    QTreeView::wheelEvent(event);
    return;
  }
  // One line per notch, as the arrow keys.
  const int notches = event->angleDelta().y() / 120;
  for (int i = 0; i < std::abs(notches); ++i) emit keyed(notches > 0 ? key::Up : key::Down, QString());
  event->accept();
}

}  // namespace trev
