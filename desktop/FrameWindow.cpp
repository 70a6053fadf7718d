#include "desktop/FrameWindow.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "desktop/WallpaperArea.h"

namespace trev {

FrameWindow::FrameWindow(QWidget* parent) : QMainWindow(parent), area_(new WallpaperArea(this)) {
  setCentralWidget(area_);
  toolBar_ = addToolBar(QString());
  toolBar_->setObjectName("toolbar");
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
  toolBar_->hide();  // shown when the first button arrives; frames without a toolbar have no empty strip
  statusBar()->setSizeGripEnabled(true);
  setStatusZones({0});
}

QMenu* FrameWindow::addMenu(int number, const QString& text, const QString& status, int parentMenu) {
  QMenu* m = nullptr;
  if (parentMenu == 0) {
    m = menuBar()->addMenu(text);
  } else if (QMenu* parent = menu(parentMenu)) {
    m = parent->addMenu(text);
  } else {
    return nullptr;
  }
  m->menuAction()->setStatusTip(status);
  m->menuAction()->setData(number);
  m->setToolTipsVisible(true);
  menus_[number] = m;
  return m;
}

QAction* FrameWindow::addItem(int number, int menuNumber, const QString& text, const QString& status, bool tick) {
  QMenu* m = menu(menuNumber);
  if (!m) return nullptr;
  QAction* a = m->addAction(text);
  a->setStatusTip(status);
  a->setData(number);
  a->setCheckable(tick);
  // A tick item does not toggle itself: the program owns the flag and sends it back.
  connect(a, &QAction::triggered, this, [this, a, number, tick] {
    if (tick) a->setChecked(!a->isChecked());
    emit commandTriggered(number);
  });
  actions_[number] = a;
  return a;
}

void FrameWindow::addSeparator(int menuNumber) {
  if (QMenu* m = menu(menuNumber)) m->addSeparator();
}

QAction* FrameWindow::addToolButton(int number, const QIcon& icon, const QString& tip, const QString& text) {
  QAction* a = toolBar_->addAction(icon, text.isEmpty() ? tip : text);
  a->setToolTip(tip);
  a->setStatusTip(tip);
  a->setData(number);
  if (!text.isEmpty()) toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  connect(a, &QAction::triggered, this, [this, number] { emit commandTriggered(number); });
  actions_[number] = a;
  toolBar_->show();
  return a;
}

void FrameWindow::removeControl(int number) {
  if (QAction* a = action(number)) {
    actions_.remove(number);
    delete a;
    return;
  }
  if (QMenu* m = menu(number)) {
    menus_.remove(number);
    // The menu's items die with it; forget them so their numbers can be reused.
    for (auto it = actions_.begin(); it != actions_.end();) {
      if (!it.value() || it.value()->parent() == m) it = actions_.erase(it);
      else ++it;
    }
    delete m->menuAction();
    delete m;
  }
}

QAction* FrameWindow::action(int number) const { return actions_.value(number); }
QMenu* FrameWindow::menu(int number) const { return menus_.value(number); }

void FrameWindow::setStatusZones(const QList<int>& widths) {
  const QStringList texts = [this] {
    QStringList t;
    for (QLabel* z : zones_) t << z->text();
    return t;
  }();
  qDeleteAll(zones_);
  zones_.clear();
  for (int i = 0; i < widths.size(); ++i) {
    auto* label = new QLabel(i < texts.size() ? texts[i] : QString(), statusBar());
    label->setObjectName(QString("zone%1").arg(i + 1));
    if (widths[i] > 0) label->setFixedWidth(widths[i]);
    // Zone 1 is an ordinary item so that status messages cover it, not the clock zones.
    if (i == 0) statusBar()->addWidget(label, widths[i] > 0 ? 0 : 1);
    else statusBar()->addPermanentWidget(label, widths[i] > 0 ? 0 : 1);
    zones_ << label;
  }
}

QLabel* FrameWindow::zone(int zone) const {
  return zone >= 1 && zone <= zones_.size() ? zones_[zone - 1] : nullptr;
}

void FrameWindow::setStatusText(int z, const QString& text) {
  if (QLabel* l = zone(z)) l->setText(text);
}

QString FrameWindow::statusText(int z) const {
  QLabel* l = zone(z);
  return l ? l->text() : QString();
}

void FrameWindow::closeFromProgram() {
  closing_ = true;
  close();
}

void FrameWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  event->ignore();
  emit closeRequested();
}

}  // namespace trev
