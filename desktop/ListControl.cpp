#include "desktop/ListControl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "desktop/KeyCodes.h"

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
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { emit rowActivated(i.row()); });
}

void ListControl::setColumns(const std::vector<Column>& columns) {
  columns_ = columns;
  model_.setColumnCount(int(columns.size()));
  for (int c = 0; c < int(columns.size()); ++c) {
    auto* h = new QStandardItem(columns[c].header);
    h->setTextAlignment(columns[c].headerAlign | Qt::AlignVCenter);
    model_.setHorizontalHeaderItem(c, h);
    if (columns[c].width > 0) setColumnWidth(c, columns[c].width);
    else resizeColumnToContents(c);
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
      const QString text = c < int(row.size()) ? row[c] : QString();
      auto* item = new QStandardItem;
      const bool icon = c < int(columns_.size()) && columns_[c].iconColumn;
      if (icon) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= icons_.size()) item->setIcon(icons_[n - 1]);
      } else {
        item->setText(text);
      }
      if (c < int(columns_.size())) item->setTextAlignment(columns_[c].align | Qt::AlignVCenter);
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

void ListControl::mousePressEvent(QMouseEvent* event) {
  // A right click reports where it was; the chosen row stays the program's, as in a list box.
  if (event->button() != Qt::RightButton) QTreeView::mousePressEvent(event);
  if (event->button() == Qt::RightButton) {
    const QModelIndex i = indexAt(event->position().toPoint());
    emit rightClicked(i.isValid() ? i.row() : -1, columnAt(int(event->position().x())),
                      event->globalPosition().toPoint());
  }
}

}  // namespace trev

namespace trev {

void ListControl::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  const bool printable = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (printable || k == Qt::Key_Backspace || k == Qt::Key_Insert || k == Qt::Key_Delete || k == Qt::Key_Return ||
      k == Qt::Key_Enter) {
    emit keyed(KeyCodes::fromEvent(event), event->text());
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

}  // namespace trev
