/*
 * Keeps two maps from control numbers to the Qt menus and actions it creates on the given menu bar
 * and toolbar, so later calls find them by number. add() builds a menu, item or toolbar button
 * from its definition, then runs apply() to copy the current state onto it; apply() runs again
 * whenever that state changes. Triggering an item or button only emits picked() with its number.
 * remove() deletes a menu together with its items' entries, or a single action. The maps hold
 * QPointers, so a deleted menu or action reads back as null.
 */
#include "desktop/MenuBuilder.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "desktop/ImageFinder.h"

namespace trev {

MenuBuilder::MenuBuilder(QMenuBar* bar, QToolBar* toolBar, QObject* parent)
    : QObject(parent), bar_(bar), toolBar_(toolBar) {}

bool MenuBuilder::add(const ControlDef& def, const ControlState& state) {
  const QString text = QString::fromStdString(state.text);
  switch (def.kind) {
    case ControlKind::MenuBar:
    case ControlKind::Toolbar:
      if (def.kind == ControlKind::Toolbar && toolBar_) toolBar_->show();
      return true;
    case ControlKind::Menu: {
      QMenu* m = nullptr;
      // A menu whose parent number names a known menu becomes its submenu, otherwise it goes on
      // the bar; with neither it is skipped, and add still returns true because the kind is a menu
      // kind.
      if (QMenu* parent = menu(def.parent))
        m = parent->addMenu(text);
      else if (bar_)
        m = bar_->addMenu(text);
      if (!m) return true;
      m->setObjectName(QString::fromStdString(def.equate));
      m->setToolTipsVisible(true);
      menus_[def.number] = m;
      actions_[def.number] = m->menuAction();
      apply(state);
      return true;
    }
    case ControlKind::Item: {
      QMenu* m = menu(def.parent);
      if (!m) return true;
      // An item with empty text becomes a separator and is stored under no number, so apply and
      // remove cannot reach it later.
      if (text.isEmpty()) {
        m->addSeparator();
        return true;
      }
      QAction* a = m->addAction(text);
      a->setObjectName(QString::fromStdString(def.equate));
      a->setCheckable(def.checked || state.checked);
      const int number = def.number;
      connect(a, &QAction::triggered, this, [this, a, number] {
        // The program owns the tick: undo Qt's own toggle until the program's state arrives.
        if (a->isCheckable()) a->setChecked(!a->isChecked());
        emit picked(number);
      });
      actions_[def.number] = a;
      apply(state);
      return true;
    }
    case ControlKind::ToolButton: {
      if (!toolBar_) return true;
      QAction* a = toolBar_->addAction(text);
      a->setObjectName(QString::fromStdString(def.equate));
      const int number = def.number;
      connect(a, &QAction::triggered, this, [this, number] { emit picked(number); });
      actions_[def.number] = a;
      toolBar_->show();
      apply(state);
      return true;
    }
    default: return false;
  }
}

void MenuBuilder::apply(const ControlState& s) {
  QAction* a = action(s.number);
  if (!a) return;
  const QString text = QString::fromStdString(s.text);
  const QString tip = QString::fromStdString(s.tip);
  if (s.kind == ControlKind::ToolButton) {
    a->setIcon(ImageFinder::icon(s.icon));
    // A button without an icon shows its text; one with an icon shows the tip on hover.
    a->setText(text.isEmpty() ? tip : text);
    a->setToolTip(tip.isEmpty() ? text : tip);
  } else {
    a->setText(text);
    if (!s.icon.empty()) a->setIcon(ImageFinder::icon(s.icon));
  }
  a->setStatusTip(QString::fromStdString(s.msg));
  a->setVisible(!s.hidden);
  a->setEnabled(!s.disabled);
  // An item not created checkable becomes checkable the first time its state arrives checked, and
  // stays checkable afterwards.
  if (s.checked && !a->isCheckable()) a->setCheckable(true);
  if (a->isCheckable()) a->setChecked(s.checked);
}

void MenuBuilder::remove(int number) {
  if (QMenu* m = menu(number)) {
    menus_.remove(number);
    actions_.remove(number);
    // After the menu's own entries are gone, entries already null and actions whose parent is this
    // menu are dropped too, so no number is left pointing at an item the menu's deletion destroys.
    for (auto it = actions_.begin(); it != actions_.end();) {
      if (!it.value() || it.value()->parent() == m)
        it = actions_.erase(it);
      else
        ++it;
    }
    delete m;  // removes its entry from the bar or parent menu
    return;
  }
  if (QAction* a = action(number)) {
    actions_.remove(number);
    delete a;
  }
}

// Both lookups return null for an unknown number, and for one whose object has been deleted.
QAction* MenuBuilder::action(int number) const { return actions_.value(number); }
QMenu* MenuBuilder::menu(int number) const { return menus_.value(number); }

}  // namespace trev
